// Re-linking after a rescan, by keys: the buttons of both steps, the "Moved Channels"
// review (Space, Ctrl+A, Enter, Escape) and what the windows show afterwards.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/menuitem.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form_ini.h"
#include "dialogs/action_list.h"
#include "dialogs/message.h"
#include "dialogs/review_window.h"
#include "dialogs/translations.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channel_marks.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "pairing/pairing_session.h"
#include "step1/main_window.h"
#include "step2/pairing_window.h"
#include "test_support.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

// What the review showed when it opened: its caption, headers, rows and count, and the
// cells (and headers) whose text is wider than their column, or than the window shows.
struct TSeenReview {
  wxString Title, Headers, Count, OkLabel;
  std::vector<std::string> Rows;
  bool OkIsDefault = false;
  std::vector<std::string> CutOff;
};

// The texts the list cuts off: a header's or a cell's text wider than its column, with
// the margin the list draws either side of it, or a column that ends past the list.
std::vector<std::string> CutOffTexts(const TfrmReview& window) {
  const TReviewListCtrl& list = *window.lvProposals;
  std::vector<std::string> cut;
  int right = 0;
  for (int column = 0; column < list.GetColumnCount(); ++column) {
    const int width = list.GetColumnWidth(column);
    right += width;
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, header);
    std::vector<wxString> texts = {header.GetText()};
    if (column > 0)
      for (long row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, column));
    for (const wxString& text : texts)
      if (list.GetTextExtent(text).x + list.FromDIP(8) > width) cut.push_back(text.utf8_string());
  }
  // The window widens to its columns up to the display's width; only a narrower window
  // that leaves columns past the list's end cuts them off.
  const int screen = wxDisplay(&window).GetClientArea().width;
  if (right > list.GetClientSize().x && window.GetSize().x < screen)
    cut.push_back("past the list's end");
  return cut;
}

std::string RowText(const TfrmReview& window, long row) {
  std::string text = window.lvProposals->ShowsTicked(row) ? "[x]" : "[ ]";
  for (int column = 1; column < window.lvProposals->GetColumnCount(); ++column)
    text += " | " + window.lvProposals->GetItemText(row, column).utf8_string();
  return text;
}

// Plays the user in the "Moved Channels" window once it is on screen: `keys` go to its
// list (a key and its modifiers each), then the window is read.
void PlayReview(TSeenReview& seen, std::vector<std::pair<int, int>> keys) {
  wxTheApp->CallAfter([&seen, keys] {
    TfrmReview* window = nullptr;
    PumpUntil([&window] {
      window = dynamic_cast<TfrmReview*>(wxWindow::FindWindowByName("frmMovedChannels"));
      return window && window->IsShownOnScreen();
    });
    if (!window) {
      ADD_FAILURE() << "no Moved Channels window";
      return;
    }
    seen.Title = window->GetTitle();
    seen.OkLabel = window->btnPairTicked->GetLabel();
    seen.OkIsDefault = window->GetDefaultItem() == window->btnPairTicked;
    for (int column = 0; column < window->lvProposals->GetColumnCount(); ++column) {
      wxListItem header;
      header.SetMask(wxLIST_MASK_TEXT);
      window->lvProposals->GetColumn(column, header);
      seen.Headers += (column ? "|" : "") + header.GetText();
    }
    for (long row = 0; row < window->lvProposals->GetItemCount(); ++row)
      seen.Rows.push_back(RowText(*window, row));
    seen.Count = window->lblCount->GetLabel();
    seen.CutOff = CutOffTexts(*window);
    EXPECT_TRUE(FocusAndWait(*window->lvProposals));
    for (const auto& [key, modifiers] : keys) SendCharHook(*window, key, modifiers);
  });
}

// ---------------------------------------------------------------------------------------
// Step 1

// The demo channels after a rescan: the file was written when four of them had other IDs.
class Step1Relink : public MainWindowTest {
 protected:
  // None of these IDs belongs to a demo channel, so all five entries load as orphans. The first,
  // third and fourth still name the full path of an existing channel, Rai 1 now sits under another
  // path, and Lost Channel matches nothing.
  std::string ChannelsFileText() const override {
    return "[Sources]\r\n"
           "5000101=Astra\\ARD\\Das Erste\r\n"
           "999=Gone\\Old\\Lost Channel\r\n"
           "[Targets]\r\n"
           "5000105=Astra\\Sky\\Sky Cinema\r\n"
           "5000106=Hotbird\\RAI\\Rai News 24\r\n"
           "5000107=Kabel\\Italia\\Rai 1\r\n";
  }
  // Entries lie two levels down, beneath a section node, and are returned as one flat list in tree
  // order, so comparing two results also compares the order.
  std::vector<std::string> Orphans() const {
    std::vector<std::string> texts;
    for (const wxTreeItemId& section : Children(*Window->tvRight, Window->tvRight->GetRootItem()))
      for (const wxTreeItemId& entry : Children(*Window->tvRight, section))
        texts.push_back(Window->tvRight->GetItemText(entry).utf8_string());
    return texts;
  }
};

