// The row tree against the toolkit's generic tree control, side by side in one window: the
// same nodes, keys and clicks must give the same selection, open branches, node positions,
// events and pixels, so that a user sees no difference, only the speed.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
// The toolkit's generic tree, which wx/treectrl.h brings where it is the tree control.
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/generic/treectlg.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/scrolwin.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui_test_support.h"
#include "trees/row_tree_ctrl.h"

namespace zentrano {
namespace {

using testing::Pump;

// Both trees get the same style. The hidden root makes the first level look like roots, and single
// selection lets the tests work with one GetSelection.
constexpr long kStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE;

// A black-edged square with a white margin of 2 pixels: at size 16 the square itself is 12 by 12.
wxBitmap Square(const wxColour& colour, int size) {
  wxBitmap bitmap(size, size);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetBrush(wxBrush(colour));
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawRectangle(2, 2, size - 4, size - 4);
  return bitmap;
}

// Fills a tree the way the program's trees look: roots, categories, channels with
// pictures and some with state pictures, one closed branch that has no children yet.
void Fill(wxTreeCtrlBase& tree) {
  tree.SetIndent(19);
  wxVector<wxBitmapBundle> images;
  // The order sets the picture numbers used below: 0 for roots, 1 for categories, 2 for channels
  // and 3 for a selected channel.
  for (const wxColour& c : {*wxRED, *wxGREEN, *wxBLUE, *wxCYAN})
    images.push_back(wxBitmapBundle(Square(c, 16)));
  tree.SetImages(images);
  auto* states = new wxImageList(13, 13);
  for (const wxColour& c : {*wxLIGHT_GREY, *wxYELLOW, *wxBLACK}) states->Add(Square(c, 13));
  // Assigning hands the list to the tree, which deletes it; that is why each call of Fill makes a
  // list of its own.
  tree.AssignStateImageList(states);
  const wxTreeItemId hidden = tree.AddRoot("hidden");
  tree.Unselect();
  // A map runs in key order, so the branches are added as Astra, Cable, Hotbird, and Mediaset
  // comes before RAI, whatever the order written here.
  const std::map<std::string, std::map<std::string, int>> shape = {
      {"Astra 19.2E", {{"ARD", 12}, {"ZDF", 4}}},
      {"Hotbird 13E", {{"RAI", 25}, {"Mediaset", 3}}},
      {"Cable", {{"Vodafone", 6}}}};
  int number = 0;
  for (const auto& [root, categories] : shape) {
    const wxTreeItemId rootNode = tree.AppendItem(hidden, root, 0, 0);
    for (const auto& [category, count] : categories) {
      const wxTreeItemId categoryNode = tree.AppendItem(rootNode, category, 1, 1);
      for (int i = 0; i < count; ++i, ++number) {
        const wxTreeItemId channel =
            tree.AppendItem(categoryNode, wxString::Format("%s channel %d", category, i), 2, 3);
        // The number runs on across all branches. In ARD, the first category, it equals the
        // channel's own index: channels 1 and 7 get state 1, channels 4 and 10 state 0, and
        // channel 2 gets none.
        if (number % 3 == 1) tree.SetItemState(channel, number % 2);
      }
    }
  }
  const wxTreeItemId later = tree.AppendItem(hidden, "Later", 0, 0);
  // Gives the node an expand button although it has no children, so opening an empty branch is
  // covered too.
  tree.SetItemHasChildren(later, true);
}

// Item ids belong to one tree, so nodes of the two trees are compared by path. Climbing stops
// below the hidden root: a channel gives "Astra 19.2E/ARD/ARD channel 3", the root itself an empty
// text, and an invalid id "(none)".
std::string PathOf(const wxTreeCtrlBase& tree, wxTreeItemId node) {
  std::string path;
  for (; node.IsOk() && node != tree.GetRootItem(); node = tree.GetItemParent(node))
    path = tree.GetItemText(node).utf8_string() + (path.empty() ? "" : "/" + path);
  return node.IsOk() ? path : "(none)";
}

// The reverse of PathOf: goes down one level for each part between slashes and takes the first
// child with that text. A part that matches no child leaves an invalid id, which ends the loop and
// is returned. Closed branches are searched as well.
wxTreeItemId NodeAt(const wxTreeCtrlBase& tree, const std::string& path) {
  wxTreeItemId node = tree.GetRootItem();
  std::size_t start = 0;
  while (node.IsOk() && start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    // For the last part slash is npos, and the huge length that results makes substr take the rest
    // of the path.
    const std::string part = path.substr(start, slash - start);
    wxTreeItemIdValue cookie;
    wxTreeItemId child = tree.GetFirstChild(node, cookie);
    while (child.IsOk() && tree.GetItemText(child).utf8_string() != part)
      child = tree.GetNextChild(node, cookie);
    node = child;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return node;
}

// Everything a user can see or a handler can learn of one tree.
std::vector<std::string> StateOf(wxTreeCtrlBase& tree) {
  std::vector<std::string> state;
  state.push_back("selected " + PathOf(tree, tree.GetSelection()));
  int x = 0, y = 0;
  // The common base class has no scrolling methods, so each tree is asked through its own type.
  // The reference cast throws if a tree is neither kind.
  if (auto* rows = dynamic_cast<TRowTreeCtrl*>(&tree))
    rows->GetViewStart(&x, &y);
  else
    dynamic_cast<wxScrollHelper&>(tree).GetViewStart(&x, &y);
  state.push_back(wxString::Format("view %d,%d", x, y).utf8_string());
  // A std::function, because the lambda has to call itself for the children. It lists the nodes of
  // closed branches too, so a difference there shows before the branch is opened.
  std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& parent) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId n = tree.GetFirstChild(parent, cookie); n.IsOk();
         n = tree.GetNextChild(parent, cookie)) {
      std::string line = PathOf(tree, n);
      if (tree.IsExpanded(n)) line += " open";
      if (tree.IsSelected(n)) line += " selected";
      line += " state " + std::to_string(tree.GetItemState(n));
      wxRect whole, text;
      bool shown = true;
      // A node is on show only if each ancestor below the hidden root is open. Top-level nodes
      // skip the loop and keep true. Positions are added for shown nodes only, since a node in a
      // closed branch has no meaningful place.
      for (wxTreeItemId p = tree.GetItemParent(n); p.IsOk() && p != tree.GetRootItem();
           p = tree.GetItemParent(p))
        shown = shown && tree.IsExpanded(p);
      if (shown && tree.GetBoundingRect(n, whole) && tree.GetBoundingRect(n, text, true))
        line += wxString::Format(" at %d,%d %dx%d text %d+%d", whole.x, whole.y, whole.width,
                                 whole.height, text.x, text.width)
                    .utf8_string();
      state.push_back(line);
      walk(n);
    }
  };
  walk(tree.GetRootItem());
  return state;
}

