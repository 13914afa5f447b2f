// The row tree: keys, the mouse, dragging and editing a label.

#include "trees/row_tree_ctrl.h"

#include <wx/cursor.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace zentrano {

// The label editor: Enter accepts, Escape cancels, leaving it accepts.
class TRowTreeCtrl::TEditor : public wxTextCtrl {
 public:
  // The editor is a child window of the tree, laid over the label at rect. wxTE_PROCESS_ENTER is
  // what makes the control send wxEVT_TEXT_ENTER, so Enter is caught both as a character and as
  // that event; Finish acts on whichever comes first.
  TEditor(TRowTreeCtrl* tree, const wxRect& rect, const wxString& text)
      : wxTextCtrl(tree, wxID_ANY, text, rect.GetPosition(), rect.GetSize(), wxTE_PROCESS_ENTER),
        FTree(tree) {
    Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
      if (event.GetKeyCode() == WXK_RETURN)
        Finish(true);
      else if (event.GetKeyCode() == WXK_ESCAPE)
        Finish(false);
      else
        event.Skip();
    });
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Finish(true); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      event.Skip();
      // Finishing waits until the focus change has been dealt with, since OnEditEnded hides this
      // window and moves the focus itself. If Enter or Escape gets in before the delayed call
      // runs, FFinished turns that call into nothing.
      if (!FFinished) CallAfter([this] { Finish(true); });
    });
  }

  void Finish(bool accept) {
    if (FFinished) return;
    // Set before the tree is told: OnEditEnded hides the editor and takes the focus, which can
    // bring a kill-focus event back here while this call is still running.
    FFinished = true;
    FTree->OnEditEnded(accept, GetValue());
  }

 private:
  TRowTreeCtrl* FTree;
  bool FFinished = false;
};

// ---- label editing ------------------------------------------------------------------------

wxTextCtrl* TRowTreeCtrl::EditLabel(const wxTreeItemId& item, wxClassInfo*) {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, nullptr, "can't edit an invalid item");
  wxTreeEvent event(wxEVT_TREE_BEGIN_LABEL_EDIT, this, item);
  // ProcessWindowEvent is true only if a handler took the event, so with no handler the edit goes
  // ahead; it takes a handler that vetoes to stop it.
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return nullptr;
  // One edit at a time: a running one is cancelled here, before FEditor and FEdited are
  // overwritten and the old window is lost track of.
  if (FEditor) EndEditLabel(IdOf(FEdited), true);
  wxRect rect;
  if (!GetBoundingRect(item, rect, true)) return nullptr;
  // Leaves some room to type, and keeps short labels editable. At normal scaling a label 50 wide
  // gives 58, which is raised to 100, while one 200 wide gives 208.
  rect.width = std::max(rect.width + 8, FromDIP(100));
  FEdited = n;
  FEditor = new TEditor(this, rect, FNodes[n].Text);
  FEditor->SetFocus();
  FEditor->SelectAll();
  return FEditor;
}

void TRowTreeCtrl::EndEditLabel(const wxTreeItemId&, bool discardChanges) {
  // The item is ignored because there is at most one editor. With none open the cast yields null
  // and nothing happens, so callers need not check first.
  if (auto* editor = dynamic_cast<TEditor*>(FEditor)) editor->Finish(!discardChanges);
}

// Reached through TEditor::Finish, once per editor. Both fields are copied and cleared before an
// event goes out, so a handler that starts another edit or deletes nodes finds no edit open.
void TRowTreeCtrl::OnEditEnded(bool accept, const wxString& text) {
  wxTextCtrl* editor = FEditor;
  const std::uint32_t n = FEdited;
  FEditor = nullptr;
  FEdited = kNone;
  if (editor) {
    editor->Hide();
    // The editor's own Finish is still on the call stack here, so deleting it now would pull the
    // object from under a running method. It is hidden at once and destroyed later from the event
    // loop.
    editor->CallAfter([editor] { editor->Destroy(); });
  }
  if (n == kNone || !FNodes[n].Used) return;
  wxTreeEvent event(wxEVT_TREE_END_LABEL_EDIT, this, IdOf(n));
  event.SetLabel(text);
  event.SetEditCanceled(!accept);
  ProcessWindowEvent(event);
  // Used is tested a second time because the handler of the event just sent may have deleted the
  // node.
  if (accept && event.IsAllowed() && FNodes[n].Used) SetItemText(IdOf(n), text);
  SetFocus();
}

