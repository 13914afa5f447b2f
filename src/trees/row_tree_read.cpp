// The row tree: what it tells of its nodes.

#include "trees/row_tree_ctrl.h"

#include <wx/colour.h>
#include <wx/font.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zentrano {

// ---- reading --------------------------------------------------------------------------

unsigned int TRowTreeCtrl::GetCount() const {
  // Answered apart, since with a hidden root the subtraction below would turn a count of 0 into a
  // huge unsigned number.
  if (FRoot == kNone) return 0;
  return HasFlag(wxTR_HIDE_ROOT) ? FUsed - 1 : FUsed;
}

wxString TRowTreeCtrl::GetItemText(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxString(), "invalid tree item");
  return node->Text;
}

int TRowTreeCtrl::GetItemImage(const wxTreeItemId& item, wxTreeItemIcon which) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, -1, "invalid tree item");
  // The index is not checked, so callers must pass one of the wxTreeItemIcon kinds. A result of -1
  // means no picture, which is how hit testing reads it too.
  return node->Images[which];
}

wxTreeItemData* TRowTreeCtrl::GetItemData(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, nullptr, "invalid tree item");
  return node->Data;
}

// The node keeps ownership of the attributes. Null stands for an invalid item as well as for a
// node without any, and the three getters below turn it into a null colour or font, not into the
// default that PaintRow would draw with.
const wxItemAttr* TRowTreeCtrl::AttrOf(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, nullptr, "invalid tree item");
  return node->Attr.get();
}

wxColour TRowTreeCtrl::GetItemTextColour(const wxTreeItemId& item) const {
  const wxItemAttr* attr = AttrOf(item);
  return attr ? attr->GetTextColour() : wxNullColour;
}

wxColour TRowTreeCtrl::GetItemBackgroundColour(const wxTreeItemId& item) const {
  const wxItemAttr* attr = AttrOf(item);
  return attr ? attr->GetBackgroundColour() : wxNullColour;
}

wxFont TRowTreeCtrl::GetItemFont(const wxTreeItemId& item) const {
  const wxItemAttr* attr = AttrOf(item);
  return attr ? attr->GetFont() : wxNullFont;
}

int TRowTreeCtrl::DoGetItemState(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTREE_ITEMSTATE_NONE, "invalid tree item");
  return node->State;
}

// Looks at the vertical position only, and a row that just touches an edge counts: with the view's
// top at 100 and rows 20 high, a row at 80 is visible. An invalid item gives false without an
// assertion. IsShown has to come before the FRowOf lookup, which has meaning only for nodes that
// have a row.
bool TRowTreeCtrl::IsVisible(const wxTreeItemId& item) const {
  const std::uint32_t n = Index(item);
  if (n == kNone || !IsShown(n)) return false;
  int startX = 0, startY = 0;
  GetViewStart(&startX, &startY);
  const int top = startY * kPixelsPerUnit;
  const int y = RowY(FRowOf[n]);
  return y + LineHeight() >= top && y <= top + GetClientSize().y;
}

bool TRowTreeCtrl::ItemHasChildren(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, false, "invalid tree item");
  // The test that OnPaint uses for drawing a button, so the answer agrees with what the user sees.
  return HasPlus(*node);
}

bool TRowTreeCtrl::IsExpanded(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, false, "invalid tree item");
  return node->Expanded;
}

bool TRowTreeCtrl::IsSelected(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, false, "invalid tree item");
  return node->Selected;
}

bool TRowTreeCtrl::IsBold(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, false, "invalid tree item");
  return node->Bold;
}

size_t TRowTreeCtrl::GetChildrenCount(const wxTreeItemId& item, bool recursively) const {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, 0, "invalid tree item");
  if (!recursively) return FNodes[n].Children;
  size_t count = 0;
  // A list of pending nodes replaces recursion, so deep trees cost no call stack. Each node taken
  // adds its direct children: 3 children, one of them with 2 of its own, give 3 + 2 = 5. Closed
  // branches count as well, and the item itself does not.
  std::vector<std::uint32_t> pending{n};
  while (!pending.empty()) {
    const std::uint32_t m = pending.back();
    pending.pop_back();
    count += FNodes[m].Children;
    for (std::uint32_t c = FNodes[m].First; c != kNone; c = FNodes[c].Next)
      if (FNodes[c].First != kNone) pending.push_back(c);
  }
  return count;
}

wxTreeItemId TRowTreeCtrl::GetRootItem() const {
  // The root is returned even when wxTR_HIDE_ROOT keeps it out of sight.
  return IdOf(FRoot);
}

wxTreeItemId TRowTreeCtrl::GetSelection() const {
  wxASSERT_MSG(!HasFlag(wxTR_MULTIPLE), "use GetSelections() instead");
  return IdOf(FCurrent);
}

size_t TRowTreeCtrl::GetSelections(wxArrayTreeItemIds& selections) const {
  selections.clear();
  for (std::uint32_t n = FRoot; n != kNone; n = NextInOrder(n))
    if (FNodes[n].Selected) selections.push_back(IdOf(n));
  return selections.size();
}

wxTreeItemId TRowTreeCtrl::GetFocusedItem() const {
  return IdOf(FCurrent);
}

void TRowTreeCtrl::ClearFocusedItem() {
  // Deselecting comes first because it needs the index that the next line forgets.
  if (FCurrent != kNone) SelectItem(IdOf(FCurrent), false);
  FCurrent = kNone;
}