// Holds the toolkit's tree and the row tree side by side, filled alike, each with a log of its
// events. A test drives both through Both, Key or Mouse, then calls ExpectSame, which compares
// states and logs and empties the logs for the next step.
class RowTree : public ::testing::Test {
 protected:
  void SetUp() override {
    FFrame = new wxFrame(nullptr, wxID_ANY, "row tree", wxDefaultPosition, wxSize(620, 330));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    FGeneric = new wxGenericTreeCtrl(FFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, kStyle);
    FRows = new TRowTreeCtrl(FFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, kStyle);
    FElsewhere = new wxTextCtrl(FFrame, wxID_ANY);
    // Equal proportions give both trees the same size, which the shared mouse points and the pixel
    // comparison depend on.
    sizer->Add(FGeneric, 1, wxEXPAND);
    sizer->Add(FRows, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(sizer, 1, wxEXPAND);
    column->Add(FElsewhere, 0, wxEXPAND);
    FFrame->SetSizer(column);
    for (wxTreeCtrlBase* tree :
         {static_cast<wxTreeCtrlBase*>(FGeneric), static_cast<wxTreeCtrlBase*>(FRows)}) {
      // Filling comes before the handlers are bound, so events raised while the nodes are added
      // stay out of the logs.
      Fill(*tree);
      auto& events = tree == FRows ? FRowEvents : FGenericEvents;
      const std::pair<wxEventTypeTag<wxTreeEvent>, const char*> kinds[] = {
          {wxEVT_TREE_SEL_CHANGING, "changing"},    {wxEVT_TREE_SEL_CHANGED, "changed"},
          {wxEVT_TREE_ITEM_EXPANDING, "expanding"}, {wxEVT_TREE_ITEM_EXPANDED, "expanded"},
          {wxEVT_TREE_ITEM_COLLAPSING, "closing"},  {wxEVT_TREE_ITEM_COLLAPSED, "closed"},
          {wxEVT_TREE_ITEM_ACTIVATED, "activated"}, {wxEVT_TREE_STATE_IMAGE_CLICK, "state"},
          {wxEVT_TREE_ITEM_MENU, "menu"},           {wxEVT_TREE_END_DRAG, "drop"}};
      // The log is captured by reference because it is a member that outlives the loop; tree and
      // name are copied because they change with each round.
      for (const auto& [type, name] : kinds)
        tree->Bind(type, [&events, tree, name = std::string(name)](wxTreeEvent& event) {
          events.push_back(name + " " + PathOf(*tree, event.GetItem()));
          // Passes the event on, so that logging it does not replace other handling of it.
          event.Skip();
        });
      tree->Bind(wxEVT_TREE_BEGIN_DRAG, [&events, tree](wxTreeEvent& event) {
        events.push_back("drag " + PathOf(*tree, event.GetItem()));
        // The toolkit refuses a drag unless the handler allows it; without this line no drop event
        // would follow.
        event.Allow();
      });
    }
    FFrame->Show();
    Pump(300);
  }

  void TearDown() override {
    FFrame->Destroy();
    // The frame is deleted with its trees while the event logs their handlers write to still
    // exist.
    Pump(50);
  }

  // The action runs on each tree before events are pumped once for both. It must look up nodes in
  // the tree it is given, as an id from the other tree is not valid there.
  void Both(const std::function<void(wxTreeCtrlBase&)>& action) {
    action(*FGeneric);
    action(*FRows);
    Pump(20);
  }

  void Key(int code) {
    Both([code](wxTreeCtrlBase& tree) {
      // The key goes straight to the tree's handler, so neither tree needs the keyboard focus.
      // Both event kinds are sent because a press normally produces both and a tree may react to
      // either.
      for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR}) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(&tree);
        tree.GetEventHandler()->ProcessEvent(event);
      }
    });
  }

  static void SendMouse(wxTreeCtrlBase& tree, wxEventType type, const wxPoint& at, bool leftDown) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    // Motion counts as dragging only while a button is marked as held, so callers pass true from
    // the press until the release.
    event.m_leftDown = leftDown;
    event.SetEventObject(&tree);
    tree.GetEventHandler()->ProcessEvent(event);
  }

  // A mouse event at a point of the generic tree, sent to both at the same point.
  void Mouse(wxEventType type, const wxPoint& at, bool leftDown) {
    Both([&](wxTreeCtrlBase& tree) { SendMouse(tree, type, at, leftDown); });
  }

  // Works out a point from the label's place in the generic tree. With a label at x 100, the label
  // point is 105, the state picture 72, and the button 62, or 47 if a state picture stands
  // between. The node must be in view for the point to hit it.
  wxPoint PointOf(const std::string& path, int part) {
    wxRect text;
    const wxTreeItemId node = NodeAt(*FGeneric, path);
    EXPECT_TRUE(node.IsOk()) << path;
    FGeneric->GetBoundingRect(node, text, true);
    const int mid = text.y + text.height / 2;
    switch (part) {
      case wxTREE_HITTEST_ONITEMBUTTON:
        return {text.x - 16 - 4 - 18 - (FGeneric->GetItemState(node) >= 0 ? 15 : 0), mid};
      case wxTREE_HITTEST_ONITEMSTATEICON:
        return {text.x - 16 - 4 - 2 - 6, mid};
      default:
        return {text.x + 5, mid};
    }
  }

  void ExpectSame(const std::string& step) {
    // Both trees set their scroll bars when idle, which a busy machine delays.
    testing::PumpUntil([this] { return StateOf(*FRows) == StateOf(*FGeneric); }, 2000);
    // Compares again after the wait, so that when the wait runs out the failure prints both
    // states.
    EXPECT_EQ(StateOf(*FRows), StateOf(*FGeneric)) << "after " << step;
    EXPECT_EQ(FRowEvents, FGenericEvents) << "after " << step;
    // Emptied even after a mismatch, so each step is judged by its own events alone.
    FRowEvents.clear();
    FGenericEvents.clear();
  }

  wxFrame* FFrame = nullptr;
  wxGenericTreeCtrl* FGeneric = nullptr;
  TRowTreeCtrl* FRows = nullptr;
  wxTextCtrl* FElsewhere = nullptr;  // takes the keyboard focus from both trees
  std::vector<std::string> FGenericEvents, FRowEvents;
};

