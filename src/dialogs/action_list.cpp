/*
 * Ties menu entries, buttons and shortcuts to shared actions through one window id per action.
 * Their events arrive at the owner window, where the list looks up the action by id, lets OnUpdate
 * refresh it and then runs it or reports its enabled state. Events with an id the list does not
 * know are passed on.
 */
#include "dialogs/action_list.h"

#include <algorithm>
#include <utility>

#include "dialogs/menu_picture.h"

namespace zentrano {

TAction::TAction(const wxString& caption, int shortcutFlags, int shortcutKey, int imageIndex,
                 std::function<void()> onExecute)
    : FId(wxWindow::NewControlId()),
      FCaption(caption),
      FShortcutFlags(shortcutFlags),
      FShortcutKey(shortcutKey),
      FImageIndex(imageIndex),
      FOnExecute(std::move(onExecute)) {}

wxString TAction::MenuLabel() const {
  if (!HasShortcut()) return FCaption;
  // wxWidgets takes the text after the tab as the entry's shortcut.
  return FCaption + '\t' + Shortcut().ToString();
}

wxString TAction::MenuLabel(const std::string& step) const {
  wxString text = FCaption;
  if (!step.empty()) {
    wxString name = wxString::FromUTF8(step);
    // A single ampersand in a menu label marks the access key, so one in the step's name is
    // doubled to be shown: "R&D" becomes "R&&D".
    name.Replace("&", "&&");
    text += " " + name;
  }
  return HasShortcut() ? text + '\t' + Shortcut().ToString() : text;
}

bool TAction::Execute() {
  // False tells the caller that nothing ran, because the action is disabled or has no handler.
  if (!Enabled || !FOnExecute) return false;
  FOnExecute();
  return true;
}

TActionList::TActionList(wxWindow& owner, wxVector<wxBitmapBundle> images)
    : FOwner(owner), FImages(std::move(images)) {
  // The bindings hold this object's address, so the list must stay in place while the owner can
  // still send these events.
  FOwner.Bind(wxEVT_MENU, &TActionList::OnCommand, this);
  FOwner.Bind(wxEVT_BUTTON, &TActionList::OnCommand, this);
  FOwner.Bind(wxEVT_UPDATE_UI, &TActionList::OnUpdateUI, this);
}

TAction& TActionList::Add(const wxString& caption, int shortcutFlags, int shortcutKey,
                          int imageIndex, std::function<void()> onExecute) {
  // Each action is allocated by itself, so references handed out earlier stay valid when the
  // vector grows.
  FActions.push_back(std::make_unique<TAction>(caption, shortcutFlags, shortcutKey, imageIndex,
                                               std::move(onExecute)));
  if (FActions.back()->HasShortcut()) UpdateAccelerators();
  return *FActions.back();
}

wxMenuItem* TActionList::InsertMenuEntry(wxMenu& menu, std::size_t pos,
                                         const TAction& action) const {
  auto* item = new wxMenuItem(&menu, action.Id(), action.MenuLabel());
  // An index outside the images, such as -1, gives an entry without a picture.
  const bool hasPicture =
      action.ImageIndex() >= 0 && action.ImageIndex() < static_cast<int>(FImages.size());
  // Before inserting: some toolkits choose the kind of menu entry by it.
  if (hasPicture) item->SetBitmap(FImages[action.ImageIndex()]);
  // The menu owns the item from here on; the returned pointer is for use, not for deleting.
  menu.Insert(pos, item);
  if (hasPicture) ShowMenuPicture(*item);
  return item;
}

wxMenuItem* TActionList::AppendMenuEntry(wxMenu& menu, const TAction& action) const {
  return InsertMenuEntry(menu, menu.GetMenuItemCount(), action);
}

wxButton* TActionList::CreateButton(wxWindow* parent, const TAction& action) const {
  // The parent window owns the button. Its clicks reach OnCommand by travelling up the parent
  // chain to FOwner.
  return new wxButton(parent, action.Id(), action.Caption());
}

TAction* TActionList::Find(wxWindowID id) const {
  for (const auto& action : FActions)
    if (action->Id() == id) return action.get();
  return nullptr;
}

void TActionList::UpdateAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const auto& action : FActions)
    if (action->HasShortcut()) entries.push_back(action->Shortcut());
  // Setting a table replaces the former one, so it is built from all actions each time.
  FOwner.SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void TActionList::OnCommand(wxCommandEvent& event) {
  TAction* action = Find(event.GetId());
  if (!action) {
    event.Skip();
    return;
  }
  // Refreshing first matters for shortcuts: Enabled may be out of date since the last update
  // event, and Execute relies on it.
  if (OnUpdate) OnUpdate(*action);
  action->Execute();
}

void TActionList::OnUpdateUI(wxUpdateUIEvent& event) {
  TAction* action = Find(event.GetId());
  if (!action) {
    event.Skip();
    return;
  }
  if (OnUpdate) OnUpdate(*action);
  event.Enable(action->Enabled);
}

}  // namespace zentrano
