/*
 * Runs the automatic pairing of two name lists and checks what it asks, reports, returns and
 * throws. Run drives any function of the Runner signature and records all of that in an Outcome;
 * Engine is the short way to RunAutoPair for the hand-written cases. The differential tests send
 * the same input through RunAutoPair and through the reference and compare the two Outcomes member
 * by member, on seeded random names and on real channel lists. The last test holds
 * ProposeAutoPairings to a run in which each question is answered Yes.
 */
#include "pairing/auto_pair.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <ostream>
#include <random>

#include "pairing/auto_pair_reference.h"
#include "pairing/channel_list_names.h"
#include "platform/error.h"

namespace zentrano {

// gtest finds this by argument-dependent lookup, so it stands in the namespace of TAutoPairing and
// not in the unnamed one below, where the lookup would miss it. The type is cast because a scoped
// enum has no stream output of its own.
void PrintTo(const TAutoPairing& p, std::ostream* os) {
  *os << "{s" << p.Source << " t" << p.Target << " type " << static_cast<int>(p.MatchType) << "}";
}

namespace {

using Names = std::vector<std::string>;
using enum TMatchType;

// Both members are positions in the name lists, counted from 0. The defaulted comparison lets
// whole question lists be compared in order, and the friend PrintTo is what gtest prints when they
// differ.
struct Question {
  std::size_t source, target;
  TMatchType type;
  friend bool operator==(const Question&, const Question&) = default;
  friend void PrintTo(const Question& q, std::ostream* os) {
    *os << "{s" << q.source << " t" << q.target << " type " << static_cast<int>(q.type) << "}";
  }
};

// One run with its questions, the pairings heard of, and whether it threw.
struct Outcome {
  std::vector<Question> questions;
  // Filled by the callback while the run goes on, so it keeps the pairings reported before an
  // exception.
  std::vector<TAutoPairing> made;
  // Assigned when the runner returns; after an exception it is still default-constructed, so a
  // test of a failing run has to look at made instead.
  TAutoPairResult result;
  // Text of the caught Error, empty when the run came to its end.
  std::string error;
};

using Answerer = std::function<TPairAnswer(std::size_t, std::size_t, TMatchType)>;
using Runner = TAutoPairResult (*)(const Names&, const Names&, const std::vector<bool>&,
                                   const TAutoPairSettings&, const TAskAutoPair&,
                                   const TAutoPairMade&);

// The callbacks capture the local Outcome and the answerer by reference. That holds because the
// runner calls them during the run; one that kept them beyond its return would leave them
// dangling.
Outcome Run(Runner runner, const Names& sources, const Names& targets,
            const std::vector<bool>& paired, const TAutoPairSettings& settings,
            const Answerer& answer) {
  Outcome o;
  const TAskAutoPair ask = [&](std::size_t s, std::size_t t, TMatchType type) {
    // Noted before the answer is given, so a question answered with Stop is in the list too.
    o.questions.push_back({s, t, type});
    return answer(s, t, type);
  };
  try {
    o.result = runner(sources, targets, paired, settings, ask,
                      [&](const TAutoPairing& p) { o.made.push_back(p); });
  } catch (const Error& e) {
    // Just Error is turned into an outcome. An exception of another type, such as one from a
    // standard number conversion, leaves Run and fails the test.
    o.error = e.what();
  }
  return o;
}

// Gives the plain loops a function of exactly the Runner signature, so that Run can take its
// address just as it takes that of RunAutoPair.
TAutoPairResult Reference(const Names& s, const Names& t, const std::vector<bool>& p,
                          const TAutoPairSettings& settings, const TAskAutoPair& ask,
                          const TAutoPairMade& made) {
  return reference::RunAutoPairReference(s, t, p, settings, ask, made);
}

// Without an answerer each question gets Yes: calling the empty default would throw
// std::bad_function_call. An empty paired list stands for no target paired before, as the tests
// that leave it out and expect pairings show.
Outcome Engine(const Names& sources, const Names& targets, const TAutoPairSettings& settings,
               const Answerer& answer = {}, std::vector<bool> paired = {}) {
  return Run(
      &RunAutoPair, sources, targets, paired, settings,
      answer ? answer : [](std::size_t, std::size_t, TMatchType) { return TPairAnswer::Yes; });
}

// Needed because EXPECT_EQ is a macro: the commas of a bare braced list would split it into
// several arguments, while those inside the parentheses of a call do not.
std::vector<TAutoPairing> Pairs(std::initializer_list<TAutoPairing> p) {
  return p;
}

// Clears all five criteria and questions before setting the one type, since the defaults tick
// every type and ask under two of them. A test can then put a result down to that type alone.
TAutoPairSettings Only(TMatchType type, bool ask = false) {
  TAutoPairSettings s;
  s.Criteria = {false, false, false, false, false};
  s.Ask = {false, false, false, false, false};
  s.Criteria[type] = true;
  s.Ask[type] = ask;
  return s;
}

// The expected list also fixes the order of the run: type by type, within a type source by source,
// and for each source the targets in list order. A target taken by an earlier type is not tried
// again.
TEST(AutoPair, DefaultsPairTypes0To2AndAskFor3And4) {
  const Outcome o =
      Engine({"Das Erste", "Sport"}, {"Das Erste HD", "das-erste", "Sportschau", "Das Vierte"},
             TAutoPairSettings{});
  // "DasErste" is exact for target 1 and contained in target 0; "Sport" in target 2.
  // "Das Vierte" shares only "Das" with source 0: asked under type 3 (answered Yes).
  EXPECT_EQ(o.result.Pairings, Pairs({{0, 1, ExactMatch},
                                      {0, 0, SourceInTarget},
                                      {1, 2, SourceInTarget},
                                      {0, 3, MatchFirst}}));
  EXPECT_EQ(o.questions, (std::vector<Question>{{0, 3, MatchFirst}}));
  // The callback has to report the same pairings, in the same order, as the result returns at the
  // end.
  EXPECT_EQ(o.made, o.result.Pairings);
  EXPECT_FALSE(o.result.Stopped);
}

TEST(AutoPair, TheDesignDefaults) {
  const TAutoPairSettings s;
  const struct {
    TMatchType type;
    bool asked;
    const char* count;  // nullptr: the test has none
  } types[] = {{ExactMatch, false, nullptr},
               {SourceInTarget, false, nullptr},
               {TargetInSource, false, nullptr},
               {MatchFirst, true, "3"},
               {MatchAny, true, "5"}};
  // An assertion that ends the test, because the loop below indexes the table up to
  // kMatchTypeCount and would read past its end if a type were added to the engine alone.
  ASSERT_EQ(std::size(types), kMatchTypeCount);
  for (std::size_t i = 0; i < kMatchTypeCount; ++i) {
    SCOPED_TRACE(static_cast<int>(types[i].type));
    EXPECT_EQ(kMatchTypes[i], types[i].type);  // the order of the run
    EXPECT_TRUE(s.Criteria[types[i].type]);
    EXPECT_EQ(s.Ask[types[i].type], types[i].asked);
    // A pointer to the settings member that holds the count text of this type, null for a type
    // that takes no count.
    const TCountText count = CountText(types[i].type);
    EXPECT_EQ(count != nullptr, types[i].count != nullptr);
    // Checked again because EXPECT_EQ goes on after a failure, and neither a null member pointer
    // nor a null text may be used below.
    if (count && types[i].count) {
      EXPECT_EQ(s.*count, types[i].count);
    }
  }
  EXPECT_TRUE(s.IgnoreSpaces);
  EXPECT_TRUE(s.IgnoreCase);
  EXPECT_FALSE(s.IgnoreQualityTags);
}

TEST(AutoPair, NormalisingAndCase) {
  TAutoPairSettings s = Only(ExactMatch);
  EXPECT_EQ(Engine({"Alpha-TV HD"}, {"AlphaTV HD"}, s).result.Pairings.size(), 1u);
  // Both names have the blank before HD, so the dash alone makes them differ now. It shows that
  // dropping dashes belongs to IgnoreSpaces as dropping blanks does.
  s.IgnoreSpaces = false;
  EXPECT_EQ(Engine({"Alpha-TV HD"}, {"AlphaTV HD"}, s).result.Pairings.size(), 0u);
  EXPECT_EQ(Engine({"alpha tv"}, {"Alpha TV"}, s).result.Pairings.size(), 1u);
  s.IgnoreCase = false;
  EXPECT_EQ(Engine({"alpha tv"}, {"Alpha TV"}, s).result.Pairings.size(), 0u);
}

// With the default of 3, "Sat One" and "Sat Two" agree in "Sat"; "Sa" is too short to have three
// characters and "Sun" differs in the second. With the default of 5, "News" has no piece of five
// although the target contains it whole. "World" is a piece that "World News" shares with "News
// World", while "Newsroom" shares just the four of "News".
TEST(AutoPair, CountsAndShortNames) {
  TAutoPairSettings s = Only(MatchFirst);
  s.IgnoreSpaces = false;
  EXPECT_EQ(Engine({"Sat One"}, {"Sat Two", "Sa", "Sun"}, s).result.Pairings,
            Pairs({{0, 0, MatchFirst}}));
  s = Only(MatchAny);
  s.IgnoreSpaces = false;
  EXPECT_EQ(Engine({"News"}, {"World News"}, s).result.Pairings.size(), 0u);
  EXPECT_EQ(Engine({"World News"}, {"News World", "Newsroom"}, s).result.Pairings,
            Pairs({{0, 0, MatchAny}}));
}

TEST(AutoPair, EmptyNamesAndOrder) {
  // An empty source name is in every target; an empty target in every source.
  EXPECT_EQ(Engine({"--", "x"}, {"a", "b"}, Only(SourceInTarget)).result.Pairings,
            Pairs({{0, 0, SourceInTarget}, {0, 1, SourceInTarget}}));
  // The blank is dropped, which leaves an empty target. Both sources contain it, but "a" comes
  // first and takes it, so nothing is left for "b".
  EXPECT_EQ(Engine({"a", "b"}, {" "}, Only(TargetInSource)).result.Pairings,
            Pairs({{0, 0, TargetInSource}}));
  // Both names are empty once blanks and dashes are gone, and two empty names count as equal.
  EXPECT_EQ(Engine({""}, {" - "}, Only(ExactMatch)).result.Pairings, Pairs({{0, 0, ExactMatch}}));
  // Targets inside a source, also one ending inside another and one inside twice.
  EXPECT_EQ(Engine({"xaba"}, {"ab", "b", "a", "c"}, Only(TargetInSource)).result.Pairings,
            Pairs({{0, 0, TargetInSource}, {0, 1, TargetInSource}, {0, 2, TargetInSource}}));
  // One target, two matching sources: the higher source wins; a source takes many.
  EXPECT_EQ(Engine({"ZDF", "ZDF HD", "ZDF"}, {"ZDF HD", "ZDF", "zdf"}, TAutoPairSettings{})
                .result.Pairings,
            Pairs({{0, 1, ExactMatch}, {0, 2, ExactMatch}, {1, 0, ExactMatch}}));
}

TEST(AutoPair, AnswersNoAndStop) {
  TAutoPairSettings s;
  // Leaves types 3 and 4, which ask by default, so each pairing here depends on an answer.
  s.Criteria = {false, false, false, true, true};
  s.IgnoreSpaces = false;
  // No under type 3 leaves the target free; type 4 asks about the same pair again.
  Outcome o =
      Engine({"Sat One"}, {"Sat One Two"}, s, [](std::size_t, std::size_t, TMatchType type) {
        return type == MatchFirst ? TPairAnswer::No : TPairAnswer::Yes;
      });
  EXPECT_EQ(o.questions, (std::vector<Question>{{0, 0, MatchFirst}, {0, 0, MatchAny}}));
  EXPECT_EQ(o.result.Pairings, Pairs({{0, 0, MatchAny}}));

  // Stop at the first question keeps what types 0 to 2 made and ends everything.
  s = TAutoPairSettings{};
  // Type 0 pairs ARD with target 0; type 1 finds ARD in target 3 and "SatOne" in target 1. Targets
  // 2 and 4 are left for type 3, where "Sat" matches both, but the Stop at target 2 comes before
  // target 4 is asked about.
  const Names sources = {"ARD", "Sat One"};
  const Names targets = {"ARD", "Sat One HD", "Sat Two", "ARD alpha", "Sat Three"};
  const Answerer stop = [](std::size_t, std::size_t, TMatchType) { return TPairAnswer::Stop; };
  o = Engine(sources, targets, s, stop);
  EXPECT_TRUE(o.result.Stopped);
  EXPECT_EQ(o.result.Pairings,
            Pairs({{0, 0, ExactMatch}, {0, 3, SourceInTarget}, {1, 1, SourceInTarget}}));
  EXPECT_EQ(o.questions, (std::vector<Question>{{1, 2, MatchFirst}}));
  // Now type 1 asks as well. Its first match is ARD in "ARD alpha", so Stop falls there and just
  // the exact pairing is kept.
  s.Ask[SourceInTarget] = true;
  o = Engine(sources, targets, s, stop);
  EXPECT_EQ(o.questions, (std::vector<Question>{{0, 3, SourceInTarget}}));
  EXPECT_EQ(o.result.Pairings, Pairs({{0, 0, ExactMatch}}));
}

TEST(AutoPair, PiecesCuttingASupplementaryCharacterCompareAsCut) {
  // U+10428 folds to U+10400, whose low half equals that of the caseless U+10800. A
  // piece that starts inside the character keeps its own low half.
  TAutoPairSettings s = Only(MatchAny);
  // Counted in UTF-16 units, the small letter is D801 DC28, its capital D801 DC00 and the caseless
  // character D802 DC00. A piece of two units can thus hold a whole character, or a low half and
  // the "z".
  s.AnyChars = "2";
  const std::string deseretSmall = "\xF0\x90\x90\xA8", deseretCapital = "\xF0\x90\x90\x80";
  const std::string cypriot = "\xF0\x90\xA0\x80";
  // Folding the name before cutting it would make the piece DC28 z into DC00 z, which the target
  // has, and pair two unrelated letters.
  EXPECT_TRUE(Engine({deseretSmall + "z"}, {cypriot + "z"}, s).result.Pairings.empty());
  // The piece that holds the whole character does fold, D801 DC28 to D801 DC00, and is found after
  // the "y".
  EXPECT_EQ(Engine({deseretSmall + "z"}, {"y" + deseretCapital + "z"}, s).result.Pairings.size(),
            1u);
}

// The source equals both targets, so the paired flag of target 0 is what sends the pairing to
// target 1.
TEST(AutoPair, TargetsPairedBeforeAreNeverProposed) {
  const Outcome o = Engine({"ARD"}, {"ARD", "ARD"}, TAutoPairSettings{}, {}, {true, false});
  EXPECT_EQ(o.result.Pairings, Pairs({{0, 1, ExactMatch}}));
  EXPECT_TRUE(o.questions.empty());
}

// Types 0 to 2 never look at the count. They pair ARD and ZDFneo, then RTL is still free, so type
// 3 has something to test, converts "x" and fails with the text quoted in the message.
TEST(AutoPair, ABadCountFailsAtTheFirstTestOfItsType) {
  TAutoPairSettings s;
  s.Ask = {};
  s.FirstChars = "x";
  Outcome o = Engine({"ARD", "ZDF"}, {"ARD", "ZDFneo", "RTL"}, s);
  EXPECT_NE(o.error.find("\"x\""), std::string::npos) << o.error;
  EXPECT_EQ(o.made, Pairs({{0, 0, ExactMatch},
                           {1, 1, SourceInTarget}}));  // made before the error stay made
  // Without a test of the type (no free target left) the count is never converted.
  o = Engine({"ARD"}, {"ARD"}, s);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.result.Pairings.size(), 1u);
  // Has to be legal here, or type 3 would fail first and the count of type 4 would not be reached.
  s.FirstChars = "3";
  s.AnyChars = "99999999999";  // beyond 32 bits
  EXPECT_NE(Engine({"ARD"}, {"RTL"}, s).error, "");
}

// A count matters when its type is ticked: "0" passes unticked and is illegal ticked. With two
// illegal counts the earlier type is named. The largest legal count is 2147483647; one more is
// refused, as are zero, a negative number, an empty text and a letter.
TEST(AutoPair, TheCriteriaDialogsCheckNamesTheFirstTickedIllegalCount) {
  struct Case {
    bool first, any;
    const char* firstText;
    const char* anyText;
    std::optional<TMatchType> illegal;
  } cases[] = {
      {false, false, "", "0", std::nullopt},
      {true, true, "3", "5", std::nullopt},
      {true, false, "", "x", TMatchType::MatchFirst},
      {true, true, "0", "5", TMatchType::MatchFirst},
      {true, true, "4", "", TMatchType::MatchAny},
      {true, true, "0", "0", TMatchType::MatchFirst},
      {false, true, "0", "2147483648", TMatchType::MatchAny},
      {false, true, "0", "2147483647", std::nullopt},
      {true, true, "7", "-1", TMatchType::MatchAny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstText) + "|" + c.anyText);
    TAutoPairSettings settings;
    settings.Criteria[TMatchType::MatchFirst] = c.first;
    settings.Criteria[TMatchType::MatchAny] = c.any;
    settings.FirstChars = c.firstText;
    settings.AnyChars = c.anyText;
    EXPECT_EQ(FirstIllegalCount(settings), c.illegal);
  }
}

