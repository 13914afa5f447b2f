// The row tree: changing nodes, selecting, opening and closing branches.

#include "trees/row_tree_ctrl.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zentrano {

// ---- changing ---------------------------------------------------------------------------

void TRowTreeCtrl::SetItemText(const wxTreeItemId& item, const wxString& text) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  FNodes[n].Text = text;
  // The width measured for the old text no longer holds. It is dropped here, and the scroll bars
  // are marked as out of date.
  FNodes[n].TextWidth = -1;
  FNodes[n].WidthExact = false;
  FScrollbarsDirty = true;
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemImage(const wxTreeItemId& item, int image, wxTreeItemIcon which) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  FNodes[n].Images[which] = image;
  // Another picture can change how wide the row is, but not its text, so TextWidth is kept.
  FScrollbarsDirty = true;
  RefreshNode(n);
}

void TRowTreeCtrl::DoSetItemState(const wxTreeItemId& item, int state) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  if (FNodes[n].State == state) return;
  FNodes[n].State = state;
  FScrollbarsDirty = true;
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemData(const wxTreeItemId& item, wxTreeItemData* data) {
  TNode* node = NodeOf(item);
  wxCHECK_RET(node, "invalid tree item");
  // The data learns its node, so that it can lead back to the item. The data held before is not
  // deleted here; whoever replaces it has to take care of it.
  if (data) data->SetId(item);
  node->Data = data;
}

void TRowTreeCtrl::SetItemHasChildren(const wxTreeItemId& item, bool has) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  // Kept apart from the real children: Expand asks HasPlus before it sends its event, so a node
  // can be marked now and filled by the expanding handler.
  FNodes[n].HasPlusFlag = has;
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemBold(const wxTreeItemId& item, bool bold) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  if (FNodes[n].Bold == bold) return;
  FNodes[n].Bold = bold;
  // Bold text is measured differently, so the width is dropped as it is for a new text.
  FNodes[n].WidthExact = false;
  FNodes[n].TextWidth = -1;
  FScrollbarsDirty = true;
  RefreshNode(n);
}

// Gives the node's attributes, made on first use so that plain nodes carry none. For an invalid
// item the result is null and n is kNone, so callers test the pointer before using n. The node
// owns the object; the pointer must not be kept beyond the node's life.
wxItemAttr* TRowTreeCtrl::EditAttr(const wxTreeItemId& item, std::uint32_t& n) {
  n = Index(item);
  wxCHECK_MSG(n != kNone, nullptr, "invalid tree item");
  if (!FNodes[n].Attr) FNodes[n].Attr = std::make_unique<wxItemAttr>();
  return FNodes[n].Attr.get();
}

void TRowTreeCtrl::SetItemDropHighlight(const wxTreeItemId& item, bool highlight) {
  std::uint32_t n = kNone;
  wxItemAttr* attr = EditAttr(item, n);
  if (!attr) return;
  // The highlight uses the same two colours as SetItemTextColour and SetItemBackgroundColour, so
  // the last call wins. Switching it off leaves both colours unset.
  attr->SetTextColour(highlight ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                : wxColour());
  attr->SetBackgroundColour(highlight ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)
                                      : wxColour());
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemTextColour(const wxTreeItemId& item, const wxColour& col) {
  std::uint32_t n = kNone;
  if (wxItemAttr* attr = EditAttr(item, n)) {
    attr->SetTextColour(col);
    RefreshNode(n);
  }
}

void TRowTreeCtrl::SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& col) {
  std::uint32_t n = kNone;
  if (wxItemAttr* attr = EditAttr(item, n)) {
    attr->SetBackgroundColour(col);
    RefreshNode(n);
  }
}

void TRowTreeCtrl::SetItemFont(const wxTreeItemId& item, const wxFont& font) {
  std::uint32_t n = kNone;
  if (wxItemAttr* attr = EditAttr(item, n)) {
    attr->SetFont(font);
    // Unlike a colour, a font changes the width of the text, so it has to be measured again.
    FNodes[n].WidthExact = false;
    FNodes[n].TextWidth = -1;
    FScrollbarsDirty = true;
    RefreshNode(n);
  }
}