TEST_F(RowTree, KeysGiveTheSameSelectionBranchesScrollAndEvents) {
  ExpectSame("filling");
  // The order matters: each key acts on the selection and the open branches left by the keys
  // before it.
  const std::pair<const char*, int> kSteps[] = {{"Home", WXK_HOME},   {"Down", WXK_DOWN},
                                                {"Right", WXK_RIGHT}, {"Right", WXK_RIGHT},
                                                {"Down", WXK_DOWN},   {"Right", WXK_RIGHT},
                                                {"Down", WXK_DOWN},   {"End", WXK_END},
                                                {"Up", WXK_UP},       {"Left", WXK_LEFT},
                                                {"*", '*'},           {"End", WXK_END},
                                                {"Home", WXK_HOME},   {"Down", WXK_DOWN},
                                                {"*", '*'},           {"Down", WXK_DOWN},
                                                {"Down", WXK_DOWN},   {"r", 'r'},
                                                {"a", 'a'},           {"z", 'z'},
                                                {"-", '-'},           {"+", '+'},
                                                {"Left", WXK_LEFT},   {"Left", WXK_LEFT},
                                                {"-", '-'},           {"Up", WXK_UP},
                                                {"Space", ' '},       {"Return", WXK_RETURN},
                                                {"Menu", WXK_MENU},   {"PageDown", WXK_PAGEDOWN},
                                                {"End", WXK_END},     {"Up", WXK_UP}};
  std::string done;
  for (const auto& [name, code] : kSteps) {
    Key(code);
    // Collects the keys so far, such as "Home Down Right", so a failure message gives the whole
    // sequence that led to it.
    done += std::string(done.empty() ? "" : " ") + name;
    ExpectSame(done);
  }
}

