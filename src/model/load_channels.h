#pragma once

// The channel model's globals and their start and stop steps.

#include <memory>
#include <string>

#include "app/ini_document.h"
#include "model/channel_manager.h"

namespace zentrano {

extern std::unique_ptr<TMemIniFile> OrphansIni;
extern std::unique_ptr<TMemIniFile> ChannelsIni;
extern std::unique_ptr<TChannelManager> AllChannels;
extern std::unique_ptr<TSourceChannelManager> SourceChannels;
extern std::unique_ptr<TTargetChannelManager> TargetChannels;
// DVBViewer's data folder as the import read it (ends with a path separator).
extern std::string DVBViewerDataFolder;

// Creates OrphansIni (empty), ChannelsIni (loaded from `channelsFileName`), then the
// three managers. Throws when the file exists but cannot be read; whatever was
// created stays for StopChannelModel to free.
void StartChannelModel(const std::string& channelsFileName);
// Frees the managers, then ChannelsIni, then OrphansIni, and clears the data folder.
void StopChannelModel();

}  // namespace zentrano