wxTreeItemId TRowTreeCtrl::AddRoot(const wxString& text, int image, int selImage,
                                   wxTreeItemData* data) {
  wxCHECK_MSG(FRoot == kNone, wxTreeItemId(), "tree can have only one root");
  FRoot = NewNode(kNone, text, image, selImage, data);
  if (HasFlag(wxTR_HIDE_ROOT)) {
    // The hidden root stays open so that its children show.
    FNodes[FRoot].HasPlusFlag = true;
    FNodes[FRoot].Expanded = true;
  }
  // With single selection the root starts out current and selected, hidden or not, and no
  // selection event is sent. With multiple selection nothing is selected at first.
  if (!HasFlag(wxTR_MULTIPLE)) {
    FCurrent = FKeyCurrent = FRoot;
    FNodes[FRoot].Selected = true;
  }
  ChangedStructure(kNone);
  return IdOf(FRoot);
}

wxTreeItemId TRowTreeCtrl::DoInsertItem(const wxTreeItemId& parent, size_t pos,
                                        const wxString& text, int image, int selImage,
                                        wxTreeItemData* data) {
  const std::uint32_t p = Index(parent);
  if (p == kNone) {
    // An invalid parent is accepted only while the tree is empty, where the first node becomes the
    // root.
    wxCHECK_MSG(!parent.IsOk() && FRoot == kNone, wxTreeItemId(), "invalid parent item");
    return AddRoot(text, image, selImage, data);
  }
  // Appending (pos -1) walks no siblings: a branch filled node by node would walk them
  // all for each node.
  std::uint32_t before = kNone;
  if (pos != static_cast<size_t>(-1)) {
    // Finds the sibling the new node goes in front of. With children a, b and c, pos 1 stops at b;
    // pos 5 runs off the end, leaves kNone and so appends.
    before = FNodes[p].First;
    for (size_t i = 0; i < pos && before != kNone; ++i) before = FNodes[before].Next;
  }
  const std::uint32_t n = NewNode(p, text, image, selImage, data);
  Link(n, p, before);
  // FRowOf is indexed by node and must cover every slot before it is read below. New entries hold
  // kNone, meaning no row.
  if (FRowOf.size() < FNodes.size()) FRowOf.resize(FNodes.size(), kNone);
  // A node under a closed branch changes no row, only the branch's button. The rows are
  // not built again here: a branch filled node by node would build them for each node.
  const bool parentShown = FRowOf[p] != kNone || (p == FRoot && HasFlag(wxTR_HIDE_ROOT));
  if (parentShown && FNodes[p].Expanded)
    ChangedStructure(p);
  else if (FNodes[p].Children == 1)
    RefreshNode(p);
  InvalidateBestSize();
  return IdOf(n);
}

wxTreeItemId TRowTreeCtrl::DoInsertAfter(const wxTreeItemId& parent, const wxTreeItemId& idPrevious,
                                         const wxString& text, int image, int selImage,
                                         wxTreeItemData* data) {
  const std::uint32_t p = Index(parent);
  wxCHECK_MSG(p != kNone, wxTreeItemId(), "item must have a parent, at least root!");
  size_t pos = 0;
  // Turns the previous sibling into a position. With children a, b and c and b as the previous
  // one, the loop counts 1 and the step after it makes 2, in front of c. An invalid previous item
  // leaves 0, the first place. The parent check above the loop guarantees that the walk meets
  // prev.
  if (const std::uint32_t prev = Index(idPrevious); prev != kNone) {
    wxCHECK_MSG(FNodes[prev].Parent == p, wxTreeItemId(), "previous item is not a child");
    for (std::uint32_t c = FNodes[p].First; c != prev; c = FNodes[c].Next) ++pos;
    ++pos;
  }
  return DoInsertItem(parent, pos, text, image, selImage, data);
}

