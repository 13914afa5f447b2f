// The client of the POSIX link on any answers: the server's side of the connection holds
// the lines of the input, one answer each (the last one possibly without its line feed),
// and then closes. The client runs a whole channel import and a favourites query over it. A
// malformed or hostile answer must end in zentrano::Error or std::system_error naming the call,
// never in a crash, undefined behaviour or a hang. Each answer line is also read by both readers of
// a channel-list answer: where the fast one accepts it, the document reader gives the
// same table.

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
#include "fuzz_connection.h"
#include "model/channel_manager.h"
#include "platform/error.h"

namespace {

using namespace zentrano;

using fuzz::Check;
using fuzz::gAnswers;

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
