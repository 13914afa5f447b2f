// The client of the POSIX link on any answers: the server's side of the connection holds
// the lines of the input, one answer each (the last one possibly without its line feed),
// and then closes. The client runs a whole channel import and a favourites query over it. A
// malformed or hostile answer must end in zentrano::Error or std::system_error naming the call,
// never in a crash, undefined behaviour or a hang. Each answer line is also read by both readers of
// a channel-list answer: where the fast one accepts it, the document reader gives the
// same table.

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/posix/dvbviewer_posix.h"
#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/posix/wire.h"
#include "model/channel_manager.h"
#include "platform/error.h"

namespace {

using namespace zentrano;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The answers of the current input, written whole into the server's end of the next
// connection, which is then shut for writing: the client reads them as the answers to
// its requests in turn and finds the connection closed after the last. The requests
// stay unread in the server's end until the next input.
std::string gAnswers;
posix::TFd gServerEnd;

}  // namespace

// The running-object folder and the connection to the server, replaced for the fuzzer:
// a socket pair in place of a registered server, so no thread and no wait is involved.
// The client and its line socket are the program's own.
namespace zentrano::posix {

std::string OpenRunningObjectFolder() {
  return "/fuzz/running-objects";
}

std::string RegistrationPath(const std::string& folder, std::string_view displayName) {
  return folder + "/" + std::string(displayName);
}

TFd ConnectUnixSocket(const std::string&) {
  int ends[2];
  Check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
  TFd client(ends[0]);
  gServerEnd = TFd(ends[1]);
  std::size_t sent = 0;
  while (sent < gAnswers.size()) {
    const ssize_t n = ::send(gServerEnd.Get(), gAnswers.data() + sent, gAnswers.size() - sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    Check(n > 0);  // an input fits the socket's buffer
    sent += static_cast<std::size_t>(n);
  }
  gAnswers.clear();  // a second connection of the same input gets nothing
  ::shutdown(gServerEnd.Get(), SHUT_WR);
  return client;
}

}  // namespace zentrano::posix

namespace {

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
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    CompareChannelListReaders(std::string(bytes.substr(start, stop - start)));
    start = stop + 1;
  }
  gAnswers.assign(bytes);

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
