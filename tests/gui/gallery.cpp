// Draws every window and dialog of the window kit, one PNG each, for a person to look
// at. Runs on an X display of its own (scripts/screenshots starts one): each picture is
// the screen with only that window on it, cut to the window. The Windows build (run under
// Wine by scripts/screenshots --wine) writes each screen whole as a BMP (wxWidgets for
// Windows is built without PNG); the script cuts and converts it.
//
//   zentrano_gallery OUTPUT_FOLDER [SUFFIX]

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#ifdef __WXMSW__
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/msw/wrapwin.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form_ini.h"
#include "app/review_model.h"
#include "dialogs/ask_to_launch_dvbviewer.h"
#include "dialogs/bevel_panel.h"
#include "dialogs/guide_progress.h"
#include "dialogs/message.h"
#include "dialogs/ok_cancel.h"
#include "dialogs/quick_box.h"
#include "dialogs/review_window.h"
#include "dialogs/text_viewer.h"
#include "dialogs/translations.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_server.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/fake_guide.h"
#include "model/load_channels.h"
#include "model/relink.h"
#include "pairing/auto_pair.h"
#include "pairing/auto_pair_review.h"
#include "pairing/channel_list_names.h"
#include "pairing/guide_marks.h"
#include "pairing/matching_rules.h"
#include "pairing/moved_channels_review.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_session.h"
#include "pairing/relink_pairings.h"
#include "platform/translate.h"
#include "step1/import_progress.h"
#include "step1/main_window.h"
#include "step1/search.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/matching_rules_window.h"
#include "step2/pairing_window.h"
#include "step2/suggested_sources.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"
#include "trees/channel_trees.h"

namespace zentrano {
namespace {

std::string g_folder;
// The identifier of the gallery's channel with SID 0 (TID 1019, NID 1, satellite).
constexpr std::int64_t kGalleryIdBase =
    (std::int64_t{1019} << 16) + (std::int64_t{1} << 32) + (std::int64_t{2} << 48);
std::string g_suffix;
int g_failures = 0;

void Pump(int ms) {
  const wxLongLong end = wxGetLocalTimeMillis() + ms;
  while (wxGetLocalTimeMillis() < end) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    wxMilliSleep(5);
  }
}

#ifdef __WXMSW__
// The whole screen, in device pixels.
bool SaveScreen(const std::string& path) {
  wxScreenDC screen;
  const wxSize size = screen.GetSize();
  wxBitmap shot(size, 24);
  {
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  return shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_BMP);
}
#endif

// The screen, cut to what is on it (the root window is black).
void Shoot(const std::string& name) {
#ifdef __WXMSW__
  const std::string path = g_folder + "/" + name + g_suffix + ".bmp";
  if (SaveScreen(path)) {
#else
  const std::string path = g_folder + "/" + name + g_suffix + ".png";
  const std::string command =
      "import -window root png:- | convert png:- -trim +repage '" + path + "'";
  if (std::system(command.c_str()) == 0) {
#endif
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "zentrano_gallery: could not take %s\n", path.c_str());
    ++g_failures;
  }
}

void ShootWindow(wxTopLevelWindow& window, const std::string& name) {
  window.Show();
  window.Raise();
  Pump(500);
  Shoot(name);
  window.Hide();
  Pump(100);
}

// Remembers the modal dialog being shown, to close it from outside.
class TModalWatch : public wxModalDialogHook {
 public:
  wxDialog* Shown = nullptr;

 protected:
  int Enter(wxDialog* dialog) override {
    Shown = dialog;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { Shown = nullptr; }
};

TModalWatch* g_modal = nullptr;

// Closes the platform's own message box: it runs a loop of its own that takes no keys
// from the test display.
void CloseNativeBox(wxDialog& box) {
#ifdef __WXMSW__
  // The system's message box of this thread: its Cancel, or else its No or OK.
  (void)box;
  HWND shown = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t kind[16] = {};
        GetClassNameW(window, kind, 16);
        if (std::wstring_view(kind) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&shown));
  if (!shown) return;
  for (const int answer : {IDCANCEL, IDNO, IDOK})
    if (GetDlgItem(shown, answer)) {
      PostMessageW(shown, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
      return;
    }
#else
  using ResponseFn = void (*)(void* dialog, int response);
  static const auto respond =
      reinterpret_cast<ResponseFn>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  constexpr int kResponseDeleteEvent = -4;  // GTK_RESPONSE_DELETE_EVENT
  if (respond) respond(box.GetHandle(), kResponseDeleteEvent);
#endif
}

// For windows that only exist inside a modal loop (the platform's message boxes, open
// menus): shoot once they are drawn, then close them.
void ShootDuringModal(const std::string& name, const std::function<void()>& show) {
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    Shoot(name);
    if (g_modal->Shown && dynamic_cast<wxMessageDialog*>(g_modal->Shown))
      CloseNativeBox(*g_modal->Shown);
    else if (g_modal->Shown)
      g_modal->Shown->EndModal(wxID_CANCEL);  // a dialog of ours
    else
      wxUIActionSimulator().Char(WXK_ESCAPE);  // a menu has the keyboard
  });
  timer.StartOnce(700);
  show();
  Pump(200);
}

