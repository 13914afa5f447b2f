#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "dvbviewer/automation.h"
#include "dvbviewer/posix/line_socket.h"

namespace zentrano::posix {

// The automation client on POSIX systems: JSON lines over the socket that DVBViewer
// (or a server playing it) registered in the running-object folder. It connects at
// its first call; after a broken connection the next call connects anew.
class TDVBViewer final : public TDVBViewerClient {
 public:
  TDVBViewer() = default;
  ~TDVBViewer() override;

  std::string GetDataFolder() override;
  std::unique_ptr<TChannelList> GetChannelList() override;
  bool IsFavorite(const std::string& key) override;
  // One request for many keys (split where a request would grow too long).
  void AreFavorites(const std::vector<std::string>& keys, std::vector<bool>& answers) override;
  std::optional<TGuideEvents> GetGuide(std::uint16_t sid, std::uint16_t tid, TGuideTime from,
                                       TGuideTime to) override;
  // One request for many channels (split where a request would grow too long).
  void GetGuides(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& channels,
                 TGuideTime from, TGuideTime to,
                 std::vector<std::optional<TGuideEvents>>& answers) override;

 private:
  // The answer line to one request line.
  std::string Exchange(std::string_view call, std::string_view request);
  // The result of an answer line; throws for a refusal or a malformed answer.
  nlohmann::json ResultOf(std::string_view call, const std::string& answer);
  nlohmann::json Call(std::string_view call, const nlohmann::json& request);
  void Connect();

  std::unique_ptr<TLineSocket> FSocket;
};

// The cells of a channel-list answer; throws zentrano::Error for an answer of
// another shape.
std::unique_ptr<TCellTable> ChannelListFromAnswer(const nlohmann::json& result);

// The cells of a whole channel-list answer line read in one pass, without a document;
// nullptr for any answer but a well-formed list (a refusal, a fault), which the reading
// through ResultOf and ChannelListFromAnswer then explains.
std::unique_ptr<TCellTable> ReadChannelListAnswer(const std::string& answer);

// The events of a guide answer: the result of GetGuide, or one channel's answer in the
// result of GetGuides (`channel` its place there, named in errors). Throws zentrano::Error
// for an answer of another shape: an event without one of its keys, of the wrong type, or
// ending before it starts.
TGuideEvents GuideFromAnswer(std::string_view call, const nlohmann::json& answer,
                             std::optional<std::size_t> channel = std::nullopt);

}  // namespace zentrano::posix