TEST(AutoPair, MatchTypeTexts) {
  TAutoPairSettings s;
  // The leading zero shows that the label repeats the text as typed and not the number it converts
  // to.
  s.FirstChars = "03";
  const char* expected[] = {"Exact", "Source name in Target name", "Target name in Source name",
                            "First 03 Characters", "Any 5 Characters"};
  for (const TMatchType t : kMatchTypes)
    EXPECT_EQ(MatchTypeText(t, s), expected[MatchTypeIndex(t)]);
}

// ---------------------------------------------------------------------------------------
// Differential tests: the engine against the plain loops.

// Answers by a hash of the question, so both runs get the same answer to the same
// question wherever it comes; Stop is rare.
Answerer HashedAnswers(std::uint32_t seed, int stopPerMille) {
  // Captures by value, because the answerer is used after this function has returned and its
  // parameters are gone.
  return [=](std::size_t s, std::size_t t, TMatchType type) {
    std::uint64_t h = (s * 0x9E3779B97F4A7C15ull) ^ (t * 0xC2B2AE3D27D4EB4Full) ^
                      (static_cast<std::uint64_t>(type) << 56) ^ seed;
    // Mixes high bits into the low ones, which the remainders below depend on; the type, for one,
    // enters at bit 56. The unsigned products may overflow, since they wrap in a defined way.
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    if (static_cast<int>(h % 1000) < stopPerMille) return TPairAnswer::Stop;
    // Uses other bits than the Stop draw, so the two are not tied together. About a third of the
    // remaining answers are No.
    return (h >> 12) % 3 == 0 ? TPairAnswer::No : TPairAnswer::Yes;
  };
}

