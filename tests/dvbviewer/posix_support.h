#pragma once

// Helpers of the POSIX tests: a private running-object folder, child processes, and a
// scripted server that plays DVBViewer inside the test.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/posix/running_objects_posix.h"
#include "test_support.h"

namespace zentrano::testing {

// Points XDG_RUNTIME_DIR at a fresh folder for the lifetime of the object.
class PrivateRuntimeDir {
 public:
  PrivateRuntimeDir();
  ~PrivateRuntimeDir();
  PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
  PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

  std::string Path() const { return dir_.path().string(); }
  std::string Folder() const { return Path() + "/running-objects"; }

 private:
  TempDir dir_;
  std::optional<std::string> saved_;
};

// A child process with its standard output and error read through pipes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv,
               const std::vector<std::string>& extraEnvironment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output, or nullopt at its end or after `timeoutMs`.
  std::optional<std::string> ReadLine(int timeoutMs = 10000);
  void Signal(int signal);
  // The exit code (128 + n after signal n), waiting at most `timeoutMs` before
  // killing the child.
  int Wait(int timeoutMs = 10000);
  // All of standard error (after Wait).
  const std::string& Stderr() const { return stderr_; }

 private:
  int pid_ = -1;
  posix::TFd out_;
  posix::TFd err_;
  std::string outBuffer_;
  std::string stderr_;
  std::optional<int> status_;
};

// Registers as DVBViewer in the current running-object folder and answers each
// request with `answer`. An empty answer closes the connection and ends the serving,
// as if the server had died. Serves one connection after another until destroyed.
class ScriptedServer {
 public:
  using Script = std::function<std::optional<std::string>(const nlohmann::json& request)>;
  explicit ScriptedServer(Script answer);
  ~ScriptedServer();

  // Requests received so far (safe after the server died or was destroyed).
  std::vector<std::string> Requests() const;

 private:
  void Run();

  Script answer_;
  std::optional<posix::TRegistration> registration_;
  int stop_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace zentrano::testing
