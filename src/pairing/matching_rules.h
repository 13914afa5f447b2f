#pragma once

// What the user told auto pair about names, kept in the rules file "Zentrano.matching"
// beside the channel-definition file:
//
//   ; Zentrano matching rules
//   [Aliases]
//   Das Erste = ARD
//   ORF eins = ORF1 = ORF 1
//   [Never]
//   Astra 19.2E\ZDFvision\ZDF -> Astra 19.2E\ZDFvision\ZDFinfo HD
//
// An alias group holds two or more channel names separated by " = "; a never pair is a
// source name path and a target name path separated by " -> ". Spaces around a name are
// not part of it. A name that holds " = " or " -> ", starts or ends with a space, or
// starts with a double quote, ";" or "[" is written in double quotes, a double quote
// inside doubled: "Sport = Mehr" = Sport Mehr.
//
// The file is read line by line and written back line by line: comments, blank lines,
// lines that fit no form and the order of everything stay as read; only the rules the
// user changed are written anew.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/guarded_file.h"
#include "pairing/auto_pair.h"

namespace zentrano {

struct TNeverPair {
  std::string Source;  // name path root\category\name
  std::string Target;
  friend bool operator==(const TNeverPair&, const TNeverPair&) = default;
};

// A line of the file that fits no form, with its line number (from 1).
struct TFaultyRuleLine {
  std::size_t Line = 0;
  std::string Text;
  friend bool operator==(const TFaultyRuleLine&, const TFaultyRuleLine&) = default;
};

// The text of a rule line, quoted where a name needs it.
std::string FormatAliasLine(std::span<const std::string> names);
std::string FormatNeverLine(const TNeverPair& pair);
// The names of an alias line, or nothing when it is not one (fewer than two names, an
// empty name, a quote left open).
std::optional<std::vector<std::string>> ParseAliasLine(std::string_view line);
std::optional<TNeverPair> ParseNeverLine(std::string_view line);

class TMatchingRules {
 public:
  TMatchingRules() = default;
  // The rules of the file's bytes; never fails: what fits no form becomes a faulty line.
  static TMatchingRules Parse(std::string_view bytes);
  // The file's bytes: as read where nothing changed. A new file gets a byte-order mark
  // and CR LF line ends; lines added to a read one get its first line's end.
  std::string Write() const;
  // Whether two sets of rules make the same file: the same lines in the same order, each
  // with the same line end, and the same byte-order mark.
  friend bool operator==(const TMatchingRules& a, const TMatchingRules& b);

  bool Empty() const { return FAliases.empty() && FNever.empty(); }

  // The rules in file order.
  std::size_t AliasCount() const { return FAliases.size(); }
  const std::vector<std::string>& Alias(std::size_t i) const { return FLines[FAliases[i]].Names; }
  std::vector<std::vector<std::string>> AliasGroups() const;
  std::size_t NeverCount() const { return FNever.size(); }
  const TNeverPair& Never(std::size_t i) const { return FLines[FNever[i]].Pair; }
  std::vector<TNeverPair> NeverPairs() const;
  std::vector<TFaultyRuleLine> FaultyLines() const;

  // Each change answers whether it changed anything. New rules go after the last rule
  // (or line) of their section's last occurrence; a missing section is added at the end.
  bool AddNever(const TNeverPair& pair);
  // The two names as a group, or the missing one added to the first group holding the
  // other. Nothing when one group holds both already or the names are the same.
  bool AddAlias(const std::string& a, const std::string& b);
  bool AddAliasGroup(std::vector<std::string> names);
  bool SetAlias(std::size_t i, std::vector<std::string> names);
  bool SetNever(std::size_t i, const TNeverPair& pair);
  void RemoveAlias(std::size_t i);
  void RemoveNever(std::size_t i);

 private:
  enum class TKind : std::uint8_t { Other, Section, Alias, Never, Faulty };
  enum class TSection : std::uint8_t { None, Aliases, Never, Unknown };
  struct TLine {
    TKind Kind = TKind::Other;
    TSection Section = TSection::None;  // the section it stands in (or opens)
    std::string Text;                   // as written, without the line end
    std::vector<std::string> Names;     // Alias
    TNeverPair Pair;                    // Never
    std::string End;                    // its line end as read: CR LF, LF, CR or none
  };
  void Reindex();
  // Where a new rule of `section` goes; adds the section's heading when missing.
  std::size_t InsertionPoint(TSection section);
  // Gives the last line a line end, as a line is added after it.
  void EndLastLine();