void TRowTreeCtrl::SendDeleteEvents(std::uint32_t n) {
  // Children are reported before their parent, and nothing is unlinked until the whole branch has
  // been reported, so a handler can still look up the node and its parents.
  for (std::uint32_t c = FNodes[n].First; c != kNone; c = FNodes[c].Next) SendDeleteEvents(c);
  wxTreeEvent event(wxEVT_TREE_DELETE_ITEM, this, IdOf(n));
  ProcessWindowEvent(event);
}

// Called before the nodes below n are hidden or freed, by Collapse and DeleteChildren. It lets go
// of whatever points below n: the edit is discarded, the key position forgotten and the selection
// dropped, with n noted in FSelectMe in its place. No selection event is sent from here. If n
// itself is the current node it stays so, because it keeps its row.
void TRowTreeCtrl::ChildrenClosing(std::uint32_t n) {
  if (FEditor && FEdited != n && IsDescendantOf(n, FEdited)) EndEditLabel(IdOf(FEdited), true);
  if (n != FKeyCurrent && IsDescendantOf(n, FKeyCurrent)) FKeyCurrent = kNone;
  if (FSelectMe != kNone && IsDescendantOf(n, FSelectMe)) FSelectMe = n;
  if (FCurrent != kNone && n != FCurrent && IsDescendantOf(n, FCurrent)) {
    FNodes[FCurrent].Selected = false;
    FCurrent = kNone;
    FSelectMe = n;
  }
}

void TRowTreeCtrl::DeleteChildren(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  ChildrenClosing(n);
  // The first child is read afresh each round rather than walking Next, since the child just
  // handled is freed and handlers of the delete event may change the list.
  while (FNodes[n].First != kNone) {
    const std::uint32_t child = FNodes[n].First;
    SendDeleteEvents(child);
    Unlink(child);
    FreeSubtree(child);
  }
  ChangedStructure(n);
  InvalidateBestSize();
}

void TRowTreeCtrl::Delete(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  // Every field here that can hold an index into the branch is cleared or moved before the nodes
  // are freed, as a stale index would later point at a freed slot. A new field of that kind needs
  // the same treatment here and, if it may point below a closing node, in ChildrenClosing.
  if (FEditor && IsDescendantOf(n, FEdited)) EndEditLabel(IdOf(FEdited), true);
  const std::uint32_t parent = FNodes[n].Parent;
  // The selection passes to the next sibling, else to the parent: deleting b from a, b and c notes
  // c, and deleting c notes their parent.
  const std::uint32_t toBeSelected = FNodes[n].Next != kNone ? FNodes[n].Next : parent;
  if (IsDescendantOf(n, FKeyCurrent)) FKeyCurrent = kNone;
  if (FSelectMe != kNone && IsDescendantOf(n, FSelectMe)) FSelectMe = toBeSelected;
  if (IsDescendantOf(n, FCurrent)) {
    FCurrent = kNone;
    FSelectMe = toBeSelected;
  }
  if (IsDescendantOf(n, FUnderMouse)) FUnderMouse = kNone;
  if (IsDescendantOf(n, FOldSelection)) FOldSelection = kNone;
  // Rows change from the parent down, or under a hidden root from the node before.
  const std::uint32_t changedAt =
      parent == FRoot && HasFlag(wxTR_HIDE_ROOT) ? FNodes[n].Prev : parent;
  // Events go out while the branch is still linked; only then is it cut off and freed.
  SendDeleteEvents(n);
  Unlink(n);
  // With no root again, AddRoot will accept a new one.
  if (n == FRoot) FRoot = kNone;
  FreeSubtree(n);
  // The node noted for selection may itself have been deleted by a handler of the events above.
  if (FSelectMe != kNone && !FNodes[FSelectMe].Used) FSelectMe = kNone;
  ChangedStructure(changedAt);
  InvalidateBestSize();
}

