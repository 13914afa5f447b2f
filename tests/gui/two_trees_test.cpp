/*
 * Tests a window with two channel trees, from the filling of a tree to keys, menus, layout and
 * modal display. Eight fixed channels go through a manager into DisplayTreeView, and the checks
 * read texts, pictures, states and channel pointers back from the nodes. All tests but the last
 * share a fixture with a filled manager and a fresh window, whose popup menus are recorded because
 * a real one would wait for the user. Tests that send keys must show the window and wait for the
 * focus first, then let events run before they look at the result.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/menuitem.h>
#include <wx/panel.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_document.h"
#include "dialogs/action_list.h"
#include "dialogs/bevel_panel.h"
#include "dialogs/size_grip_panel.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/model_fixtures.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"
#include "trees/channel_trees.h"
#include "trees/two_trees.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

// The flags are set on the finished channel, since MakeChannel is given only the id, names and
// role. The caller owns the result; Fill hands it on to the manager.
std::unique_ptr<TDVBVChannel> Flagged(std::int64_t id, std::string root, std::string category,
                                      std::string name, bool radio, bool encrypted, bool favorite,
                                      TSourceOrTarget role = sotNot) {
  auto ch = MakeChannel(id, std::move(root), std::move(category), std::move(name), role);
  ch->IsRadio = radio;
  ch->IsEncrypted = encrypted;
  ch->SetFavorite(favorite);
  return ch;
}

// Two roots; the first with two categories; channels with every combination of flags.
void Fill(TChannelManager& manager) {
  // Radio counts 1, encrypted 2 and favourite 4, and the ids run through all eight sums in order:
  // id 1 has 0, id 4 has 1 + 2 = 3, id 8 has 7. With pictures numbered from 1, a channel's picture
  // is therefore its id.
  manager.Add(Flagged(1, "Astra", "ARD", "Das Erste", false, false, false, sotSource));
  manager.Add(Flagged(2, "Astra", "ARD", "Radio 1", true, false, false, sotTarget));
  manager.Add(Flagged(3, "Astra", "Sky", "Sky Cinema", false, true, false));
  manager.Add(Flagged(4, "Astra", "Sky", "Sky Radio", true, true, false));
  manager.Add(Flagged(5, "Hotbird", "RAI", "Rai 1", false, false, true, sotSource));
  manager.Add(Flagged(6, "Hotbird", "RAI", "Radio Rai", true, false, true));
  // Root and category differ from the two above only in case, so this channel must join their
  // branch and not open a third root.
  manager.Add(Flagged(7, "HOTBIRD", "rai", "Rai HD", false, true, true, sotTarget));
  manager.Add(Flagged(8, "Astra", "ARD", "WDR 4 Radio", true, true, true));
  // Id 8 was added last but belongs to the first category; the sorting brings it in as the third
  // channel of ARD.
  manager.SortChannels();
}

// The two-tree window, with its menus watched instead of shown.
class TWatchedTrees : public Tfrm2ChannelTrees {
 public:
  TWatchedTrees() : Tfrm2ChannelTrees("Two trees", "frmTest") {}
  wxMenu* Popped = nullptr;
  wxTreeCtrlBase* PoppedIn = nullptr;

 protected:
  // Replaces only the last step: the window's own choice of menu and tree still runs, and its
  // outcome is kept for the checks.
  void PopupTreeMenu(wxTreeCtrlBase& tree, wxMenu& menu, const wxPoint&) override {
    PoppedIn = &tree;
    Popped = &menu;
    // What the menu would show: its items follow their actions.
    menu.UpdateUI(&tree);
  }
};

class TwoTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(FManager);
    FWindow = new TWatchedTrees;
  }
  void TearDown() override { FWindow->Destroy(); }

  TChannelManager FManager;
  // wxWidgets windows live on the heap and are ended with Destroy, so the fixture keeps a plain
  // pointer and never deletes it. The trees start empty; a test displays what it needs.
  TWatchedTrees* FWindow = nullptr;
};

TEST_F(TwoTrees, DisplayTreeViewShowsRootsCategoriesAndDecoratedChannels) {
  wxTreeCtrlBase& tree = *FWindow->tvLeft;
  DisplayTreeView(FManager, tree);

  const auto roots = Children(tree, tree.GetRootItem());
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(tree.GetItemText(roots[0]), "Astra");
  EXPECT_EQ(tree.GetItemText(roots[1]), "Hotbird");  // HOTBIRD joined the first spelling
  for (const wxTreeItemId& root : roots) {
    EXPECT_EQ(tree.GetItemImage(root), kImageRoot);
    EXPECT_EQ(tree.GetItemImage(root, wxTreeItemIcon_Selected), kImageRoot);
    EXPECT_EQ(tree.GetItemState(root), wxTREE_ITEMSTATE_NONE);
    EXPECT_EQ(GetNodeChannel(tree, root), nullptr);
    for (const wxTreeItemId& category : Children(tree, root)) {
      EXPECT_EQ(tree.GetItemImage(category), kImageCategory);
      EXPECT_EQ(tree.GetItemImage(category, wxTreeItemIcon_Selected), kImageCategory);
      EXPECT_EQ(tree.GetItemState(category), wxTREE_ITEMSTATE_NONE);
      EXPECT_EQ(GetNodeLevel(tree, category), 1);
    }
  }
  EXPECT_EQ(Children(tree, roots[0]).size(), 2u);
  EXPECT_EQ(tree.GetItemText(Children(tree, Children(tree, roots[0])[0])[2]), "WDR 4 Radio");

  // Every channel: its record, pictures from its flags, state from its role.
  int channels = 0;
  FManager.ForEachChannel([&](TDVBVChannel& ch) {
    SCOPED_TRACE(ch.Name);
    const wxTreeItemId node = FindNode(tree, wxString::FromUTF8(ch.Name));
    // Inside the lambda this assertion leaves only the callback, so a missing node skips one
    // channel and the count at the end comes out short.
    ASSERT_TRUE(node.IsOk());
    EXPECT_EQ(GetNodeLevel(tree, node), 2);
    EXPECT_EQ(GetNodeChannel(tree, node), &ch);
    const int flags = (ch.IsRadio ? 1 : 0) + (ch.IsEncrypted ? 2 : 0) + (ch.IsFavorite() ? 4 : 0);
    EXPECT_EQ(tree.GetItemImage(node), flags + 1);
    // A selected channel has one of two pictures whatever its other flags are: 14, the last of the
    // fifteen, for a favourite and 13 for the rest.
    EXPECT_EQ(tree.GetItemImage(node, wxTreeItemIcon_Selected), ch.IsFavorite() ? 14 : 13);
    // The state number is the role's enum value plus one. GetNodeStateIndex gives it also for
    // nodes in the closed root, where the tree itself has no state picture yet.
    EXPECT_EQ(GetNodeStateIndex(tree, node), static_cast<int>(ch.SourceOrTarget) + 1);
    ++channels;
  });
  EXPECT_EQ(channels, 8);

  // Nodes of the open root show their state pictures; those of the closed root get theirs
  // when their category opens, and setting one before that wins over the waiting one.
  const auto shown = [&tree](const wxTreeItemId& category) {
    std::vector<int> states;
    for (const wxTreeItemId& node : Children(tree, category))
      states.push_back(tree.GetItemState(node));
    return states;
  };
  const auto expected = [&tree](const wxTreeItemId& category) {
    std::vector<int> states;
    for (const wxTreeItemId& node : Children(tree, category))
      states.push_back(static_cast<int>(GetNodeChannel(tree, node)->SourceOrTarget) + 1);
    return states;
  };
  for (const wxTreeItemId& category : Children(tree, roots[0]))
    EXPECT_EQ(shown(category), expected(category));
  const wxTreeItemId closed = Children(tree, roots[1])[0];
  const auto closedNodes = Children(tree, closed);
  ASSERT_GE(closedNodes.size(), 2u);
  for (const int state : shown(closed)) EXPECT_EQ(state, wxTREE_ITEMSTATE_NONE);
  // The node lies under the closed Hotbird root, so this number only waits. Opening the branch
  // must apply it, not the role's number that was waiting before.
  SetNodeStateIndex(tree, closedNodes[0], kStatePaired);
  tree.ExpandAllChildren(roots[1]);
  auto afterOpening = expected(closed);
  afterOpening[0] = kStatePaired;
  EXPECT_EQ(shown(closed), afterOpening);
  tree.CollapseAllChildren(roots[1]);

  // The first root is open with its categories, the second closed; the first selected.
  EXPECT_TRUE(tree.IsExpanded(roots[0]));
  for (const wxTreeItemId& category : Children(tree, roots[0]))
    EXPECT_TRUE(tree.IsExpanded(category));
  EXPECT_FALSE(tree.IsExpanded(roots[1]));
  EXPECT_EQ(tree.GetSelection(), roots[0]);

  // Rebuilding replaces everything.
  DisplayTreeView(FManager, tree);
  EXPECT_EQ(Children(tree, tree.GetRootItem()).size(), 2u);
  // 2 roots, 3 categories (ARD, Sky, RAI) and 8 channels are 13 nodes; the hidden root is not
  // counted, and nodes left over from the first build would raise the number.
  EXPECT_EQ(tree.GetCount(), 2u + 3u + 8u);
}

TEST_F(TwoTrees, RoleManagersDecideTheStatePicture) {
  TSourceChannelManager sources;
  TTargetChannelManager targets;
  FManager.GetSourceTargetChannels(sources, targets);
  DisplayTreeView(sources, *FWindow->tvLeft);
  DisplayTreeView(targets, *FWindow->tvRight);
  const wxTreeItemId source = FindNode(*FWindow->tvLeft, "Das Erste");
  const wxTreeItemId target = FindNode(*FWindow->tvRight, "Radio 1");
  ASSERT_TRUE(source.IsOk());
  ASSERT_TRUE(target.IsOk());
  // The manager's type decides: a source in a source manager has no state picture, while a target
  // in a target manager starts with the one for no role.
  EXPECT_EQ(FWindow->tvLeft->GetItemState(source), wxTREE_ITEMSTATE_NONE);
  EXPECT_EQ(FWindow->tvRight->GetItemState(target), kStateNoRole);
  // Copies, not the records of the full list.
  EXPECT_NE(GetNodeChannel(*FWindow->tvLeft, source), FManager.GetChannelByEPGID(1));
  // The node points into the manager that was displayed, so that manager must stay alive while the
  // tree's channels are used.
  EXPECT_EQ(GetNodeChannel(*FWindow->tvLeft, source), sources.GetChannelByEPGID(1));
}

TEST_F(TwoTrees, EmptyManagerGivesAnEmptyTree) {
  TChannelManager empty;
  // Filling the tree first makes the next call prove that it removes the old nodes.
  DisplayTreeView(FManager, *FWindow->tvLeft);
  DisplayTreeView(empty, *FWindow->tvLeft);
  EXPECT_EQ(FWindow->tvLeft->GetCount(), 0u);
  EXPECT_FALSE(FWindow->tvLeft->GetSelection().IsOk());
  EXPECT_FALSE(GetSelectedNode(*FWindow->tvLeft).IsOk());
  // Commands on an empty tree do nothing.
  FullExpandTree(*FWindow->tvLeft);
  FullCollapseTree(*FWindow->tvLeft);
  FullExpandTree(*FWindow->tvRight);
}

// Opening everything and bulk changes close and reopen branches out of sight: what is
// open afterwards and what is selected are as if nothing had been closed.
TEST_F(TwoTrees, ExpandingAndBulkChangesKeepTheSelectionAndWhatIsOpen) {
  wxTreeCtrlBase& tree = *FWindow->tvLeft;
  const auto allOpen = [&tree] {
    for (const wxTreeItemId& root : Children(tree, tree.GetRootItem())) {
      if (!tree.IsExpanded(root)) return false;
      for (const wxTreeItemId& category : Children(tree, root))
        if (!tree.IsExpanded(category)) return false;
    }
    return true;
  };
  // The first root open with its categories; the selection on it, below it, on the other.
  for (const char* selected : {"Astra", "Sky Radio", "Hotbird"}) {
    SCOPED_TRACE(selected);
    DisplayTreeView(FManager, tree);
    // Node ids do not survive a rebuild, so the node is looked up after each DisplayTreeView.
    // Expanding keeps them valid, which lets the id be compared below.
    const wxTreeItemId node = FindNode(tree, selected);
    tree.SelectItem(node);
    FullExpandTree(tree);
    EXPECT_TRUE(allOpen());
    EXPECT_EQ(GetSelectedNode(tree), node);
  }

  // A bulk change with the selection below the first root: that root stays open, the
  // second is closed during the change; afterwards both are open again, a category closed
  // before stays closed, and the selection is where it was.
  DisplayTreeView(FManager, tree);
  const wxTreeItemId astra = FindNode(tree, "Astra");
  const wxTreeItemId hotbird = FindNode(tree, "Hotbird");
  const wxTreeItemId sky = FindNode(tree, "Sky");
  const wxTreeItemId rai = FindNode(tree, "Rai 1");
  tree.Expand(hotbird);
  tree.Collapse(sky);
  // Rai 1 lies under Hotbird, so it is Hotbird that stays open during the change and Astra that
  // closes.
  tree.SelectItem(rai);
  {
    // The change lasts as long as this object: its constructor closes the root without the
    // selection, and its destructor opens it again at the end of the block.
    TTreeBulkChange change(tree);
    EXPECT_TRUE(tree.IsExpanded(hotbird));
    EXPECT_FALSE(tree.IsExpanded(astra));
    // Das Erste is now inside a closed branch; its new state must still be there once the branch
    // is open again.
    SetNodeStateIndex(tree, FindNode(tree, "Das Erste"), kStatePaired);
  }
  EXPECT_TRUE(tree.IsExpanded(astra));
  EXPECT_TRUE(tree.IsExpanded(hotbird));
  EXPECT_TRUE(tree.IsExpanded(FindNode(tree, "ARD")));
  // Sky was closed by hand before the change, so the reopening must remember each category and not
  // simply open the whole root.
  EXPECT_FALSE(tree.IsExpanded(sky));
  EXPECT_EQ(GetSelectedNode(tree), rai);
  EXPECT_EQ(GetNodeStateIndex(tree, FindNode(tree, "Das Erste")), kStatePaired);
}

TEST_F(TwoTrees, SetChannelNodeImagesOnlyTouchesChannelNodes) {
  wxTreeCtrlBase& tree = *FWindow->tvLeft;
  DisplayTreeView(FManager, tree);
  const wxTreeItemId root = FindNode(tree, "Astra");
  SetChannelNodeImages(tree, root, kStatePaired);
  EXPECT_EQ(tree.GetItemImage(root), kImageRoot);
  EXPECT_EQ(tree.GetItemState(root), wxTREE_ITEMSTATE_NONE);

  // A paired target placed under a source channel (level 3).
  const wxTreeItemId source = FindNode(tree, "Das Erste");
  TDVBVChannel* target = FManager.GetChannelByEPGID(7);
  // The tree takes ownership of the item data and deletes it with the node; the channel stays with
  // the manager. Pictures start at -1, none, so those found below come from SetChannelNodeImages.
  const wxTreeItemId copy =
      tree.AppendItem(source, "Hotbird\\rai\\Rai HD", -1, -1, new TChannelNodeData(target));
  SetChannelNodeImages(tree, copy, kStatePaired);
  EXPECT_EQ(tree.GetItemImage(copy), 7);
  EXPECT_EQ(tree.GetItemImage(copy, wxTreeItemIcon_Selected), kImageSelectedFavorite);
  EXPECT_EQ(tree.GetItemState(copy), kStatePaired);
  SetChannelNodeImages(tree, copy, kStateNone);
  EXPECT_EQ(tree.GetItemState(copy), wxTREE_ITEMSTATE_NONE);
}

TEST_F(TwoTrees, IniToTreeViewShowsSectionsAndEntriesOpened) {
  TMemIniFile ini;
  ini.WriteString("Sources", "31", "");
  // The value holds backslashes and an equals sign of its own; it must appear whole after the
  // first equals sign.
  ini.WriteString("Sources", "562954320571850", "Root A\\News\\Channel = One");
  ini.WriteString("Targets", "-5", "x");
  IniToTreeView(*FWindow->tvRight, ini);
  wxTreeCtrlBase& tree = *FWindow->tvRight;
  const auto sections = Children(tree, tree.GetRootItem());
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(tree.GetItemText(sections[0]), "Sources");
  EXPECT_EQ(tree.GetItemText(sections[1]), "Targets");
  const auto entries = Children(tree, sections[0]);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(tree.GetItemText(entries[0]), "31=");
  EXPECT_EQ(tree.GetItemText(entries[1]), "562954320571850=Root A\\News\\Channel = One");
  EXPECT_TRUE(tree.IsExpanded(sections[0]));
  EXPECT_TRUE(tree.IsExpanded(sections[1]));
  EXPECT_EQ(tree.GetItemImage(entries[0]), -1);
  EXPECT_EQ(tree.GetItemState(entries[0]), wxTREE_ITEMSTATE_NONE);
}

TEST_F(TwoTrees, KeysThatOpenOrCloseLeaveTheHiddenRootAlone) {
  // Nothing selected: the tree makes its hidden root the current item when idle.
  TMemIniFile empty;
  TMemIniFile orphans;
  orphans.WriteString("Sources", "31", "");
  FWindow->Show();
  wxUIActionSimulator sim;
  // The empty document gives a tree with nothing but its hidden root, the other one section with
  // one entry. In the first the loop over sections has nothing to check, so there the keys only
  // have to pass without a crash.
  for (const TMemIniFile* ini : {&empty, &orphans}) {
    IniToTreeView(*FWindow->tvRight, *ini);
    wxTreeCtrlBase& tree = *FWindow->tvRight;
    Pump(100);
    ASSERT_TRUE(FocusAndWait(tree));
    // The main keys and the number pad send different codes for the same three signs, so both sets
    // are tried.
    for (const int key :
         {int('-'), int('*'), int('+'), int(WXK_SUBTRACT), int(WXK_MULTIPLY), int(WXK_ADD)}) {
      SCOPED_TRACE(key);
      sim.Char(key);
      Pump(50);
    }
    // The sections stay open.
    for (const wxTreeItemId& section : Children(tree, tree.GetRootItem()))
      EXPECT_TRUE(tree.IsExpanded(section));
  }
}

TEST_F(TwoTrees, ShortcutsActOnTheirTreeWhereverTheFocusIs) {
  DisplayTreeView(FManager, *FWindow->tvLeft);
  DisplayTreeView(FManager, *FWindow->tvRight);
  FWindow->Show();
  Pump();
  wxTreeCtrlBase& left = *FWindow->tvLeft;
  wxTreeCtrlBase& right = *FWindow->tvRight;
  const auto leftRoots = Children(left, left.GetRootItem());
  const auto rightRoots = Children(right, right.GetRootItem());
  const auto allOpen = [](wxTreeCtrlBase& tree, const std::vector<wxTreeItemId>& roots) {
    for (const auto& root : roots)
      if (!tree.IsExpanded(root)) return false;
    return true;
  };
  const auto allClosed = [](wxTreeCtrlBase& tree, const std::vector<wxTreeItemId>& roots) {
    for (const auto& root : roots)
      if (tree.IsExpanded(root)) return false;
    return true;
  };

  wxUIActionSimulator sim;
  struct Case {
    wxWindow* focus;
    int key;
    int modifiers;
    bool leftOpen, rightOpen;  // afterwards
  };
  // Both trees start closed, and each case builds on the one before: the open states go from left
  // only to both, to right only, to neither.
  FullCollapseTree(left);
  FullCollapseTree(right);
  const Case cases[] = {
      {&right, WXK_F6, wxMOD_NONE, true, false},     // F6: expand left
      {&left, WXK_F6, wxMOD_CONTROL, true, true},    // Ctrl+F6: expand right
      {&right, WXK_F5, wxMOD_NONE, false, true},     // F5: collapse left
      {&left, WXK_F5, wxMOD_CONTROL, false, false},  // Ctrl+F5: collapse right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.modifiers));
    ASSERT_TRUE(FocusAndWait(*c.focus));
    sim.Char(c.key, c.modifiers);
    Pump(100);
    EXPECT_TRUE(c.leftOpen ? allOpen(left, leftRoots) : allClosed(left, leftRoots));
    EXPECT_TRUE(c.rightOpen ? allOpen(right, rightRoots) : allClosed(right, rightRoots));
  }
  // Collapsing closes the categories too, so expanding opens everything again.
  const wxTreeItemId category = Children(left, leftRoots[1])[0];
  // allClosed looks only at roots. RAI being closed as well shows that its open state was not just
  // hidden under Hotbird.
  EXPECT_FALSE(left.IsExpanded(category));
}

TEST_F(TwoTrees, DisabledActionsIgnoreTheirShortcutsAndDisableTheirControls) {
  DisplayTreeView(FManager, *FWindow->tvLeft);
  auto* button = FWindow->alGeneral.CreateButton(FWindow->pnlLeft, FWindow->actExpandLeft);
  // Called during the update of the actions, it keeps the action disabled for the button and the
  // shortcut alike.
  FWindow->alGeneral.OnUpdate = [this](TAction& action) {
    if (&action == &FWindow->actExpandLeft) action.Enabled = false;
  };
  FWindow->Show();
  FWindow->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(button->IsEnabled());
  ASSERT_TRUE(FocusAndWait(*FWindow->tvLeft));
  wxUIActionSimulator().Char(WXK_F6);
  Pump(100);
  // Astra is open from the start, so only Hotbird can show whether the command ran.
  EXPECT_FALSE(FWindow->tvLeft->IsExpanded(FindNode(*FWindow->tvLeft, "Hotbird")));

  // The hook goes first, or the next update would disable the action again.
  FWindow->alGeneral.OnUpdate = nullptr;
  FWindow->actExpandLeft.Enabled = true;
  FWindow->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(button->IsEnabled());
  ClickButton(*button);
  EXPECT_TRUE(FWindow->tvLeft->IsExpanded(FindNode(*FWindow->tvLeft, "Hotbird")));
}

TEST_F(TwoTrees, ContextMenuSelectsTheNodeUnderTheMouse) {
  DisplayTreeView(FManager, *FWindow->tvLeft);
  DisplayTreeView(FManager, *FWindow->tvRight);
  FWindow->Show();
  Pump();
  for (wxTreeCtrlBase* tree : {FWindow->tvLeft, FWindow->tvRight}) {
    SCOPED_TRACE(tree == FWindow->tvLeft ? "left" : "right");
    wxMenu* menu = tree == FWindow->tvLeft ? &FWindow->pmLeft : &FWindow->pmRight;
    const wxTreeItemId target = FindNode(*tree, "Sky Radio");
    wxRect r;
    // Asks for the text's rectangle, not the whole row. It fails for a node that is not visible;
    // Sky Radio is, since the first root is open with its categories.
    ASSERT_TRUE(tree->GetBoundingRect(target, r, true));
    const auto popupAt = [&](const wxPoint& screen) {
      FWindow->Popped = nullptr;
      wxContextMenuEvent event(wxEVT_CONTEXT_MENU, tree->GetId(), screen);
      event.SetEventObject(tree);
      tree->GetEventHandler()->ProcessEvent(event);
      EXPECT_EQ(FWindow->Popped, menu);
      EXPECT_EQ(FWindow->PoppedIn, tree);
    };

    popupAt(tree->ClientToScreen(r.GetPosition() + wxPoint(2, r.height / 2)));
    EXPECT_EQ(tree->GetSelection(), target);

    // From the keyboard, or over empty space: the selection stays.
    const wxTreeItemId before = FindNode(*tree, "Astra");
    tree->SelectItem(before);
    // wxWidgets marks a context menu opened from the keyboard with the default position, which is
    // no place on the screen.
    popupAt(wxDefaultPosition);
    EXPECT_EQ(tree->GetSelection(), before);
    popupAt(tree->ClientToScreen(wxPoint(5, tree->GetClientSize().y - 3)));
    EXPECT_EQ(tree->GetSelection(), before);
  }
}

TEST_F(TwoTrees, KeyboardOpensTheTreeMenuAndKeepsTheSelection) {
  DisplayTreeView(FManager, *FWindow->tvLeft);
  DisplayTreeView(FManager, *FWindow->tvRight);
  FWindow->Show();
  Pump();
  wxUIActionSimulator sim;
  struct Case {
    int key;
    int modifiers;
  };
  for (wxTreeCtrlBase* tree : {FWindow->tvLeft, FWindow->tvRight}) {
    wxMenu* menu = tree == FWindow->tvLeft ? &FWindow->pmLeft : &FWindow->pmRight;
    const wxTreeItemId selected = FindNode(*tree, "Sky Radio");
    tree->SelectItem(selected);
    for (const Case& c : {Case{WXK_MENU, wxMOD_NONE}, Case{WXK_F10, wxMOD_SHIFT}}) {
      SCOPED_TRACE(std::string(tree == FWindow->tvLeft ? "left" : "right") + ", key " +
                   std::to_string(c.key));
      ASSERT_TRUE(FocusAndWait(*tree));
      // Without the reset, the menu from the key before would pass for this one.
      FWindow->Popped = nullptr;
      sim.Char(c.key, c.modifiers);
      Pump(100);
      EXPECT_EQ(FWindow->Popped, menu);
      EXPECT_EQ(FWindow->PoppedIn, tree);
      EXPECT_EQ(tree->GetSelection(), selected);
    }
  }
}

TEST_F(TwoTrees, TabGoesFromTreeToTreeWithoutStoppingAtTheHeaders) {
  FWindow->Show();
  Pump();
  ASSERT_TRUE(FocusAndWait(*FWindow->tvLeft));
  wxUIActionSimulator sim;
  sim.Char(WXK_TAB);
  // Focus moves by events, so the check keeps pumping until it has arrived instead of looking
  // once.
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == FWindow->tvRight; }, 1000));
  sim.Char(WXK_TAB, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == FWindow->tvLeft; }, 1000));
}

TEST_F(TwoTrees, MenusCarryTheCommandsWithShortcutsAndPictures) {
  struct Case {
    wxMenuItem* item;
    const char* label;
  };
  // In a wxWidgets label the part after the tab is the shortcut, so these checks cover the keys as
  // well as the words.
  for (const Case& c : {Case{FWindow->miCollapseLeft, "Collapse tree\tF5"},
                        Case{FWindow->miExpandLeft, "Expand tree\tF6"},
                        Case{FWindow->miCollapseRight, "Collapse tree\tCtrl+F5"},
                        Case{FWindow->miExpandRight, "Expand tree\tCtrl+F6"}}) {
    EXPECT_EQ(c.item->GetItemLabel(), c.label);
    EXPECT_TRUE(c.item->GetBitmapBundle().IsOk()) << c.label;
  }
  EXPECT_EQ(FWindow->pmLeft.FindItemByPosition(0), FWindow->miCollapseLeft);
  EXPECT_EQ(FWindow->pmRight.FindItemByPosition(1), FWindow->miExpandRight);

  // A derived window puts its own items first.
  TAction& own = FWindow->alGeneral.Add("Find alike...", 0, 0, -1, [] {});
  FWindow->alGeneral.InsertMenuEntry(FWindow->pmLeft, 0, own);
  EXPECT_EQ(FWindow->pmLeft.FindItemByPosition(0)->GetItemLabel(), "Find alike...");
  EXPECT_EQ(FWindow->pmLeft.FindItemByPosition(1), FWindow->miCollapseLeft);
}

TEST_F(TwoTrees, LayoutAsDesigned) {
  FWindow->Show();
  Pump();
  // Design sizes are in pixels at normal scaling; FromDIP turns them into those of the window's
  // screen, so the checks do not depend on the scaling.
  EXPECT_EQ(FWindow->pnlLeft->GetSize().x, FWindow->FromDIP(185));
  EXPECT_EQ(FWindow->pnlLeftBack->GetSize().x, FWindow->FromDIP(300));
  EXPECT_EQ(FWindow->pnlLeftTop->GetSize().y, FWindow->FromDIP(41));
  EXPECT_EQ(FWindow->pnlRightTop->GetSize().y, FWindow->FromDIP(41));
  EXPECT_EQ(FWindow->plnButtom->GetSize().y, FWindow->FromDIP(41));
  EXPECT_EQ(FWindow->plnButtom->GetSize().x, FWindow->GetClientSize().x);
  EXPECT_EQ(FWindow->pnlLeftTop->Caption(), "Left");
  EXPECT_EQ(FWindow->pnlRightTop->Caption(), "Right");
  EXPECT_FALSE(FWindow->tvLeft->HasFlag(wxTR_EDIT_LABELS));
  EXPECT_TRUE(FWindow->tvRight->HasFlag(wxTR_EDIT_LABELS));
  EXPECT_EQ(FWindow->tvLeft->GetIndent(), static_cast<unsigned>(FWindow->FromDIP(19)));
  // The pictures of channel trees, in both trees.
  EXPECT_EQ(FWindow->ilChannels.size(), 15u);
  EXPECT_EQ(FWindow->ilStates.size(), 8u);
  for (wxTreeCtrlBase* tree : {FWindow->tvLeft, FWindow->tvRight}) {
    ASSERT_NE(tree->GetStateImageList(), nullptr);
    EXPECT_EQ(tree->GetStateImageList()->GetImageCount(), 8);
    EXPECT_TRUE(tree->HasImages());
  }
  // Widening the window leaves the left tree as wide as it was.
  FWindow->SetSize(FWindow->GetSize() + wxSize(200, 0));
  Pump();
  EXPECT_EQ(FWindow->pnlLeftBack->GetSize().x, FWindow->FromDIP(300));
}

TEST_F(TwoTrees, MovingToAnotherScalingRedoesTheIndentAndTheStatePictures) {
  // What Windows sends when the window moves to a monitor of another scaling: each tree
  // measures its indent and makes its state pictures anew for the scaling it is at now.
  FWindow->Show();
  Pump();
  for (wxTreeCtrlBase* tree : {FWindow->tvLeft, FWindow->tvRight}) {
    // Wrong on purpose: an indent of 3 and pictures of 4 by 4 would still be found below if a tree
    // ignored the event.
    tree->SetIndent(3);
    tree->AssignStateImageList(new wxImageList(4, 4));
  }
  // As wxWidgets for Windows tells it: every window, the inner ones first.
  std::function<void(wxWindow&)> tell = [&tell](wxWindow& window) {
    // Children come before their parent. The function captures itself by reference, which is why
    // it is a named std::function and not an auto lambda.
    for (wxWindow* child : window.GetChildren()) tell(*child);
    // Only the event speaks of a change, from 192 to the DPI the window really has. The expected
    // values below are therefore those of the present scaling.
    wxDPIChangedEvent moved(wxSize(192, 192), window.GetDPI());
    moved.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(moved);
  };
  tell(*FWindow);
  for (wxTreeCtrlBase* tree : {FWindow->tvLeft, FWindow->tvRight}) {
    EXPECT_EQ(tree->GetIndent(), static_cast<unsigned>(tree->FromDIP(19)));
    ASSERT_NE(tree->GetStateImageList(), nullptr);
    EXPECT_EQ(tree->GetStateImageList()->GetSize(), tree->FromDIP(wxSize(16, 16)));
  }
}

TEST(TwoTreesModal, ShowModalDisablesOtherWindowsUntilEndModal) {
  auto* other = new wxFrame(nullptr, wxID_ANY, "other");
  other->Show();
  auto* window = new Tfrm2Trees("Modal", "frmModal");
  // Starts as true, so the check below fails if the queued call never ran.
  bool otherWasEnabled = true;
  // Queued before ShowModal, which does not return until EndModal; the call runs in its event
  // loop. The captured locals are still alive then.
  wxTheApp->CallAfter([&] {
    Pump(50);
    otherWasEnabled = other->IsEnabled();
    window->EndModal(wxID_OK);
  });
  EXPECT_EQ(window->ShowModal(), wxID_OK);
  EXPECT_FALSE(otherWasEnabled);
  EXPECT_TRUE(other->IsEnabled());
  EXPECT_FALSE(window->IsShown());
  window->Destroy();
  other->Destroy();
}

}  // namespace
}  // namespace zentrano
