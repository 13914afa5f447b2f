/*
 * Finds the sources whose names match a target name, going through the match types in rising order
 * and through all sources within each, so the results come out ranked without a sort. The
 * constructor prepares the source names and the count texts; the suggest calls only read them.
 */
#include "pairing/source_suggester.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/int_parse.h"

namespace zentrano {

TSourceSuggester::TSourceSuggester(const std::vector<std::string>& sourceNames,
                                   const TAutoPairSettings& settings,
                                   std::shared_ptr<const TPairingRules> rules)
    : FSettings(settings), FRules(std::move(rules)) {
  // Aliases are consulted for type 0 only, so the keys are built only when that criterion is
  // ticked.
  if (FRules && settings.Criteria[0]) FAliases = TAliasKeys(FRules->AliasGroups(), settings);
  FSources.reserve(sourceNames.size());
  for (const std::string& name : sourceNames) FSources.push_back(MakeMatchName(name, settings));
  // A text that does not parse leaves its flag false, which switches off type 3 here and type 4
  // below; the other types still work.
  if (const std::optional<std::int32_t> n = ParseInt32(settings.FirstChars)) {
    FFirstChars = *n;
    FFirstLegal = true;
  }
  if (const std::optional<std::int32_t> n = ParseInt32(settings.AnyChars)) {
    FAnyChars = *n;
    FAnyLegal = true;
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
  const bool checkNever = FRules && target != kNoTarget && FRules->HasNever();
  for (int type = 0; type < kMatchTypes && found.size() < limit; ++type) {
    if (!FSettings.Criteria[type]) continue;
    if ((type == 3 && !FFirstLegal) || (type == 4 && !FAnyLegal)) continue;
    const std::int32_t n = type == 3 ? FFirstChars : FAnyChars;
    // Within one type each source is visited once, so only entries before this mark can be
    // duplicates. A source found under type 0 is thus not added again under type 2 and keeps the
    // lower type.
    const std::size_t earlier = found.size();  // sources suggested by an earlier type
    for (std::size_t s = 0; s < FSources.size() && found.size() < limit; ++s) {
      if (!MatchNamesByType(type, FSources[s], name, n, FSettings.IgnoreCase) &&
          !(type == 0 && FAliases.SameGroup(FSources[s].Key, name.Key)))
        continue;
      if (checkNever && FRules->IsNever(s, target)) continue;
      // Taken anew for each source, because push_back may move the vector's storage.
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