// The assertions leave this helper and not its caller, so a loop of trials goes on after a
// difference; the trace names the trial.
void ExpectSameRun(const Names& sources, const Names& targets, const std::vector<bool>& paired,
                   const TAutoPairSettings& settings, const Answerer& answer,
                   const std::string& trace) {
  const Outcome ref = Run(&Reference, sources, targets, paired, settings, answer);
  const Outcome fast = Run(&RunAutoPair, sources, targets, paired, settings, answer);
  // Compares the whole message, so both implementations must word an error alike and meet the same
  // bad count first.
  ASSERT_EQ(fast.error, ref.error) << trace;
  ASSERT_EQ(fast.made, ref.made) << trace;
  ASSERT_EQ(fast.questions, ref.questions) << trace;
  ASSERT_EQ(fast.result.Pairings, ref.result.Pairings) << trace;
  ASSERT_EQ(fast.result.Stopped, ref.result.Stopped) << trace;
}

TEST(AutoPairDifferential, RandomNames) {
  // Few letters, so names collide often; letters in two cases inside and outside ASCII,
  // blanks and dashes, and supplementary characters with and without case.
  // clang-format off
  const std::vector<std::string> letters = {
      "a", "A", "b", "B", " ", "-", "x",
      "\xC3\xA4", "\xC3\x84",                      // a and A with diaeresis
      "\xCE\xA3", "\xCF\x83", "\xCF\x82",          // sigma: capital, small, final
      "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80",    // U+10428 and its capital U+10400
      "\xF0\x90\xA0\x80", "\xF0\x9F\x93\xBA"};   // caseless U+10800, U+1F4FA
  // clang-format on
  std::mt19937 rng(20240611);
  // The standard fixes the numbers of mt19937, and a plain remainder keeps the draws the same with
  // every library, which std::uniform_int_distribution does not promise. n must be above 0.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Legal and odd texts mixed, so that the moment of failing and the pairings made before it are
  // compared as well.
  const char* counts[] = {"1", "2", "3", "4", "5", "0", "-1", "+2", "x"};
  for (int trial = 0; trial < 400; ++trial) {
    auto names = [&](int n) {
      Names out;
      for (int i = 0; i < n; ++i) {
        std::string name;
        // 0 to 8 letters, so empty names occur. Whole letters are joined, which keeps the UTF-8
        // valid.
        const int len = pick(9);
        for (int k = 0; k < len; ++k) name += letters[pick(static_cast<int>(letters.size()))];
        out.push_back(name);
      }
      // Copies of earlier names, as real lists have them.
      for (int i = 0; i + 1 < n; i += 5) out[pick(n)] = out[i];
      return out;
    };
    // The first 300 trials have 1 to 12 names a list, the last 100 up to 60. The generator runs on
    // from trial to trial, so one trial cannot be repeated without those before it.
    const Names sources = names(1 + pick(trial < 300 ? 12 : 60));
    const Names targets = names(1 + pick(trial < 300 ? 12 : 60));
    std::vector<bool> paired(targets.size());
    for (std::size_t j = 0; j < paired.size(); ++j) paired[j] = pick(5) == 0;
    TAutoPairSettings s;
    for (const TMatchType t : kMatchTypes) {
      s.Criteria[t] = pick(10) < 7;
      s.Ask[t] = pick(10) < 3;
    }
    if (pick(3) == 0) {  // one type alone, so no earlier type takes its targets away
      s.Criteria = {};
      s.Criteria[kMatchTypes[pick(static_cast<int>(kMatchTypeCount))]] = true;
    }
    s.IgnoreSpaces = pick(2);
    s.IgnoreCase = pick(4) != 0;
    // The 9 is the number of entries in counts and has to change with it.
    s.FirstChars = counts[pick(9)];
    s.AnyChars = counts[pick(9)];
    ExpectSameRun(sources, targets, paired, s, HashedAnswers(trial, 20),
                  "trial " + std::to_string(trial));
  }
}

