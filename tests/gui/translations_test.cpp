// The program's catalogs through wxWidgets: German switched on and off at run time.

#include "dialogs/translations.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <stdlib.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/form_ini.h"
#include "app/ini_document.h"
#include "dialogs/ask_line.h"
#include "dialogs/ask_to_launch_dvbviewer.h"
#include "dialogs/message.h"
#include "dialogs/text_viewer.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "pairing/auto_pair.h"
#include "pairing/auto_pair_review.h"
#include "pairing/matching_rules.h"
#include "platform/translate.h"
#include "step1/main_window.h"
#include "step1/search.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/matching_rules_window.h"
#include "step2/pairing_window.h"
#include "test_support.h"

namespace zentrano {
namespace {

// Translations are process-wide, so a test that left German on would change the texts later tests
// see. TearDown runs even after a failed assertion, and may be the second stop in a row.
class GermanCatalogs : public ::testing::Test {
 protected:
  void TearDown() override { StopTranslations(); }
};

TEST_F(GermanCatalogs, TheProgramsWxWidgetsAndTheCoresTextsComeFromTheCatalogs) {
  // A null locale only queries. The returned pointer refers to storage a later setlocale call may
  // overwrite, so the name is copied before the catalogs start.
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
  // The comma is itself a key: German turns 1204 into 1.204, while an untranslated comma leaves
  // 1,204.
  EXPECT_EQ(Tr(","), ",");
  EXPECT_EQ(NumberText(1204), "1,204");
}

// What `call` raised, as the standard error box shows it.
std::string ErrorText(const std::function<void()>& call) {
  // Only exceptions derived from std::exception turn into text. The text is copied into the
  // returned string before the exception object goes away.
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// A DVBViewer that answers every favourites query with silence.
struct SilentFavourites : testing::FakeDVBViewer {
  // Leaves the answer vector as it came in, so the caller counts 0 answers for its 1 channel and
  // reports that.
  void AreFavorites(const std::vector<std::string>&, std::vector<bool>&) override {}
};

TEST_F(GermanCatalogs, TheErrorsOfTheLinkAndTheImportSpeakGerman) {
#ifdef _WIN32
  const std::string noDVBViewer =
      "DVBViewer-Automatisierung, Start des Automatisierungsservers von DVBViewer: HRESULT 0x";
#else
  const std::string noDVBViewer = "DVBViewer läuft nicht: Unter \"";
  // Nothing registered: a running-object folder of the test's own.
  const testing::TempDir runtime;
  // setenv may invalidate the pointer from getenv, so the value is copied first. The optional
  // keeps a variable that was not set apart from one set to an empty string.
  const char* runtimeBefore = ::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> savedRuntime =
      runtimeBefore ? std::optional<std::string>(runtimeBefore) : std::nullopt;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
#endif
  StartTranslations("de", ZENTRANO_CATALOG_DIR);
  TMemIniFile ini;
  std::string folder;
  // The import, then the favourites of its channels, as the trees ask them.
  const auto import = [&](TDVBViewerClient& server) {
    // A manager of its own for each call keeps channels of an earlier import out of the count. An
    // import that throws never reaches the favourites query.
    TChannelManager channels;
    ImportDVBViewerChannels(server, channels, ini, folder);
    testing::AskAllFavourites(server, channels);
  };
  testing::FakeDVBViewer nullTuner;
  // An empty cell stands for null. The expected error names cell [0, 4]: row 0, and the tuner type
  // in column 4.
  nullTuner.Rows = {testing::Row({.TunerType = TCell{}})};
  SilentFavourites silent;
  silent.Rows = {testing::Row({})};
  // One row of one column, so [0, 0] is the only cell; asking for [1, 0] goes one row past the
  // end.
  const TCellTable list({{TCell{std::int64_t{1}}}}, 1);

  const struct {
    const char* what;
    std::function<void()> call;
    std::string german;  // the text, or its start
  } cases[] = {
      {"the platform's link, DVBViewer not running",
       [] { CreateDVBViewerClient()->GetDataFolder(); }, noDVBViewer},
      {"a cell that is null", [&] { import(nullTuner); },
       "Kanalliste von DVBViewer: Zelle [0, 4] ist null, keine ganze Zahl"},
      {"a cell outside the list", [&] { list.Text(1, 0); },
       "Kanalliste von DVBViewer: Zelle [1, 0] liegt außerhalb des Arrays: Es hat 1 Zeile"},
      {"favourites unanswered", [&] { import(silent); },
       "Die Favoritenabfrage von DVBViewer ergab 0 Antworten für 1 Kanal"},
      {"an auto pair count", [] { ConvertCount("12a"); },
       "\"12a\" ist kein gültiger ganzzahliger Wert."},
  };
  // The calls run here, after the catalogs have started, not while the table is built.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cuts the error to the byte length of the expected text, so a matching beginning is enough. A
    // shorter error does not throw, since substr starts at 0, but compares as different.
    EXPECT_EQ(ErrorText(c.call).substr(0, c.german.size()), c.german);
  }
  // The English text is the key: without the catalogs it comes back.
  StopTranslations();
  EXPECT_EQ(ErrorText([&] { import(silent); }),
            "DVBViewer's favourites query gave 0 answers for 1 channel");
#ifndef _WIN32
  // The variable belongs to the whole process, so it goes back to its old value, or to unset.
  // Failed EXPECTs above do not end the test, so this still runs.
  if (savedRuntime)
    ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
#endif
}

// The mnemonic letters of the window's controls, each with the labels that use it.
void CollectMnemonics(wxWindow& window, std::map<wxString, std::vector<wxString>>& letters) {
  for (wxWindow* child : window.GetChildren()) {
    // A child dialog or frame has mnemonics of its own and cannot clash with this window's.
    if (child->IsTopLevel()) continue;
    if (dynamic_cast<wxControl*>(child)) {
      const wxString label = child->GetLabel();
      // Stopping one short keeps label[i + 1] in range: an empty label gives no pass, and an
      // ampersand at the very end is ignored.
      for (std::size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != '&') continue;
        // A doubled ampersand is a literal one. In "A && &B" both characters are stepped over and
        // B is the mnemonic.
        if (label[i + 1] == '&') {
          ++i;
          continue;
        }
        // Lower case makes the key, so &Ja and &jetzt both land under j; only the first mnemonic
        // of a label counts.
        letters[wxString(label[i + 1]).Lower()].push_back(label);
        break;
      }
    }
    CollectMnemonics(*child, letters);
  }
}

// "x: &Xyz, E&xit" for every letter that two controls share.
std::string SharedMnemonics(wxWindow& window) {
  // The map is sorted by letter, so the report has a stable order. An empty report means that no
  // two controls share one.
  std::map<wxString, std::vector<wxString>> letters;
  CollectMnemonics(window, letters);
  std::string shared;
  for (const auto& [letter, labels] : letters) {
    if (labels.size() < 2) continue;
    shared += (letter + ":").utf8_string();
    for (const wxString& label : labels) {
      shared += ' ';
      shared += label.utf8_string();
    }
    shared += "; ";
  }
  return shared;
}

// "Label shown as ..." for every button of the window whose drawn text is not its label,
// as when the toolkit draws a standard button in a language of its own.
std::string ButtonsNotShowingTheirLabels(wxWindow& window) {
  std::string wrong;
  for (wxWindow* child : window.GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (auto* button = dynamic_cast<wxAnyButton*>(child); button && !button->GetLabel().empty()) {
      const wxString label = wxControl::RemoveMnemonics(button->GetLabel());
      const wxString shown = testing::ShownButtonText(*button);
      if (shown != label) wrong += (label + " shown as \"" + shown + "\"; ").utf8_string();
    }
    wrong += ButtonsNotShowingTheirLabels(*child);
  }
  return wrong;
}

class MnemonicsInGerman : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    testing::MainWindowTest::SetUp();
    // Comes before the test body opens a window, so that the controls are made with German labels.
    StartTranslations("de", ZENTRANO_CATALOG_DIR);
  }
  void TearDown() override {
    StopTranslations();
    testing::MainWindowTest::TearDown();
  }
};

