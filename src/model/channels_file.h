#pragma once

#include <string>
#include <string_view>

#include "app/guarded_file.h"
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

// Rebuilds ChannelsIni from the roles of AllChannels and writes the file. When another
// program changed the file since it was read, asks `confirm` first (see TGuardedFile);
// false when the answer was No and nothing was written. On a write failure the error
// propagates. Either way ChannelsIni already holds the new content.
bool SaveChannelsFile(const TGuardedFile::TConfirm& confirm);

// Fills OrphansIni with the entries of ChannelsIni whose keys parse as numbers that
// no channel of AllChannels carries.
void CollectOrphans();

}  // namespace zentrano