// ---- keys ------------------------------------------------------------------------------------

void TRowTreeCtrl::OnKeyDown(wxKeyEvent& event) {
  wxTreeEvent treeEvent(wxEVT_TREE_KEY_DOWN, this);
  treeEvent.SetKeyEvent(event);
  // A handler that takes the tree's event ends the matter. Otherwise the key is skipped, which
  // lets the toolkit go on to make the character event from it.
  if (ProcessWindowEvent(treeEvent)) return;
  event.Skip();
}

std::uint32_t TRowTreeCtrl::FindItem(std::uint32_t from, const wxString& prefixOrig) const {
  // Case does not matter; a single letter moves on from the current node, so that
  // pressing it again reaches the next node with that letter.
  const wxString prefix = prefixOrig.Lower();
  // Two passes in tree order: from the start node to the end, then from the top back to the start
  // node. With "apple", "berry" and "avocado", "a" from "apple" finds "avocado", and "a" again
  // wraps round to "apple".
  std::uint32_t n = from;
  if (prefix.length() == 1) n = NextInOrder(n);
  while (n != kNone && !FNodes[n].Text.Lower().StartsWith(prefix)) n = NextInOrder(n);
  if (n != kNone) return n;
  n = FRoot;
  if (HasFlag(wxTR_HIDE_ROOT)) n = NextInOrder(n);
  while (n != kNone && n != from && !FNodes[n].Text.Lower().StartsWith(prefix)) n = NextInOrder(n);
  // Coming back to the start node means the round found no other match. That counts as not found,
  // even if the start node itself begins with the letter.
  return n == from ? kNone : n;
}