TEST_F(Step1Relink, AltIEnterGivesTheMovedChannelsTheirRolesAsOneStep) {
  TfrmMain& window = Open();
  UpdateActions();
  EXPECT_EQ(window.btnRelink->GetLabel(), "Re-l&ink...");
  EXPECT_EQ(window.miRelink->GetItemLabelText(), "Re-link...");
  ASSERT_TRUE(window.btnRelink->IsEnabled());
  const std::vector<std::string> before = Orphans();
  ASSERT_EQ(before.size(), 5u);

  // The orphans tree's menu item, as its menu offers it.
  window.tvRightContextPopup(wxDefaultPosition);
  ASSERT_TRUE(window.miRelink->IsEnabled());
  TSeenReview seen;
  {
    TRealDialogs real;
    PlayReview(seen, {{WXK_RETURN, wxMOD_NONE}});
    wxCommandEvent choice(wxEVT_MENU, window.miRelink->GetId());
    choice.SetEventObject(&window);
    window.ProcessWindowEvent(choice);
  }
  EXPECT_EQ(seen.Title, "Moved Channels");
  EXPECT_EQ(seen.Headers, "Re-link|Found by|Old entry|Proposed channel");
  EXPECT_EQ(seen.OkLabel, "&Re-link ticked");
  EXPECT_TRUE(seen.OkIsDefault);
  const std::string id101 = std::to_string(DemoId(101)), id105 = std::to_string(DemoId(105)),
                    id106 = std::to_string(DemoId(106)), id107 = std::to_string(DemoId(107));
  EXPECT_EQ(seen.Rows, (std::vector<std::string>{
                           "[x] | same name path | 5000101  Astra\\ARD\\Das Erste  (Source) | "
                           "Astra\\ARD\\Das Erste  " +
                               id101,
                           "[x] | same name path | 5000105  Astra\\Sky\\Sky Cinema  (Target) | "
                           "Astra\\Sky\\Sky Cinema  " +
                               id105,
                           "[x] | same name path | 5000106  Hotbird\\RAI\\Rai News 24  (Target) | "
                           "Hotbird\\RAI\\Rai News 24  " +
                               id106,
                           "[ ] | same name elsewhere | 5000107  Kabel\\Italia\\Rai 1  (Target) | "
                           "Hotbird\\RAI\\Rai 1  " +
                               id107}));
  EXPECT_EQ(seen.Count, "3 of 4 ticked");
  EXPECT_EQ(seen.CutOff, std::vector<std::string>());

  // Enter re-linked the ticked three: the roles, the counts, Save, the orphans.
  EXPECT_EQ(Channel(101).SourceOrTarget, sotSource);
  EXPECT_EQ(Channel(105).SourceOrTarget, sotTarget);
  EXPECT_EQ(Channel(106).SourceOrTarget, sotTarget);
  EXPECT_EQ(Channel(107).SourceOrTarget, sotNot);
  UpdateActions();
  EXPECT_EQ(window.edtSourceCount->GetValue(), "1");
  EXPECT_EQ(window.edtTargetCount->GetValue(), "2");
  EXPECT_TRUE(window.btnSaveSourceOrTarget->IsEnabled());
  EXPECT_EQ(Orphans(), (std::vector<std::string>{"999=Gone\\Old\\Lost Channel",
                                                 "5000107=Kabel\\Italia\\Rai 1"}));
  EXPECT_TRUE(window.btnRelink->IsEnabled());  // Rai 1, unticked, is still proposed
  EXPECT_EQ(window.Marks.UndoDescription(), "Re-link: 3 channels");

  // Undo brings the entries back, redo takes them away again.
  window.actUndo.Execute();
  EXPECT_EQ(Orphans(), before);
  EXPECT_EQ(Channel(101).SourceOrTarget, sotNot);
  UpdateActions();
  EXPECT_FALSE(window.btnSaveSourceOrTarget->IsEnabled());
  window.actRedo.Execute();
  EXPECT_EQ(Orphans().size(), 2u);
  EXPECT_EQ(Channel(105).SourceOrTarget, sotTarget);

  // Saving writes the roles under their new IDs; the orphans left are dropped as ever.
  window.actSaveSourceOrTarget.Execute();
  EXPECT_EQ(ReadBytes(ChannelsFile()), "\xEF\xBB\xBF[Sources]\r\n" + id101 +
                                           "=Astra\\ARD\\Das Erste\r\n\r\n[Targets]\r\n" + id105 +
                                           "=Astra\\Sky\\Sky Cinema\r\n" + id106 +
                                           "=Hotbird\\RAI\\Rai News 24\r\n\r\n");
}

