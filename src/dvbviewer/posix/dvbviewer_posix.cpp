#include "dvbviewer/posix/dvbviewer_posix.h"

#include <errno.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/posix/wire.h"
#include "platform/error.h"

namespace zentrano::posix {

using nlohmann::json;

namespace {

std::string About(std::string_view call) {
  return "DVBViewer, " + std::string(call);
}

[[noreturn]] void Malformed(std::string_view call, const std::string& detail) {
  throw Error(About(call) + ": malformed answer: " + detail);
}

}  // namespace

TDVBViewer::~TDVBViewer() = default;

void TDVBViewer::Connect() {
  const std::string folder = OpenRunningObjectFolder();
  const std::string path = RegistrationPath(folder, wire::kDVBViewerDisplayName);
  TFd fd = ConnectUnixSocket(path);
  if (!fd) {
    if (errno == ENOENT || errno == ECONNREFUSED)
      throw Error("DVBViewer is not running: nothing answers at \"" + path + "\"");
    ThrowSystemError(errno, "Cannot connect to DVBViewer at \"" + path + "\"");
  }
  FSocket = std::make_unique<TLineSocket>(std::move(fd));
}

json TDVBViewer::Call(std::string_view call, const json& request) {
  if (!FSocket) Connect();
  const std::string what = About(call);
  std::string line;
  try {
    FSocket->SendLine(request.dump(), what);
    if (!FSocket->ReadLine(line, wire::kAnswerTimeoutMs, wire::kMaxAnswerLength, what))
      throw Error(what + ": DVBViewer closed the connection without an answer");
  } catch (...) {
    // Half a conversation cannot be resumed: the next call starts a new one.
    FSocket.reset();
    throw;
  }

  json answer;
  try {
    answer = json::parse(line);
  } catch (const json::exception& e) {
    FSocket.reset();
    Malformed(call, e.what());
  }
  if (!answer.is_object()) Malformed(call, "not a JSON object");
  if (const auto error = answer.find(wire::kError); error != answer.end()) {
    throw Error(what +
                " failed: " + (error->is_string() ? error->get<std::string>() : error->dump()));
  }
  const auto result = answer.find(wire::kResult);
  if (result == answer.end()) Malformed(call, "no result");
  return std::move(*result);
}

std::string TDVBViewer::GetDataFolder() {
  const json result = Call(wire::kGetDataFolder, {{wire::kCall, wire::kGetDataFolder}});
  if (!result.is_string()) Malformed(wire::kGetDataFolder, "the data folder is not a text");
  return result.get<std::string>();
}

std::unique_ptr<TChannelList> TDVBViewer::GetChannelList() {
  return ChannelListFromAnswer(Call(wire::kGetChannelList, {{wire::kCall, wire::kGetChannelList}}));
}

bool TDVBViewer::IsFavorite(const std::string& key) {
  const json result =
      Call(wire::kIsFavorite, {{wire::kCall, wire::kIsFavorite}, {wire::kKey, key}});
  if (!result.is_boolean()) Malformed(wire::kIsFavorite, "the answer is not true or false");
  return result.get<bool>();
}

std::unique_ptr<TCellTable> ChannelListFromAnswer(const json& result) {
  const std::string_view call = wire::kGetChannelList;
  if (!result.is_object()) Malformed(call, "not a JSON object");
  const auto count = result.find(wire::kCount);
  const auto rows = result.find(wire::kRows);
  if (count == result.end() || !count->is_number_integer()) Malformed(call, "no integer row count");
  const auto n = count->get<std::int64_t>();
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    Malformed(call, "the row count is not a 32-bit integer");
  if (rows == result.end() || !rows->is_array()) Malformed(call, "no array of rows");

  std::vector<std::vector<TCell>> table;
  table.reserve(rows->size());
  for (const json& row : *rows) {
    if (!row.is_array())
      Malformed(call, "row " + std::to_string(table.size()) + " is not an array");
    std::vector<TCell>& cells = table.emplace_back();
    cells.reserve(row.size());
    for (const json& cell : row) {
      if (cell.is_string()) {
        cells.emplace_back(cell.get<std::string>());
      } else if (cell.is_number_integer() &&
                 (!cell.is_number_unsigned() ||
                  cell.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        cells.emplace_back(cell.get<std::int64_t>());
      } else if (cell.is_null()) {
        cells.emplace_back(std::monostate{});
      } else {
        Malformed(call, "cell [" + std::to_string(table.size() - 1) + ", " +
                            std::to_string(cells.size()) + "] is " + cell.dump() +
                            ", not a text, an integer or null");
      }
    }
  }
  return std::make_unique<TCellTable>(std::move(table), static_cast<std::int32_t>(n));
}

}  // namespace zentrano::posix

namespace zentrano {

std::unique_ptr<TDVBViewerClient> CreateDVBViewerClient() {
  return std::make_unique<posix::TDVBViewer>();
}

}  // namespace zentrano
