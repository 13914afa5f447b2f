// The paths in a pairing-list line's comment, on any bytes: no crash, no undefined
// behaviour, an answer that gives one non-empty path per target, the paths of every line
// the program writes read back exactly, and the moved lines of a list found with the paths
// of their comments.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/channel.h"
#include "pairing/pairing_list.h"
#include "pairing/relink_pairings.h"

namespace {

using namespace zentrano;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A comment holds no line break: the writer puts a space for a carriage return.
std::string AsWritten(std::string path) {
  for (char& c : path)
    if (c == '\r') c = ' ';
  return path;
}

// The channels of the list: those with even IDs are there, the others moved.
bool Exists(std::int64_t id) {
  return id % 2 == 0;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The input as lines of a pairing list, split at line feeds, and once more as the comment
// of a line whose source moved: every moved line names a channel not found and has one
// path per target; the comment's paths are found as the comment gives them.
void CheckMovedLines(std::string_view text, std::size_t targets) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  for (const TMovedLine& moved : CollectMovedLines(lines, Exists, Exists)) {
    bool missing = moved.Rec.SourceEpgIdError == eeNotFoundInSource;
    for (const TEpgIdError e : moved.Rec.TargetEpgIdsErrors) missing |= e == eeNotFoundInTarget;
    Check(missing);
    Check(moved.Paths.Targets.size() == moved.Rec.TargetEpgIds.size());
  }

  // "1,2,4  //<input>": the line's first "//" is its own, what follows is the input.
  std::string line = "1";
  for (std::size_t i = 0; i < std::max<std::size_t>(targets, 1); ++i)
    line += "," + std::to_string(2 * (i + 1));
  line += "  //";
  line.append(text);
  const std::vector<TMovedLine> moved = CollectMovedLines({&line, 1}, Exists, Exists);
  const auto paths = ParseCommentPaths(TrimRight(text), std::max<std::size_t>(targets, 1));
  Check(moved.size() == (paths ? 1u : 0u));
  if (!paths) return;
  Check(moved[0].Paths == *paths);
  Check(moved[0].Rec.SourceEpgIdError == eeNotFoundInSource);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t targets = data[0] % 6;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The input as a comment.
  if (const auto paths = ParseCommentPaths(text, targets)) {
    Check(paths->Targets.size() == targets && targets > 0);
    for (const std::string& path : paths->Targets) Check(!path.empty());
    Check(!paths->Source.empty());
    Check(text.substr(0, paths->Source.size()) == paths->Source);
    Check(text.substr(paths->Source.size(), 4) == " -> ");
  }

  CheckMovedLines(text, targets);

  // The input as the roots of a source and its targets, split at line feeds: the comment
  // the writer makes gives every path back, with a space for a carriage return. A source
  // path holding the arrow, or a NUL, which ends a line's text, cannot be told apart and
  // is left out.
  std::vector<std::string> roots;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size() && roots.size() <= targets; ++i)
    if (i == text.size() || text[i] == '\n') {
      roots.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  if (targets == 0 || roots.size() != targets + 1) return 0;
  std::vector<std::unique_ptr<TDVBVChannel>> channels;
  for (const std::string& root : roots) {
    if (root.find('\0') != std::string::npos) return 0;
    auto channel = std::make_unique<TDVBVChannel>();
    channel->Root = root;
    channel->Category = "C";
    channel->Name = "N";
    channels.push_back(std::move(channel));
  }
  if (AsWritten(channels[0]->GetNamePath()).find(" -> ") != std::string::npos) return 0;
  std::vector<const TDVBVChannel*> named;
  for (std::size_t i = 1; i < channels.size(); ++i) named.push_back(channels[i].get());
  const std::string line = WrittenLine(*channels[0], named);
  const std::size_t slashes = line.find("//");
  Check(slashes != std::string::npos);
  const auto paths = ParseCommentPaths(std::string_view(line).substr(slashes + 2), targets);
  Check(paths.has_value());
  Check(paths->Source == AsWritten(channels[0]->GetNamePath()));
  for (std::size_t i = 0; i < targets; ++i)
    Check(paths->Targets[i] == AsWritten(named[i]->GetNamePath()));
  return 0;
}
