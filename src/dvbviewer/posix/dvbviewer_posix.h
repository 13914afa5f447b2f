#pragma once

#include <memory>
#include <string>
#include <string_view>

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

 private:
  nlohmann::json Call(std::string_view call, const nlohmann::json& request);
  void Connect();

  std::unique_ptr<TLineSocket> FSocket;
};

// The cells of a channel-list answer; throws zentrano::Error for an answer of
// another shape.
std::unique_ptr<TCellTable> ChannelListFromAnswer(const nlohmann::json& result);

}  // namespace zentrano::posix
