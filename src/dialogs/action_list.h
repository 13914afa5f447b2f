#pragma once

// Commands shared by menu items, buttons and keyboard shortcuts: each action has a
// caption, an optional shortcut and picture, an enabled state and what it does. The
// window's idle-time update refreshes the controls bound to an action.

#include <wx/accel.h>
#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/menuitem.h>
#include <wx/vector.h>
#include <wx/window.h>
#include <wx/windowid.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zentrano {

class TAction {
 public:
  TAction(const wxString& caption, int shortcutFlags, int shortcutKey, int imageIndex,
          std::function<void()> onExecute);

  wxWindowID Id() const { return FId; }
  const wxString& Caption() const { return FCaption; }
  int ImageIndex() const { return FImageIndex; }
  bool HasShortcut() const { return FShortcutKey != 0; }
  wxAcceleratorEntry Shortcut() const {
    return wxAcceleratorEntry(FShortcutFlags, FShortcutKey, FId);
  }
  // The caption with the shortcut's text after a tab, as menus show it.
  wxString MenuLabel() const;
  // The same with a step's description after the caption ("&Undo Pair ..."); a "&" in
  // the description is no mnemonic.
  wxString MenuLabel(const std::string& step) const;

  bool Enabled = true;

  // Runs the action when it is enabled; answers whether it ran.
  bool Execute();

 private:
  wxWindowIDRef FId;
  wxString FCaption;
  int FShortcutFlags;
  int FShortcutKey;
  int FImageIndex;
  std::function<void()> FOnExecute;
};

// The actions of one window. Shortcuts act wherever the focus is inside the window.
class TActionList {
 public:
  TActionList(wxWindow& owner, wxVector<wxBitmapBundle> images);
  TActionList(const TActionList&) = delete;
  TActionList& operator=(const TActionList&) = delete;

  TAction& Add(const wxString& caption, int shortcutFlags, int shortcutKey, int imageIndex,
               std::function<void()> onExecute);

  // Called for an action before the controls bound to it are updated, whenever the
  // window updates its controls at idle time and before a shortcut runs the action.
  std::function<void(TAction&)> OnUpdate;

  // A menu item or a button that carries out the action and follows its enabled state.
  wxMenuItem* InsertMenuEntry(wxMenu& menu, std::size_t pos, const TAction& action) const;
  wxMenuItem* AppendMenuEntry(wxMenu& menu, const TAction& action) const;
  wxButton* CreateButton(wxWindow* parent, const TAction& action) const;

  TAction* Find(wxWindowID id) const;
  const wxVector<wxBitmapBundle>& Images() const { return FImages; }

 private:
  void UpdateAccelerators();
  void OnCommand(wxCommandEvent& event);
  void OnUpdateUI(wxUpdateUIEvent& event);

  wxWindow& FOwner;
  wxVector<wxBitmapBundle> FImages;
  std::vector<std::unique_ptr<TAction>> FActions;
};

}  // namespace zentrano