void TRowTreeCtrl::DeleteAllItems() {
  // Goes through Delete, so each node still gets its delete event. An empty tree does nothing.
  if (FRoot != kNone) Delete(IdOf(FRoot));
}

void TRowTreeCtrl::Expand(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid item in Expand");
  wxCHECK_RET(!HasFlag(wxTR_HIDE_ROOT) || n != FRoot, "can't expand hidden root");
  if (!HasPlus(FNodes[n]) || FNodes[n].Expanded) return;
  wxTreeEvent event(wxEVT_TREE_ITEM_EXPANDING, this, item);
  // A handler can veto the opening, or add the children at this point.
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return;
  FNodes[n].Expanded = true;
  ChangedStructure(n);
  // The second event is sent only if there are children now; a node that was merely marked as
  // having some, and got none, opens without it.
  if (FNodes[n].First != kNone) {
    event.SetEventType(wxEVT_TREE_ITEM_EXPANDED);
    ProcessWindowEvent(event);
  }
}

void TRowTreeCtrl::Collapse(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid item in Collapse");
  wxCHECK_RET(!HasFlag(wxTR_HIDE_ROOT) || n != FRoot, "can't collapse hidden root");
  if (!FNodes[n].Expanded) return;
  wxTreeEvent event(wxEVT_TREE_ITEM_COLLAPSING, this, item);
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return;
  // Both steps run while the branch still counts as open. Only afterwards is the flag cleared and
  // the structure marked as changed.
  ChildrenClosing(n);
  RowsLeaving(n);
  FNodes[n].Expanded = false;
  ChangedStructure(n);
  event.SetEventType(wxEVT_TREE_ITEM_COLLAPSED);
  ProcessWindowEvent(event);
}

void TRowTreeCtrl::CollapseAndReset(const wxTreeItemId& item) {
  Collapse(item);
  // A veto stops only the closing; the children are deleted all the same.
  DeleteChildren(item);
}

void TRowTreeCtrl::Toggle(const wxTreeItemId& item) {
  const TNode* node = NodeOf(item);
  wxCHECK_RET(node, "invalid tree item");
  if (node->Expanded)
    Collapse(item);
  else
    Expand(item);
}

void TRowTreeCtrl::Unselect() {
  if (FCurrent == kNone) return;
  // Clears just the current node and sends no event. Other nodes selected in a tree with multiple
  // selection keep their mark; UnselectAll clears those.
  FNodes[FCurrent].Selected = false;
  RefreshNode(FCurrent);
  FCurrent = kNone;
  FSelectMe = kNone;
}

void TRowTreeCtrl::UnselectAll() {
  for (TNode& node : FNodes)
    if (node.Used) node.Selected = false;
  FWidestValid = false;  // a selected picture may differ in width
  FCurrent = kNone;
  FSelectMe = kNone;
  Refresh();
}

void TRowTreeCtrl::DoSelectItem(std::uint32_t n) {
  FSelectMe = kNone;
  // A node that is already selected sends no events and is not scrolled to.
  if (FNodes[n].Selected) return;
  const wxTreeItemId item = IdOf(n);
  wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, this, item);
  event.SetOldItem(IdOf(FCurrent));
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return;
  // The node's branch opens first, through Expand, so that its handlers hear of it.
  for (wxTreeItemId parent = GetItemParent(item); parent.IsOk(); parent = GetItemParent(parent))
    if (!IsExpanded(parent)) Expand(parent);
  if (Index(item) == kNone) return;  // a handler deleted it
  // Must come before FCurrent is set, as it clears the mark of the node that is current until now.
  Unselect();
  FCurrent = FKeyCurrent = n;
  FNodes[n].Selected = true;
  RefreshNode(n);
  // Scrolled into view before the changed event, so handlers find the node already on show.
  EnsureVisible(item);
  event.SetEventType(wxEVT_TREE_SEL_CHANGED);
  ProcessWindowEvent(event);
}

