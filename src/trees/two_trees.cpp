#include "trees/two_trees.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <initializer_list>
#include <string>

#include "app/form_placement.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/images.h"
#include "dialogs/mnemonics.h"
#include "dialogs/program_icon.h"
#include "dialogs/wx_text.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

namespace {

constexpr long kTreeStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE;

TChannelTreeCtrl* MakeTree(wxWindow* parent, long extraStyle) {
  auto* tree = new TChannelTreeCtrl(parent, kTreeStyle | extraStyle);
  tree->SetIndent(tree->FromDIP(19));
  // The indent is in pixels: on a monitor of another scaling it is measured anew.
  tree->Bind(wxEVT_DPI_CHANGED, [tree](wxDPIChangedEvent& event) {
    event.Skip();
    tree->SetIndent(tree->FromDIP(19));
  });
  // The layout gives a tree its room. Its best size would be measured over every node,
  // which makes the nodes of branches never opened; the empty tree's size is its least.
  tree->SetMinSize(tree->GetBestSize());
  GetTreeRoot(*tree);
  return tree;
}

// A tree panel: its header bar above the tree.
wxPanel* MakeTreePanel(wxWindow* parent, const wxString& caption, long treeStyle,
                       TBevelPanel*& header, TChannelTreeCtrl*& tree) {
  auto* panel = new wxPanel(parent);
  header = new TBevelPanel(panel, wxID_ANY, caption, wxSize(-1, panel->FromDIP(41)));
  tree = MakeTree(panel, treeStyle);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(header, 0, wxEXPAND);
  sizer->Add(tree, 1, wxEXPAND);
  panel->SetSizer(sizer);
  return panel;
}

}  // namespace

Tfrm2Trees::Tfrm2Trees(const wxString& caption, const wxString& name)
    : wxFrame(nullptr, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL, name),
      alGeneral(*this, images::Popups()),
      actCollapseLeft(alGeneral.Add(_("Collapse tree"), wxACCEL_NORMAL, WXK_F5,
                                    images::kPopupCollapse, [this] { FullCollapseTree(*tvLeft); })),
      actCollapseRight(alGeneral.Add(_("Collapse tree"), wxACCEL_CTRL, WXK_F5,
                                     images::kPopupCollapse,
                                     [this] { FullCollapseTree(*tvRight); })),
      actExpandLeft(alGeneral.Add(_("Expand tree"), wxACCEL_NORMAL, WXK_F6, images::kPopupExpand,
                                  [this] { FullExpandTree(*tvLeft); })),
      actExpandRight(alGeneral.Add(_("Expand tree"), wxACCEL_CTRL, WXK_F6, images::kPopupExpand,
                                   [this] { FullExpandTree(*tvRight); })),
      FRequestedLeftBackWidth(FromDIP(300)) {
  SetProgramIcon(*this);
  auto* background = new wxPanel(this);

  pnlLeft = new wxPanel(background, wxID_ANY, wxDefaultPosition, wxSize(FromDIP(185), -1));
  Splitter1 = new wxSplitterWindow(background, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NOBORDER);
  pnlLeftBack = MakeTreePanel(Splitter1, "Left", 0, pnlLeftTop, tvLeft);
  pnlRightBack = MakeTreePanel(Splitter1, "Right", wxTR_EDIT_LABELS, pnlRightTop, tvRight);
  tvLeft->SetDoubleBuffered(true);
  Splitter1->SetMinimumPaneSize(FromDIP(40));
  // The left panel keeps its width when the window is resized.
  Splitter1->SetSashGravity(0.0);
  Splitter1->SplitVertically(pnlLeftBack, pnlRightBack, FRequestedLeftBackWidth);

  plnButtom = new TSizeGripPanel(background, wxID_ANY, wxSize(-1, FromDIP(41)));

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  middle->Add(pnlLeft, 0, wxEXPAND);
  middle->Add(Splitter1, 1, wxEXPAND);
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(middle, 1, wxEXPAND);
  main->Add(plnButtom, 0, wxEXPAND);
  background->SetSizer(main);

  miCollapseLeft = alGeneral.AppendMenuEntry(pmLeft, actCollapseLeft);
  miExpandLeft = alGeneral.AppendMenuEntry(pmLeft, actExpandLeft);
  miCollapseRight = alGeneral.AppendMenuEntry(pmRight, actCollapseRight);
  miExpandRight = alGeneral.AppendMenuEntry(pmRight, actExpandRight);

  tvLeft->Bind(wxEVT_CONTEXT_MENU,
               [this](wxContextMenuEvent& event) { OnTreeContextMenu(event, *tvLeft, pmLeft); });
  tvRight->Bind(wxEVT_CONTEXT_MENU,
                [this](wxContextMenuEvent& event) { OnTreeContextMenu(event, *tvRight, pmRight); });
#ifdef wxHAS_GENERIC_TREECTRL
  // The generic tree keeps the menu key to itself; open the menu as from the keyboard.
  for (wxTreeCtrlBase* tree : {tvLeft, tvRight})
    tree->Bind(wxEVT_KEY_DOWN, [tree](wxKeyEvent& event) {
      if (event.GetKeyCode() != WXK_MENU || event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
      }
      wxContextMenuEvent menuEvent(wxEVT_CONTEXT_MENU, tree->GetId(), wxDefaultPosition);
      menuEvent.SetEventObject(tree);
      tree->GetEventHandler()->ProcessEvent(menuEvent);
    });
  // With nothing selected, the generic tree makes its hidden root the current item at idle
  // time; its own keys that open or close the current item then fail its check that the
  // hidden root is never opened or closed. There they do nothing.
  for (wxTreeCtrlBase* tree : {tvLeft, tvRight})
    tree->Bind(wxEVT_CHAR, [tree](wxKeyEvent& event) {
      const int key = event.GetKeyCode();
      const bool opensOrCloses = key == '-' || key == WXK_SUBTRACT || key == '*' ||
                                 key == WXK_MULTIPLY || key == '+' || key == WXK_ADD;
      if (!opensOrCloses || tree->GetFocusedItem() != tree->GetRootItem()) event.Skip();
    });
#endif
  Bind(wxEVT_CLOSE_WINDOW, &Tfrm2Trees::OnClose, this);
  // The buttons sit in other panels than the trees.
  ReachMnemonicsFromEveryPanel(*this);

  SetMinSize(FromDIP(wxSize(640, 400)));
  SetClientSize(FromDIP(wxSize(1000, 640)));
  Layout();
}

