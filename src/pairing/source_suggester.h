#pragma once

// The likely sources of one target channel: the sources an auto-pair run with the same
// criteria could give it, best first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/match_name.h"
#include "pairing/match_type.h"
#include "pairing/matching_rules.h"

namespace zentrano {

struct TSourceSuggestion {
  std::size_t Source = 0;                         // index into the source names
  TMatchType MatchType = TMatchType::ExactMatch;  // the first ticked type that matches
  friend bool operator==(const TSourceSuggestion&, const TSourceSuggestion&) = default;
};

inline constexpr std::size_t kMaxSourceSuggestions = 10;

// Prepares the source names once; each Suggest then tests one target name against all of
// them. Whether a source already feeds targets does not matter: any source may take more.
class TSourceSuggester {
 public:
  // No target number: the never pairs are not looked at.
  static constexpr std::size_t kNoTarget = static_cast<std::size_t>(-1);

  TSourceSuggester() = default;
  // With `rules`, an alias of the target is an exact match, and a source that
  // forms a never pair with the target is not suggested.
  TSourceSuggester(const std::vector<std::string>& sourceNames, const TAutoPairSettings& settings,
                   std::shared_ptr<const TPairingRules> rules = nullptr);

  // Up to `limit` sources whose names match `targetName` under a ticked criterion, ranked
  // by the first type that holds (in the run's order) and within a type in source order.
  // A type whose count text is not a number suggests nothing.
  std::vector<TSourceSuggestion> Suggest(const std::string& targetName,
                                         std::size_t limit = kMaxSourceSuggestions) const;
  // The same for target number `target` of the rules' channels, without its never pairs.
  std::vector<TSourceSuggestion> SuggestFor(std::size_t target, const std::string& targetName,
                                            std::size_t limit = kMaxSourceSuggestions) const;

  const TAutoPairSettings& Settings() const { return FSettings; }

 private:
  TAutoPairSettings FSettings;
  std::vector<TMatchName> FSources;
  std::shared_ptr<const TPairingRules> FRules;
  TAliasKeys FAliases;
  // The count of each type's test; nothing where the count text is not a number.
  TByMatchType<std::optional<std::int32_t>> FCounts;
};

}  // namespace zentrano