TEST(AutoPairDifferential, RandomNamesWithQualityTags) {
  // Words that are tags, nearly tags, and the blanks and brackets that make them whole.
  const std::vector<std::string> words = {"a",        "HD", "hd+", "UHD",  "4k", "HDx",
                                          "\xC3\xA4", "-",  " ",   "(",    ")",  "[",
                                          "]",        "SD", "+",   "HEVC", "Ab", "\xCF\x83"};
  std::mt19937 rng(4711);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int trial = 0; trial < 300; ++trial) {
    auto names = [&](int n) {
      Names out;
      for (int i = 0; i < n; ++i) {
        std::string name;
        for (int k = pick(7); k > 0; --k) name += words[pick(static_cast<int>(words.size()))];
        out.push_back(name);
      }
      return out;
    };
    const Names sources = names(1 + pick(20));
    const Names targets = names(1 + pick(20));
    TAutoPairSettings s;
    s.IgnoreQualityTags = true;
    for (const TMatchType t : kMatchTypes) s.Criteria[t] = pick(10) < 7;
    s.IgnoreSpaces = pick(2);
    s.IgnoreCase = pick(4) != 0;
    // Counts from 1 to 4 are legal, so no trial ends early on a bad count and the tags are tested
    // under all types.
    s.FirstChars = std::to_string(1 + pick(4));
    s.AnyChars = std::to_string(1 + pick(4));
    ExpectSameRun(sources, targets, {}, s, HashedAnswers(trial, 10),
                  "trial " + std::to_string(trial));
  }
}

