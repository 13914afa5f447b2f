// The channel-definition file through the orphan collection, up to the entry lines the
// orphans tree shows: any bytes as the file, a fixed channel list. No crash, no undefined
// behaviour, and the orphans are exactly the file's parsed numbers that no channel
// carries, each once, under its canonical text, in the tree's order.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ini_document.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "platform/blanks.h"
#include "platform/int_parse.h"

namespace {

using namespace zentrano;

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::int64_t kChannelIds[] = {0,
                                    1,
                                    -1,
                                    31,
                                    100,
                                    123,
                                    256,
                                    4096,
                                    -300,
                                    65535,
                                    std::numeric_limits<std::int64_t>::max(),
                                    std::numeric_limits<std::int64_t>::min()};

void MakeChannels() {
  AllChannels = std::make_unique<TChannelManager>();
  for (const std::int64_t id : kChannelIds) {
    auto ch = std::make_unique<TDVBVChannel>();
    ch->rEPGChannelID.ID = id;
    ch->Root = "Root";
    ch->Category = "Category";
    ch->Name = "Channel " + std::to_string(id);
    AllChannels->Add(std::move(ch));
  }
  AllChannels->SortChannels();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (MakeChannels(), true);
  (void)started;
  ChannelsIni = std::make_unique<TMemIniFile>();
  ChannelsIni->SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  OrphansIni = std::make_unique<TMemIniFile>();
  CollectOrphans();

  // What the orphans tree shows: one top-level node per section, one child per entry line.
  const std::vector<std::string> sections = OrphansIni->ReadSections();
  Check(sections.size() <= 2);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    Check(sections[i] == SourcesSection || sections[i] == TargetsSection);
    if (i == 1) Check(sections[0] == SourcesSection && sections[1] == TargetsSection);
  }
  for (const std::string_view section : {SourcesSection, TargetsSection}) {
    // The orphans the file holds, as numbers.
    std::set<std::int64_t> expected;
    for (const std::string& key : ChannelsIni->ReadSection(section)) {
      const auto number = ParseInt64(TrimBlanks(key));
      if (number && !AllChannels->GetChannelByEPGID(*number)) expected.insert(*number);
    }
    std::set<std::int64_t> shown;
    for (const std::string& line : OrphansIni->ReadSectionValues(section)) {
      const std::size_t eq = line.find('=');
      Check(eq != std::string::npos);
      const std::string key = line.substr(0, eq);
      const auto number = ParseInt64(key);
      Check(number && EPGIDToStr(*number) == key);  // canonical text
      Check(!AllChannels->GetChannelByEPGID(*number));
      Check(shown.insert(*number).second);  // each orphan once
      Check(line.substr(eq + 1) == ChannelsIni->ReadString(section, key, ""));
    }
    Check(shown == expected);
  }
  return 0;
}
