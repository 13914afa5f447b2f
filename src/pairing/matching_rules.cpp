/*
 * Keeps matching rules as the lines of a text file, edits them in place and builds lookup tables
 * from them. Parse gives each line a kind and keeps its text and line end, so that Write gives
 * back untouched lines as they were. FAliases and FNever hold the positions of the rule lines, so
 * adding or removing a rule line must end in Reindex. TAliasKeys and TPairingRules are built from
 * the rules of that moment and do not follow later edits. TMatchingRulesFile holds the current
 * rules, loads and saves them, and raises FGeneration whenever it takes a new set.
 */
#include "pairing/matching_rules.h"

#include <algorithm>
#include <system_error>

#include "app/dir_utils.h"
#include "pairing/match_name.h"
#include "platform/error.h"
#include "platform/lines.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

constexpr std::string_view kAliasSeparator = " = ";
constexpr std::string_view kNeverSeparator = " -> ";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameAscii(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Picks out the names that would be read differently when bare: outer blanks would be trimmed, a
// leading ';' would make a comment, and "[A] = [B]" would pass for a heading. Both signs count in
// both kinds of rule.
bool NeedsQuotes(std::string_view name) {
  if (name.empty()) return true;
  if (IsBlank(name.front()) || IsBlank(name.back())) return true;
  if (name.front() == '"' || name.front() == ';' || name.front() == '[') return true;
  return name.find('=') != std::string_view::npos || name.find("->") != std::string_view::npos;
}

// Doubles the quotes inside a quoted name, which SplitNames undoes: "A" B is written as """A"" B".
// A name with a quote only further in, such as A "B", can stay bare.
std::string FormatName(std::string_view name) {
  if (!NeedsQuotes(name)) return std::string(name);
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// The names of a line separated by `separator`; a name in double quotes is taken as it
// stands. Nothing when a quote is left open or text follows a closing quote.
std::optional<std::vector<std::string>> SplitNames(std::string_view line,
                                                   std::string_view separator) {
  const std::string_view bare = Trim(separator);  // "=" or "->"
  std::vector<std::string> names;
  std::string_view rest = line;
  while (true) {
    const std::string_view trimmed = Trim(rest);
    if (!trimmed.empty() && trimmed.front() == '"') {
      rest = trimmed;
      std::string name;
      std::size_t i = 1;
      bool closed = false;
      while (i < rest.size()) {
        if (rest[i] == '"') {
          if (i + 1 < rest.size() && rest[i + 1] == '"') {
            name += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        name += rest[i++];
      }
      if (!closed) return std::nullopt;
      names.push_back(std::move(name));
      rest = Trim(rest.substr(i));
      if (rest.empty()) break;
      // The separator after a quoted name: its sign and at least one space.
      if (rest.substr(0, bare.size()) != bare || rest.size() == bare.size() ||
          !IsBlank(rest[bare.size()]))
        return std::nullopt;
      rest.remove_prefix(bare.size());
      continue;
    }
    const std::size_t at = rest.find(separator);
    if (at == std::string_view::npos) {
      names.emplace_back(Trim(rest));
      break;
    }
    // For "A = = B" the cut is at 1 and the search goes on from 3, which gives "A", an empty name
    // and "B"; the callers then refuse the line.
    names.emplace_back(Trim(rest.substr(0, at)));
    // The separator's last space may be the first of the next one (" =  = ").
    rest = rest.substr(at + separator.size() - 1);
  }
  return names;
}

bool HoldsLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// A rule takes one line, so a line break would cut it in two on the next Parse. The adding and
// setting methods call this before they touch FLines, so a throw leaves the rules unchanged.
void CheckName(std::string_view name) {
  if (name.empty()) throw Error(Tr("A matching rule cannot hold an empty name."));
  if (HoldsLineBreak(name))
    throw Error(Tr("A matching rule cannot hold a name with a line break."));
}

}  // namespace

std::string FormatAliasLine(std::span<const std::string> names) {
  std::string line;
  for (const std::string& name : names) {
    if (!line.empty()) line += kAliasSeparator;
    line += FormatName(name);
  }
  return line;
}

std::string FormatNeverLine(const TNeverPair& pair) {
  return FormatName(pair.Source) + std::string(kNeverSeparator) + FormatName(pair.Target);
}

std::optional<std::vector<std::string>> ParseAliasLine(std::string_view line) {
  std::optional<std::vector<std::string>> names = SplitNames(line, kAliasSeparator);
  if (!names || names->size() < 2) return std::nullopt;
  for (const std::string& name : *names)
    if (name.empty()) return std::nullopt;
  return names;
}

std::optional<TNeverPair> ParseNeverLine(std::string_view line) {
  std::optional<std::vector<std::string>> names = SplitNames(line, kNeverSeparator);
  if (!names || names->size() != 2 || (*names)[0].empty() || (*names)[1].empty())
    return std::nullopt;
  return TNeverPair{std::move((*names)[0]), std::move((*names)[1])};
}

// ----- TMatchingRules

TMatchingRules TMatchingRules::Parse(std::string_view bytes) {
  TMatchingRules rules;
  rules.FBom = bytes.starts_with(utf8::kBom);
  if (rules.FBom) bytes.remove_prefix(utf8::kBom.size());
  TSection section = TSection::None;
  const std::vector<std::string_view> views = SplitLineViews(bytes);
  for (std::size_t k = 0; k < views.size(); ++k) {
    const std::string_view text = views[k];
    TLine line;
    line.Text = std::string(text);
    // The line end: what lies between this line and the next (or the end of the text).
    const std::size_t endStart = static_cast<std::size_t>(text.data() - bytes.data()) + text.size();
    // The views point into bytes, so subtracting pointers gives offsets: in "ab\r\ncd" the first
    // line stops at 2 and the next starts at 4, which makes End "\r\n".
    const std::size_t endStop = k + 1 < views.size()
                                    ? static_cast<std::size_t>(views[k + 1].data() - bytes.data())
                                    : bytes.size();
    line.End = std::string(bytes.substr(endStart, endStop - endStart));
    // A lone CR before an added line could join an empty LF line after it into one break.
    if (k == 0 && !line.End.empty()) rules.FEnd = line.End == "\r" ? "\r\n" : line.End;
    const std::string_view trimmed = Trim(text);
    // Tested first: a line with invalid UTF-8 is faulty whatever it looks like, and such a heading
    // does not change the section.
    if (utf8::FindInvalid(text) != std::string_view::npos) {
      line.Kind = TKind::Faulty;
    } else if (trimmed.empty() || trimmed.front() == ';') {
      line.Kind = TKind::Other;
    } else if (trimmed.front() == '[' && trimmed.back() == ']') {
      const std::string_view name = Trim(trimmed.substr(1, trimmed.size() - 2));
      // An unknown heading still opens a section, so the rules below it become faulty instead of
      // joining the section above.
      section = SameAscii(name, "Aliases") ? TSection::Aliases
                : SameAscii(name, "Never") ? TSection::Never
                                           : TSection::Unknown;
      line.Kind = section == TSection::Unknown ? TKind::Faulty : TKind::Section;
    } else if (section == TSection::Aliases) {
      if (std::optional<std::vector<std::string>> names = ParseAliasLine(text)) {
        line.Kind = TKind::Alias;
        line.Names = std::move(*names);
      } else {
        line.Kind = TKind::Faulty;
      }
    } else if (section == TSection::Never) {
      if (std::optional<TNeverPair> pair = ParseNeverLine(text)) {
        line.Kind = TKind::Never;
        line.Pair = std::move(*pair);
      } else {
        line.Kind = TKind::Faulty;
      }
    } else {
      line.Kind = TKind::Faulty;
    }
    line.Section = section;
    rules.FLines.push_back(std::move(line));
  }
  rules.Reindex();
  return rules;
}

std::string TMatchingRules::Write() const {
  std::string bytes;
  if (FBom) bytes += utf8::kBom;
  for (const TLine& line : FLines) {
    bytes += line.Text;
    bytes += line.End;
  }
  return bytes;
}

bool operator==(const TMatchingRules& a, const TMatchingRules& b) {
  return a.FBom == b.FBom &&
         std::equal(a.FLines.begin(), a.FLines.end(), b.FLines.begin(), b.FLines.end(),
                    [](const TMatchingRules::TLine& x, const TMatchingRules::TLine& y) {
                      return x.Text == y.Text && x.End == y.End;
                    });
}

// Rule numbers, such as the i of SetAlias, are places in these lists and not in FLines, so they
// shift when an earlier rule of the same kind is added or removed.
void TMatchingRules::Reindex() {
  FAliases.clear();
  FNever.clear();
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    if (FLines[i].Kind == TKind::Alias) FAliases.push_back(i);
    if (FLines[i].Kind == TKind::Never) FNever.push_back(i);
  }
}

std::vector<std::vector<std::string>> TMatchingRules::AliasGroups() const {
  std::vector<std::vector<std::string>> groups;
  groups.reserve(FAliases.size());
  for (const std::size_t i : FAliases) groups.push_back(FLines[i].Names);
  return groups;
}

std::vector<TNeverPair> TMatchingRules::NeverPairs() const {
  std::vector<TNeverPair> pairs;
  pairs.reserve(FNever.size());
  for (const std::size_t i : FNever) pairs.push_back(FLines[i].Pair);
  return pairs;
}

std::vector<TFaultyRuleLine> TMatchingRules::FaultyLines() const {
  std::vector<TFaultyRuleLine> faulty;
  for (std::size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].Kind == TKind::Faulty)
      // Shown, not written: bytes that are not UTF-8 show as replacement characters.
      faulty.push_back({i + 1, utf8::FromUtf16(utf8::ToUtf16(FLines[i].Text))});
  return faulty;
}

// Gives the index for a new rule of the section and may append lines first: a missing heading and,
// in an empty set, a comment line above it. Where the section has several headings, the last one
// is used. The caller inserts the rule and calls Reindex.
std::size_t TMatchingRules::InsertionPoint(TSection section) {
  std::size_t heading = FLines.size();
  for (std::size_t i = FLines.size(); i-- > 0;) {
    if (FLines[i].Kind == TKind::Section && FLines[i].Section == section) {
      heading = i;
      break;
    }
  }
  if (heading == FLines.size()) {
    if (FLines.empty())
      FLines.push_back({TKind::Other, TSection::None, "; Zentrano matching rules", {}, {}, FEnd});
    EndLastLine();
    FLines.push_back({TKind::Section,
                      section,
                      section == TSection::Aliases ? "[Aliases]" : "[Never]",
                      {},
                      {},
                      FEnd});
    return FLines.size();
  }
  // After the section's last rule or faulty line: blank lines and comments before the
  // next heading belong to what follows.
  std::size_t at = heading + 1;
  // With the heading at 4, rules at 5 and 6, a blank line at 7 and the next heading at 8, the
  // result is 7.
  for (std::size_t i = heading + 1;
       i < FLines.size() && FLines[i].Section == section && FLines[i].Kind != TKind::Section; ++i) {
    if (FLines[i].Kind != TKind::Other) at = i + 1;
  }
  if (at == FLines.size()) EndLastLine();
  return at;
}

void TMatchingRules::EndLastLine() {
  if (!FLines.empty() && FLines.back().End.empty()) FLines.back().End = FEnd;
}

bool TMatchingRules::AddNever(const TNeverPair& pair) {
  CheckName(pair.Source);
  CheckName(pair.Target);
  for (const std::size_t i : FNever)
    if (FLines[i].Pair == pair) return false;
  const std::size_t at = InsertionPoint(TSection::Never);
  TLine line{TKind::Never, TSection::Never, FormatNeverLine(pair), {}, pair, FEnd};
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  Reindex();
  return true;
}

bool TMatchingRules::AddAliasGroup(std::vector<std::string> names) {
  for (const std::string& name : names) CheckName(name);
  if (names.size() < 2) throw Error(Tr("An alias group needs two names or more."));
  const std::size_t at = InsertionPoint(TSection::Aliases);
  // Values in braces are worked out from left to right, so the text is made before names is moved
  // away.
  TLine line{TKind::Alias, TSection::Aliases, FormatAliasLine(names), std::move(names), {}, FEnd};
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  Reindex();
  return true;
}

bool TMatchingRules::AddAlias(const std::string& a, const std::string& b) {
  CheckName(a);
  CheckName(b);
  if (a == b) return false;
  // Every group is checked for both names before one is extended. With {A, C} and {A, B}, adding A
  // and B would otherwise extend the first group although the second already holds both.
  for (const std::size_t i : FAliases) {
    const std::vector<std::string>& names = FLines[i].Names;
    const bool hasA = std::find(names.begin(), names.end(), a) != names.end();
    const bool hasB = std::find(names.begin(), names.end(), b) != names.end();
    if (hasA && hasB) return false;
  }
  for (std::size_t k = 0; k < FAliases.size(); ++k) {
    std::vector<std::string> names = FLines[FAliases[k]].Names;
    const bool hasA = std::find(names.begin(), names.end(), a) != names.end();
    const bool hasB = std::find(names.begin(), names.end(), b) != names.end();
    if (!hasA && !hasB) continue;
    // The loop above ruled out a group with both names, so exactly one is missing. Groups are not
    // merged: {A, C} and {B, D} become {A, C, B} and {B, D}.
    names.push_back(hasA ? b : a);
    return SetAlias(k, std::move(names));
  }
  return AddAliasGroup({a, b});
}

// Here i counts the alias rules as AliasGroups lists them, and at() throws when there is no such
// rule. Equal names return false and leave the line's own spacing and quotes alone; otherwise its
// text is formed anew. The line keeps its kind and place, so no Reindex is needed.
bool TMatchingRules::SetAlias(std::size_t i, std::vector<std::string> names) {
  for (const std::string& name : names) CheckName(name);
  if (names.size() < 2) throw Error(Tr("An alias group needs two names or more."));
  TLine& line = FLines[FAliases.at(i)];
  if (line.Names == names) return false;
  line.Text = FormatAliasLine(names);
  line.Names = std::move(names);
  return true;
}

// Text and Pair have to change together, since Write gives out Text while NeverPairs reads Pair.
bool TMatchingRules::SetNever(std::size_t i, const TNeverPair& pair) {
  CheckName(pair.Source);
  CheckName(pair.Target);
  TLine& line = FLines[FNever.at(i)];
  if (line.Pair == pair) return false;
  line.Text = FormatNeverLine(pair);
  line.Pair = pair;
  return true;
}

// Later alias rules move down by one number, so a caller removing several should go from the
// highest i to the lowest.
void TMatchingRules::RemoveAlias(std::size_t i) {
  FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(FAliases.at(i)));
  Reindex();
}

