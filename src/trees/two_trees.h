#pragma once

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/menuitem.h>
#include <wx/panel.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include "app/ini_document.h"
#include "dialogs/action_list.h"
#include "dialogs/bevel_panel.h"
#include "dialogs/size_grip_panel.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

// The window of both steps: a button column, two trees side by side with a splitter
// between them, and a bottom bar. Each tree has "Collapse tree" and "Expand tree"
// commands (F5/F6 for the left tree, Ctrl+F5/Ctrl+F6 for the right one, wherever the
// focus is) and a context menu that first selects the node under the mouse.
class Tfrm2Trees : public wxFrame {
 public:
  Tfrm2Trees(const wxString& caption, const wxString& name);

  wxPanel* pnlLeft;  // the derived window's buttons
  wxSplitterWindow* Splitter1;
  wxPanel* pnlLeftBack;
  TBevelPanel* pnlLeftTop;
  TChannelTreeCtrl* tvLeft;
  wxPanel* pnlRightBack;
  TBevelPanel* pnlRightTop;
  TChannelTreeCtrl* tvRight;
  TSizeGripPanel* plnButtom;  // the derived window's bottom buttons

  TActionList alGeneral;
  TAction& actCollapseLeft;
  TAction& actCollapseRight;
  TAction& actExpandLeft;
  TAction& actExpandRight;

  // Derived windows insert their own items ahead of the collapse and expand items.
  wxMenu pmLeft;
  wxMenu pmRight;
  wxMenuItem* miCollapseLeft;
  wxMenuItem* miExpandLeft;
  wxMenuItem* miCollapseRight;
  wxMenuItem* miExpandRight;

  // Lays out the panels again once a derived window has given them their controls: a
  // panel lays itself out when its size changes, and theirs does not change then.
  void LayoutPanels();

  // The width of the left tree panel, which the splitter changes.
  int GetLeftBackWidth() const;
  void SetLeftBackWidth(int width);

  // The window's placement and, in the same step, its splitter width (under the window's
  // name + ".pnlLeftBack.Width").
  void RestorePlacement(const TMemIniFile& sizesIni);
  void SavePlacement(TMemIniFile& sizesIni);

  // Context-popup handlers: select the node under the mouse; a position from the keyboard
  // (-1, -1) lies on no node and changes nothing. The tree's menu opens afterwards.
  virtual void tvLeftContextPopup(const wxPoint& mousePos);
  virtual void tvRightContextPopup(const wxPoint& mousePos);

  // Whether the window may close; asked when the user closes it.
  virtual bool FormCloseQuery() { return true; }

  // Shows the window modally: other windows are disabled until EndModal.
  int ShowModal();
  void EndModal(int result);
  bool IsModal() const { return FModalLoop != nullptr; }

 protected:
  // Opens a tree's menu at a point in its client coordinates.
  virtual void PopupTreeMenu(wxTreeCtrlBase& tree, wxMenu& menu, const wxPoint& clientPos);

 private:
  void OnTreeContextMenu(wxContextMenuEvent& event, wxTreeCtrlBase& tree, wxMenu& menu);
  void OnClose(wxCloseEvent& event);

  int FRequestedLeftBackWidth;
  wxGUIEventLoop* FModalLoop = nullptr;
  int FModalResult = 0;
};

}  // namespace zentrano
