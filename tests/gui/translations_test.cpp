// The program's catalogs through wxWidgets: German switched on and off at run time.

#include "dialogs/translations.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

#include <clocale>
#include <string>

#include "platform/translate.h"

namespace zentrano {
namespace {

class GermanCatalogs : public ::testing::Test {
 protected:
  void TearDown() override { StopTranslations(); }
};

TEST_F(GermanCatalogs, TheProgramsWxWidgetsAndTheCoresTextsComeFromTheCatalogs) {
  const std::string cLocale = std::setlocale(LC_ALL, nullptr);
  StartTranslations("de", ZENTRANO_CATALOG_DIR);
  EXPECT_EQ(CurrentLanguage(), "de");
  // wxWidgets' own catalog (standard buttons), the core's hook, the number helper.
  EXPECT_EQ(wxGetTranslation("&Yes"), wxString::FromUTF8("&Ja"));
  EXPECT_EQ(NumberText(1204), "1.204");
  // Files and the C library's numbers stay untouched: no locale was switched.
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), cLocale);

  StopTranslations();
  EXPECT_EQ(CurrentLanguage(), "en");
  EXPECT_EQ(wxGetTranslation("&Yes"), "&Yes");
  EXPECT_EQ(NumberText(1204), "1,204");
}

TEST_F(GermanCatalogs, EnglishOrAMissingCatalogLeavesTheEnglishTexts) {
  StartTranslations("en", ZENTRANO_CATALOG_DIR);
  EXPECT_EQ(NumberText(1204), "1,204");
  StartTranslations("fr", ZENTRANO_CATALOG_DIR);
  EXPECT_EQ(Tr(","), ",");
  EXPECT_EQ(NumberText(1204), "1,204");
}

}  // namespace
}  // namespace zentrano
