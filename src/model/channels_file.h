#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/channel.h"

namespace zentrano {

class TMemIniFile;

inline constexpr std::string_view SourcesSection = "Sources";
inline constexpr std::string_view TargetsSection = "Targets";

// The channel-definition file: the executable's base name + ".channels", relative to
// the current working directory.
std::string GetChannelsFileName();

// The role ChannelsIni gives the identifier: its canonical EPG ID text as a key of
// "Sources" (checked first) or "Targets".
TSourceOrTarget GetSourceOrTarget(TEPGChannelID id);
TSourceOrTarget GetSourceOrTarget(const TMemIniFile& channelsIni, TEPGChannelID id);

// Rebuilds ChannelsIni from the roles of AllChannels and writes the file. On a write
// failure the error propagates and ChannelsIni already holds the new content.
void SaveChannelsFile();

// Fills OrphansIni with the entries of ChannelsIni whose keys parse as numbers that
// no channel of AllChannels carries.
void CollectOrphans();

}  // namespace zentrano