TEST_F(MnemonicsInGerman, EveryWindowSpeaksGermanWithOneControlPerLetter) {
  TfrmMain& main = Open();
  ASSERT_TRUE(Window);
  EXPECT_EQ(main.GetTitle(), wxString::FromUTF8("EPG-Quell- und Zielkanäle festlegen – Schritt 1"));
  EXPECT_EQ(SharedMnemonics(main), "") << "Step 1";
  EXPECT_EQ(ButtonsNotShowingTheirLabels(main), "") << "Step 1";

  SetMatchingRulesPath(Dir.File("Zentrano.matching"));
  TAutoPairReview review({}, {}, {}, TAutoPairSettings{});
  // Factories rather than windows: each window is made in the loop, checked and destroyed before
  // the next. The review outlives the table, whose factory holds it by reference.
  const std::vector<std::pair<const char*, std::function<wxTopLevelWindow*()>>> windows = {
      {"Kanalzuordnung – Schritt 2", [] { return new TfrmPairing; }},
      {"Suche", [&main] { return new TfrmSearch(main); }},
      {"Automatisch zuordnen – Such- und Vergleichskriterien", [] { return new TfrmAutoPair; }},
      {"ZUORDNEN?", [] { return new TfrmAskPair; }},
      {"Vorschläge zum automatischen Zuordnen",
       [&review] { return new TfrmAutoPairReview(review); }},
      {"DVBViewer starten", [] { return new TfrmAskToLaunchDVBViewer([] { return false; }); }},
      {"Information", [] { return new TfrmMessageInfo; }},
      {"Textanzeige", [] { return new TfrmTextViewer(*SizesIni); }},
      {"Vergleichsregeln", [] { return new TfrmMatchingRules(MatchingRulesFile()); }},
      {"Gruppe gleichwertiger Namen",
       [] { return new TfrmAskLine(_("Alias Group"), _("Two or more channel names"), "ARD"); }},
  };
  for (const auto& [title, make] : windows) {
    SCOPED_TRACE(title);
    wxTopLevelWindow* window = make();
    EXPECT_EQ(window->GetTitle(), wxString::FromUTF8(title));
    EXPECT_EQ(SharedMnemonics(*window), "");
    EXPECT_EQ(ButtonsNotShowingTheirLabels(*window), "");
    // Destroying a top-level window only queues it for deletion; the pump lets that happen before
    // the next window is made.
    window->Destroy();
    testing::Pump(10);
  }
}

