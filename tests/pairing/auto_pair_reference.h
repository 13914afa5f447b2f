/*
 * Couples are tried type by type, then source by source, then target by target, over UTF-16 copies
 * of the names. RunAutoPairReference skips taken targets and passes each remaining couple to
 * Decide, which tests the normalised names, applies the never pairs and then asks. Two things
 * carry state through a run: the taken flags of the targets, and the caller's Rules, where a Never
 * answer is added so that later couples with the same paths are refused.
 */
#pragma once

// The auto-pair run as designed, loop for loop: every source against every free target,
// in order, with the UStrings tests and the names normalised at each test. Slow by
// construction; RunAutoPair must give the same pairings, in the same order, after the
// same questions. Shared by the tests and the benchmarks.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/match_type.h"
#include "pairing/quality_tags.h"
#include "pairing/ustrings.h"
#include "platform/utf8.h"

namespace zentrano::reference {

// Tags go first, while the spaces are still there: with both settings on, RemoveQualityTags gets
// "ZDF HD" and not "ZDFHD".
inline std::u16string Normalise(const std::u16string& name, const TAutoPairSettings& settings) {
  const std::u16string untagged = settings.IgnoreQualityTags ? RemoveQualityTags(name) : name;
  return settings.IgnoreSpaces ? RemoveSpacesAndDashes(untagged) : untagged;
}

// The user's rules as the reference reads them: alias groups by name, never pairs by
// name path, and the channels' paths; never answers of the run are added to `never`.
struct Rules {
  std::vector<std::vector<std::string>> aliases;
  std::vector<std::pair<std::string, std::string>> never;
  // Indexed like the name lists of the run and read without a range check, so each needs an entry
  // for every source or target.
  std::vector<std::string> sourcePaths, targetPaths;
};

// Some group holds a name equal to each of the two (normalised) names.
inline bool Aliased(const std::u16string& a, const std::u16string& b,
                    const TAutoPairSettings& settings, const Rules* rules) {
  if (!rules) return false;
  for (const std::vector<std::string>& group : rules->aliases) {
    // The flags start anew for each group, so {A, B} and {B, C} do not join A and C.
    bool hasA = false, hasB = false;
    for (const std::string& name : group) {
      const std::u16string n = Normalise(utf8::ToUtf16(name), settings);
      hasA = hasA || SamePiece(n, a, settings.IgnoreCase);
      hasB = hasB || SamePiece(n, b, settings.IgnoreCase);
    }
    if (hasA && hasB) return true;
  }
  return false;
}

// Compares paths, not indices: one entry refuses every couple whose channels have these paths.
inline bool Refused(std::size_t s, std::size_t t, const Rules* rules) {
  if (!rules) return false;
  for (const auto& [source, target] : rules->never)
    if (source == rules->sourcePaths[s] && target == rules->targetPaths[t]) return true;
  return false;
}

// Expects names that Normalise has already treated; only the alias names are normalised further
// down.
inline TPairAnswer Decide(TMatchType type, std::size_t s, std::size_t t,
                          const std::u16string& sourceName, const std::u16string& targetName,
                          const TAutoPairSettings& settings, const TAskAutoPair& ask,
                          Rules* rules = nullptr) {
  const bool ic = settings.IgnoreCase;
  TPairAnswer test = TPairAnswer::NoMatch;
  switch (type) {
    case TMatchType::ExactMatch:
      test =
          SamePiece(sourceName, targetName, ic) || Aliased(sourceName, targetName, settings, rules)
              ? TPairAnswer::Yes
              : TPairAnswer::NoMatch;
      break;
    case TMatchType::SourceInTarget:
      test = IsContainedInDecision(sourceName, targetName, ic);
      break;
    case TMatchType::TargetInSource:
      test = IsContainedInDecision(targetName, sourceName, ic);
      break;
    case TMatchType::MatchFirst:
      test = FirstCharsMatchDecision(sourceName, targetName, ConvertCount(settings.FirstChars), ic);
      break;
    case TMatchType::MatchAny:
      test = AnyCharsMatchDecision(sourceName, targetName, ConvertCount(settings.AnyChars), ic);
      break;
  }
  // Comes before the question, so a never pair is neither proposed nor asked about.
  if (test == TPairAnswer::Yes && Refused(s, t, rules)) return TPairAnswer::NoMatch;
  // With an empty `ask`, a match of an asked type counts as Yes.
  if (test == TPairAnswer::Yes && settings.Ask[type] && ask) {
    const TPairAnswer answer = ask(s, t, type);
    // Without rules a Never is not kept, and the couple can be asked again under a later type.
    if (answer == TPairAnswer::Never && rules)
      rules->never.emplace_back(rules->sourcePaths[s], rules->targetPaths[t]);
    return answer;
  }
  return test;
}

inline TAutoPairResult RunAutoPairReference(const std::vector<std::string>& sourceNames,
                                            const std::vector<std::string>& targetNames,
                                            const std::vector<bool>& targetPaired,
                                            const TAutoPairSettings& settings,
                                            const TAskAutoPair& ask, const TAutoPairMade& made = {},
                                            Rules* rules = nullptr) {
  std::vector<std::u16string> sources;
  for (const std::string& n : sourceNames) sources.push_back(utf8::ToUtf16(n));
  std::vector<std::u16string> targets;
  for (const std::string& n : targetNames) targets.push_back(utf8::ToUtf16(n));
  std::vector<bool> paired = targetPaired;
  // An empty or short list means the remaining targets are free.
  paired.resize(targets.size(), false);

  TAutoPairResult result;
  bool stop = false;
  for (const TMatchType type : kMatchTypes) {
    if (stop) break;
    if (!settings.Criteria[type]) continue;
    for (std::size_t s = 0; s < sources.size(); ++s) {
      const std::u16string sourceName = Normalise(sources[s], settings);
      for (std::size_t t = 0; t < targets.size(); ++t) {
        if (paired[t]) continue;
        const std::u16string targetName = Normalise(targets[t], settings);
        const TPairAnswer decision =
            Decide(type, s, t, sourceName, targetName, settings, ask, rules);
        // The break leaves only the target loop; the flag ends the other two. Pairings made so far
        // stay in the result.
        if (decision == TPairAnswer::Stop) {
          stop = true;
          break;
        }
        // No break here: the source goes on to further targets, while a target is taken once. No
        // and Never fall through and leave the target free.
        if (decision == TPairAnswer::Yes) {
          paired[t] = true;
          result.Pairings.push_back(TAutoPairing{s, t, type});
          if (made) made(result.Pairings.back());
        }
      }
      if (stop) break;
    }
  }
  result.Stopped = stop;
  return result;
}

}  // namespace zentrano::reference