TEST_F(RowTree, ClicksDragsAndChangesGiveTheSameResults) {
  Both([](wxTreeCtrlBase& tree) { tree.ExpandAllChildren(NodeAt(tree, "Astra 19.2E")); });
  ExpectSame("opening Astra");
  // A click on a label selects; on a button toggles; on a state picture tells of it.
  Mouse(wxEVT_LEFT_DOWN, PointOf("Astra 19.2E/ARD/ARD channel 3", 0), true);
  // The point is asked for again after the press, so the release still lands on the label if the
  // press scrolled the view.
  Mouse(wxEVT_LEFT_UP, PointOf("Astra 19.2E/ARD/ARD channel 3", 0), false);
  ExpectSame("a click on a label");
  // ZDF has no state picture, so the button point lies 16 + 4 + 18 = 38 pixels left of its label.
  Mouse(wxEVT_LEFT_DOWN, PointOf("Astra 19.2E/ZDF", wxTREE_HITTEST_ONITEMBUTTON), true);
  Mouse(wxEVT_LEFT_UP, PointOf("Astra 19.2E/ZDF", wxTREE_HITTEST_ONITEMBUTTON), false);
  ExpectSame("a click on a button");
  const wxPoint state = PointOf("Astra 19.2E/ARD/ARD channel 4", wxTREE_HITTEST_ONITEMSTATEICON);
  int flags = 0;
  // Confirms that the computed point does hit the state picture in the toolkit's tree; otherwise
  // the click would prove nothing about state pictures.
  ASSERT_TRUE(FGeneric->HitTest(state, flags).IsOk());
  ASSERT_TRUE(flags & wxTREE_HITTEST_ONITEMSTATEICON);
  Mouse(wxEVT_LEFT_DOWN, state, true);
  Mouse(wxEVT_LEFT_UP, state, false);
  ExpectSame("a click on a state picture");
  Mouse(wxEVT_LEFT_DCLICK, PointOf("Hotbird 13E", 0), true);
  Mouse(wxEVT_LEFT_UP, PointOf("Hotbird 13E", 0), false);
  ExpectSame("a double click on a closed branch");
  Mouse(wxEVT_RIGHT_DOWN, PointOf("Astra 19.2E/ARD/ARD channel 1", 0), false);
  ExpectSame("a right click");

  // A drag from the selected node, dropped on another.
  const wxPoint from = PointOf("Astra 19.2E/ARD/ARD channel 1", 0);
  // Both ends are fixed before the drag starts, so scrolling during it cannot shift the target for
  // one tree only.
  const wxPoint to = PointOf("Astra 19.2E/ARD/ARD channel 7", 0);
  Both([&](wxTreeCtrlBase& tree) {  // one tree at a time holds the mouse
    SendMouse(tree, wxEVT_LEFT_DOWN, from, true);
    // Several small moves, at 3, 6, 9 and 12 pixels below the start, come before the jump to the
    // target, because a tree does not take the first movement as a drag.
    for (int i = 1; i <= 4; ++i) SendMouse(tree, wxEVT_MOTION, from + wxPoint(0, i * 3), true);
    SendMouse(tree, wxEVT_MOTION, to, true);
    SendMouse(tree, wxEVT_LEFT_UP, to, false);
  });
  ExpectSame("a drag");

  // Hit tests over the whole of both trees agree.
  for (int y = 0; y < 300; y += 3)
    for (int x = 0; x < 300; x += 7) {
      // Steps of 3 down and 7 across give 100 by 43 points. Node and flags must both agree, as the
      // same node can be hit on its button, picture or label.
      int generic = 0, rows = 0;
      const wxTreeItemId a = FGeneric->HitTest({x, y}, generic);
      const wxTreeItemId b = FRows->HitTest({x, y}, rows);
      ASSERT_EQ(PathOf(*FRows, b), PathOf(*FGeneric, a)) << x << "," << y;
      ASSERT_EQ(rows, generic) << x << "," << y;
    }

  // Changes: deleting the selected node, the branch holding it, a state, new nodes.
  Both([](wxTreeCtrlBase& tree) { tree.Delete(tree.GetSelection()); });
  Pump(50);
  ExpectSame("deleting the selected node");
  Both([](wxTreeCtrlBase& tree) {
    // Channel 2 had no state picture until now, so this also tests the room a new one takes in the
    // row.
    tree.SetItemState(NodeAt(tree, "Astra 19.2E/ARD/ARD channel 2"), 2);
    tree.AppendItem(NodeAt(tree, "Astra 19.2E/ARD"), "Appended", 2, 3);
    // Closing comes last, so the new state and the appended channel are handled while their branch
    // is still open.
    tree.Collapse(NodeAt(tree, "Astra 19.2E"));
  });
  Pump(50);
  ExpectSame("changes and closing the branch of the selection");
}

