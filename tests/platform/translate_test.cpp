/*
 * Checks text lookup, plural choice, number grouping, placeholder filling and line-break
 * conversion, in English and through a connected hook. A small catalog with two lookup functions
 * plays the translator. The connected hook outlasts the call that sets it, so tests switch it
 * explicitly and the fixture disconnects it at the end.
 */
#include "platform/translate.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>

namespace zentrano {
namespace {

// A stand-in catalog: German words for a few texts, German plural rule (one, other).
const std::map<std::string, std::string>& Catalog() {
  // The first two entries drive the number tests: with them both number functions group with a
  // dot, while without a hook NumberText uses a comma and PlainNumberText no mark at all.
  static const std::map<std::string, std::string> catalog = {
      {",", "."},
      {"no separator", "."},
      {"Exit", "Beenden"},
      {"%s channel", "%s Kanal"},
      {"%s channels", "%s Kanäle"},
  };
  return catalog;
}
// A miss returns the caller's own pointer; a hit points into the static catalog, which is never
// changed, so the pointer stays valid after the return.
const char* Lookup(const char* english) {
  const auto found = Catalog().find(english);
  return found == Catalog().end() ? english : found->second.c_str();
}
const char* LookupPlural(const char* singular, const char* plural, unsigned long n) {
  // Only a count of 1 takes the singular, so 0 is plural; the chosen form is then looked up like
  // any other text.
  return Lookup(n == 1 ? singular : plural);
}

class Translate : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so German cannot leak into the next test.
  void TearDown() override { SetTranslator({}); }
  void German() { SetTranslator({Lookup, LookupPlural}); }
};

TEST_F(Translate, WithoutAHookTextsStayEnglishAndPluralsFollowTheCount) {
  EXPECT_EQ(Tr("Exit"), "Exit");
  EXPECT_EQ(TrN("%s channel", "%s channels", 1), "%s channel");
  EXPECT_EQ(TrN("%s channel", "%s channels", 0), "%s channels");
  EXPECT_EQ(TrN("%s channel", "%s channels", 2), "%s channels");
  EXPECT_STREQ(TrNoop("Exit"), "Exit");
}

TEST_F(Translate, TheConnectedHookAnswersAndDisconnectingRestoresEnglish) {
  German();
  EXPECT_EQ(Tr("Exit"), "Beenden");
  EXPECT_EQ(Tr("Not in the catalog"), "Not in the catalog");
  EXPECT_EQ(FillIn(TrN("%s channel", "%s channels", 1), {NumberText(1)}), "1 Kanal");
  // The raw count picks the plural form, while the grouped text is what gets shown.
  EXPECT_EQ(FillIn(TrN("%s channel", "%s channels", 1204), {NumberText(1204)}), "1.204 Kanäle");
  // A stored mark is translated where it is shown.
  const char* stored = TrNoop("Exit");
  EXPECT_EQ(Tr(stored), "Beenden");
  SetTranslator({});
  EXPECT_EQ(Tr("Exit"), "Exit");
}

TEST_F(Translate, NumbersGroupThreeDigitsWithTheLanguagesSeparator) {
  struct Case {
    long long value;
    const char* english;
    const char* german;
  } cases[] = {
      {0, "0", "0"},
      {7, "7", "7"},
      {999, "999", "999"},
      {1000, "1,000", "1.000"},
      {1204, "1,204", "1.204"},
      {-1204, "-1,204", "-1.204"},
      {123456, "123,456", "123.456"},
      {1234567, "1,234,567", "1.234.567"},
      {LLONG_MIN, "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The round before left German connected, so English has to be restored first.
    SetTranslator({});
    EXPECT_EQ(NumberText(c.value), c.english);
    EXPECT_EQ(PlainNumberText(c.value), std::to_string(c.value));
    German();
    EXPECT_EQ(NumberText(c.value), c.german);
    EXPECT_EQ(PlainNumberText(c.value), c.german);
  }
}

// In the "100%s Hits" case ARD must land in the pattern's second %s, not in the one the first
// value brought along. A numbered placeholder beyond the values, such as %9$s with one value,
// stays as written.
TEST_F(Translate, FillInPutsValuesInOrderOrByNumberAndNeverRescansThem) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* text;
  } cases[] = {
      {"Move %s to %s", {"ZDF", "ARD"}, "Move ZDF to ARD"},
      {"%2$s gets %1$s", {"ZDF", "ARD"}, "ARD gets ZDF"},
      // A name with a placeholder in it is a name, not a placeholder.
      {"Unpair %s from %s", {"100%s Hits", "ARD"}, "Unpair 100%s Hits from ARD"},
      {"%s", {"%2$s"}, "%2$s"},
      // Missing values leave their placeholders; other percent signs stay.
      {"%s of %s", {"3"}, "3 of %s"},
      {"100% %d %%", {"x"}, "100% %d %%"},
      {"no count", {"3"}, "no count"},
      {"ends with %", {}, "ends with %"},
      {"%9$s", {"a"}, "%9$s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FillIn(c.pattern, c.values), c.text);
  }
}

TEST_F(Translate, CatalogLineBreaksBecomeCrLf) {
  EXPECT_EQ(WithCrLf("a\nb\n\nc"), "a\r\nb\r\n\r\nc");
  // A break that already has its carriage return gets no second one, so converting a text twice
  // does no harm.
  EXPECT_EQ(WithCrLf("a\r\nb"), "a\r\nb");
  EXPECT_EQ(WithCrLf("\nx"), "\r\nx");
  EXPECT_EQ(WithCrLf(""), "");
}

}  // namespace
}  // namespace zentrano