void TRowTreeCtrl::OnChar(wxKeyEvent& event) {
  // Up and Down move from FKeyCurrent, the other keys from FCurrent. DoSelectItem sets both
  // together, but closing or deleting a branch can clear one of them, and then the keys can only
  // scroll.
  if (FCurrent == kNone || FKeyCurrent == kNone) {
    if (!ScrollByKey(event)) event.Skip();
    return;
  }
  const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT);
  int keyCode = event.GetKeyCode();
  if (GetLayoutDirection() == wxLayout_RightToLeft) {
    if (keyCode == WXK_RIGHT)
      keyCode = WXK_LEFT;
    else if (keyCode == WXK_LEFT)
      keyCode = WXK_RIGHT;
  }
  const wxTreeItemId current = IdOf(FCurrent);
  switch (keyCode) {
    case '+':
    case WXK_ADD:
      if (HasPlus(FNodes[FCurrent]) && !FNodes[FCurrent].Expanded) Expand(current);
      break;
    case '*':
    case WXK_MULTIPLY:
      // On a closed node this opens the whole branch; on an open one it falls through and closes
      // it, as minus does.
      if (!FNodes[FCurrent].Expanded) {
        ExpandAllChildren(current);
        break;
      }
      [[fallthrough]];
    case '-':
    case WXK_SUBTRACT:
      if (FNodes[FCurrent].Expanded) Collapse(current);
      break;
    case WXK_MENU: {
      wxRect rect;
      GetBoundingRect(current, rect, true);
      wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, this, current);
      menu.SetPoint(wxPoint(rect.x, rect.y + rect.height / 2));
      ProcessWindowEvent(menu);
      break;
    }
    case ' ':
    case WXK_RETURN:
      if (!event.HasModifiers()) {
        wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, this, current);
        ProcessWindowEvent(activated);
      }
      event.Skip();
      break;
    case WXK_UP: {
      // The row above is the last shown node in the previous sibling's branch or, for a first
      // child, the parent. A first child of the hidden root has no row above it and stays put.
      wxTreeItemId prev = GetPrevSibling(IdOf(FKeyCurrent));
      if (!prev.IsOk()) {
        prev = GetItemParent(IdOf(FKeyCurrent));
        if (prev == GetRootItem() && hiddenRoot) break;
        if (prev.IsOk()) {
          wxTreeItemIdValue cookie;
          if (IdOf(FKeyCurrent) == GetFirstChild(prev, cookie)) {
            DoSelectItem(Index(prev));
            // Set even if a handler vetoed the selection, so the next arrow key moves on from the
            // refused node instead of trying it again. Down does the same.
            FKeyCurrent = Index(prev);
            break;
          }
        }
      }
      if (prev.IsOk()) {
        // Goes down through open branches. If the previous sibling B is open and holds B1 and B2,
        // Up lands on B2, or on B2's last child if B2 is open too.
        while (IsExpanded(prev) && ItemHasChildren(prev)) {
          const wxTreeItemId child = GetLastChild(prev);
          if (!child.IsOk()) break;
          prev = child;
        }
        DoSelectItem(Index(prev));
        FKeyCurrent = Index(prev);
      }
      break;
    }
    case WXK_LEFT:
      if (FCurrent == FRoot && hiddenRoot) break;
      if (FNodes[FCurrent].Expanded) {
        Collapse(current);
      } else {
        // On a closed node Left goes to the parent, so pressing it repeatedly closes a branch and
        // then climbs out, stopping below a hidden root.
        const std::uint32_t parent = FNodes[FCurrent].Parent;
        if (parent != kNone && (parent != FRoot || !hiddenRoot)) DoSelectItem(parent);
      }
      break;
    case WXK_RIGHT:
      if (FCurrent == FRoot && hiddenRoot) break;
      if (HasPlus(FNodes[FCurrent])) {
        if (FNodes[FCurrent].Expanded) {
          wxTreeItemIdValue cookie;
          const wxTreeItemId child = GetFirstChild(current, cookie);
          if (child.IsOk()) DoSelectItem(Index(child));
        } else {
          Expand(current);
        }
      }
      break;
    case WXK_DOWN: {
      const wxTreeItemId key = IdOf(FKeyCurrent);
      if (IsExpanded(key) && ItemHasChildren(key)) {
        wxTreeItemIdValue cookie;
        const wxTreeItemId child = GetFirstChild(key, cookie);
        if (!child.IsOk()) break;
        DoSelectItem(Index(child));
        FKeyCurrent = Index(child);
      } else {
        wxTreeItemId next = GetNextSibling(key);
        // Climbs until an ancestor has a next sibling. From A1, the last child of A, with B
        // following A: A1 has none, A has B, so B is taken. From the last row the climb runs out
        // of parents and nothing moves.
        for (wxTreeItemId up = key; up.IsOk() && !next.IsOk();) {
          up = GetItemParent(up);
          if (up.IsOk()) next = GetNextSibling(up);
        }
        if (next.IsOk()) {
          DoSelectItem(Index(next));
          FKeyCurrent = Index(next);
        }
      }
      break;
    }
    case WXK_END: {
      wxTreeItemId last = GetRootItem();
      while (last.IsOk() && IsExpanded(last)) {
        const wxTreeItemId lastChild = GetLastChild(last);
        if (!lastChild.IsOk()) break;
        last = lastChild;
      }
      if (last.IsOk()) DoSelectItem(Index(last));
      break;
    }
    case WXK_HOME: {
      wxTreeItemId first = GetRootItem();
      if (!first.IsOk()) break;
      if (hiddenRoot) {
        wxTreeItemIdValue cookie;
        first = GetFirstChild(first, cookie);
        if (!first.IsOk()) break;
      }
      DoSelectItem(Index(first));
      break;
    }
    default:
      if (!event.HasModifiers() &&
          ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'a' && keyCode <= 'z') ||
           (keyCode >= 'A' && keyCode <= 'Z') || keyCode == '_')) {
        const auto ch = static_cast<wxChar>(keyCode);
        std::uint32_t found;
        // The same letter twice steps through the nodes starting with it instead of looking for a
        // doubled letter: after "a", another "a" searches for "a", while "b" searches for "ab".
        if (FFindPrefix.length() == 1 && FFindPrefix[0] == ch) {
          found = FindItem(FCurrent, wxString(ch));
        } else {
          const wxString prefix = FFindPrefix + ch;
          found = FindItem(FCurrent, prefix);
          // A miss leaves the prefix alone. If "ab" is held and "abx" matches nothing, the next
          // letter is again added to "ab".
          if (found != kNone) FFindPrefix = prefix;
        }
        FFindTimer.StartOnce(kFindDelayMs);
        if (found != kNone) SelectItem(IdOf(found));
      } else if (!ScrollByKey(event)) {
        event.Skip();
      }
  }
}