// The horizontal scroll range follows the widest shown row, which the row tree keeps from
// one change to the next and counts again only for the rows that changed: after each change
// the range must be the one a count of all rows gives. (The toolkit's tree is no measure
// here: it keeps its range when a name gets shorter.)
TEST_F(RowTree, TheWidestRowIsKeptAsACountOfAllRowsGivesIt) {
  TRowTreeCtrl& tree = *FRows;
  const std::string wide = "Hotbird 13E/RAI/Rai Radio 3 Classica Auditorium Rai di Torino";
  // Events are pumped first because the scroll bars are set when idle. The pair is the full width
  // and the part that fits in the window.
  const auto range = [&tree] {
    Pump(20);
    return std::make_pair(tree.GetScrollRange(wxHORIZONTAL), tree.GetScrollThumb(wxHORIZONTAL));
  };
  // Looks the node up anew on each call, since the steps rename and delete the nodes.
  const auto rai = [&tree](const std::string& name) {
    return NodeAt(tree, "Hotbird 13E/RAI/" + name);
  };
  // Each step builds on the one before: between "a shorter name" and "the wide name again" the
  // path in wide finds nothing, so the node is reached through rai. EnsureVisible opens closed
  // parents, which is how the branch is opened again.
  const std::pair<const char*, std::function<void()>> kSteps[] = {
      {"opening", [&] { tree.ExpandAllChildren(NodeAt(tree, "Hotbird 13E")); }},
      {"adding a wide channel",
       [&] {
         tree.AppendItem(NodeAt(tree, "Hotbird 13E/RAI"), wide.substr(wide.rfind('/') + 1), 2, 3);
         tree.EnsureVisible(NodeAt(tree, wide));
       }},
      {"closing its branch", [&] { tree.Collapse(NodeAt(tree, "Hotbird 13E/RAI")); }},
      {"opening it again", [&] { tree.EnsureVisible(NodeAt(tree, wide)); }},
      {"a shorter name", [&] { tree.SetItemText(NodeAt(tree, wide), "Rai 3"); }},
      {"a bold name", [&] { tree.SetItemBold(rai("Rai 3")); }},
      {"the wide name again",
       [&] { tree.SetItemText(rai("Rai 3"), wide.substr(wide.rfind('/') + 1)); }},
      {"a state picture", [&] { tree.SetItemState(NodeAt(tree, wide), 2); }},
      {"selecting it", [&] { tree.SelectItem(NodeAt(tree, wide)); }},
      {"deleting it", [&] { tree.Delete(NodeAt(tree, wide)); }},
      {"deleting a branch", [&] { tree.Delete(NodeAt(tree, "Hotbird 13E/RAI")); }},
  };
  std::set<bool> barShown;
  for (const auto& [step, action] : kSteps) {
    // The range must be read between the action and SetIndent; after the recount a stale width
    // would no longer show.
    action();
    const auto kept = range();
    // The same indent lays out every row again and counts them all.
    tree.SetIndent(tree.GetIndent());
    EXPECT_EQ(kept, range()) << "after " << step;
    // A range larger than the thumb means the row is wider than the window. The set ends with two
    // entries only if both cases came up.
    barShown.insert(kept.first > kept.second);
  }
  // The steps showed and hid the bar, or they proved little.
  EXPECT_EQ(barShown.size(), 2u);
}

