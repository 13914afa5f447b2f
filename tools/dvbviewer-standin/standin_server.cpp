#include "standin_server.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/posix/wire.h"
#include "platform/error.h"

namespace zentrano::standin {

using nlohmann::json;

namespace {

std::string ErrorAnswer(const std::string& reason) {
  return json{{wire::kError, reason}}.dump();
}

std::string ResultAnswer(json result) {
  return json{{wire::kResult, std::move(result)}}.dump();
}

// Only the user who runs the stand-in may talk to it.
bool PeerIsThisUser(int fd) {
#if defined(SO_PEERCRED)
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == ::geteuid();
#else
  uid_t uid;
  gid_t gid;
  if (::getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == ::geteuid();
#endif
}

struct TClient {
  posix::TFd Fd;
  std::string Buffer;
};

bool SendAll(int fd, const std::string& line) {
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads what the client sent and answers each complete line; false when the client
// is gone or must go.
bool ServeClient(TClient& client, const TAnswers& answers) {
  char chunk[65536];
  const ssize_t n = ::recv(client.Fd.Get(), chunk, sizeof chunk, 0);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  client.Buffer.append(chunk, static_cast<std::size_t>(n));
  std::size_t start = 0;
  for (std::size_t end; (end = client.Buffer.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string answer = answers.Answer(client.Buffer.substr(start, end - start)) + "\n";
    if (!SendAll(client.Fd.Get(), answer)) return false;
  }
  client.Buffer.erase(0, start);
  if (client.Buffer.size() > wire::kMaxRequestLength) {
    SendAll(client.Fd.Get(), ErrorAnswer("the request is too long") + "\n");
    return false;
  }
  return true;
}

}  // namespace

TAnswers::TAnswers(std::string dataFolder, const TChannelFile& file)
    : FDataFolderAnswer(ResultAnswer(std::move(dataFolder))),
      FChannelListAnswer(
          ResultAnswer(json{{wire::kCount, file.Rows.size()}, {wire::kRows, file.Rows}})),
      FFavourites(file.Favourites) {}

std::string TAnswers::Answer(const std::string& request) const {
  json call;
  try {
    call = json::parse(request);
  } catch (const json::exception&) {
    return ErrorAnswer("the request is not JSON");
  }
  if (!call.is_object()) return ErrorAnswer("the request is not a JSON object");
  const auto name = call.find(wire::kCall);
  if (name == call.end() || !name->is_string()) return ErrorAnswer("the request names no call");
  if (*name == wire::kGetDataFolder) return FDataFolderAnswer;
  if (*name == wire::kGetChannelList) return FChannelListAnswer;
  if (*name == wire::kIsFavorite) {
    const auto key = call.find(wire::kKey);
    if (key == call.end() || !key->is_string()) return ErrorAnswer("IsFavorite needs a text key");
    return ResultAnswer(FFavourites.count(key->get<std::string>()) > 0);
  }
  if (*name == wire::kAreFavorites) {
    const auto keys = call.find(wire::kKeys);
    if (keys == call.end() || !keys->is_array())
      return ErrorAnswer("AreFavorites needs an array of text keys");
    std::string answer = "{\"" + std::string(wire::kResult) + "\":[";
    for (const json& key : *keys) {
      if (!key.is_string()) return ErrorAnswer("AreFavorites needs an array of text keys");
      if (answer.back() != '[') answer += ',';
      answer += FFavourites.count(key.get_ref<const std::string&>()) > 0 ? "true" : "false";
    }
    return answer + "]}";
  }
  return ErrorAnswer("unknown call \"" + name->get<std::string>() + "\"");
}

void Serve(const TAnswers& answers, int stopFd, void (*ready)()) {
  const posix::TRegistration registration(posix::OpenRunningObjectFolder(),
                                          wire::kDVBViewerDisplayName);
  ready();

  std::list<TClient> clients;
  std::vector<pollfd> polled;
  for (;;) {
    polled.assign({{stopFd, POLLIN, 0}, {registration.ListenFd(), POLLIN, 0}});
    for (const TClient& c : clients) polled.push_back({c.Fd.Get(), POLLIN, 0});
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno, "poll");
    }
    if (polled[0].revents) return;

    auto it = clients.begin();
    for (std::size_t i = 2; i < polled.size(); ++i) {
      auto current = it++;
      if (polled[i].revents && !ServeClient(*current, answers)) clients.erase(current);
    }

    if (polled[1].revents & POLLIN) {
      posix::TFd fd(::accept4(registration.ListenFd(), nullptr, nullptr, SOCK_CLOEXEC));
      if (fd && PeerIsThisUser(fd.Get())) {
        // A client that stops reading must not stall the others for ever.
        const timeval limit{10, 0};
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        clients.push_back(TClient{std::move(fd), {}});
      }
    }
  }
}

}  // namespace zentrano::standin
