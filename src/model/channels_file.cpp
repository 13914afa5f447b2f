/*
 * Owns the program-wide channel collections and the documents that hold channel roles.
 * StartChannelModel must run before the functions that use these globals, which are null until
 * then, and StopChannelModel frees them again. Roles are read by looking an EPG ID up in the
 * channels document, and saving rewrites that document from AllChannels.
 */
#include "model/channels_file.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "app/dir_utils.h"
#include "app/ini_document.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "platform/blanks.h"
#include "platform/int_parse.h"

namespace zentrano {

std::unique_ptr<TMemIniFile> OrphansIni;
std::unique_ptr<TMemIniFile> ChannelsIni;
std::unique_ptr<TChannelManager> AllChannels;
std::unique_ptr<TSourceChannelManager> SourceChannels;
std::unique_ptr<TTargetChannelManager> TargetChannels;
std::string DVBViewerDataFolder;

void StartChannelModel(const std::string& channelsFileName) {
  OrphansIni = std::make_unique<TMemIniFile>();
  ChannelsIni = std::make_unique<TMemIniFile>(channelsFileName);
  AllChannels = std::make_unique<TChannelManager>();
  SourceChannels = std::make_unique<TSourceChannelManager>();
  TargetChannels = std::make_unique<TTargetChannelManager>();
}

void StopChannelModel() {
  TargetChannels.reset();
  SourceChannels.reset();
  AllChannels.reset();
  ChannelsIni.reset();
  OrphansIni.reset();
  DVBViewerDataFolder.clear();
}

std::string GetChannelsFileName() {
  return GetExeBaseName() + ".channels";
}

TSourceOrTarget GetSourceOrTarget(const TMemIniFile& channelsIni, TEPGChannelID id) {
  const std::string key = EPGIDToStr(id.ID);
  // An ID listed in both sections counts as a source.
  if (channelsIni.ValueExists(SourcesSection, key)) return sotSource;
  if (channelsIni.ValueExists(TargetsSection, key)) return sotTarget;
  return sotNot;
}

TSourceOrTarget GetSourceOrTarget(TEPGChannelID id) {
  return GetSourceOrTarget(*ChannelsIni, id);
}

bool SaveChannelsFile(const TGuardedFile::TConfirm& confirm) {
  // This empties ChannelsIni first, so entries without a loaded channel are gone afterwards;
  // CollectOrphans finds them only if it ran before. The document holds the current roles whatever
  // the file update returns.
  AllChannels->SourceAndTargetToMemIniFile(*ChannelsIni);
  return ChannelsIni->UpdateFileAsking(confirm);
}

void CollectOrphans() {
  for (const std::string_view section : {SourcesSection, TargetsSection}) {
    for (const std::string& key : ChannelsIni->ReadSection(section)) {
      const auto number = ParseInt64(TrimBlanks(key));
      // The lookup needs AllChannels filled and sorted. Keys that are not numbers are skipped, and
      // so are those of loaded channels.
      if (!number || AllChannels->GetChannelByEPGID(*number)) continue;
      const std::string text = EPGIDToStr(*number);
      OrphansIni->WriteString(section, text, ChannelsIni->ReadString(section, text, ""));
    }
  }
}

}  // namespace zentrano