  std::vector<TLine> FLines;
  std::vector<std::size_t> FAliases;  // line numbers (from 0) of the rules
  std::vector<std::size_t> FNever;
  bool FBom = true;
  std::string FEnd = "\r\n";  // the line end of new lines: the file's first
};

// Which alias groups a name falls into under one run's normalisation: the names of the
// groups are prepared like the channel names (MakeMatchName).
class TAliasKeys {
 public:
  TAliasKeys() = default;
  TAliasKeys(const std::vector<std::vector<std::string>>& groups,
             const TAutoPairSettings& settings);
  bool Empty() const { return FGroupsOf.empty(); }
  // The groups, ascending, holding a name whose key is `key` (TMatchName::Key).
  std::span<const std::uint32_t> GroupsOf(const std::u16string& key) const;
  // Whether two keys fall into one group.
  bool SameGroup(const std::u16string& a, const std::u16string& b) const;

 private:
  std::unordered_map<std::u16string, std::vector<std::uint32_t>> FGroupsOf;
};

// The rules as they meet one pairing window's channels: the alias groups, and the never
// pairs resolved to channel numbers (every channel of a name path, when several share
// it, as the file cannot tell them apart). Never answers given during a run are added
// here.
class TPairingRules {
 public:
  TPairingRules() = default;
  TPairingRules(const TMatchingRules& rules, const std::vector<std::string>& sourcePaths,
                const std::vector<std::string>& targetPaths);
  const std::vector<std::vector<std::string>>& AliasGroups() const { return FAliasGroups; }
  bool HasNever() const { return !FNever.empty(); }
  bool IsNever(std::size_t source, std::size_t target) const {
    return !FNever.empty() && FNever.contains(Key(source, target));
  }
  // The pair, and every pair of channels with the same two paths.
  void AddNever(std::size_t source, std::size_t target);

 private:
  // Channels that share a name path: the class of each channel and the members of each.
  struct TSamePath {
    std::vector<std::uint32_t> ClassOf;
    std::vector<std::vector<std::uint32_t>> Members;
    void Build(const std::vector<std::string>& paths);
    std::span<const std::uint32_t> Like(std::size_t channel) const;
  };
  static std::uint64_t Key(std::size_t source, std::size_t target) {
    return (static_cast<std::uint64_t>(source) << 32) | static_cast<std::uint32_t>(target);
  }
  std::vector<std::vector<std::string>> FAliasGroups;
  std::unordered_set<std::uint64_t> FNever;
  TSamePath FSources, FTargets;
};

// The rules file of the working folder, as the program holds it while it runs.
enum class TRulesFileState : std::uint8_t { NoFile, Read, Unreadable };

class TMatchingRulesFile {
 public:
  explicit TMatchingRulesFile(std::string path) : FPath(path), FGuard(std::move(path)) {}
  const std::string& Path() const { return FPath; }

  // Reads the file again. A file that cannot be read leaves the rules empty and keeps
  // the file from being written until a later load reads it.
  void Load();
  TRulesFileState State() const { return FState; }
  // The system's reason the file could not be read.
  const std::string& Reason() const { return FReason; }
  // The notice about an unreadable file, once per reason; empty when there is none due.
  std::string TakeNotice();

  const TMatchingRules& Rules() const { return FRules; }
  // Whether another program (a text editor) changed the file since it was read or
  // written here.
  bool ChangedOnDisk() const;
  // Puts new rules in place and writes them (atomically) unless the file could not be
  // read. When another program changed the file since, `confirm` is asked first (no
  // `confirm`: yes); on No nothing changes and the answer is false, on Yes the other
  // version is kept as the file's name + ".bak". Throws std::system_error when writing
  // fails; the new rules stay in place.
  bool Replace(TMatchingRules rules, const TGuardedFile::TConfirm& confirm = {});
  // Whether a change is kept in the file (and not only until the program ends).
  bool Writable() const { return FState != TRulesFileState::Unreadable; }
  // Counts the changes, so that views of the rules know when to look again.
  std::uint64_t Generation() const { return FGeneration; }

 private:
  std::string FPath;
  TGuardedFile FGuard;
  TMatchingRules FRules;
  TRulesFileState FState = TRulesFileState::NoFile;
  std::string FReason;
  std::string FToldReason;
  std::uint64_t FGeneration = 0;
};

// The program's rules file: the executable's base name + ".matching" in the working
// folder, loaded when first asked for.
TMatchingRulesFile& MatchingRulesFile();
// Points MatchingRulesFile at another path (tests); the next use loads it.
void SetMatchingRulesPath(const std::string& path);

}  // namespace zentrano
