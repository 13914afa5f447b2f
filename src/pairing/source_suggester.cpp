/*
 * Ranks the source channels that could feed one target by testing names type by type, in the order
 * of kMatchTypes. The constructor does the work that doesn't depend on a target: match names,
 * alias keys and parsed counts. Suggest and SuggestFor only read that state, so one object can
 * answer for many targets.
 */
#include "pairing/source_suggester.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/int_parse.h"

namespace zentrano {

TSourceSuggester::TSourceSuggester(const std::vector<std::string>& sourceNames,
                                   const TAutoPairSettings& settings,
                                   std::shared_ptr<const TPairingRules> rules)
    : FSettings(settings), FRules(std::move(rules)) {
  // SuggestFor asks for aliases only under ExactMatch, so without that criterion the keys would go
  // unused.
  if (FRules && settings.Criteria[TMatchType::ExactMatch])
    FAliases = TAliasKeys(FRules->AliasGroups(), settings);
  FSources.reserve(sourceNames.size());
  for (const std::string& name : sourceNames) FSources.push_back(MakeMatchName(name, settings));
  for (const TMatchType type : kMatchTypes) {
    const TCountText count = CountText(type);
    // Zero still lets a type without a count text run, because SuggestFor skips a type only when
    // its count is empty.
    FCounts[type] = count ? ParseInt32(settings.*count) : 0;
  }
}

std::vector<TSourceSuggestion> TSourceSuggester::Suggest(const std::string& targetName,
                                                         std::size_t limit) const {
  return SuggestFor(kNoTarget, targetName, limit);
}

std::vector<TSourceSuggestion> TSourceSuggester::SuggestFor(std::size_t target,
                                                            const std::string& targetName,
                                                            std::size_t limit) const {
  std::vector<TSourceSuggestion> found;
  if (limit == 0 || FSources.empty()) return found;
  const TMatchName name = MakeMatchName(targetName, FSettings);
  // Never pairs are looked up by target number, so a call through Suggest, which has none, passes
  // them by.
  const bool checkNever = FRules && target != kNoTarget && FRules->HasNever();
  for (const TMatchType type : kMatchTypes) {
    if (found.size() >= limit) break;
    if (!FSettings.Criteria[type] || !FCounts[type]) continue;
    const std::int32_t n = *FCounts[type];
    const std::size_t earlier = found.size();  // sources suggested by an earlier type
    for (std::size_t s = 0; s < FSources.size() && found.size() < limit; ++s) {
      if (!MatchNamesByType(type, FSources[s], name, n, FSettings.IgnoreCase) &&
          !(type == TMatchType::ExactMatch && FAliases.SameGroup(FSources[s].Key, name.Key)))
        continue;
      if (checkNever && FRules->IsNever(s, target)) continue;
      // Taken anew for each source, since push_back may move the vector's storage. With two
      // sources found by earlier types, only those two entries are searched; the current type
      // visits each source once and can't repeat itself.
      const auto begin = found.begin(), end = begin + static_cast<std::ptrdiff_t>(earlier);
      if (std::find_if(begin, end, [s](const TSourceSuggestion& x) { return x.Source == s; }) !=
          end)
        continue;
      found.push_back({s, type});
    }
  }
  return found;
}

}  // namespace zentrano
