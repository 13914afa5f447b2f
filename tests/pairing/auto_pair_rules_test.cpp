// Auto pair, the review list and the suggestions with the user's aliases and never pairs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/auto_pair_reference.h"
#include "pairing/auto_pair_review.h"
#include "pairing/match_type.h"
#include "pairing/matching_rules.h"
#include "pairing/source_suggester.h"
#include "pairing/ustrings.h"

namespace zentrano {

// Both overloads are in the namespace of their types, where googletest looks them up to print
// values in failure messages.
void PrintTo(const TAutoPairing& p, std::ostream* os);
void PrintTo(const TSourceSuggestion& s, std::ostream* os);

namespace {

using Names = std::vector<std::string>;
using Pairings = std::vector<TAutoPairing>;
using Suggestions = std::vector<TSourceSuggestion>;
using enum TMatchType;

// Channels as the pairing window has them: a name and its path "R\C\name".
Names PathsOf(const Names& names) {
  // Equal names give equal paths, so a name listed twice stands for two channels that a never pair
  // cannot tell apart.
  Names paths;
  for (const std::string& n : names) paths.push_back("R\\C\\" + n);
  return paths;
}

// Aliases go in as bare names, never pairs as paths. The prefix has to be the one PathsOf adds, or
// a never pair would meet no channel and the test would check nothing.
TMatchingRules RulesOf(const std::vector<Names>& aliases,
                       const std::vector<std::pair<std::string, std::string>>& never = {}) {
  TMatchingRules rules;
  for (const Names& group : aliases) rules.AddAliasGroup(group);
  for (const auto& [s, t] : never) rules.AddNever({"R\\C\\" + s, "R\\C\\" + t});
  return rules;
}

// Switches every type off before turning the one on, so that no other pass can make or take away
// the pairing under test.
TAutoPairSettings Only(TMatchType type, bool ask = false) {
  TAutoPairSettings s;
  s.Criteria = {false, false, false, false, false};
  s.Ask = {false, false, false, false, false};
  s.Criteria[type] = true;
  s.Ask[type] = ask;
  return s;
}

// Runs with all targets free and no callbacks. The rules are built anew for each call because
// RunAutoPair takes them as an object it can add Never answers to.
Pairings RunWith(const Names& sources, const Names& targets, const TMatchingRules& file,
                 const TAutoPairSettings& settings) {
  TPairingRules rules(file, PathsOf(sources), PathsOf(targets));
  return RunAutoPair(sources, targets, {}, settings, {}, {}, rules).Pairings;
}

// Takes a plain function pointer, so the lambdas passed in must capture nothing. The tweak works
// on default settings and changes only what it names.
TAutoPairSettings Tweaked(void (*tweak)(TAutoPairSettings&)) {
  TAutoPairSettings s;
  tweak(s);
  return s;
}

// Filled by position in the table below, so the order of the fields matters. `never` holds names,
// which RulesOf turns into paths; `expected` holds source and target indices in the order the run
// makes the pairings; empty braces for `settings` mean the defaults.
struct RuleCase {
  const char* what;
  Names sources, targets;
  std::vector<Names> aliases;
  std::vector<std::pair<std::string, std::string>> never;
  TAutoPairSettings settings;
  Pairings expected;
};

TEST(AutoPairRules, AliasesAndNeverPairs) {
  // With spaces kept, "ORF 1" equals only the third name of its group and "ORF eins" only the
  // first, which shows that two names need not stand side by side.
  const auto noSpaces = [](TAutoPairSettings& s) { s.IgnoreSpaces = false; };
  // The other types are off too: "ORF-eins" and "ORF 1" share their first letters, and a later
  // pass could pair them although the alias does not apply.
  const auto exactOnlyNoSpaces = [](TAutoPairSettings& s) {
    s.Criteria = {true, false, false, false, false};
    s.IgnoreSpaces = false;
  };
  // With case kept, "DAS ERSTE" is not the "Das Erste" of the group, so the alias does not apply.
  const auto keepCase = [](TAutoPairSettings& s) { s.IgnoreCase = false; };
  // "Das Erste HD" and "ARD (UHD)" are reduced to the two names of the group before they are
  // compared.
  const auto tags = [](TAutoPairSettings& s) { s.IgnoreQualityTags = true; };
  // Leaves the other types on: no later pass may pick up an alias when exact matches are off.
  const auto noExact = [](TAutoPairSettings& s) { s.Criteria[ExactMatch] = false; };
  // clang-format off
  const RuleCase cases[] = {
      {"an alias is an exact match", {"Das Erste"}, {"ARD"}, {{"Das Erste", "ARD"}}, {},
       {}, {{0, 0, ExactMatch}}},
      {"either way round", {"ARD"}, {"Das Erste"}, {{"Das Erste", "ARD"}}, {}, {}, {{0, 0, ExactMatch}}},
      {"three names, any two", {"ORF 1"}, {"ORF eins"}, {{"ORF eins", "ORF1", "ORF 1"}}, {},
       Tweaked(noSpaces), {{0, 0, ExactMatch}}},
      {"no rules, no match", {"Das Erste"}, {"ARD"}, {}, {}, {}, {}},
      // Each normalisation of the run applies to the names of the groups too.
      {"case ignored", {"DAS ERSTE"}, {"ard"}, {{"Das Erste", "ARD"}}, {}, {}, {{0, 0, ExactMatch}}},
      {"case kept", {"DAS ERSTE"}, {"ard"}, {{"Das Erste", "ARD"}}, {}, Tweaked(keepCase), {}},
      {"spaces and dashes ignored", {"ORF-eins"}, {"ORF 1"}, {{"ORF eins", "ORF1"}}, {}, {},
       {{0, 0, ExactMatch}}},
      {"spaces and dashes kept", {"ORF-eins"}, {"ORF 1"}, {{"ORF eins", "ORF1"}}, {},
       Tweaked(exactOnlyNoSpaces), {}},
      {"quality tags ignored", {"Das Erste HD"}, {"ARD (UHD)"}, {{"Das Erste", "ARD"}}, {},
       Tweaked(tags), {{0, 0, ExactMatch}}},
      {"quality tags kept", {"Das Erste HD"}, {"ARD (UHD)"}, {{"Das Erste", "ARD"}}, {}, {}, {}},
      {"aliases are exact matches: off with them", {"Das Erste"}, {"ARD"}, {{"Das Erste", "ARD"}},
       {}, Tweaked(noExact), {}},
      {"names of two groups do not mix", {"A"}, {"C"}, {{"A", "B"}, {"B", "C"}}, {}, {}, {}},
      // The alias pass comes before the contained names: the alias takes the target even
      // from a source higher up the tree.
      {"alias before contained name", {"Das", "ARD"}, {"Das Erste"}, {{"Das Erste", "ARD"}}, {},
       {}, {{1, 0, ExactMatch}}},
      {"alias and equal name: source order", {"ARD", "Das Erste"}, {"Das Erste"},
       {{"Das Erste", "ARD"}}, {}, {}, {{0, 0, ExactMatch}}},
      {"a source takes every alias target", {"ARD"}, {"Das Erste", "Erstes", "ard"},
       {{"Das Erste", "ARD", "Erstes"}}, {}, {}, {{0, 0, ExactMatch}, {0, 1, ExactMatch}, {0, 2, ExactMatch}}},
      // A never pair is not proposed under any type; the target is free for the next source.
      {"never: exact", {"ZDF", "ZDF"}, {"ZDF"}, {}, {{"ZDF", "ZDF"}}, Only(ExactMatch), {}},
      {"never: exact, other source", {"ZDF", "zdf"}, {"ZDF"}, {}, {{"ZDF", "ZDF"}}, Only(ExactMatch),
       {{1, 0, ExactMatch}}},
      {"never: alias", {"Das Erste"}, {"ARD"}, {{"Das Erste", "ARD"}}, {{"Das Erste", "ARD"}},
       {}, {}},
      {"never: source in target", {"ZDF", "info"}, {"ZDFinfo HD"}, {}, {{"ZDF", "ZDFinfo HD"}},
       Only(SourceInTarget), {{1, 0, SourceInTarget}}},
      {"never: target in source", {"ZDFinfo HD", "ZDF info"}, {"ZDF"}, {},
       {{"ZDFinfo HD", "ZDF"}}, Only(TargetInSource), {{1, 0, TargetInSource}}},
      {"never: first N", {"Sat One", "Sat Two"}, {"Sat Three"}, {}, {{"Sat One", "Sat Three"}},
       Only(MatchFirst), {{1, 0, MatchFirst}}},
      {"never: any N", {"World News", "News World"}, {"The World"}, {},
       {{"World News", "The World"}}, Only(MatchAny), {{1, 0, MatchAny}}},
      {"never holds at every type", {"ZDF"}, {"ZDF", "ZDFinfo"}, {},
       {{"ZDF", "ZDF"}, {"ZDF", "ZDFinfo"}}, {}, {}},
      {"never is by path, not by name", {"ZDF"}, {"ZDF"}, {}, {{"ZDF", "ZDF HD"}}, {},
       {{0, 0, ExactMatch}}},
  };
  // clang-format on
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares order as well as content. In "never: source in target", ZDF is contained in
    // "ZDFinfo HD" but refused by path; the target stays free, and "info", source 1, gets it in
    // the same pass: {1, 0, SourceInTarget}.
    EXPECT_EQ(RunWith(c.sources, c.targets, RulesOf(c.aliases, c.never), c.settings), c.expected);
  }
}

TEST(AutoPairRules, NeverPathsMeetEveryChannelOfThatPath) {
  // Two sources share a path: a never pair by that path holds for both.
  const Names sources = {"ZDF", "ZDF", "zdf"};
  // The third path differs from the others only in case. Names are compared without case here,
  // paths with it.
  const Names paths = {"R\\C\\ZDF", "R\\C\\ZDF", "R\\C\\zdf"};
  TMatchingRules file;
  file.AddNever({"R\\C\\ZDF", "R\\C\\ZDF"});
  TPairingRules rules(file, paths, PathsOf({"ZDF"}));
  EXPECT_TRUE(rules.IsNever(0, 0));
  EXPECT_TRUE(rules.IsNever(1, 0));
  EXPECT_FALSE(rules.IsNever(2, 0));
  // Sources 0 and 1 are refused, so the target is still free when "zdf" is tried, and that equals
  // "ZDF" with case ignored.
  EXPECT_EQ(RunAutoPair(sources, {"ZDF"}, {}, TAutoPairSettings{}, {}, {}, rules).Pairings,
            (Pairings{{2, 0, ExactMatch}}));
}

TEST(AutoPairRules, AliasesAreAskedAsExactMatches) {
  // Exact matches are not asked about by default; the flag turns the question on.
  TAutoPairSettings s = Only(ExactMatch, true);
  TPairingRules rules(RulesOf({{"Das Erste", "ARD"}}), PathsOf({"Das Erste"}), PathsOf({"ARD"}));
  std::vector<TMatchType> asked;
  const TAutoPairResult r = RunAutoPair(
      {"Das Erste"}, {"ARD"}, {}, s,
      [&](std::size_t, std::size_t, TMatchType type) {
        asked.push_back(type);
        return TPairAnswer::Yes;
      },
      {}, rules);
  // One question, under the type ExactMatch: an alias has no type of its own that a callback would
  // have to know.
  EXPECT_EQ(asked, std::vector<TMatchType>{ExactMatch});
  EXPECT_EQ(r.Pairings, (Pairings{{0, 0, ExactMatch}}));
}

TEST(AutoPairRules, ANeverAnswerHoldsForEveryChannelOfThePaths) {
  // The file will name the pair by paths; two sources share one.
  const Names sources = {"ZDF", "ZDF"}, targets = {"ZDF"};
  // Starts without any rule, so the only never pair can come from the answer given during the run.
  TPairingRules rules(TMatchingRules(), PathsOf(sources), PathsOf(targets));
  std::vector<std::size_t> asked;
  const TAutoPairResult r = RunAutoPair(
      sources, targets, {}, Only(ExactMatch, true),
      [&](std::size_t s, std::size_t, TMatchType) {
        asked.push_back(s);
        return TPairAnswer::Never;
      },
      {}, rules);
  // Source 1 matches the free target as well, but is not asked: the answer for source 0 was kept
  // by path, and both have the path "R\C\ZDF".
  EXPECT_EQ(asked, std::vector<std::size_t>{0});
  EXPECT_TRUE(r.Pairings.empty());
  // The answer outlives the run in the caller's object, where it can be read afterwards.
  EXPECT_TRUE(rules.IsNever(1, 0));
}

TEST(AutoPairRules, ANeverAnswerIsNotAskedAgain) {
  // "Sat One" / "Sat Onex": type 3 asks first; Never there, so type 4 does not ask again,
  // while a plain No would be asked again.
  const Names sources = {"Sat One"}, targets = {"Sat Onex"};
  TAutoPairSettings s;
  // Only types 3 and 4 are on, and both are asked about by default, so the same couple can come up
  // twice.
  s.Criteria = {false, false, false, true, true};
  // The names share "Sat One", more than four characters, so type 4 matches after type 3 has been
  // answered.
  s.AnyChars = "4";
  for (const TPairAnswer answer : {TPairAnswer::No, TPairAnswer::Never}) {
    // Built inside the loop so that what one answer leaves behind cannot reach the next.
    TPairingRules rules(TMatchingRules(), PathsOf(sources), PathsOf(targets));
    std::vector<TMatchType> asked;
    RunAutoPair(
        sources, targets, {}, s,
        [&](std::size_t, std::size_t, TMatchType type) {
          asked.push_back(type);
          return answer;
        },
        {}, rules);
    // Neither answer takes the target. After No it is tried again under MatchAny; after Never it
    // is refused before the question.
    EXPECT_EQ(asked, answer == TPairAnswer::No ? (std::vector<TMatchType>{MatchFirst, MatchAny})
                                               : std::vector<TMatchType>{MatchFirst});
    EXPECT_EQ(rules.IsNever(0, 0), answer == TPairAnswer::Never);
  }
}

// ---------------------------------------------------------------------------------------
// The engine against the plain loops, with random groups and never pairs.

TEST(AutoPairRules, AgreesWithThePlainLoops) {
  // Few pieces, many of which differ only in case, spaces, dashes or a tag, so that random names
  // often become equal once normalised. The two-byte UTF-8 entries take the names beyond ASCII.
  const Names letters = {"a", "A", "b", " ", "-", "x", "\xC3\xA4", "\xC3\x84", " HD"};
  // The fixed seed repeats the same trials from run to run, so a trial number in a failure leads
  // back to its input.
  std::mt19937 rng(2312);
  // Gives 0 to n - 1; n must not be 0. The name lists it is used on below have at least one entry.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // One to five pieces, so no name is empty, but one made of spaces and dashes alone can become
  // empty when they are ignored.
  auto name = [&] {
    std::string n;
    for (int k = 1 + pick(5); k > 0; --k) n += letters[pick(static_cast<int>(letters.size()))];
    return n;
  };
  for (int trial = 0; trial < 300; ++trial) {
    Names sources, targets;
    for (int i = 1 + pick(10); i > 0; --i) sources.push_back(name());
    for (int i = 1 + pick(10); i > 0; --i) targets.push_back(name());
    std::vector<Names> aliases;
    // Up to three groups of two or three names. A name comes from the sources, the targets or
    // chance in equal parts, since purely random groups would seldom meet a channel. Groups may
    // overlap or hold a name twice.
    for (int g = pick(4); g > 0; --g) {
      Names group;
      for (int k = 2 + pick(2); k > 0; --k) {
        const int from = pick(3);
        group.push_back(from == 0   ? sources[pick(static_cast<int>(sources.size()))]
                        : from == 1 ? targets[pick(static_cast<int>(targets.size()))]
                                    : name());
      }
      aliases.push_back(group);
    }
    std::vector<std::pair<std::string, std::string>> never;
    // Up to five pairs of existing names; the same pair can come twice, which must make no
    // difference.
    for (int k = pick(6); k > 0; --k)
      never.emplace_back(sources[pick(static_cast<int>(sources.size()))],
                         targets[pick(static_cast<int>(targets.size()))]);
    TAutoPairSettings s;
    for (const TMatchType t : kMatchTypes) {
      // Each type is on in about seven of ten trials and asked in about four, so passes are often
      // missing or silent.
      s.Criteria[t] = pick(10) < 7;
      s.Ask[t] = pick(10) < 4;
    }
    s.IgnoreSpaces = pick(2);
    s.IgnoreCase = pick(4) != 0;
    s.IgnoreQualityTags = pick(2);
    // Short counts, because many names have only a few characters and would not reach types 3 and
    // 4 with the defaults.
    s.FirstChars = "2";
    s.AnyChars = "3";
    // The same answer to the same question in both runs; Never now and then.
    const auto answer = [trial](std::size_t src, std::size_t tgt, TMatchType type) {
      const std::uint64_t h = (src * 31 + tgt * 17 + static_cast<std::uint64_t>(type) * 7 +
                               static_cast<std::uint64_t>(trial)) %
                              5;
      return h == 0 ? TPairAnswer::No : h == 1 ? TPairAnswer::Never : TPairAnswer::Yes;
    };
    // Built before the runs, with each name in brackets so that leading and trailing spaces show.
    std::string trace = "trial " + std::to_string(trial) + "\nsources:";
    for (const std::string& n : sources) trace += " [" + n + "]";
    trace += "\ntargets:";
    for (const std::string& n : targets) trace += " [" + n + "]";
    trace += "\ngroups:";
    for (const Names& g : aliases) {
      trace += " {";
      for (const std::string& n : g) trace += "[" + n + "]";
      trace += "}";
    }
    trace += "\nsettings: spaces " + std::to_string(s.IgnoreSpaces) + " case " +
             std::to_string(s.IgnoreCase) + " tags " + std::to_string(s.IgnoreQualityTags);

    std::vector<std::tuple<std::size_t, std::size_t, TMatchType>> refAsked, fastAsked;
    // The reference gets its own copy of the rules. Both runs add Never answers as they go, and
    // with shared rules the second would start with those of the first.
    reference::Rules ref{aliases, {}, PathsOf(sources), PathsOf(targets)};
    // The reference compares path text, so the names get the same prefix as in PathsOf.
    for (const auto& [a, b] : never) ref.never.emplace_back("R\\C\\" + a, "R\\C\\" + b);
    const TAutoPairResult expected = reference::RunAutoPairReference(
        sources, targets, {}, s,
        [&](std::size_t a, std::size_t b, TMatchType type) {
          refAsked.emplace_back(a, b, type);
          return answer(a, b, type);
        },
        {}, &ref);
    TPairingRules rules(RulesOf(aliases, never), PathsOf(sources), PathsOf(targets));
    const TAutoPairResult fast = RunAutoPair(
        sources, targets, {}, s,
        [&](std::size_t a, std::size_t b, TMatchType type) {
          fastAsked.emplace_back(a, b, type);
          return answer(a, b, type);
        },
        {}, rules);
    // Questions first: when they part, the pairings usually part as a consequence, and the first
    // differing question is closer to the cause. ASSERT ends the test at the first bad trial.
    ASSERT_EQ(fastAsked, refAsked) << trace;
    ASSERT_EQ(fast.Pairings, expected.Pairings) << trace;
  }
}

// ---------------------------------------------------------------------------------------
// The review list, the questions and the suggestions on the same rules.

TEST(AutoPairRules, ReviewQuestionsAndSuggestionsAgree) {
  const Names sources = {"ZDF", "Das Erste", "ARD", "Sat One", "ORF eins", "World News"};
  const Names targets = {"ZDFinfo HD", "ARD",        "Sat Two",      "ORF1",
                         "ZDF",        "News World", "Das Erste HD", "Arte"};
  const TMatchingRules file = RulesOf({{"Das Erste", "ARD"}, {"ORF eins", "ORF1"}},
                                      {{"ZDF", "ZDFinfo HD"}, {"Sat One", "Sat Two"}});
  TAutoPairSettings s;
  s.AnyChars = "4";
  // Shared ownership because the suggester further down is given the same rules object.
  const auto rules = std::make_shared<TPairingRules>(file, PathsOf(sources), PathsOf(targets));

  const Pairings review = ProposeAutoPairings(sources, targets, {}, s, rules.get());
  // The run may write Never answers into the rules it is given. A copy keeps the ones the
  // suggester uses as they were for the proposals.
  TPairingRules copy = *rules;
  std::vector<TAutoPairing> asked;
  const Pairings questions = RunAutoPair(
                                 sources, targets, {}, s,
                                 [&](std::size_t a, std::size_t b, TMatchType type) {
                                   // Answering Yes to everything makes the asked run take each
                                   // match, which is what the proposals list without asking.
                                   asked.push_back({a, b, type});
                                   return TPairAnswer::Yes;
                                 },
                                 {}, copy)
                                 .Pairings;
  EXPECT_EQ(review, questions);
  // The questions are asked for exactly the proposals of the asked types.
  Pairings askedTypes;
  for (const TAutoPairing& p : review)
    if (s.Ask[p.MatchType]) askedTypes.push_back(p);
  // Here that is the single question {5, 5, MatchAny}; the exact and source-in-target proposals
  // are of types not asked about by default.
  EXPECT_EQ(asked, askedTypes);
  // "Das Erste" comes before "ARD" and takes the target "ARD" as its alias; ZDF and Sat
  // One do not get the targets of their never pairs under any type.
  EXPECT_EQ(review, (Pairings{{0, 4, ExactMatch},
                              {1, 1, ExactMatch},
                              {4, 3, ExactMatch},
                              {1, 6, SourceInTarget},
                              {5, 5, MatchAny}}));

  // The first suggestion of each target is the source the run gave it; a target the run
  // left free has none.
  const TSourceSuggester suggester(sources, s, rules);
  for (std::size_t t = 0; t < targets.size(); ++t) {
    SCOPED_TRACE(targets[t]);
    // Takes the number of the target besides its name, as never pairs are kept for channels and
    // not for names.
    const Suggestions found = suggester.SuggestFor(t, targets[t]);
    // A target is paired at most once in a run, so the first hit is the only one.
    const auto made = std::find_if(review.begin(), review.end(),
                                   [t](const TAutoPairing& p) { return p.Target == t; });
    if (made == review.end()) {
      EXPECT_TRUE(found.empty());
    } else {
      // ASSERT and not EXPECT, because front() of an empty vector is undefined.
      ASSERT_FALSE(found.empty());
      EXPECT_EQ(found.front(), (TSourceSuggestion{made->Source, made->MatchType}));
    }
    // Covers the whole list: a never pair must not turn up as a lower suggestion either.
    for (const TSourceSuggestion& f : found) EXPECT_FALSE(rules->IsNever(f.Source, t));
  }
  // Aliases rank with the exact matches, in source order.
  EXPECT_EQ(suggester.SuggestFor(1, "ARD"), (Suggestions{{1, ExactMatch}, {2, ExactMatch}}));
  // Without the target's number the never pairs are not known.
  EXPECT_EQ(suggester.Suggest("ZDFinfo HD").front(), (TSourceSuggestion{0, SourceInTarget}));

  // "Never propose" in the review list: the rows go, and a new run has them no more.
  TAutoPairReview list(review, PathsOf(sources), PathsOf(targets), s);
  // Sorting makes row and proposal numbers differ: by target, "Das Erste HD" comes second, so
  // proposal 3 is in row 1. Passing the proposal number as a row would remove another one.
  list.SortBy(TReviewColumn::Target);
  const std::size_t row = list.RowOfProposal(3);
  // Gives back the removed proposals, whose indices are needed to find the paths for the new never
  // pairs.
  const Pairings removed = list.RemoveRows({row});
  EXPECT_EQ(removed, (Pairings{{1, 6, SourceInTarget}}));
  EXPECT_EQ(list.RowCount(), 4u);
  TMatchingRules more = file;
  for (const TAutoPairing& p : removed)
    more.AddNever({PathsOf(sources)[p.Source], PathsOf(targets)[p.Target]});
  // Rules are tied to the channel paths when built, so the changed file needs a new object;
  // `rules` still holds the old pairs.
  const TPairingRules again(more, PathsOf(sources), PathsOf(targets));
  // The other four proposals stay the same, and no other source moves up to "Das Erste HD".
  EXPECT_EQ(
      ProposeAutoPairings(sources, targets, {}, s, &again),
      (Pairings{{0, 4, ExactMatch}, {1, 1, ExactMatch}, {4, 3, ExactMatch}, {5, 5, MatchAny}}));
}

TEST(AutoPairReview, RemovingRowsKeepsTheOthersInTheirOrder) {
  const Names sources = {"R\\c\\beta", "R\\c\\Alpha", "R\\c\\gamma"};
  const Names targets = {"T\\x\\Delta", "T\\x\\alpha", "T\\x\\Zeta", "T\\x\\eta"};
  const Pairings proposals = {
      {1, 1, ExactMatch}, {0, 0, SourceInTarget}, {2, 3, MatchFirst}, {0, 2, MatchAny}};
  TAutoPairReview review(proposals, sources, targets, TAutoPairSettings{});
  review.SortBy(TReviewColumn::Target);  // alpha, Delta, eta, Zeta
  ASSERT_EQ(review.CellText(0, TReviewColumn::Target), "T\\x\\alpha");
  // Rows 1 and 3 (Delta, Zeta) go, given in any order, with a row number out of range.
  EXPECT_EQ(review.RemoveRows({3, 1, 99}), (Pairings{{0, 0, SourceInTarget}, {0, 2, MatchAny}}));
  // The next checks read rows 0 and 1, so the test must not go on with fewer.
  ASSERT_EQ(review.RowCount(), 2u);
  EXPECT_EQ(review.CellText(0, TReviewColumn::Target), "T\\x\\alpha");
  EXPECT_EQ(review.CellText(1, TReviewColumn::Target), "T\\x\\eta");
  // Both directions of the row mapping have to be brought up to date after a removal, not just the
  // list of rows.
  for (std::size_t row = 0; row < review.RowCount(); ++row)
    EXPECT_EQ(review.RowOfProposal(review.ProposalIndex(row)), row);
  // Type 3 is asked about by default, so its row was not ticked.
  EXPECT_EQ(review.TickedCount(), 1u);
  // The tick belongs to the proposal and stays with alpha while the rows around it go.
  EXPECT_EQ(review.TickedProposals(), (Pairings{{1, 1, ExactMatch}}));
  // Removing nothing is allowed and gives back an empty list.
  EXPECT_EQ(review.RemoveRows({}), Pairings{});
}

}  // namespace
}  // namespace zentrano
