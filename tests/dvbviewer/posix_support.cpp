/*
 * Gives the tests a redirected runtime folder, child processes with captured output, and a server
 * thread that answers from a script. The redirection works through the process environment, so it
 * has to exist before a server registers or a child is started, as a child gets its copy of the
 * environment at construction. A child's output is read line by line while it runs; its standard
 * error is collected when it is waited for. The server thread shares its request list with the
 * test under a mutex and is stopped through a pipe.
 */
#include "dvbviewer/posix_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "dvbviewer/posix/wire.h"

extern char** environ;

namespace zentrano::testing {

PrivateRuntimeDir::PrivateRuntimeDir() {
  // Copied before setenv, which may invalidate the pointer. An unset variable leaves saved_ empty,
  // so the destructor can tell it from one set to "".
  if (const char* old = ::getenv("XDG_RUNTIME_DIR")) saved_ = old;
  ::setenv("XDG_RUNTIME_DIR", Path().c_str(), 1);
}

PrivateRuntimeDir::~PrivateRuntimeDir() {
  if (saved_)
    ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnvironment) {
  int out[2], err[2];
  // Close-on-exec keeps these four descriptors out of the child; the duplicates made as 1 and 2
  // don't carry the flag and survive.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  out_ = posix::TFd(out[0]);
  err_ = posix::TFd(err[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);

  // All strings are in place before pointers to them are taken, since a growing vector may move
  // them.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  for (const std::string& extra : extraEnvironment) environment.push_back(extra);
  std::vector<char*> envp, args;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvCopy = argv;
  for (std::string& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);

  // args[0] is used as a path, without a search of PATH. The parent's write ends are closed
  // afterwards, or reading would never see the end of the output.
  const int r = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (r != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess() {
  if (!status_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

std::optional<std::string> ChildProcess::ReadLine(int timeoutMs) {
  // One deadline for the whole call, so output arriving in small pieces can't extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t end = outBuffer_.find('\n');
    // Buffered text comes first: after a chunk "a\nb\nc", two calls return "a" and "b" without
    // reading, and "c" waits for its newline.
    if (end != std::string::npos) {
      std::string line = outBuffer_.substr(0, end);
      outBuffer_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{out_.Get(), POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the remaining time decides.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(out_.Get(), chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    outBuffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

void ChildProcess::Signal(int signal) {
  ::kill(pid_, signal);
}

int ChildProcess::Wait(int timeoutMs) {
  // A reaped process id may be reused, so the stored status answers later calls.
  if (status_) return *status_;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    ::usleep(5000);
  }
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(err_.Get(), chunk, sizeof chunk)) > 0)
    stderr_.append(chunk, static_cast<std::size_t>(n));
  // A child killed by SIGKILL, including one that ran out of time, gives 128 + 9 = 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return *status_;
}

ScriptedServer::ScriptedServer(Script answer) : answer_(std::move(answer)) {
  // The registration and the stop pipe must exist before the thread starts, because Run polls
  // both.
  registration_.emplace(posix::OpenRunningObjectFolder(), wire::kDVBViewerDisplayName);
  if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
  const char byte = 0;
  // The byte wakes the poll in Run. The pipe is closed only after the join, so the thread never
  // polls a closed descriptor.
  [[maybe_unused]] const ssize_t n = ::write(stop_[1], &byte, 1);
  thread_.join();
  ::close(stop_[0]);
  ::close(stop_[1]);
}

std::vector<std::string> ScriptedServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ScriptedServer::Run() {
  for (;;) {
    pollfd p[2] = {{stop_[0], POLLIN, 0}, {registration_->ListenFd(), POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    // Stopping is checked before accepting, so it wins over a waiting client.
    if (p[0].revents) break;
    posix::TLineSocket client{
        posix::TFd(::accept4(registration_->ListenFd(), nullptr, nullptr, SOCK_CLOEXEC))};
    std::string line;
    try {
      while (client.ReadLine(line, 10000, 1 << 20, "test server")) {
        {
          std::lock_guard lock(mutex_);
          // Recorded before the script runs, so a request that ends the server is still listed.
          requests_.push_back(line);
        }
        const auto answer = answer_(nlohmann::json::parse(line));
        if (!answer) return;  // dies: the connection closes, nobody answers any more
        client.SendLine(*answer, "test server");
      }
    } catch (const std::exception&) {
      // The client went away; wait for the next one.
    }
  }
}

}  // namespace zentrano::testing
