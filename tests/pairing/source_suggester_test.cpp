#include "pairing/source_suggester.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>
#include <random>

#include "pairing/auto_pair_reference.h"
#include "pairing/channel_list_names.h"
#include "pairing/ustrings.h"
#include "platform/utf8.h"

namespace zentrano {

void PrintTo(const TSourceSuggestion& s, std::ostream* os) {
  *os << "{s" << s.Source << " type " << static_cast<int>(s.MatchType) << "}";
}

namespace {

using Names = std::vector<std::string>;
using Suggestions = std::vector<TSourceSuggestion>;
using enum TMatchType;

// Every source tested by the UStrings tests on the normalised names, type by type.
Suggestions Plain(const Names& sources, const std::string& target,
                  const TAutoPairSettings& settings, std::size_t limit = kMaxSourceSuggestions) {
  Suggestions out;
  std::vector<bool> taken(sources.size());
  const std::u16string t = reference::Normalise(utf8::ToUtf16(target), settings);
  for (const TMatchType type : kMatchTypes) {
    if (!settings.Criteria[type]) continue;
    for (std::size_t s = 0; s < sources.size() && out.size() < limit; ++s) {
      if (taken[s]) continue;
      const std::u16string name = reference::Normalise(utf8::ToUtf16(sources[s]), settings);
      if (reference::Decide(type, s, 0, name, t, settings, {}) == TPairAnswer::Yes) {
        taken[s] = true;
        out.push_back({s, type});
      }
    }
  }
  return out;
}

TEST(SourceSuggester, RanksByFirstTypeThenSourceOrder) {
  const Names sources = {"ZDFneo", "Sat One", "ZDF", "ZDF info", "zdf", "Z"};
  const TSourceSuggester suggester(sources, TAutoPairSettings{});
  // "ZDF" and "zdf" are exact, "Z" is in the target (type 1), "ZDFneo" and "ZDF info"
  // hold it (type 2); each source comes once, with its first type.
  EXPECT_EQ(suggester.Suggest("ZDF"), (Suggestions{{2, ExactMatch},
                                                   {4, ExactMatch},
                                                   {5, SourceInTarget},
                                                   {0, TargetInSource},
                                                   {3, TargetInSource}}));
  // Sources that feed other targets are not known here: every source stays a candidate,
  // and the limit cuts the list after the best.
  EXPECT_EQ(suggester.Suggest("ZDF", 2), (Suggestions{{2, ExactMatch}, {4, ExactMatch}}));
  EXPECT_EQ(suggester.Suggest("Sat Two"), (Suggestions{{1, MatchFirst}}));
  EXPECT_TRUE(suggester.Suggest("Arte").empty());
  EXPECT_TRUE(TSourceSuggester().Suggest("ZDF").empty());
}

TEST(SourceSuggester, FollowsTheCriteria) {
  TAutoPairSettings s;
  s.Criteria = {false, true, false, true, false};
  s.IgnoreQualityTags = true;
  s.FirstChars = "2";
  const TSourceSuggester suggester({"Das Erste", "Dazn", "Das Erste HD", "Erste"}, s);
  // Type 0 is not ticked: "Das Erste" is in "Das Erste UHD" (type 1), and so is the tagged
  // source once its tag is gone; "Dazn" shares the first two.
  EXPECT_EQ(suggester.Suggest("Das Erste UHD"),
            (Suggestions{
                {0, SourceInTarget}, {2, SourceInTarget}, {3, SourceInTarget}, {1, MatchFirst}}));
  // A count that is not a number suggests nothing of its type, and no error. (A string, not
  // a char pointer: mingw's g++ 12 warns of a false overlap in assign(const char*) here.)
  s.FirstChars = std::string("x");
  EXPECT_EQ(TSourceSuggester({"Dazn"}, s).Suggest("Das Erste"), Suggestions{});
}

TEST(SourceSuggester, AgreesWithThePlainTestsOnRealAndRandomNames) {
  const Names a = testing::ReadChannelListNames("astra19e-a.conf");
  const Names b = testing::ReadChannelListNames("astra19e-b.conf");
  ASSERT_GT(a.size(), 500u);
  TAutoPairSettings tags;
  tags.IgnoreQualityTags = true;
  TAutoPairSettings strict;
  strict.IgnoreCase = false;
  strict.IgnoreSpaces = false;
  strict.AnyChars = "4";
  for (const TAutoPairSettings& settings : {TAutoPairSettings{}, tags, strict}) {
    const TSourceSuggester suggester(a, settings);
    std::size_t suggested = 0;
    for (std::size_t t = 0; t < b.size(); t += 7) {
      const Suggestions fast = suggester.Suggest(b[t]);
      ASSERT_EQ(fast, Plain(a, b[t], settings)) << b[t];
      suggested += fast.size();
    }
    EXPECT_GT(suggested, 100u);
  }

  // Letters with case outside ASCII and outside the first plane.
  const Names letters = {"a",
                         "A",
                         " ",
                         "-",
                         "\xC3\xA4",
                         "\xC3\x84",
                         "\xCF\x83",
                         "\xCE\xA3",
                         "\xF0\x90\x90\xA8",
                         "\xF0\x90\x90\x80",
                         "\xF0\x90\xA0\x80",
                         " HD"};
  std::mt19937 rng(99);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto name = [&] {
    std::string n;
    for (int k = pick(7); k > 0; --k) n += letters[pick(static_cast<int>(letters.size()))];
    return n;
  };
  for (int trial = 0; trial < 200; ++trial) {
    Names sources(1 + pick(30));
    for (std::string& s : sources) s = name();
    TAutoPairSettings s;
    for (const TMatchType t : kMatchTypes) s.Criteria[t] = pick(10) < 8;
    s.IgnoreSpaces = pick(2);
    s.IgnoreCase = pick(4) != 0;
    s.IgnoreQualityTags = pick(2);
    s.FirstChars = std::to_string(pick(4));
    s.AnyChars = std::to_string(pick(4));
    const std::string target = name();
    const std::size_t limit = 1 + pick(12);
    ASSERT_EQ(TSourceSuggester(sources, s).Suggest(target, limit), Plain(sources, target, s, limit))
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace zentrano
