#pragma once

#include <memory>
#include <string>
#include <string_view>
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

}  // namespace zentrano::posix