void TMatchingRules::RemoveNever(std::size_t i) {
  FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(FNever.at(i)));
  Reindex();
}

// ----- TAliasKeys

TAliasKeys::TAliasKeys(const std::vector<std::vector<std::string>>& groups,
                       const TAutoPairSettings& settings) {
  for (std::uint32_t g = 0; g < groups.size(); ++g) {
    for (const std::string& name : groups[g]) {
      std::vector<std::uint32_t>& of = FGroupsOf[MakeMatchName(name, settings).Key];
      // Two names of a group can share a key, such as "ABC" and "abc" when case is ignored. As g
      // only rises, a look at the last entry keeps each list ascending and free of repeats.
      if (of.empty() || of.back() != g) of.push_back(g);
    }
  }
}

// The key must be made with the settings the constructor got. The span points into this object and
// must not outlive it.
std::span<const std::uint32_t> TAliasKeys::GroupsOf(const std::u16string& key) const {
  if (FGroupsOf.empty()) return {};
  const auto it = FGroupsOf.find(key);
  if (it == FGroupsOf.end()) return {};
  return it->second;
}

// Steps past the smaller number until the lists meet: {0, 3} and {1, 3} meet at 3 after two steps.
// Groups do not chain: A with B in one and B with C in another do not bring A and C together.
bool TAliasKeys::SameGroup(const std::u16string& a, const std::u16string& b) const {
  const std::span<const std::uint32_t> ga = GroupsOf(a);
  if (ga.empty()) return false;
  const std::span<const std::uint32_t> gb = GroupsOf(b);
  // Both ascending.
  std::size_t i = 0, j = 0;
  while (i < ga.size() && j < gb.size()) {
    if (ga[i] == gb[j]) return true;
    if (ga[i] < gb[j])
      ++i;
    else
      ++j;
  }
  return false;
}