std::unique_ptr<TDVBVChannel> Channel(std::int64_t id, const char* root, const char* category,
                                      const char* name, bool radio, bool encrypted, bool favorite,
                                      TSourceOrTarget role) {
  auto ch = std::make_unique<TDVBVChannel>();
  ch->rEPGChannelID.ID = id;
  ch->Root = root;
  ch->Category = category;
  ch->Name = name;
  ch->IsRadio = radio;
  ch->IsEncrypted = encrypted;
  ch->SetFavorite(favorite);
  ch->SourceOrTarget = role;
  return ch;
}

void FillChannels(TChannelManager& m) {
  int id = 1000;
  const auto add = [&](const char* root, const char* category, const char* name, bool radio,
                       bool encrypted, bool favorite, TSourceOrTarget role) {
    m.Add(Channel(++id, root, category, name, radio, encrypted, favorite, role));
  };
  add("Astra 19.2E", "ARD", "Das Erste HD", false, false, false, sotSource);
  add("Astra 19.2E", "ARD", "WDR HD K\xC3\xB6ln", false, false, false, sotTarget);
  add("Astra 19.2E", "ARD", "NDR 2", true, false, false, sotNot);
  add("Astra 19.2E", "ARD", "Bayern 3", true, false, true, sotSource);
  add("Astra 19.2E", "ZDFvision", "ZDF HD", false, false, true, sotSource);
  add("Astra 19.2E", "ZDFvision", "ZDFinfo HD", false, false, false, sotTarget);
  add("Astra 19.2E", "Sky Deutschland", "Sky Cinema Premieren", false, true, false, sotNot);
  add("Astra 19.2E", "Sky Deutschland", "Sky Sport Bundesliga 1", false, true, true, sotSource);
  add("Astra 19.2E", "Sky Deutschland", "Klassik Radio", true, true, false, sotNot);
  add("Astra 19.2E", "Sky Deutschland", "Sky Radio Lounge", true, true, true, sotTarget);
  add("Hotbird 13.0E", "RAI", "Rai 1 HD", false, false, false, sotNot);
  add("DVB-T2 HD", "freenet TV", "RTL HD", false, true, false, sotNot);
  m.SortChannels();
}

wxTreeItemId FindNode(const wxTreeCtrlBase& tree, const wxTreeItemId& parent,
                      const wxString& text) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId n = tree.GetFirstChild(parent, cookie); n.IsOk();
       n = tree.GetNextChild(parent, cookie)) {
    if (tree.GetItemText(n) == text) return n;
    if (const wxTreeItemId found = FindNode(tree, n, text); found.IsOk()) return found;
  }
  return wxTreeItemId();
}

// The right tree as a legend of every picture.
void FillLegend(wxTreeCtrlBase& tree) {
  static const char* const kNodes[] = {"0 empty",
                                       "1 TV",
                                       "2 radio",
                                       "3 TV, encrypted",
                                       "4 radio, encrypted",
                                       "5 TV, favourite",
                                       "6 radio, favourite",
                                       "7 TV, encrypted, favourite",
                                       "8 radio, encrypted, favourite",
                                       "9 folder",
                                       "10 folder: root",
                                       "11 tray: category",
                                       "12 satellite dish",
                                       "13 selected channel",
                                       "14 selected favourite channel"};
  static const char* const kStates[] = {"1 no role / target not paired", "2 source", "3 target",
                                        "4 paired target"};
  const wxTreeItemId root = GetTreeRoot(tree);
  const wxTreeItemId nodes = tree.AppendItem(root, "Node pictures", kImageFolder, kImageFolder);
  for (int i = 0; i < kChannelImageCount; ++i)
    tree.AppendItem(nodes, wxString::FromUTF8(kNodes[i]), i, i);
  const wxTreeItemId states = tree.AppendItem(root, "State pictures", kImageFolder, kImageFolder);
  for (int i = 0; i < 4; ++i) {
    const wxTreeItemId n =
        tree.AppendItem(states, wxString::FromUTF8(kStates[i]), kImageTV, kImageSelectedChannel);
    SetNodeStateIndex(tree, n, i + 1);
  }
  FullExpandTree(tree);
}