TEST_F(Step1Relink, CtrlASpaceTicksEveryRowAndEscapeChangesNothing) {
  TfrmMain& window = Open();
  UpdateActions();
  TSeenReview cancelled;
  {
    TRealDialogs real;
    // Ticks all the rows first, so that Escape has changed ticks to throw away.
    PlayReview(cancelled,
               {{'A', wxMOD_CONTROL}, {WXK_SPACE, wxMOD_NONE}, {WXK_ESCAPE, wxMOD_NONE}});
    window.actRelink.Execute();
  }
  // Four rows prove that the review did open; without this the checks below would also pass if
  // nothing had happened.
  EXPECT_EQ(cancelled.Rows.size(), 4u);
  EXPECT_EQ(Channel(101).SourceOrTarget, sotNot);
  // Cancelling must not leave an empty undo step behind either.
  EXPECT_FALSE(window.Marks.CanUndo());
  EXPECT_EQ(Orphans().size(), 5u);

  // Ctrl+A and Space tick the unsure row too; Enter re-links all four.
  TSeenReview all;
  {
    TRealDialogs real;
    // The selection is mixed, three rows ticked and one not. Space ticks them all instead of
    // flipping each, otherwise only Rai 1 would be re-linked.
    PlayReview(all, {{'A', wxMOD_CONTROL}, {WXK_SPACE, wxMOD_NONE}, {WXK_RETURN, wxMOD_NONE}});
    // This round goes through the button; the cancelled one ran the action directly.
    window.btnRelink->SetFocus();
    ClickButton(*window.btnRelink);
  }
  EXPECT_EQ(Channel(107).SourceOrTarget, sotTarget);
  EXPECT_EQ(window.Marks.UndoDescription(), "Re-link: 4 channels");
  // Lost Channel stays, as no channel bears its name.
  EXPECT_EQ(Orphans(), (std::vector<std::string>{"999=Gone\\Old\\Lost Channel"}));
  UpdateActions();
  EXPECT_FALSE(window.btnRelink->IsEnabled());  // nothing left to propose
}

// The program in German while it lives.
struct TInGerman {
  TInGerman() { StartTranslations("de", ZENTRANO_CATALOG_DIR); }
  ~TInGerman() { StopTranslations(); }
};

TEST_F(Step1Relink, InGermanTheReviewCutsOffNoText) {
  TInGerman german;
  TfrmMain& window = Open();
  UpdateActions();
  TSeenReview seen;
  {
    TRealDialogs real;
    PlayReview(seen, {{WXK_ESCAPE, wxMOD_NONE}});
    window.actRelink.Execute();
  }
  EXPECT_EQ(seen.Title, wxString::FromUTF8("Verschobene Kanäle"));
  ASSERT_EQ(seen.Rows.size(), 4u);
  EXPECT_EQ(seen.Rows[3].substr(0, 28), "[ ] | gleicher Name anderswo");
  EXPECT_EQ(seen.CutOff, std::vector<std::string>());
}

// Overrides nothing, so the window opens with the channels file that MainWindowTest supplies by
// itself.
class Step1NothingMoved : public MainWindowTest {};

TEST_F(Step1NothingMoved, TheButtonStaysOffWithoutAProposal) {
  TfrmMain& window = Open();  // the default file: one orphan naming no channel
  UpdateActions();
  EXPECT_FALSE(window.btnRelink->IsEnabled());
  // The action itself must refuse and report false, not merely have its button greyed out.
  EXPECT_FALSE(window.actRelink.Execute());
}

// ---------------------------------------------------------------------------------------
// Step 2

class TExpectNotice : public wxExpectModalBase<TfrmMessageInfo, TExpectNotice> {
 public:
  // The count lives with the caller, because OnInvoked is const and the caller needs the number
  // while the expectation is still in force.
  explicit TExpectNotice(int& shown) : FShown(&shown) {}