// ----- TPairingRules

void TPairingRules::TSamePath::Build(const std::vector<std::string>& paths) {
  // Gives equal paths one class number: "X", "Y", "X" make ClassOf {0, 1, 0} and Members {{0, 2},
  // {1}}. The map's views point into paths and are gone when this returns.
  std::unordered_map<std::string_view, std::uint32_t> classes;
  ClassOf.resize(paths.size());
  for (std::uint32_t c = 0; c < paths.size(); ++c) {
    const auto [it, added] =
        classes.try_emplace(paths[c], static_cast<std::uint32_t>(Members.size()));
    if (added) Members.emplace_back();
    ClassOf[c] = it->second;
    Members[it->second].push_back(c);
  }
}

std::span<const std::uint32_t> TPairingRules::TSamePath::Like(std::size_t channel) const {
  if (channel >= ClassOf.size()) return {};
  return Members[ClassOf[channel]];
}

TPairingRules::TPairingRules(const TMatchingRules& rules,
                             const std::vector<std::string>& sourcePaths,
                             const std::vector<std::string>& targetPaths)
    : FAliasGroups(rules.AliasGroups()) {
  FSources.Build(sourcePaths);
  FTargets.Build(targetPaths);
  if (rules.NeverCount() == 0) return;
  std::unordered_map<std::string_view, std::uint32_t> sources, targets;
  for (std::uint32_t s = 0; s < sourcePaths.size(); ++s) sources.try_emplace(sourcePaths[s], s);
  for (std::uint32_t t = 0; t < targetPaths.size(); ++t) targets.try_emplace(targetPaths[t], t);
  for (std::size_t i = 0; i < rules.NeverCount(); ++i) {
    const TNeverPair& pair = rules.Never(i);
    const auto s = sources.find(pair.Source);
    // A rule has no effect here unless both its paths are present, and they must be equal exactly,
    // without the folding that alias names get.
    if (s == sources.end()) continue;
    const auto t = targets.find(pair.Target);
    if (t == targets.end()) continue;
    AddNever(s->second, t->second);
  }
}