// The "Moved Channels" review of both steps, over a real channel list after a rescan that
// gave every channel another transport stream: Step 1's orphan entries, Step 2's lines.
void ShootMovedChannels() {
  // The list's names written twice as UTF-8 are left out.
  std::vector<std::string> names;
  for (std::string& name : testing::ReadChannelListNames("astra19e-a.conf"))
    if (name.find("\xC3\x83") == std::string::npos) names.push_back(std::move(name));
  std::vector<std::unique_ptr<TDVBVChannel>> owned;
  const auto make = [&owned](std::int64_t id, const char* root, const char* category,
                             const std::string& name) {
    auto channel = std::make_unique<TDVBVChannel>();
    channel->rEPGChannelID.ID = id;
    channel->Root = root;
    channel->Category = category;
    channel->Name = name;
    owned.push_back(std::move(channel));
    return owned.back().get();
  };
  const char* categories[] = {"Public HDTV", "Private HDTV", "Regional"};
  TChannelManager channels;
  for (std::size_t i = 0; i < 40 && i < names.size(); ++i) {
    auto channel =
        std::make_unique<TDVBVChannel>(*make(kGalleryIdBase + 5000 + static_cast<std::int64_t>(i),
                                             "Astra 19.2E", categories[i % 3], names[i]));
    channels.Add(std::move(channel));
  }
  // A second channel of the same path, and one that moved to another category.
  channels.Add(std::make_unique<TDVBVChannel>(
      *make(kGalleryIdBase + 6001, "Astra 19.2E", categories[1], names[1])));
  channels.SortChannels();
  std::vector<TOrphanEntry> orphans;
  for (std::size_t i = 0; i < 12 && i < names.size(); ++i)
    orphans.push_back({i % 4 == 3 ? sotTarget : sotSource,
                       std::to_string(kGalleryIdBase + 100 + static_cast<std::int64_t>(i)),
                       std::string("Astra 19.2E\\") + (i == 5 ? "Old Bouquet" : categories[i % 3]) +
                           "\\" + names[i]});
  {
    const TOrphanRelinker relinker(channels);
    const std::vector<TOrphanRelink> relinks = relinker.Propose(orphans);
    TReviewModel review = OrphanRelinkReview(orphans, relinks);
    TfrmReview window(review);
    window.SetPosition(wxPoint(0, 0));
    ShootWindow(window, "moved_channels_step1");
  }

  // Step 2: sources and targets now, and a list written before the rescan.
  std::vector<const TDVBVChannel*> sources, targets;
  for (std::size_t i = 0; i < 30 && i + 30 < names.size(); ++i) {
    sources.push_back(make(kGalleryIdBase + 7000 + static_cast<std::int64_t>(i), "Astra 19.2E",
                           "Public HDTV", names[i]));
    targets.push_back(make(kGalleryIdBase + 8000 + static_cast<std::int64_t>(i), "Cable",
                           "Vodafone", names[i + 30]));
  }
  std::vector<std::string> lines;
  for (std::size_t i = 0; i + 1 < sources.size(); i += 3) {
    TDVBVChannel oldSource = *sources[i], oldFirst = *targets[i], oldSecond = *targets[i + 1];
    if (i % 2 == 0) oldSource.rEPGChannelID.ID += 100000;
    oldSecond.rEPGChannelID.ID += 100000;
    // One target also moved to another category: it is found by its name alone.
    if (i == 3) oldSecond.Category = "Kabel Deutschland";
    const TDVBVChannel* named[] = {&oldFirst, &oldSecond};
    lines.push_back(WrittenLine(oldSource, named));
  }
  // A second target with the path of one that moved: that one is ambiguous.
  targets.push_back(make(kGalleryIdBase + 8100, "Cable", "Vodafone", names[7 + 30]));
  const auto exists = [](const std::vector<const TDVBVChannel*>& channels) {
    return [&channels](std::int64_t id) {
      return std::any_of(channels.begin(), channels.end(),
                         [id](const TDVBVChannel* c) { return c->rEPGChannelID.ID == id; });
    };
  };
  const TPairingListLoad load = LoadPairingLines(lines, exists(sources), exists(targets));
  TPairingSession session(sources, targets);
  session.ApplyLoad(load);
  const std::vector<TMovedLine> moved =
      CollectMovedLines(load.Original, exists(sources), exists(targets));
  const std::vector<TPairingRelink> relinks = ProposePairingRelinks(moved, session);
  TReviewModel review = PairingRelinkReview(moved, relinks, session);
  TfrmReview window(review);
  window.SetPosition(wxPoint(0, 0));
  window.lvProposals->SetItemState(0, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                                   wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
  ShootWindow(window, "moved_channels_step2");
}

// The pairing window over the Step 1 window's marks, with a pairing list that has a
// faulty line (so the notice comes up), and the two dialogs of Step 2.
void ShootStep2(TfrmMain& step1, const std::filesystem::path& folder) {
  AllChannels->ForEachChannel([](TDVBVChannel& ch) {
    if (ch.Name.find("HD") != std::string::npos || ch.Name == "Bayern 3")
      ch.SourceOrTarget = ch.Name.find(" HD") != std::string::npos &&
                                  ch.Name.find("Das Erste") == std::string::npos &&
                                  ch.Name.find("ZDF HD") == std::string::npos
                              ? sotTarget
                              : sotSource;
  });
  ChannelsChanged();  // roles set past the marks
  step1.Hide();
  DVBViewerDataFolder = (folder / "data").string() + "/";
  std::filesystem::create_directories(folder / "data");
  std::ofstream(folder / "data" / "VORUzozingList.txt", std::ios::binary)
      << std::to_string(kGalleryIdBase + 1) << "," << std::to_string(kGalleryIdBase + 2)
      << "  //Das Erste HD -> WDR HD K\xC3\xB6ln\r\n12345,67890\r\n";
  // The user's matching rules: a comment, a name in quotes and a line that is no rule.
  const std::string rules = (folder / "Zentrano.matching").string();
  std::ofstream(rules, std::ios::binary)
      << "; Zentrano matching rules\r\n[Aliases]\r\nDas Erste = ARD\r\n"
         "ORF eins = ORF1 = ORF 1\r\n\"Sport = Mehr\" = Sport Mehr\r\nthis line is no rule\r\n"
         "[Never]\r\nAstra 19.2E\\ZDFvision\\ZDF -> Astra 19.2E\\ZDFvision\\ZDFinfo HD\r\n"
         "Astra 19.2E\\Sky Deutschland\\Sky Sport News HD -> "
         "Astra 19.2E\\Sky Deutschland\\Sky Sport Bundesliga 1\r\n";
  SetMatchingRulesPath(rules);
  // A programme guide: every channel shows something but Das Erste HD, which has nothing;
  // the two ZDF channels show the same programme.
  testing::TFakeGuide* guide = nullptr;
  ProgrammeGuide = testing::MakeFakeGuide(guide);
  {
    static const char* titles[] = {"Tagesschau", "Tatort",   "Sportschau", "Brisant",
                                   "Rote Rosen", "Explosiv", "Galileo",    "Wetter"};
    std::size_t next = 0;
    AllChannels->ForEachChannel([&](TDVBVChannel& ch) {
      const std::string title = ch.Name.find("ZDF") != std::string::npos
                                    ? "heute journal"
                                    : titles[next++ % std::size(titles)];
      if (ch.Name != "Das Erste HD")
        guide->Table[ch.rEPGChannelID.ID] = {testing::OnAirEvent(title),
                                             testing::LaterEvent(titles[next % 8])};
    });
  }
  auto* pairing = new TfrmPairing;
  pairing->SetPosition(wxPoint(0, 0));
  pairing->FormShow();
  pairing->PairNodes(FindNode(*pairing->tvLeft, pairing->tvLeft->GetRootItem(), "ZDF HD"),
                     FindNode(*pairing->tvRight, pairing->tvRight->GetRootItem(), "ZDFinfo HD"));
  FullExpandTree(*pairing->tvLeft);
  pairing->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  // The notice, over the window once it is painted.
  ShootDuringModal("pairing_notice", [&] {
    pairing->Show();
    Pump(900);
  });
  // A source and a target selected, with their guide lines; Check Guide's report, and its
  // count in the counts line.
  pairing->tvLeft->SelectItem(FindNode(*pairing->tvLeft, pairing->tvLeft->GetRootItem(), "ZDF HD"));
  pairing->tvRight->SelectItem(
      FindNode(*pairing->tvRight, pairing->tvRight->GetRootItem(), "ZDFinfo HD"));
  pairing->AskGuideForSelections();
  ShootDuringModal("pairing_check_guide", [&] { pairing->actCheckGuideExecute(); });
  ShootWindow(*pairing, "pairing");
  // The suggested sources of the target that has the most.
  wxTreeItemId best;
  int most = 0;
  for (const wxTreeItemId& node : pairing->FTargetChannelNodes) {
    if (!node.IsOk()) continue;
    pairing->tvRight->SelectItem(node);
    if (pairing->pnlSuggested->lvSuggested->GetItemCount() > most) {
      most = pairing->pnlSuggested->lvSuggested->GetItemCount();
      best = node;
    }
  }
  if (best.IsOk()) {
    pairing->tvRight->SelectItem(best);
    pairing->pnlSuggested->lvSuggested->SetItemState(0, wxLIST_STATE_SELECTED,
                                                     wxLIST_STATE_SELECTED);
    pairing->AskGuideForSelections();
  } else {
    std::fprintf(stderr, "zentrano_gallery: no target with suggested sources\n");
    ++g_failures;
  }
  ShootWindow(*pairing, "pairing_suggestions");
  // The target tree filtered, the source tree's menu naming the step to undo.
  pairing->edtFilterRight->ChangeValue("sky");
  pairing->ApplyFilter(false);
  pairing->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  ShootWindow(*pairing, "pairing_filter");
  pairing->edtFilterRight->ChangeValue("");
  pairing->ApplyFilter(false);
  pairing->chbUnpairedOnly->SetValue(true);
  pairing->chbUnpairedOnlyClick();
  ShootWindow(*pairing, "pairing_unpaired_only");
  pairing->chbUnpairedOnly->SetValue(false);
  pairing->chbUnpairedOnlyClick();
  pairing->Show();
  Pump(300);
  {
    const wxTreeItemId source =
        FindNode(*pairing->tvLeft, pairing->tvLeft->GetRootItem(), "ZDF HD");
    pairing->tvLeft->SelectItem(source);
    pairing->tvLeftContextPopup(wxDefaultPosition);
    ShootDuringModal("pairing_menu", [&] {
      wxRect r;
      pairing->tvLeft->GetBoundingRect(source, r, true);
      pairing->tvLeft->PopupMenu(&pairing->pmLeft, r.GetBottomLeft() + wxPoint(20, 0));
    });
  }
  {
    // The target tree's menu with a source and a target selected: Add as alias.
    const wxTreeItemId source =
        FindNode(*pairing->tvLeft, pairing->tvLeft->GetRootItem(), "ZDF HD");
    const wxTreeItemId target =
        FindNode(*pairing->tvRight, pairing->tvRight->GetRootItem(), "ZDFinfo HD");
    pairing->tvLeft->SelectItem(source);
    pairing->tvRight->SelectItem(target);
    pairing->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    pairing->tvRightContextPopup(wxDefaultPosition);
    ShootDuringModal("pairing_target_menu", [&] {
      wxRect r;
      pairing->tvRight->GetBoundingRect(target, r, true);
      pairing->tvRight->PopupMenu(&pairing->pmRight, r.GetBottomLeft() + wxPoint(20, 0));
    });
  }
  ShootDuringModal("pairing_changes", [&] { pairing->btnInspectChangesClick(); });
  pairing->Hide();
  Pump(100);
  {
    TfrmAutoPair criteria;
    criteria.SetPosition(wxPoint(0, 0));
    ShootWindow(criteria, "auto_pair_criteria");
  }
  {
    TfrmMatchingRules window(MatchingRulesFile());
    window.SetPosition(wxPoint(0, 0));
    window.lbNever->SetSelection(1);
    ShootWindow(window, "matching_rules");
    // Editing the selected alias group: the line to change, under its prompt.
    ShootDuringModal("matching_rules_alias", [&] { window.EditRule(true); });
  }
  {
    // The review of a run over two real channel lists, sorted by type, a few rows selected.
    const std::vector<std::string> sources = testing::ReadChannelListNames("astra19e-b.conf");
    const std::vector<std::string> targets = testing::ReadChannelListNames("astra19e-a.conf");
    std::vector<std::string> sourcePaths, targetPaths;
    for (const std::string& n : sources) sourcePaths.push_back("Astra 19.2E\\Sources\\" + n);
    for (const std::string& n : targets) targetPaths.push_back("Cable\\Targets\\" + n);
    TAutoPairSettings settings;
    settings.IgnoreQualityTags = true;
    // The On air column as the guide would fill it: mostly the same programme.
    const std::vector<TAutoPairing> proposals = ProposeAutoPairings(sources, targets, {}, settings);
    std::vector<std::string> onAir;
    for (std::size_t i = 0; i < proposals.size(); ++i)
      onAir.push_back(OnAirColumnText(i % 7 == 3    ? TSameOnAir::Different
                                      : i % 11 == 5 ? TSameOnAir::NoSourceData
                                                    : TSameOnAir::Same));
    TAutoPairReview review(proposals, sourcePaths, targetPaths, settings, onAir);
    TfrmAutoPairReview window(review);
    window.SetPosition(wxPoint(0, 0));
    window.SortByColumn(TReviewColumn::Type);
    window.SortByColumn(TReviewColumn::Type);  // the asked types on top
    window.lvProposals->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    window.lvProposals->EnsureVisible(0);
    for (long row = 1; row < 4; ++row)
      window.lvProposals->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    window.ToggleSelectedTicks();
    ShootWindow(window, "auto_pair_review");
  }
  ShootMovedChannels();
  for (const bool autoPair : {false, true}) {
    TfrmAskPair ask;
    ask.SetPosition(wxPoint(0, 0));
    if (autoPair) {
      ask.SetTitle(ask.GetTitle() + "    (Match type: First 3 Characters)");
      ask.SetChannels("Astra 19.2E\\Sky Deutschland\\Sky Sport News HD",
                      "Astra 19.2E\\Sky Deutschland\\Sky Sport Bundesliga 1");
      ask.SetDefaultAnswer(ask.btnNo);
      ask.ShowNever();
    } else {
      ask.SetTitle("UNPAIR?");
      ask.btnStop->Hide();
      ask.SetChannels("Astra 19.2E\\Public HDTV\\ZDF HD", "Astra 19.2E\\Public HDTV\\ZDFinfo HD");
      ask.SetDefaultAnswer(ask.btnYes);
    }
    // Both programmes on air under the names.
    TOnAirAndNext source, target;
    source.OnAir = testing::OnAirEvent(autoPair ? "Sky Sport News" : "heute journal");
    source.Next = testing::LaterEvent("Tagesthemen");
    target.OnAir = testing::OnAirEvent(autoPair ? "Bundesliga live" : "heute journal");
    ask.SetGuide(wxString::FromUTF8(GuideLineText(source)),
                 wxString::FromUTF8(GuideLineText(target) + " · " +
                                    SameOnAirText(CompareOnAir(source, target))));
    ShootWindow(ask, autoPair ? "ask_pair_auto" : "ask_pair_manual");
  }
  pairing->Hide();
  pairing->FormHide();
  pairing->Destroy();
  ProgrammeGuide.reset();
  Pump(100);
  {
    // Opened without a list: the Hotbird branches never opened, then the target tree
    // filtered to a channel in one.
    std::filesystem::remove(folder / "data" / "VORUzozingList.txt");
    auto* fresh = new TfrmPairing;
    fresh->SetPosition(wxPoint(0, 0));
    fresh->FormShow();
    fresh->edtFilterRight->ChangeValue("rai");
    fresh->ApplyFilter(false);
    fresh->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ShootWindow(*fresh, "pairing_filter_closed_branch");
    fresh->Hide();
    fresh->FormHide();
    fresh->Destroy();
    Pump(100);
  }
}

// The Step 1 window over a channel list served from memory, with two orphans, and its
// search dialog with a search under way.
void ShootStep1() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("zentrano-gallery-" + std::to_string(wxGetProcessId()));
  std::filesystem::create_directories(folder);
  const std::string channelsFile = (folder / "Zentrano.channels").string();
  const auto id = [](std::int64_t sid) { return std::to_string(kGalleryIdBase + sid); };
  std::ofstream(channelsFile, std::ios::binary)
      << "[Sources]\r\n"
      << id(1) << "=Astra 19.2E\\Public HDTV\\Das Erste HD\r\n"
      << id(4) << "=Astra 19.2E\\Public HDTV\\ZDF HD\r\n"
      << "281479271743489=Astra 19.2E\\Public SDTV\\Das Erste\r\n[Targets]\r\n"
      << id(2) << "=Astra 19.2E\\Public HDTV\\WDR HD K\xC3\xB6ln\r\n"
      << "281479271743490=Astra 19.2E\\Public SDTV\\EinsPlus\r\n";
  StartChannelModel(channelsFile);
  auto fake = std::make_unique<testing::FakeDVBViewer>();
  struct Spec {
    const char* category;
    const char* name;
    std::int64_t flags;
  };
  const Spec specs[] = {{"Public HDTV", "Das Erste HD", 8},
                        {"Public HDTV", "WDR HD K\xC3\xB6ln", 8},
                        {"Public HDTV", "NDR HD", 8},
                        {"Public HDTV", "ZDF HD", 8},
                        {"Public HDTV", "ZDFinfo HD", 8},
                        {"Public HDTV", "3sat HD", 8},
                        {"Public Radio", "Bayern 3", 16},
                        {"Public Radio", "NDR 2", 16},
                        {"Sky Deutschland", "Sky Cinema Premieren HD", 9},
                        {"Sky Deutschland", "Sky Sport News HD", 9},
                        {"Sky Deutschland", "Klassik Radio", 17},
                        {"Public SDTV", "ZDF", 8},
                        {"Public SDTV", "3sat", 8}};
  std::int64_t sid = 0;
  for (const Spec& spec : specs)
    fake->Rows.push_back(testing::Row({.Root = std::string("Astra 19.2E"),
                                       .Name = std::string(spec.name),
                                       .Category = std::string(spec.category),
                                       .Flags = spec.flags,
                                       .TID = std::int64_t{1019},
                                       .NID = std::int64_t{1},
                                       .SID = ++sid}));
  fake->Rows.push_back(testing::Row({.Root = std::string("Hotbird 13.0E"),
                                     .Name = std::string("Rai 1 HD"),
                                     .Category = std::string("RAI"),
                                     .TID = std::int64_t{5400},
                                     .NID = std::int64_t{318},
                                     .SID = std::int64_t{3401}}));
  StartDVBViewerServer(std::move(fake));
  // A guide with something on air on the HD channels of ARD and ZDF and on Sky Sport News.
  {
    auto guide = std::make_unique<testing::TFakeGuide>();
    const TGuideTime now = std::time(nullptr) / 300 * 300;
    const std::pair<std::int64_t, std::vector<const char*>> days[] = {
        {1, {"Tagesschau", "Tatort: Das Opfer", "Tagesthemen"}},
        {3, {"Markt", "Tatort: Borowski und der gute Mensch", "Sportclub"}},
        {4, {"heute journal", "Der Bergdoktor", "Markus Lanz"}},
        {6, {"Kulturzeit", "Die Bergretter", "10 vor 10"}},
        {10, {"Sky Sport News", "Bundesliga: Alle Spiele, alle Tore", "Sky Sport News"}}};
    for (const auto& [sid, titles] : days) {
      TGuideEvents& events = guide->Table[kGalleryIdBase + sid];
      TGuideTime start = now - 20 * 60;
      for (std::size_t i = 0; i < titles.size(); ++i, start += 95 * 60)
        events.push_back(testing::GuideEvent(start, start + 95 * 60, titles[i]));
    }
    ProgrammeGuide = std::make_unique<TProgrammeGuide>(std::move(guide));
  }

  auto* step1 = new TfrmMain(ZENTRANO_RESOURCES_DIR "/");
  step1->SetPosition(wxPoint(0, 0));
  step1->Show();
  Pump(300);
  step1->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  step1->tvLeft->SelectItem(FindNode(*step1->tvLeft, step1->tvLeft->GetRootItem(), "ZDF HD"));
  {
    // As over a long list read from DVBViewer on Windows.
    TfrmImportProgress progress(step1, std::chrono::milliseconds(0));
    progress.ReadingChannelList();
    Pump(500);
    Shoot("import_progress");
  }
  Pump(100);
  step1->AskGuideLine();
  ShootWindow(*step1, "step1");
  {
    // Mark by Guide over the root: its progress window, then the review.
    TfrmGuideProgress progress(step1);
    progress.ShowProgress(1200, 5000);
    progress.CentreOnScreen();
    ShootWindow(progress, "guide_progress");
    const wxTreeItemId root = FindNode(*step1->tvLeft, step1->tvLeft->GetRootItem(), "Astra 19.2E");
    const auto branch = step1->ChannelNodes().ChannelsBelow(root);
    TGuideSweep sweep(*ProgrammeGuide, TStep1Screen::GuideChannelsToAsk(branch));
    sweep.Step(std::chrono::seconds(5));
    const std::vector<TGuideMarkProposal> proposals =
        ProposeMarksByGuide(std::vector<TDVBVChannel*>(branch.begin(), branch.end()),
                            *ProgrammeGuide, TMatchingRules());
    TReviewModel review(MarkByGuideSpec(), MarkByGuideItems(proposals));
    TfrmReview window(review);
    window.SetPosition(wxPoint(0, 0));
    ShootWindow(window, "mark_by_guide");
  }
  {
    // The channel tree's menu on a category, one step made: Undo names it, and the
    // category's marking commands are on.
    step1->ToggleState(FindNode(*step1->tvLeft, step1->tvLeft->GetRootItem(), "NDR HD"));
    const wxTreeItemId category =
        FindNode(*step1->tvLeft, step1->tvLeft->GetRootItem(), "Public HDTV");
    step1->tvLeft->SelectItem(category);
    step1->Show();
    Pump(300);
    step1->tvLeftContextPopup(wxDefaultPosition);
    ShootDuringModal("step1_menu", [&] {
      wxRect r;
      step1->tvLeft->GetBoundingRect(category, r, true);
      step1->tvLeft->PopupMenu(&step1->pmLeft, r.GetBottomLeft() + wxPoint(20, 0));
    });
    ShootDuringModal("step1_mark_all_question", [&] { step1->MarkAllBelow(sotTarget); });
    step1->Hide();
    step1->MarkChannelsBelow(category, sotTarget);
    step1->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ShootWindow(*step1, "step1_marked_category");
    // Back to the file's marks for the pictures that follow.
    step1->actUndoExecute();
    step1->actUndoExecute();
    step1->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  }
  {
    TfrmSearch search(*step1);
    search.edtChannelName->SetValue("hd");
    search.edtCategory->SetValue("public");
    search.btnNextClick();
    search.FormShow();
    search.SetPosition(wxPoint(0, 0));
    ShootWindow(search, "search");
  }
  {
    // A search into the Hotbird branch, never opened before: its nodes are made and shown.
    step1->tvLeft->SelectItem(FindNode(*step1->tvLeft, step1->tvLeft->GetRootItem(), "ZDF HD"));
    TfrmSearch search(*step1);
    search.edtChannelName->SetValue("rai 1");
    step1->Show();
    Pump(300);
    ShootWindow(*step1, "step1_search_closed_branch");
    step1->Hide();
  }
  ShootStep2(*step1, folder);
  step1->Destroy();
  Pump(100);
  ProgrammeGuide.reset();
  StopDVBViewerServer();
  StopChannelModel();
  std::filesystem::remove_all(folder);
}