 protected:
  int OnInvoked(TfrmMessageInfo*) const override {
    ++*FShown;
    return wxID_OK;
  }

 private:
  int* FShown;
};

// Sources and targets after a rescan that moved a source, two targets (one with its
// source) and renamed a target; the list was written before it.
class Step2Relink : public ::testing::Test {
 protected:
  void SetUp() override {
    StartChannelModel(Dir.File("Zentrano.channels"));
    StartFormIni();
    DVBViewerDataFolder = Dir.path().string() + "/";
    AddChannels();
    AllChannels->SortChannels();
    WriteBytes(ListFile(), ListText());
  }
  static void Add(std::int64_t id, const char* root, const char* category, const char* name,
                  TSourceOrTarget role) {
    AllChannels->Add(MakeChannel(id, root, category, name, role));
  }
  virtual void AddChannels() {
    Add(1, "Astra", "ARD", "Das Erste", sotSource);
    Add(102, "Astra", "ZDF", "ZDF", sotSource);           // was 2
    Add(111, "Kabel", "ARD", "Das Erste HD", sotTarget);  // was 11
    Add(12, "Kabel", "ZDF", "ZDF HD", sotTarget);
    Add(113, "Kabel", "ZDF", "ZDF neo, HD", sotTarget);  // was 13
    Add(114, "Kabel", "ZDF", "3sat HD", sotTarget);      // was 14 "3sat"
  }
  virtual std::string ListText() const {
    return "1,11  //Astra\\ARD\\Das Erste -> \"Kabel\\ARD\\Das Erste HD\"\r\n"
           "2,12,13,14  //Astra\\ZDF\\ZDF -> \"Kabel\\ZDF\\ZDF HD\",\"Kabel\\ZDF\\ZDF neo, "
           "HD\",Kabel\\ZDF\\3sat\r\n";
  }
  void TearDown() override {
    if (Window) {
      Window->FormHide();
      Window->Destroy();
    }
    Pump(20);
    StopFormIni();
    StopChannelModel();
  }
  std::string ListFile() const { return Dir.File("VORUzozingList.txt"); }
  // Opens the window; the list's notice of the moved lines comes once and is closed.
  TfrmPairing& OpenPastTheNotice() {
    int notices = 0;
    Window = new TfrmPairing;
    wxTEST_DIALOG(
        {
          Window->FormShow();
          Window->Show();
          PumpUntil([&notices] { return notices > 0; });
        },
        TExpectNotice(notices));
    EXPECT_EQ(notices, 1);
    return *Window;
  }
  // Opens the window past its notice and the Moved Channels review with Alt+I, which
  // Escape closes; what the review showed.
  TSeenReview ReviewAndEscape() {
    OpenPastTheNotice();
    Window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    TSeenReview seen;
    TRealDialogs real;
    PlayReview(seen, {{WXK_ESCAPE, wxMOD_NONE}});
    Window->actRelink.Execute();
    return seen;
  }

  TempDir Dir;
  TfrmPairing* Window = nullptr;
};