// Step 1 over more than a thousand channels.
class CountsInEachLanguage : public testing::MainWindowTest {
 protected:
  static constexpr std::int64_t kFirstSid = 1000, kMany = 1204;
  void SetUp() override {
    testing::MainWindowTest::SetUp();
    // Sids 1000 to 2203. The rows go into the fake before a test calls Open.
    for (std::int64_t sid = kFirstSid; sid < kFirstSid + kMany; ++sid)
      Fake->Rows.push_back(testing::Row({.Root = "Kabel",
                                         .Name = "Kanal " + std::to_string(sid),
                                         .Category = "Viele",
                                         .TID = std::int64_t{1},
                                         .NID = std::int64_t{1},
                                         .SID = sid}));
  }
  void TearDown() override {
    StopTranslations();
    testing::MainWindowTest::TearDown();
  }
};

TEST_F(CountsInEachLanguage, TheCountBoxesGroupThousandsTheGermanWayOnly) {
  TfrmMain& window = Open();
  ASSERT_TRUE(Window);
  // Sids 1000 and 1001 become targets and the other 1202 sources; the one channel from the file
  // makes 1203 sources.
  for (std::int64_t sid = kFirstSid; sid < kFirstSid + kMany; ++sid)
    Channel(sid).SourceOrTarget = sid < kFirstSid + 2 ? sotTarget : sotSource;
  ChannelsChanged();  // roles set past the marks
  // With "Das Erste" from the file: 1203 sources, 2 targets.
  const struct {
    // English comes twice, so that the German grouping must also go away again. English here has
    // no separator at all, unlike NumberText's 1,204.
    const char* language;
    const char* sources;
  } cases[] = {{"en", "1203"}, {"de", "1.203"}, {"en", "1203"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    StartTranslations(c.language, ZENTRANO_CATALOG_DIR);
    UpdateActions();
    EXPECT_EQ(window.edtSourceCount->GetValue().utf8_string(), c.sources);
    EXPECT_EQ(window.edtTargetCount->GetValue().utf8_string(), "2");
  }
}

}  // namespace
}  // namespace zentrano