void Gallery() {
  TModalWatch modal;
  modal.Register();
  g_modal = &modal;
  StartFormIni();
  TChannelManager channels;
  FillChannels(channels);

  auto* trees = new Tfrm2ChannelTrees("Two trees", "frmGallery");
  trees->SetPosition(wxPoint(0, 0));
  trees->pnlLeftTop->SetCaption("DVBViewer Channels");
  trees->pnlRightTop->SetCaption("Pictures");
  DisplayTreeView(channels, *trees->tvLeft);
  FullExpandTree(*trees->tvLeft);
  // A selected favourite shows its selected picture.
  trees->tvLeft->SelectItem(FindNode(*trees->tvLeft, trees->tvLeft->GetRootItem(), "ZDF HD"));
  FillLegend(*trees->tvRight);
  ShootWindow(*trees, "two_trees");

  // Its left tree's menu, opened over the selected node.
  trees->Show();
  Pump(300);
  ShootDuringModal("two_trees_menu", [&] {
    wxRect r;
    trees->tvLeft->GetBoundingRect(trees->tvLeft->GetSelection(), r, true);
    trees->tvLeft->PopupMenu(&trees->pmLeft, r.GetBottomLeft() + wxPoint(20, 0));
  });
  trees->Hide();
  trees->Destroy();
  Pump(100);

  ShootStep1();

  {
    TfrmMessageInfo info;
    info.SetHeading("Zentrano.channels and EPGParingList.txt are not compatible.");
    std::vector<std::string> body = {
        "The pairing list names channels that are not sources or targets here.", "",
        "Line 3: 562954320571850|562954320571851 ; Das Erste HD -> WDR HD K\xC3\xB6ln",
        "  target 562954320571851 is not a target channel", "Line 7: 123456789 ; unknown source"};
    for (int i = 1; i <= 30; ++i)
      body.push_back("Line " + std::to_string(7 + i) + ": " + std::string(i * 4, '=') + ">");
    info.SetBodyLines(body);
    ShootWindow(info, "message_info");
  }
  {
    TfrmTextViewer viewer(*SizesIni);
    viewer.SetTitle("Zentrano.channels");
    viewer.SetLines({"[Sources]", "562954320571850=Astra 19.2E\\ARD\\Das Erste HD",
                     "562954320571860=Astra 19.2E\\ZDFvision\\ZDF HD", "", "[Targets]",
                     "562954320571851=Astra 19.2E\\ARD\\WDR HD K\xC3\xB6ln", ""});
    ShootWindow(viewer, "text_viewer");
  }
  {
    TfrmOK_Cancel dialog;
    ShootWindow(dialog, "ok_cancel");
  }
  {
    TfrmAskToLaunchDVBViewer prompt([] { return false; });
    ShootWindow(prompt, "launch_prompt");
  }
  ShootDuringModal("quick_info", [] {
    QuickInfo(WithCrLf(FillIn(Tr("Auto Pair Session Finished.\nPairings Done: %s"), {"12"})));
  });
  ShootDuringModal("quick_error", [] { QuickError(Tr("Not a legal number")); });
  ShootDuringModal("quick_exit_anyway",
                   [] { QuickExitAnyway(Tr("Source and Target settings not saved"), ""); });
  StopFormIni();
}

class TGalleryApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 2) {
      std::fprintf(stderr, "usage: zentrano_gallery OUTPUT_FOLDER [SUFFIX]\n");
      return false;
    }
    g_folder = argv[1].utf8_string();
    if (argc > 2) g_suffix = argv[2].utf8_string();
    // The language as the program chooses it: LANGUAGE=de photographs the German windows.
    StartTranslations(ProgramLanguage("", ZENTRANO_CATALOG_DIR), ZENTRANO_CATALOG_DIR);
    CallAfter([this] {
      Gallery();
      ExitMainLoop();
    });
    return true;
  }
  int OnExit() override {
    StopTranslations();
    return g_failures ? 1 : 0;
  }
};

}  // namespace
}  // namespace zentrano

wxIMPLEMENT_APP(zentrano::TGalleryApp);