TEST(AutoPairDifferential, RealChannelNames) {
  const Names a = testing::ReadChannelListNames("astra19e-a.conf");
  const Names b = testing::ReadChannelListNames("astra19e-b.conf");
  const Names c = testing::ReadChannelListNames("astra19e-c.conf");
  // A list that cannot be opened is read as empty, and two runs over empty lists would agree
  // without testing anything.
  ASSERT_GT(a.size(), 500u);
  ASSERT_GT(b.size(), 300u);
  ASSERT_GT(c.size(), 200u);
  const std::vector<bool> none;

  TAutoPairSettings noQuestions;
  noQuestions.Ask = {};
  ExpectSameRun(c, b, none, noQuestions, HashedAnswers(0, 0), "c x b, no questions");
  ExpectSameRun(b, a, none, TAutoPairSettings{}, HashedAnswers(1, 0), "b x a, defaults");

  TAutoPairSettings strict;
  strict.Ask = {true, false, true, false, true};
  strict.IgnoreCase = false;
  strict.IgnoreSpaces = false;
  strict.FirstChars = "4";
  strict.AnyChars = "6";
  ExpectSameRun(a, c, none, strict, HashedAnswers(2, 1), "a x c, case and spaces count");
}

// A review run proposes exactly what a run answering every question Yes pairs.
TEST(AutoPairProposals, EqualARunAnsweringYes) {
  const Names a = testing::ReadChannelListNames("astra19e-a.conf");
  const Names b = testing::ReadChannelListNames("astra19e-b.conf");
  const Names c = testing::ReadChannelListNames("astra19e-c.conf");
  TAutoPairSettings tags;
  tags.IgnoreQualityTags = true;
  TAutoPairSettings strict;
  strict.IgnoreCase = false;
  strict.IgnoreSpaces = false;
  strict.Criteria = {true, false, true, true, false};
  strict.FirstChars = "4";
  struct Case {
    const char* trace;
    // References, so the long lists are not copied; a, b and c outlive the cases.
    const Names& sources;
    const Names& targets;
    TAutoPairSettings settings;
  } cases[] = {
      {"b x a, defaults", b, a, TAutoPairSettings{}},
      {"c x b, quality tags ignored", c, b, tags},
      {"a x c, case and spaces count", a, c, strict},
  };
  const Answerer yes = [](std::size_t, std::size_t, TMatchType) { return TPairAnswer::Yes; };
  for (const Case& k : cases) {
    // Qualified because a test body is a member of a class derived from testing::Test, whose own
    // Run would be found first and hide the free function.
    const Outcome asked = zentrano::Run(&Reference, k.sources, k.targets, {}, k.settings, yes);
    const std::vector<TAutoPairing> proposed =
        ProposeAutoPairings(k.sources, k.targets, {}, k.settings);
    // Keeps the comparisons below from passing on two empty or nearly empty lists.
    EXPECT_GT(proposed.size(), 50u) << k.trace;
    EXPECT_EQ(proposed, asked.result.Pairings) << k.trace;
    // The same as the engine itself makes when every question is answered Yes.
    EXPECT_EQ(proposed, Engine(k.sources, k.targets, k.settings, yes).result.Pairings) << k.trace;
  }
  // Targets paired before stay out of the proposals.
  std::vector<bool> paired(a.size());
  // Marks targets 0, 3, 6 and so on; the flags are sized by a, which is the target list here.
  for (std::size_t j = 0; j < paired.size(); j += 3) paired[j] = true;
  const std::vector<TAutoPairing> proposed = ProposeAutoPairings(b, a, paired, TAutoPairSettings{});
  EXPECT_EQ(proposed,
            zentrano::Run(&Reference, b, a, paired, TAutoPairSettings{}, yes).result.Pairings);
  for (const TAutoPairing& p : proposed) EXPECT_FALSE(paired[p.Target]);
}

}  // namespace
}  // namespace zentrano