void Tfrm2Trees::LayoutPanels() {
  // The left panel keeps its width unless its buttons need more (longer texts of other
  // languages), so no caption is cut.
  if (wxSizer* left = pnlLeft->GetSizer()) {
    const int needed = left->GetMinSize().x;
    if (needed > pnlLeft->GetMinSize().x) pnlLeft->SetMinSize(wxSize(needed, -1));
  }
  Layout();
  for (wxWindow* panel :
       {static_cast<wxWindow*>(pnlLeft), static_cast<wxWindow*>(plnButtom),
        static_cast<wxWindow*>(pnlLeftBack), static_cast<wxWindow*>(pnlRightBack)})
    panel->Layout();
}

int Tfrm2Trees::GetLeftBackWidth() const {
  // Before the splitter has a size of its own it only remembers the request.
  return Splitter1->GetSize().x > 0 && Splitter1->GetSashPosition() > 0
             ? Splitter1->GetSashPosition()
             : FRequestedLeftBackWidth;
}

void Tfrm2Trees::SetLeftBackWidth(int width) {
  FRequestedLeftBackWidth = width;
  Splitter1->SetSashPosition(width);
}

void Tfrm2Trees::RestorePlacement(const TMemIniFile& sizesIni) {
  RestoreFormPlacement(*this, sizesIni);
  SetLeftBackWidth(ReadSplitterWidth(sizesIni, FromWx(GetName()), GetLeftBackWidth()));
}

void Tfrm2Trees::SavePlacement(TMemIniFile& sizesIni) {
  SaveFormPlacement(*this, sizesIni);
  WriteSplitterWidth(sizesIni, FromWx(GetName()), GetLeftBackWidth());
}

void Tfrm2Trees::tvLeftContextPopup(const wxPoint& mousePos) {
  SelectNodeAtPoint(*tvLeft, mousePos);
}

void Tfrm2Trees::tvRightContextPopup(const wxPoint& mousePos) {
  SelectNodeAtPoint(*tvRight, mousePos);
}

void Tfrm2Trees::OnTreeContextMenu(wxContextMenuEvent& event, wxTreeCtrlBase& tree, wxMenu& menu) {
  const wxPoint screen = event.GetPosition();
  const wxPoint client = screen == wxDefaultPosition ? screen : tree.ScreenToClient(screen);
  if (&tree == tvLeft)
    tvLeftContextPopup(client);
  else
    tvRightContextPopup(client);
  PopupTreeMenu(tree, menu, client);
}

void Tfrm2Trees::PopupTreeMenu(wxTreeCtrlBase& tree, wxMenu& menu, const wxPoint& clientPos) {
  wxPoint at = clientPos;
  if (at == wxDefaultPosition) {
    // Opened from the keyboard: below the selected node rather than at the mouse.
    wxRect r;
    const wxTreeItemId selected = tree.GetSelection();
    if (selected.IsOk() && tree.GetBoundingRect(selected, r, true)) at = r.GetBottomLeft();
  }
  tree.PopupMenu(&menu, at);
}

void Tfrm2Trees::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !FormCloseQuery()) {
    event.Veto();
    return;
  }
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    Destroy();
}

int Tfrm2Trees::ShowModal() {
  wxWindowDisabler disableOthers(this);
  // Boxes and dialogs opened without a parent belong to this window while it runs.
  wxWindow* const previousTop = wxTheApp->GetTopWindow();
  wxTheApp->SetTopWindow(this);
  Show();
  Raise();
  wxGUIEventLoop loop;
  FModalLoop = &loop;
  FModalResult = wxID_CANCEL;
  loop.Run();
  FModalLoop = nullptr;
  wxTheApp->SetTopWindow(previousTop);
  Hide();
  return FModalResult;
}

void Tfrm2Trees::EndModal(int result) {
  FModalResult = result;
  if (FModalLoop) FModalLoop->Exit();
}

}  // namespace zentrano
