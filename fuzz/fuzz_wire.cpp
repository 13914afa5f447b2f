// The client of the POSIX link on any answers: a server registered in a private
// running-object folder answers the requests with the lines of the input, one each (the
// last one possibly without its line feed), and then closes the connection. The client
// runs a whole channel import and a favourites query over it. A malformed or hostile
// answer must end in zentrano::Error or std::system_error naming the call, never in a
// crash, undefined behaviour or a hang. Each answer line is also read by both readers of
// a channel-list answer: where the fast one accepts it, the document reader gives the
// same table.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <thread>

#include "app/ini_document.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/posix/dvbviewer_posix.h"
#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/posix/wire.h"
#include "model/channel_manager.h"
#include "platform/error.h"

namespace {

using namespace zentrano;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The answers of the current input. The server writes them all at once when a client
// connects and then shuts its side for writing: the client reads them as answers to its
// requests in turn, and finds the connection closed after the last. The requests are read
// and dropped until the client hangs up. (One hand-over per input rather than one per
// request keeps the target fast.)
std::mutex gMutex;
std::string gAnswers;

void Serve(int listenFd) {
  for (;;) {
    posix::TFd conn(::accept(listenFd, nullptr, nullptr));
    if (!conn) continue;
    std::string answers;
    {
      std::lock_guard lock(gMutex);
      answers.swap(gAnswers);  // a second connection of the same input gets nothing
    }
    std::size_t sent = 0;
    while (sent < answers.size()) {
      const ssize_t n =
          ::send(conn.Get(), answers.data() + sent, answers.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(conn.Get(), SHUT_WR);
    char sink[65536];
    while (::recv(conn.Get(), sink, sizeof sink, 0) > 0) {
    }
  }
}

posix::TRegistration* StartServer() {
  static std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path() / "fuzz_wire_XXXXXX";
    Check(::mkdtemp(d.data()) != nullptr);
    ::setenv("XDG_RUNTIME_DIR", d.c_str(), 1);
    return d;
  }();
  static posix::TRegistration registration(posix::OpenRunningObjectFolder(),
                                           wire::kDVBViewerDisplayName);
  static std::thread server(Serve, registration.ListenFd());
  server.detach();
  return &registration;
}

void CompareChannelListReaders(const std::string& line) {
  const std::unique_ptr<TCellTable> fast = posix::ReadChannelListAnswer(line);
  if (!fast) return;
  const nlohmann::json answer = nlohmann::json::parse(line);  // accepted, so it parses
  Check(answer.is_object() && answer.contains(wire::kResult) && !answer.contains(wire::kError));
  const std::unique_ptr<TCellTable> document =
      posix::ChannelListFromAnswer(answer.at(wire::kResult));
  Check(document->RowCount() == fast->RowCount());
  Check(document->Rows() == fast->Rows());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static posix::TRegistration* registration = StartServer();
  (void)registration;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    CompareChannelListReaders(std::string(bytes.substr(start, stop - start)));
    start = stop + 1;
  }
  {
    std::lock_guard lock(gMutex);
    gAnswers.assign(bytes);
  }

  posix::TDVBViewer client;
  TChannelManager channels;
  const TMemIniFile channelsIni;
  std::string dataFolder;
  try {
    ImportDVBViewerChannels(client, channels, channelsIni, dataFolder);
    channels.SortChannels();
  } catch (const Error&) {
  } catch (const std::system_error&) {
  }
  try {
    (void)client.IsFavorite("1|Das Erste");
  } catch (const Error&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