// Bars the pair for all channels sharing the two paths: two equal sources and three equal targets
// give six keys. If Build did not see one of the channels, just the given pair is barred. The
// constructor therefore needs only one channel for each path, and must call Build first.
void TPairingRules::AddNever(std::size_t source, std::size_t target) {
  const std::span<const std::uint32_t> sources = FSources.Like(source);
  const std::span<const std::uint32_t> targets = FTargets.Like(target);
  if (sources.empty() || targets.empty()) {
    FNever.insert(Key(source, target));
    return;
  }
  for (const std::uint32_t s : sources)
    for (const std::uint32_t t : targets) FNever.insert(Key(s, t));
}

// ----- TMatchingRulesFile

void TMatchingRulesFile::Load() {
  std::optional<std::string> bytes;
  try {
    bytes = FGuard.Read();
  } catch (const std::system_error& e) {
    // Rules made while it could not be read last until the program ends.
    if (FState != TRulesFileState::Unreadable) FRules = TMatchingRules();
    FState = TRulesFileState::Unreadable;
    FReason = e.what();
    ++FGeneration;
    return;
  }
  FState = bytes ? TRulesFileState::Read : TRulesFileState::NoFile;
  // A new file starts as a new one should (byte-order mark, CR LF).
  FRules = bytes ? TMatchingRules::Parse(*bytes) : TMatchingRules();
  FReason.clear();
  // Forgotten after a good read, so that the same failure later on is told again.
  FToldReason.clear();
  ++FGeneration;
}