// ---- mouse and focus ---------------------------------------------------------------------------

void TRowTreeCtrl::OnMouse(wxMouseEvent& event) {
  AutoScroll(event);
  if (FRoot == kNone) return;
  // Rows are tested in unscrolled coordinates: with the view scrolled down by 100 pixels, a click
  // at y 30 is tested at y 130. Points put into events are turned back into window coordinates.
  const wxPoint pt = CalcUnscrolledPosition(event.GetPosition());
  int flags = 0;
  std::uint32_t item = HitTestRows(pt, flags);

  // The button under the mouse is drawn lit.
  std::uint32_t underMouse = item;
  if (!(underMouse != kNone && (flags & wxTREE_HITTEST_ONITEMBUTTON) && !event.LeftIsDown() &&
        !FDragging && !FRenameTimer.IsRunning()))
    underMouse = kNone;
  // Rows are redrawn only when the lit button changes, so moving within one button costs nothing.
  if (underMouse != FUnderMouse) {
    const std::uint32_t old = FUnderMouse;
    FUnderMouse = underMouse;
    if (old != kNone) RefreshNode(old);
    if (underMouse != kNone) RefreshNode(underMouse);
  }

  if (!(event.LeftDown() || event.LeftUp() || event.MiddleDown() || event.RightDown() ||
        event.LeftDClick() || event.Dragging() ||
        ((event.Moving() || event.RightUp()) && FDragging))) {
    event.Skip();
    return;
  }

  if (event.Dragging() && !FDragging) {
    // The third drag event since the last press asks for a drag, so a slight shake of the hand
    // starts none. The count then runs past 3, so a refused drag is not asked for again until
    // another press resets it.
    if (++FDragCount != 3) return;
    const wxEventType type = event.RightIsDown() ? wxEVT_TREE_BEGIN_RDRAG : wxEVT_TREE_BEGIN_DRAG;
    wxTreeEvent begin(type, this, IdOf(FCurrent));
    begin.SetPoint(CalcScrolledPosition(pt));
    // Vetoed beforehand, so a drag needs a handler that calls Allow.
    begin.Veto();
    if (ProcessWindowEvent(begin) && begin.IsAllowed()) {
      FDragging = true;
      FOldCursor = GetCursor();
      FOldSelection = FCurrent;
      if (FOldSelection != kNone) {
        FNodes[FOldSelection].Selected = false;
        RefreshNode(FOldSelection);
      }
      // With the mouse captured, a release outside the window still arrives here and ends the
      // drag.
      CaptureMouse();
    }
    return;
  }
  if (event.Dragging()) {
    SetCursor(item != kNone ? *wxSTANDARD_CURSOR : wxCursor(wxCURSOR_NO_ENTRY));
    return;
  }
  if ((event.LeftUp() || event.RightUp()) && FDragging) {
    if (HasCapture()) ReleaseMouse();
    if (FOldSelection != kNone && FNodes[FOldSelection].Used) {
      // The node gets its selected look back only if it is still the current one; a handler may
      // have selected another during the drag.
      FNodes[FOldSelection].Selected = FOldSelection == FCurrent;
      RefreshNode(FOldSelection);
    }
    FOldSelection = kNone;
    wxTreeEvent end(wxEVT_TREE_END_DRAG, this, IdOf(item));
    end.SetPoint(CalcScrolledPosition(pt));
    FDragging = false;
    ProcessWindowEvent(end);
    SetCursor(FOldCursor);
    return;
  }

  // Skipped so that the toolkit's own handling of the press can give the tree the focus.
  if (event.LeftDown()) event.Skip();
  FDragCount = 0;
  if (item == kNone) {
    event.Skip();
    return;
  }
  const wxTreeItemId id = IdOf(item);
  if (event.RightDown()) {
    if (!FNodes[item].Selected) DoSelectItem(item);
    // Selecting ran handlers that may have deleted the node. The id is looked up again after each
    // event that is followed by more work on it.
    if (Index(id) == kNone) return;
    wxTreeEvent click(wxEVT_TREE_ITEM_RIGHT_CLICK, this, id);
    click.SetPoint(CalcScrolledPosition(pt));
    event.Skip(!ProcessWindowEvent(click));
    if (Index(id) == kNone) return;
    wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, this, id);
    menu.SetPoint(CalcScrolledPosition(pt));
    ProcessWindowEvent(menu);
  } else if (event.MiddleDown()) {
    wxTreeEvent click(wxEVT_TREE_ITEM_MIDDLE_CLICK, this, id);
    click.SetPoint(CalcScrolledPosition(pt));
    event.Skip(!ProcessWindowEvent(click));
  } else if (event.LeftUp()) {
    if (flags & wxTREE_HITTEST_ONITEMSTATEICON) {
      wxTreeEvent click(wxEVT_TREE_STATE_IMAGE_CLICK, this, id);
      ProcessWindowEvent(click);
    }
    if (FLastOnSame) {
      // Editing needs a press on the node that was already current while the tree had the focus,
      // then a release on its label. The delay leaves time for a double click to stop the timer.
      if (item == FCurrent && (flags & wxTREE_HITTEST_ONITEMLABEL) && HasFlag(wxTR_EDIT_LABELS))
        FRenameTimer.StartOnce(kRenameDelayMs);
      FLastOnSame = false;
    }
  } else {
    if (event.LeftDown()) FLastOnSame = item == FCurrent && HasFocus();
    // A press on the button opens or closes the branch without selecting the node.
    if (flags & wxTREE_HITTEST_ONITEMBUTTON) {
      if (event.LeftDown()) Toggle(id);
      return;
    }
    if (!FNodes[item].Selected) DoSelectItem(item);
    if (event.LeftDClick() && Index(id) != kNone) {
      FRenameTimer.Stop();
      FLastOnSame = false;
      wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, this, id);
      activated.SetPoint(CalcScrolledPosition(pt));
      // If no handler takes the activation, a double click opens or closes the branch instead.
      if (!ProcessWindowEvent(activated) && Index(id) != kNone && HasPlus(FNodes[item])) Toggle(id);
    }
  }
}

void TRowTreeCtrl::OnSetFocus(wxFocusEvent& event) {
  FHasFocus = true;
  RefreshSelected();
  event.Skip();
}

void TRowTreeCtrl::OnKillFocus(wxFocusEvent& event) {
  FHasFocus = false;
  RefreshSelected();
  event.Skip();
}

}  // namespace zentrano
