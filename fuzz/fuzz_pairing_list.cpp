// The pairing list reader on any bytes: no crash, no undefined behaviour, and what a load
// pairs survives being written and read back.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/channel.h"
#include "pairing/pairing_list.h"
#include "platform/error.h"

namespace {

using namespace zentrano;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Every third ID is a source channel, the next one a target channel.
bool IsSource(std::int64_t id) {
  return id % 3 == 0;
}
bool IsTarget(std::int64_t id) {
  return id % 3 == 1 || id % 3 == -2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  try {
    lines = SplitPairingListText(bytes, "fuzz");
  } catch (const Error&) {
    return 0;
  }
  const TPairingListLoad load = LoadPairingLines(lines, IsSource, IsTarget);
  Check(load.Original == lines);

  // The pairings as the source tree holds them: one node per source, targets appended.
  std::vector<std::int64_t> order;
  std::map<std::int64_t, std::vector<std::int64_t>> bySource;
  std::map<std::int64_t, bool> targetSeen;
  for (const TPairingsOfSource& p : load.Pairings) {
    Check(IsSource(p.SourceEpgId) && !p.TargetEpgIds.empty());
    if (!bySource.contains(p.SourceEpgId)) order.push_back(p.SourceEpgId);
    for (const std::int64_t t : p.TargetEpgIds) {
      Check(IsTarget(t) && !targetSeen[t]);  // a target is paired once
      targetSeen[t] = true;
      bySource[p.SourceEpgId].push_back(t);
    }
  }

  // Channels named after the file's own lines, so the names hold whatever the input has.
  std::vector<std::unique_ptr<TDVBVChannel>> channels;
  std::size_t nameIndex = 0;
  auto channel = [&](std::int64_t id) {
    auto ch = std::make_unique<TDVBVChannel>();
    ch->rEPGChannelID.ID = id;
    ch->Root = "R";
    ch->Category = "C";
    ch->Name = lines.empty() ? std::string() : lines[nameIndex++ % lines.size()];
    channels.push_back(std::move(ch));
    return channels.back().get();
  };
  std::vector<TSourceWithTargets> tree;
  for (const std::int64_t s : order) {
    TSourceWithTargets node{channel(s), {}};
    for (const std::int64_t t : bySource[s]) node.Targets.push_back(channel(t));
    tree.push_back(std::move(node));
  }
  const std::vector<std::string> written = BuildPairingLines(tree);
  const TPairingListLoad again = LoadPairingLines(
      SplitPairingListText(PairingListBytes(written), "again"), IsSource, IsTarget);
  Check(again.ErrorReport.empty());
  Check(again.Original == written);
  Check(again.Pairings.size() == order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    Check(again.Pairings[i].SourceEpgId == order[i]);
    Check(again.Pairings[i].TargetEpgIds == bySource[order[i]]);
  }
  return 0;
}