TEST_F(RowTree, ADragThatLeavesTheWindowScrollsItTowardsTheMouse) {
  Both([](wxTreeCtrlBase& tree) { tree.ExpandAllChildren(NodeAt(tree, "Hotbird 13E")); });
  ExpectSame("opening Hotbird");
  // Taken after Hotbird is opened; Cable stands above it, so its row has not moved and is still in
  // view.
  const wxPoint from = PointOf("Cable", 0);
  for (wxTreeCtrlBase* tree :
       {static_cast<wxTreeCtrlBase*>(FGeneric), static_cast<wxTreeCtrlBase*>(FRows)}) {
    SendMouse(*tree, wxEVT_LEFT_DOWN, from, true);
    for (int i = 1; i <= 3; ++i) SendMouse(*tree, wxEVT_MOTION, from + wxPoint(0, i * 3), true);
    // The toolkit scrolls by itself only for a window that holds the mouse, so without the capture
    // the leave event below would do nothing.
    ASSERT_EQ(wxWindow::GetCapture(), tree);
    // Leaves 20 pixels below the client area, which asks for scrolling downwards.
    SendMouse(*tree, wxEVT_LEAVE_WINDOW, wxPoint(from.x, tree->GetClientSize().y + 20), true);
    // Scrolling is driven by a timer, so events must run for a while before the position is read.
    Pump(400);
    // Ends the drag and frees the mouse before the other tree takes its turn.
    SendMouse(*tree, wxEVT_LEFT_UP, from, false);
    int x = 0, y = 0;
    if (auto* rows = dynamic_cast<TRowTreeCtrl*>(tree))
      rows->GetViewStart(&x, &y);
    else
      dynamic_cast<wxScrollHelper*>(tree)->GetViewStart(&x, &y);
    EXPECT_GT(y, 0) << (tree == FRows ? "row tree" : "generic tree");
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
  }
}