void TRowTreeCtrl::SelectItem(const wxTreeItemId& item, bool select) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "SelectItem(): invalid tree item");
  if (select) {
    if (!FNodes[n].Selected) DoSelectItem(n);
    return;
  }
  wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, this, item);
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return;
  // Only the mark goes: FCurrent stays, so the keys still move from this node.
  FNodes[n].Selected = false;
  RefreshNode(n);
  event.SetEventType(wxEVT_TREE_SEL_CHANGED);
  ProcessWindowEvent(event);
}

void TRowTreeCtrl::SelectChildren(const wxTreeItemId& parent) {
  wxCHECK_RET(HasFlag(wxTR_MULTIPLE), "this only works with multiple selection controls");
  const std::uint32_t p = Index(parent);
  wxCHECK_RET(p != kNone, "invalid tree item");
  // Marks the direct children, not deeper nodes. It sends no events and leaves FCurrent as it is.
  for (std::uint32_t c = FNodes[p].First; c != kNone; c = FNodes[c].Next) FNodes[c].Selected = true;
  FWidestValid = false;  // a selected picture may differ in width
  Refresh();
}

void TRowTreeCtrl::EnsureVisible(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  for (wxTreeItemId parent = GetItemParent(item); parent.IsOk(); parent = GetItemParent(parent)) {
    // Stops short of the hidden root, which Expand refuses with a failed check. Expand returns at
    // once for parents that are already open.
    if (Index(parent) == FRoot && HasFlag(wxTR_HIDE_ROOT)) break;
    Expand(parent);
  }
  ScrollTo(item);
}

void TRowTreeCtrl::ScrollTo(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  // The hidden root sits above the first row, as in the toolkit's tree.
  if (n == FRoot && n != kNone && HasFlag(wxTR_HIDE_ROOT)) {
    UpdateScrollRange();
    Scroll(-1, 0);
    return;
  }
  // A node inside a closed branch has no row to scroll to; EnsureVisible opens the branches first.
  if (n == kNone || !IsShown(n)) return;
  // The scroll range must already hold the row.
  UpdateScrollRange();
  int itemY = RowY(FRowOf[n]);
  int startX = 0, startY = 0;
  GetViewStart(&startX, &startY);
  const int clientHeight = GetClientSize().y;
  const int itemHeight = LineHeight() + 2;
  // The row ends below the view, so it is brought to the bottom edge, rounded up to a whole unit
  // or its last pixels would be cut off. With units of 10, a row at 505 that is 20 high and a view
  // of 300: 505 + 20 - 300 is 225, plus 9 is 234, giving unit 23. The view then covers 230 to 530.
  if (itemY + itemHeight > startY * kPixelsPerUnit + clientHeight) {
    itemY += itemHeight - clientHeight;
    itemY += kPixelsPerUnit - 1;
  } else if (itemY > startY * kPixelsPerUnit) {
    // The row lies wholly in view, so nothing moves.
    return;
  }
  // A row above the view comes to the top edge, rounded down so that its top shows: 95 gives unit
  // 9 with units of 10. The -1 leaves the horizontal position alone.
  Scroll(-1, itemY / kPixelsPerUnit);
}

void TRowTreeCtrl::SortChildren(const wxTreeItemId& item) {
  const std::uint32_t p = Index(item);
  wxCHECK_RET(p != kNone, "invalid tree item");
  std::vector<std::uint32_t> children;
  for (std::uint32_t c = FNodes[p].First; c != kNone; c = FNodes[c].Next) children.push_back(c);
  // Cmp heeds case, so "B" comes before "a". Children with equal texts keep their order.
  std::stable_sort(children.begin(), children.end(), [this](std::uint32_t a, std::uint32_t b) {
    return FNodes[a].Text.Cmp(FNodes[b].Text) < 0;
  });
  // The children are taken out and appended again in sorted order. Their indices do not change, so
  // the selection and other fields holding an index still point at the same nodes.
  for (const std::uint32_t c : children) Unlink(c);
  for (const std::uint32_t c : children) Link(c, p, kNone);
  ChangedStructure(p);
}

}  // namespace zentrano