void TRowTreeCtrl::SetFocusedItem(const wxTreeItemId& item) {
  wxCHECK_RET(item.IsOk(), "invalid tree item");
  SelectItem(item, true);
}

wxTreeItemId TRowTreeCtrl::GetItemParent(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTreeItemId(), "invalid tree item");
  // For a top-level node under a hidden root this is that hidden root.
  return IdOf(node->Parent);
}

wxTreeItemId TRowTreeCtrl::GetFirstChild(const wxTreeItemId& item,
                                         wxTreeItemIdValue& cookie) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTreeItemId(), "invalid tree item");
  const wxTreeItemId child = IdOf(node->First);
  // The cookie is the id of the child just returned, so that child must stay in the tree until
  // GetNextChild has used it to find its sibling.
  cookie = child.GetID();
  return child;
}

wxTreeItemId TRowTreeCtrl::GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const {
  wxCHECK_MSG(NodeOf(item), wxTreeItemId(), "invalid tree item");
  // The place in the walk comes from the cookie alone; the item is only checked for validity.
  // After the last child the cookie holds an invalid id, so further calls keep returning an
  // invalid item.
  const std::uint32_t current = Index(wxTreeItemId(cookie));
  if (current == kNone) return wxTreeItemId();
  const wxTreeItemId next = IdOf(FNodes[current].Next);
  cookie = next.GetID();
  return next;
}

wxTreeItemId TRowTreeCtrl::GetLastChild(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTreeItemId(), "invalid tree item");
  return IdOf(node->Last);
}

wxTreeItemId TRowTreeCtrl::GetNextSibling(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTreeItemId(), "invalid tree item");
  return IdOf(node->Next);
}

wxTreeItemId TRowTreeCtrl::GetPrevSibling(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTreeItemId(), "invalid tree item");
  return IdOf(node->Prev);
}

wxTreeItemId TRowTreeCtrl::GetFirstVisibleItem() const {
  EnsureRows();
  // Rows are of one height: start at the row the scroll position reaches (asked before
  // each paint of a channel tree, which may hold 200,000 rows).
  int startX = 0, startY = 0;
  GetViewStart(&startX, &startY);
  const int h = std::max(LineHeight(), 1);
  // The last row that may still lie above the view. With rows 20 high and the view at 1000 this is
  // 978, so the search starts at row 48, which ends at 982, and finds row 49, which ends at 1002.
  // Near the top the value is negative and must not reach the cast to size_t.
  const int above = startY * kPixelsPerUnit - 2 - h;
  for (std::size_t row = above > 0 ? static_cast<std::size_t>(above / h) : 0; row < FRows.size();
       ++row) {
    const wxTreeItemId id = IdOf(FRows[row]);
    if (IsVisible(id)) return id;
    if (RowY(static_cast<std::uint32_t>(row)) > startY * kPixelsPerUnit + GetClientSize().y) break;
  }
  return wxTreeItemId();
}

wxTreeItemId TRowTreeCtrl::GetNextVisible(const wxTreeItemId& item) const {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, wxTreeItemId(), "invalid tree item");
  if (!IsShown(n)) return wxTreeItemId();
  for (std::size_t row = FRowOf[n] + 1; row < FRows.size(); ++row) {
    const wxTreeItemId next = IdOf(FRows[row]);
    if (IsVisible(next)) return next;
    // Rows only get lower from here, so the search ends one window height below the item, even if
    // the item itself is out of sight.
    if (RowY(static_cast<std::uint32_t>(row)) > RowY(FRowOf[n]) + GetClientSize().y) break;
  }
  return wxTreeItemId();
}

wxTreeItemId TRowTreeCtrl::GetPrevVisible(const wxTreeItemId& item) const {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, wxTreeItemId(), "invalid tree item");
  // Row 0 has nothing above it, and the index below would wrap.
  if (!IsShown(n) || FRowOf[n] == 0) return wxTreeItemId();
  const wxTreeItemId prev = IdOf(FRows[FRowOf[n] - 1]);
  // Only the row directly above is tried; if it is out of sight there is no further search.
  return IsVisible(prev) ? prev : wxTreeItemId();
}

bool TRowTreeCtrl::GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly) const {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, false, "invalid item in GetBoundingRect");
  // The rectangle is left untouched for a node inside a closed branch. A shown row outside the
  // window still gets one, with coordinates beyond the client area.
  if (!IsShown(n)) return false;
  const TNode& node = FNodes[n];
  if (textOnly) {
    int stateW = 0, imageW = 0;
    StateAndImageWidths(node, stateW, imageW);
    rect.x = ItemX(node) + stateW + imageW;
    // ItemWidth includes the pictures: 138 in all with a state picture of 16 and an image of 20
    // leaves 102 for the text.
    rect.width = ItemWidth(n, nullptr) - stateW - imageW;
  } else {
    rect.x = 0;
    rect.width = GetClientSize().x;
  }
  rect.y = RowY(FRowOf[n]);
  rect.height = LineHeight();
  // Everything above is in tree coordinates; callers get window coordinates. The full-width
  // rectangle moves too, so its x is negative once the view is scrolled right.
  rect.SetTopLeft(CalcScrolledPosition(rect.GetTopLeft()));
  return true;
}

}  // namespace zentrano