TEST_F(RowTree, BothDrawTheSamePixels) {
  Both([](wxTreeCtrlBase& tree) {
    tree.ExpandAllChildren(NodeAt(tree, "Astra 19.2E"));
    tree.SelectItem(NodeAt(tree, "Astra 19.2E/ARD/ARD channel 4"));
    // Opens one level only, so the picture holds closed categories next to the fully open Astra
    // branch.
    tree.Expand(NodeAt(tree, "Hotbird 13E"));
  });
  Pump(300);
  // Copies what is on the screen rather than asking the window to draw again, so the window must
  // be visible and uncovered.
  const auto grab = [](wxWindow& window) {
    const wxSize size = window.GetClientSize();
    const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    // Takes the bitmap out of the drawing context before it is converted, so that everything drawn
    // is in it.
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
  };
  for (const int scroll : {0, 7}) {
    Both([scroll](wxTreeCtrlBase& tree) {
      if (auto* rows = dynamic_cast<TRowTreeCtrl*>(&tree))
        rows->Scroll(0, scroll);
      else
        dynamic_cast<wxScrollHelper&>(tree).Scroll(0, scroll);
    });
    Pump(300);
    // Neither has the keyboard focus, which draws the selection another way.
    EXPECT_TRUE(testing::FocusAndWait(*FElsewhere));
    // Lets both trees repaint after the focus has moved, before their pictures are taken.
    Pump(200);
    const wxImage generic = grab(*FGeneric);
    const wxImage rows = grab(*FRows);
    // Stops the test on different sizes, because the loops below use the generic picture's bounds
    // to read both.
    ASSERT_EQ(rows.GetSize(), generic.GetSize());
    // The picture holds the trees: lines, pictures and text in many colours.
    std::set<unsigned long> colours;
    for (int y = 0; y < generic.GetHeight(); ++y)
      for (int x = 0; x < generic.GetWidth(); ++x)
        colours.insert((generic.GetRed(x, y) << 16) | (generic.GetGreen(x, y) << 8) |
                       generic.GetBlue(x, y));
    // Two blank pictures would be equal, so the comparison counts only if the picture has more
    // than 8 colours.
    ASSERT_GT(colours.size(), 8u);
    int differing = 0;
    wxPoint first(-1, -1);
    // The toolkit lays its scroll bars over the right and bottom edges and shows them while
    // the mouse or the view moves: those edges are the toolkit's, not the trees'.
    const int bar = 16;
    for (int y = 0; y < generic.GetHeight() - bar; ++y)
      for (int x = 0; x < generic.GetWidth() - bar; ++x)
        if (generic.GetRed(x, y) != rows.GetRed(x, y) ||
            generic.GetGreen(x, y) != rows.GetGreen(x, y) ||
            generic.GetBlue(x, y) != rows.GetBlue(x, y)) {
          // Keeps only the topmost differing pixel, the leftmost in its line, as a starting point
          // for the search; it stays (-1, -1) when nothing differs.
          if (!differing) first = {x, y};
          ++differing;
        }
    EXPECT_EQ(differing, 0) << "scrolled by " << scroll << "; first at " << first.x << ","
                            << first.y;
    // The pictures are saved on a difference, or on request through the environment variable. Both
    // scroll positions use the same file names, so a later save replaces an earlier one.
    if (differing || std::getenv("ZENTRANO_ROW_TREE_PICTURES")) {
      // Saving needs a PNG handler. It is added only if none is registered, and wxImage then owns
      // it.
      if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
      generic.SaveFile("/tmp/row_tree_generic.png", wxBITMAP_TYPE_PNG);
      rows.SaveFile("/tmp/row_tree_rows.png", wxBITMAP_TYPE_PNG);
    }
  }
}

}  // namespace
}  // namespace zentrano
