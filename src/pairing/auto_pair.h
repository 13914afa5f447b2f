#pragma once

// One auto-pair run over the source and target channel names: for the match types in
// order, each source (in order) takes every free target (in order) whose name
// matches, asking first where the type's Ask box is ticked. A target paired once is
// never proposed again; Stop ends the run at once.
//
// Candidates come from indexes over the targets' normalised, case-folded names, so a
// run over ten thousand names on each side takes well under a second, with exactly the
// pairings, in the order and with the questions, of testing every source against every
// free target with the UStrings tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pairing/match_type.h"
#include "pairing/ustrings.h"

namespace zentrano {

class TPairingRules;

// Whether the criteria dialog asks about a type's matches unless the user says otherwise.
constexpr bool AskedByDefault(TMatchType type) {
  switch (type) {
    case TMatchType::ExactMatch:
    case TMatchType::SourceInTarget:
    case TMatchType::TargetInSource:
      return false;
    case TMatchType::MatchFirst:
    case TMatchType::MatchAny:
      return true;
  }
  return false;
}

// What the criteria dialog says, as the run reads it; the dialog's design defaults.
struct TAutoPairSettings {
  TByMatchType<bool> Criteria = ByMatchType([](TMatchType) { return true; });
  TByMatchType<bool> Ask = ByMatchType(AskedByDefault);
  bool IgnoreSpaces = true;
  bool IgnoreCase = true;
  // Compare names without their quality tags (RemoveQualityTags).
  bool IgnoreQualityTags = false;
  // The count boxes' texts, converted when a test of their type first runs.
  std::string FirstChars = "3";
  std::string AnyChars = "5";
};

// A name as the tests compare it: without its quality tags when asked, then without
// spaces and dashes when asked.
std::u16string NormaliseName(std::u16string_view name, const TAutoPairSettings& settings);

// The count box of a type whose test counts characters (FirstChars for Match First,
// AnyChars for Match Any); nullptr for the others.
using TCountText = std::string TAutoPairSettings::*;
TCountText CountText(TMatchType type);

// The criteria dialog's check before a run: the first type that is ticked, counts
// characters and whose count text is not a whole number of at least 1; the counts of the
// others are not looked at. Nothing when every ticked count is legal.
std::optional<TMatchType> FirstIllegalCount(const TAutoPairSettings& settings);

// The caption part naming the match type ("Exact", "First 3 Characters", ...), with the
// count boxes' texts as typed.
std::string MatchTypeText(TMatchType matchType, const TAutoPairSettings& settings);

struct TAutoPairing {
  std::size_t Source = 0;
  std::size_t Target = 0;
  TMatchType MatchType = TMatchType::ExactMatch;
  friend bool operator==(const TAutoPairing&, const TAutoPairing&) = default;
};

struct TAutoPairResult {
  std::vector<TAutoPairing> Pairings;  // in the order they were made
  bool Stopped = false;
};

// Asks whether to pair (source, target) matched by `matchType`: Yes, No or Stop. An empty
// function answers Yes.
using TAskAutoPair =
    std::function<TPairAnswer(std::size_t source, std::size_t target, TMatchType matchType)>;
// Told of every pairing the moment it is made.
using TAutoPairMade = std::function<void(const TAutoPairing&)>;

// Runs one auto pair. `targetPaired` gives the targets already paired (never proposed);
// indices in the result and the callbacks refer to the two name lists. A count text
// that does not convert throws zentrano::Error at the first test of its type; the
// pairings made before stay made (`made` has heard of them).
TAutoPairResult RunAutoPair(const std::vector<std::string>& sourceNames,
                            const std::vector<std::string>& targetNames,
                            const std::vector<bool>& targetPaired,
                            const TAutoPairSettings& settings, const TAskAutoPair& ask,
                            const TAutoPairMade& made = {});
// The run with the user's rules: names of one alias group are an exact match,
// and a never pair is not proposed under any type. An answer Never counts as No and adds
// the pair to `rules`, so the run does not propose it again either.
TAutoPairResult RunAutoPair(const std::vector<std::string>& sourceNames,
                            const std::vector<std::string>& targetNames,
                            const std::vector<bool>& targetPaired,
                            const TAutoPairSettings& settings, const TAskAutoPair& ask,
                            const TAutoPairMade& made, TPairingRules& rules);

// The run with every question answered Yes: the pairings it would make, in the order it
// would make them, each with the type that proposed it.
std::vector<TAutoPairing> ProposeAutoPairings(const std::vector<std::string>& sourceNames,
                                              const std::vector<std::string>& targetNames,
                                              const std::vector<bool>& targetPaired,
                                              const TAutoPairSettings& settings,
                                              const TPairingRules* rules = nullptr);

// The count of a Match First or Match Any test; throws zentrano::Error when the text is
// not a number.
std::int32_t ConvertCount(const std::string& text);

}  // namespace zentrano