TEST_F(Step2Relink, AfterTheNoticeAltIEnterPairsTheMovedChannelsAsOneStep) {
  TfrmPairing& window = OpenPastTheNotice();
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_EQ(window.btnRelink->GetLabel(), "Re-l&ink...");
  ASSERT_TRUE(window.btnRelink->IsEnabled());
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 0 of 4 targets");

  TSeenReview seen;
  {
    TRealDialogs real;
    PlayReview(seen, {{WXK_RETURN, wxMOD_NONE}});
    window.actRelink.Execute();
  }
  EXPECT_EQ(seen.Headers.utf8_string(), "Re-link|Found by|Pairing|Moved (old \u2192 new)");
  // One row per pairing; "3sat" was renamed and has none.
  EXPECT_EQ(
      seen.Rows,
      (std::vector<std::string>{
          "[x] | same name path | Astra\\ARD\\Das Erste  \u2192  Kabel\\ARD\\Das Erste HD | "
          "target 11 \u2192 111",
          "[x] | same name path | Astra\\ZDF\\ZDF  \u2192  Kabel\\ZDF\\ZDF HD | source 2 "
          "\u2192 102",
          "[x] | same name path | Astra\\ZDF\\ZDF  \u2192  Kabel\\ZDF\\ZDF neo, HD | source 2 "
          "\u2192 102, target 13 \u2192 113"}));
  EXPECT_EQ(seen.Count, "3 of 3 ticked");
  EXPECT_EQ(seen.CutOff, std::vector<std::string>());

  // The trees, the counts and the Changes view follow; Save is on.
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 3 of 4 targets");
  EXPECT_EQ(GetNodeStateIndex(*window.tvRight, FindNode(*window.tvRight, "ZDF neo, HD")),
            kStatePaired);
  const wxTreeItemId zdf = window.FSourceChannelNodes[window.Session()->SourceById(102)];
  const std::vector<wxTreeItemId> zdfTargets = Children(*window.tvLeft, zdf);
  ASSERT_EQ(zdfTargets.size(), 2u);
  EXPECT_EQ(window.tvLeft->GetItemText(zdfTargets[0]), "Kabel\\ZDF\\ZDF HD");
  EXPECT_EQ(window.tvLeft->GetItemText(zdfTargets[1]), "Kabel\\ZDF\\ZDF neo, HD");
  window.BuildCurrent();
  EXPECT_EQ(
      window.Current,
      (std::vector<std::string>{
          "1,111  //Astra\\ARD\\Das Erste -> \"Kabel\\ARD\\Das Erste HD\"",
          "102,12,113  //Astra\\ZDF\\ZDF -> \"Kabel\\ZDF\\ZDF HD\",\"Kabel\\ZDF\\ZDF neo, HD\""}));
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(window.actSavePairings.Enabled);
  EXPECT_FALSE(window.btnRelink->IsEnabled());
  EXPECT_EQ(window.Session()->UndoDescription(), "Re-link: 3 pairings");

  // Undo takes the three back at once.
  window.actUndo.Execute();
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 0 of 4 targets");
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(window.btnRelink->IsEnabled());
}

TEST_F(Step2Relink, InGermanTheReviewCutsOffNoText) {
  TInGerman german;
  const TSeenReview seen = ReviewAndEscape();
  EXPECT_EQ(seen.Headers.utf8_string(),
            "Neu verknüpfen|Gefunden über|Zuordnung|Umgezogen (alt \u2192 neu)");
  ASSERT_EQ(seen.Rows.size(), 3u);
  EXPECT_EQ(seen.Rows[2],
            "[x] | gleicher Namenspfad | Astra\\ZDF\\ZDF  \u2192  Kabel\\ZDF\\ZDF neo, HD | "
            "Quelle 2 \u2192 102, Ziel 13 \u2192 113");
  EXPECT_EQ(seen.CutOff, std::vector<std::string>());
}

TEST_F(Step2Relink, EscapeInTheReviewChangesNothing) {
  const TSeenReview seen = ReviewAndEscape();
  EXPECT_EQ(seen.Rows.size(), 3u);
  EXPECT_EQ(Window->Session()->PairedCount(), 0u);
  EXPECT_FALSE(Window->Session()->CanUndo());
}

// A moved source and target, and a second target of that target's name elsewhere.
class Step2RelinkOneName : public Step2Relink {
 protected:
  void AddChannels() override {
    Add(101, "Sat", "News", "ZDF", sotSource);    // was 1
    Add(111, "Cable", "A", "ZDF HD", sotTarget);  // was 11
    Add(12, "IP", "B", "ZDF HD", sotTarget);
  }
  std::string ListText() const override {
    return "1,11  //Sat\\News\\ZDF -> \"Cable\\A\\ZDF HD\"\r\n";
  }
};

TEST_F(Step2RelinkOneName, ReLinkIsOffOnceEverythingItProposedIsDone) {
  TfrmPairing& window = OpenPastTheNotice();
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  ASSERT_TRUE(window.btnRelink->IsEnabled());
  TSeenReview seen;
  {
    TRealDialogs real;
    PlayReview(seen, {{WXK_RETURN, wxMOD_NONE}});
    window.actRelink.Execute();
  }
  ASSERT_EQ(seen.Rows.size(), 1u);
  EXPECT_EQ(seen.Rows[0].substr(0, 20), "[x] | same name path");
  const TPairingSession& session = *window.Session();
  EXPECT_EQ(session.SourceOf(session.TargetById(111)), session.SourceById(101));
  EXPECT_FALSE(session.IsPaired(session.TargetById(12)));

  // The other "ZDF HD" was never paired with ZDF: Re-link does not offer it.
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(window.btnRelink->IsEnabled());
  EXPECT_FALSE(window.actRelink.Execute());
  window.actUndo.Execute();
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(window.btnRelink->IsEnabled());
}

}  // namespace
}  // namespace zentrano