// An unreadable file is not reported as changed, so a caller that reloads on a change keeps the
// rules made in memory.
bool TMatchingRulesFile::ChangedOnDisk() const {
  return FState != TRulesFileState::Unreadable && FGuard.ChangedSinceRead();
}

std::string TMatchingRulesFile::TakeNotice() {
  // A second call returns nothing until Load fails with a different reason, or succeeds and then
  // fails again.
  if (FState != TRulesFileState::Unreadable || FReason == FToldReason) return std::string();
  FToldReason = FReason;
  return Tr("The matching rules could not be read:") + "\r\n" + FReason + "\r\n\r\n" +
         Tr("Auto pair runs without them, and the file is left as it is. Rules made now "
            "last until the program ends.");
}

bool TMatchingRulesFile::Replace(TMatchingRules rules, const TGuardedFile::TConfirm& confirm) {
  // Rules that cannot be written are still taken, in memory only, and this counts as success.
  if (!Writable()) {
    FRules = std::move(rules);
    ++FGeneration;
    return true;
  }
  const std::string bytes = rules.Write();
  bool saved = false;
  try {
    saved = FGuard.Save(
        bytes, confirm ? confirm : [](const std::string&) { return true; });
  } catch (...) {
    // The new rules hold in memory even though saving threw, and the caller still gets the
    // exception.
    FRules = std::move(rules);
    ++FGeneration;
    throw;
  }
  // A save that was not carried out leaves the old rules and the generation as they were.
  if (!saved) return false;
  FRules = std::move(rules);
  FState = TRulesFileState::Read;
  ++FGeneration;
  return true;
}

namespace {

std::unique_ptr<TMatchingRulesFile>& RulesFileSlot() {
  static std::unique_ptr<TMatchingRulesFile> file;
  return file;
}

}  // namespace

TMatchingRulesFile& MatchingRulesFile() {
  // The default file is loaded only when the slot is empty, so a path set earlier by
  // SetMatchingRulesPath stays in force.
  std::unique_ptr<TMatchingRulesFile>& file = RulesFileSlot();
  if (!file) {
    file = std::make_unique<TMatchingRulesFile>(GetExeBaseName() + ".matching");
    file->Load();
  }
  return *file;
}

// Replaces the object itself, so references that MatchingRulesFile gave out earlier are no longer
// valid and must be fetched again.
void SetMatchingRulesPath(const std::string& path) {
  RulesFileSlot() = std::make_unique<TMatchingRulesFile>(path);
  RulesFileSlot()->Load();
}

}  // namespace zentrano
