/*
 * Answers automation calls over a socket, on a single thread. Serve polls the stop descriptor, the
 * listening socket and the clients; ServeClient gathers bytes into lines, and TAnswers::Answer
 * turns each JSON request into one line of JSON. The data folder and channel list answers are
 * built once in the constructor, the favourites and guide answers for each call. Since one thread
 * does everything, a slow answer or a blocked send holds up the other clients too.
 */
#include "standin_server.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/posix/wire.h"
#include "platform/error.h"

namespace zentrano::standin {

using nlohmann::json;

namespace {

// dump() without an indent writes no line breaks and escapes those inside strings, so an answer
// stays one line whatever `reason` holds.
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
  // When the owner cannot be found out, the peer is refused like another user.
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

// send may take only part of the line, so the loop goes on from `sent` until all of it is out.
// MSG_NOSIGNAL turns writing to a closed connection into an error; without it SIGPIPE would end
// the process.
bool SendAll(int fd, const std::string& line) {
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    // The send limit that Serve sets also ends here: send then fails with EAGAIN, and the caller
    // drops the client.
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
  // One recv for each report from poll, because a second one could block when nothing more has
  // arrived.
  const ssize_t n = ::recv(client.Fd.Get(), chunk, sizeof chunk, 0);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  client.Buffer.append(chunk, static_cast<std::size_t>(n));
  std::size_t start = 0;
  // One read may bring several requests or only a piece of one. With "A\nB" in the buffer, A is
  // answered and B stays until its line feed arrives.
  for (std::size_t end; (end = client.Buffer.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string answer = answers.Answer(client.Buffer.substr(start, end - start)) + "\n";
    if (!SendAll(client.Fd.Get(), answer)) return false;
  }
  client.Buffer.erase(0, start);
  // Only the unfinished rest counts here, since the complete lines have been answered and erased.
  // It keeps a client that never sends a line feed from growing the buffer without end.
  if (client.Buffer.size() > wire::kMaxRequestLength) {
    SendAll(client.Fd.Get(), ErrorAnswer("the request is too long") + "\n");
    return false;
  }
  return true;
}

}  // namespace

TAnswers::TAnswers(std::string dataFolder, const TChannelFile& file, std::int64_t guideStart)
    : FDataFolderAnswer(ResultAnswer(std::move(dataFolder))),
      FChannelListAnswer(
          ResultAnswer(json{{wire::kCount, file.Rows.size()}, {wire::kRows, file.Rows}})),
      FFavourites(file.Favourites) {
  // Without a guide in the file FGuide stays empty, and GuideAnswer then gives a null result.
  if (file.Guide) FGuide.emplace(*file.Guide, guideStart);
}

namespace {

// The integer of `key` in a request, when it is one within [low, high].
std::optional<std::int64_t> RequestInteger(const json& call, std::string_view key, std::int64_t low,
                                           std::int64_t high) {
  const auto value = call.find(key);
  if (value == call.end() || !value->is_number_integer()) return std::nullopt;
  // Must come before the conversion to a signed number: 18446744073709551615 would turn into -1
  // there and pass as a time. The cast of `high` needs a `high` that is not negative.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(high))
    return std::nullopt;
  const std::int64_t number = value->get<std::int64_t>();
  if (number < low || number > high) return std::nullopt;
  return number;
}

// The full range of the type: a time is refused only when it is missing, no integer or too large
// for 64 bits.
constexpr std::int64_t kTimeLow = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kTimeHigh = std::numeric_limits<std::int64_t>::max();

// {"events":[...]} of one channel, appended to `out`.
void AppendEvents(const std::vector<const TServedEvent*>& events, std::string& out) {
  out += "{\"";
  out += wire::kEvents;
  out += "\":[";
  for (const TServedEvent* event : events) {
    // The text ends with "[" only before the first event; after that it ends with the "}" of the
    // previous one.
    if (out.back() != '[') out += ',';
    out += json{{wire::kStart, event->Start},
                {wire::kEnd, event->End},
                {wire::kTitle, event->Title},
                {wire::kEvent, event->ShortText},
                {wire::kDescription, event->Description},
                {wire::kContent, event->Content}}
               .dump();
  }
  out += "]}";
}

}  // namespace

std::string TAnswers::GuideAnswer(const json& call) const {
  // Answer has already checked that the call's name is there and is a string, so neither at() nor
  // get() throws.
  const std::string name = call.at(wire::kCall).get<std::string>();
  const auto from = RequestInteger(call, wire::kFrom, kTimeLow, kTimeHigh);
  const auto to = RequestInteger(call, wire::kTo, kTimeLow, kTimeHigh);
  if (!from || !to) return ErrorAnswer(name + " needs integer times from and to");
  // Pairs of sid and tid in the order asked. A channel asked twice stays twice, so the answers
  // match the request by position.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> channels;
  if (name == wire::kGetGuide) {
    const auto sid = RequestInteger(call, wire::kSid, 0, 0xFFFF);
    const auto tid = RequestInteger(call, wire::kTid, 0, 0xFFFF);
    if (!sid || !tid) return ErrorAnswer("GetGuide needs a sid and a tid from 0 to 65535");
    channels.emplace_back(static_cast<std::uint16_t>(*sid), static_cast<std::uint16_t>(*tid));
  } else {
    const auto list = call.find(wire::kChannels);
    const auto refused =
        ErrorAnswer("GetGuides needs an array of channels, each [sid, tid] from 0 to 65535");
    if (list == call.end() || !list->is_array()) return refused;
    channels.reserve(list->size());
    for (const json& channel : *list) {
      if (!channel.is_array() || channel.size() != 2) return refused;
      std::uint16_t ids[2];
      for (std::size_t i = 0; i < 2; ++i) {
        const json& id = channel[i];
        if (!id.is_number_integer() || id.get<std::int64_t>() < 0 ||
            id.get<std::int64_t>() > 0xFFFF ||
            (id.is_number_unsigned() && id.get<std::uint64_t>() > 0xFFFF))
          return refused;
        ids[i] = static_cast<std::uint16_t>(id.get<std::int64_t>());
      }
      channels.emplace_back(ids[0], ids[1]);
    }
  }
  // Comes after the checks, so a faulty request gets its error even when there is no guide.
  if (!FGuide) return ResultAnswer(nullptr);  // no guide manager

  std::string answer = "{\"" + std::string(wire::kResult) + "\":";
  // GetGuide answers with one events object, GetGuides with an array of them, one for each channel
  // asked and an empty array for none.
  if (name == wire::kGetGuides) answer += '[';
  for (const auto& [sid, tid] : channels) {
    // A "}" at the end means a channel was already written; before the first one the text ends
    // with ":" or "[".
    if (answer.back() == '}') answer += ',';
    AppendEvents(FGuide->Events(sid, tid, *from, *to), answer);
  }
  if (name == wire::kGetGuides) answer += ']';
  return answer + "}";
}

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
  // Told to the counts before the name is looked up and the arguments are checked, so refused
  // calls are passed on too.
  if (FCounts) FCounts->Call(name->get_ref<const std::string&>());
  // Favourites keys are counted, and answered after the delay.
  const auto asked = [this](const std::string& key) {
    if (FCounts) FCounts->FavouriteKey(key);
    // The wait is for each key, so AreFavorites with 100 keys and a delay of 2000 microseconds
    // takes at least 200 milliseconds. The sleep is on the thread that serves all clients.
    if (FFavouriteDelayMicroseconds > 0)
      std::this_thread::sleep_for(std::chrono::microseconds(FFavouriteDelayMicroseconds));
  };
  if (*name == wire::kGetDataFolder) return FDataFolderAnswer;
  if (*name == wire::kGetChannelList) return FChannelListAnswer;
  if (*name == wire::kIsFavorite) {
    const auto key = call.find(wire::kKey);
    if (key == call.end() || !key->is_string()) return ErrorAnswer("IsFavorite needs a text key");
    asked(key->get_ref<const std::string&>());
    return ResultAnswer(FFavourites.count(key->get<std::string>()) > 0);
  }
  if (*name == wire::kAreFavorites) {
    const auto keys = call.find(wire::kKeys);
    if (keys == call.end() || !keys->is_array())
      return ErrorAnswer("AreFavorites needs an array of text keys");
    // All keys are checked before the first is counted or delayed, so a refused array leaves no
    // key counted.
    for (const json& key : *keys)
      if (!key.is_string()) return ErrorAnswer("AreFavorites needs an array of text keys");
    // One true or false for each key, in the order of the request.
    std::string answer = "{\"" + std::string(wire::kResult) + "\":[";
    for (const json& key : *keys) {
      if (answer.back() != '[') answer += ',';
      asked(key.get_ref<const std::string&>());
      answer += FFavourites.count(key.get_ref<const std::string&>()) > 0 ? "true" : "false";
    }
    return answer + "]}";
  }
  if (*name == wire::kGetGuide || *name == wire::kGetGuides) return GuideAnswer(call);
  return ErrorAnswer("unknown call \"" + name->get<std::string>() + "\"");
}

void Serve(const TAnswers& answers, int stopFd, void (*ready)()) {
  // Lives until the function is left, by return or by exception, and its destructor then takes the
  // registration back. It must exist before ready() tells others to connect.
  const posix::TRegistration registration(posix::OpenRunningObjectFolder(),
                                          wire::kDVBViewerDisplayName);
  ready();

  // A list, because erasing one client leaves the iterators to the others valid.
  std::list<TClient> clients;
  std::vector<pollfd> polled;
  for (;;) {
    // Built anew each round: slot 0 is the stop descriptor, slot 1 the listening socket, and the
    // clients follow from slot 2 in list order. The loop below relies on that order to pair slots
    // with clients.
    polled.assign({{stopFd, POLLIN, 0}, {registration.ListenFd(), POLLIN, 0}});
    for (const TClient& c : clients) polled.push_back({c.Fd.Get(), POLLIN, 0});
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno, "poll");
    }
    // Any event counts, so a hang-up or an error on the stop descriptor ends the serving as well.
    if (polled[0].revents) return;

    auto it = clients.begin();
    for (std::size_t i = 2; i < polled.size(); ++i) {
      // Steps on before the client may be erased, since erasing makes its own iterator invalid.
      auto current = it++;
      if (polled[i].revents && !ServeClient(*current, answers)) clients.erase(current);
    }

    // Done after the clients are served; a client accepted here has no slot in `polled` until the
    // next round. A failed accept is passed over and the loop goes on.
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
