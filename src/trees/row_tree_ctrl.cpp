/*
 * Keeps a tree's nodes in one array, linked by index, and works out from it which rows show, how
 * wide they are and what must be drawn again. Changes mark rows, sizes or the scroll range as out
 * of date; EnsureRows and LineHeight catch up when next asked, OnInternalIdle and DoThaw for the
 * scroll range. Between a change and the next EnsureRows, row numbers are those of the last build.
 * Ids carry the generation of their slot, so an old id does not find the slot's next node. While
 * the tree is frozen, refreshes are noted and drawn on thaw.
 */
#include "trees/row_tree_ctrl.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace zentrano {

// clang-format off
wxBEGIN_EVENT_TABLE(TRowTreeCtrl, wxTreeCtrlBase)
  EVT_PAINT(TRowTreeCtrl::OnPaint)
  EVT_MOUSE_EVENTS(TRowTreeCtrl::OnMouse)
  EVT_CHAR(TRowTreeCtrl::OnChar)
  EVT_KEY_DOWN(TRowTreeCtrl::OnKeyDown)
  EVT_SET_FOCUS(TRowTreeCtrl::OnSetFocus)
  EVT_KILL_FOCUS(TRowTreeCtrl::OnKillFocus)
  EVT_SCROLLWIN(TRowTreeCtrl::OnScroll)
  EVT_SIZE(TRowTreeCtrl::OnSize)
wxEND_EVENT_TABLE()
    // clang-format on

    TRowTreeCtrl::TRowTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style) {
  m_spacing = 18;
  wxControl::Create(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS,
                    wxDefaultValidator, wxTreeCtrlNameStr);
  if (!HasButtons() && !HasFlag(wxTR_NO_LINES)) {
    FIndent = 10;
    m_spacing = 10;
  }
  const wxVisualAttributes attr = GetDefaultAttributes();
  SetOwnForegroundColour(attr.colFg);
  SetOwnBackgroundColour(attr.colBg);
  SetOwnFont(attr.font);
  FDottedPen = wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT), 1, wxPENSTYLE_DOT);
  FNormalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  FBoldFont = FNormalFont.Bold();
  SetInitialSize(size);
  FFindTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FFindPrefix.clear(); });
  FAutoScroll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AutoScrollStep(); });
  FRenameTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // The current node may have gone between the start of the timer and its firing, so it is
    // looked at only now.
    if (FCurrent != kNone) EditLabel(IdOf(FCurrent));
  });
  // A drag that loses the mouse to another window ends without a drop.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (!FDragging) return;
    FDragging = false;
    // The remembered node may have been deleted during the drag, so its slot is tested first. It
    // stays highlighted only if it is still the current node.
    if (FOldSelection != kNone && FNodes[FOldSelection].Used) {
      FNodes[FOldSelection].Selected = FOldSelection == FCurrent;
      RefreshNode(FOldSelection);
    }
    FOldSelection = kNone;
    SetCursor(FOldCursor);
  });
}

TRowTreeCtrl::~TRowTreeCtrl() {
  FFindTimer.Stop();
  FRenameTimer.Stop();
  FAutoScroll.Stop();
  // Called from a destructor, this runs no override of a derived class. The timers are stopped
  // before it, so none of them is left running over the emptied tree.
  DeleteAllItems();
  ForgetLaidOutTexts();
}

wxVisualAttributes TRowTreeCtrl::GetClassDefaultAttributes(wxWindowVariant variant) {
  // The look of the toolkit's lists, as its own tree control takes.
  return wxListBox::GetClassDefaultAttributes(variant);
}

// ---- ids and nodes ----------------------------------------------------------------------

wxTreeItemId TRowTreeCtrl::IdOf(std::uint32_t n) const {
  if (n == kNone) return wxTreeItemId();
  // The low half is the slot plus one, so that slot 0 does not give a null id; the high half is
  // the generation. Slot 4 in generation 2 becomes 0x200000005.
  const std::uint64_t value = (static_cast<std::uint64_t>(FNodes[n].Generation) << 32) |
                              (static_cast<std::uint64_t>(n) + 1);
  return wxTreeItemId(reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)));
}

std::uint32_t TRowTreeCtrl::Index(const wxTreeItemId& item) const {
  const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item.GetID()));
  const std::uint64_t slot = value & 0xFFFFFFFFu;
  if (slot == 0 || slot > FNodes.size()) return kNone;
  const auto n = static_cast<std::uint32_t>(slot - 1);
  const TNode& node = FNodes[n];
  // A freed slot is unused and a reused one has another generation, so an id kept after its node
  // was deleted gives kNone instead of a stranger.
  if (!node.Used || node.Generation != static_cast<std::uint32_t>(value >> 32)) return kNone;
  return n;
}

TRowTreeCtrl::TNode* TRowTreeCtrl::NodeOf(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  return n == kNone ? nullptr : &FNodes[n];
}

const TRowTreeCtrl::TNode* TRowTreeCtrl::NodeOf(const wxTreeItemId& item) const {
  const std::uint32_t n = Index(item);
  return n == kNone ? nullptr : &FNodes[n];
}

std::uint32_t TRowTreeCtrl::NewNode(std::uint32_t parent, const wxString& text, int image,
                                    int selImage, wxTreeItemData* data) {
  std::uint32_t n;
  if (!FFree.empty()) {
    n = FFree.back();
    FFree.pop_back();
  } else {
    n = static_cast<std::uint32_t>(FNodes.size());
    FNodes.emplace_back();
  }
  // The reference is taken only now because emplace_back can move all nodes. The generation is
  // carried over the reset below; if it were lost, old ids of this slot could match the new node.
  TNode& node = FNodes[n];
  const std::uint32_t generation = node.Generation;
  node = TNode();
  node.Generation = generation;
  node.Used = true;
  node.Text = text;
  node.Images[wxTreeItemIcon_Normal] = image;
  node.Images[wxTreeItemIcon_Selected] = selImage;
  node.Data = data;
  node.Depth = parent == kNone ? 0 : static_cast<std::uint16_t>(FNodes[parent].Depth + 1);
  ++FUsed;
  if (data) data->SetId(IdOf(n));
  return n;
}

void TRowTreeCtrl::Link(std::uint32_t n, std::uint32_t parent, std::uint32_t before) {
  TNode& node = FNodes[n];
  TNode& p = FNodes[parent];
  node.Parent = parent;
  node.Next = before;
  node.Prev = before == kNone ? p.Last : FNodes[before].Prev;
  if (node.Prev == kNone)
    p.First = n;
  else
    FNodes[node.Prev].Next = n;
  if (before == kNone)
    p.Last = n;
  else
    FNodes[before].Prev = n;
  ++p.Children;
}

// Takes the node out of its parent's list but leaves its own children attached, so the subtree
// stays whole and can be freed in one go. A node without a parent, such as the root, is left as it
// is.
void TRowTreeCtrl::Unlink(std::uint32_t n) {
  TNode& node = FNodes[n];
  if (node.Parent == kNone) return;
  TNode& p = FNodes[node.Parent];
  if (node.Prev == kNone)
    p.First = node.Next;
  else
    FNodes[node.Prev].Next = node.Next;
  if (node.Next == kNone)
    p.Last = node.Prev;
  else
    FNodes[node.Next].Prev = node.Prev;
  --p.Children;
  node.Parent = node.Prev = node.Next = kNone;
}

void TRowTreeCtrl::FreeSubtree(std::uint32_t n) {
  std::vector<std::uint32_t> pending{n};
  while (!pending.empty()) {
    const std::uint32_t m = pending.back();
    pending.pop_back();
    // The children are pushed before the node is reset, which wipes First. Links to n from its
    // parent and siblings are not mended here; that is Unlink's work.
    for (std::uint32_t c = FNodes[m].First; c != kNone; c = FNodes[c].Next) pending.push_back(c);
    TNode& node = FNodes[m];
    // A node at least as wide as FWidest may be the one that set it, so the greatest width has to
    // be found again.
    if (node.Counted >= FWidest) FWidestValid = false;
    delete node.Data;
    const std::uint32_t generation = node.Generation + 1;
    node = TNode();
    node.Generation = generation;
    if (m < FRowOf.size()) FRowOf[m] = kNone;
    FFree.push_back(m);
    --FUsed;
  }
}

bool TRowTreeCtrl::IsDescendantOf(std::uint32_t ancestor, std::uint32_t n) const {
  for (; n != kNone; n = FNodes[n].Parent)
    if (n == ancestor) return true;
  return false;
}

// Goes to the first child, else to the next sibling, else to the next sibling of the nearest
// ancestor that has one; kNone after the last node.
std::uint32_t TRowTreeCtrl::NextInOrder(std::uint32_t n) const {
  // Depth first, closed branches included.
  if (FNodes[n].First != kNone) return FNodes[n].First;
  for (; n != kNone; n = FNodes[n].Parent)
    if (FNodes[n].Next != kNone) return FNodes[n].Next;
  return kNone;
}

// An open selected node tries its selected-expanded picture, then the expanded one, then the
// normal one; the plain selected picture is not tried. -1 means not set, and is returned only when
// the normal picture is missing too.
int TRowTreeCtrl::CurrentImage(const TNode& node) const {
  int image = -1;
  if (node.Expanded) {
    if (node.Selected) image = node.Images[wxTreeItemIcon_SelectedExpanded];
    if (image == -1) image = node.Images[wxTreeItemIcon_Expanded];
  } else if (node.Selected) {
    image = node.Images[wxTreeItemIcon_Selected];
  }
  return image == -1 ? node.Images[wxTreeItemIcon_Normal] : image;
}

// ---- rows, sizes and scrolling ----------------------------------------------------------

void TRowTreeCtrl::ChangedStructure(std::uint32_t at) {
  FScrollbarsDirty = true;
  if (at == kNone || (at == FRoot && HasFlag(wxTR_HIDE_ROOT)))
    FWidestValid = false;
  else if (FWidestValid)
    FRowsShown.push_back(at);
  // The rows from the first that changes are drawn again. While the rows wait to be built
  // again, a row number counts as it was at the last build: the rows above any change
  // kept theirs, and everything from the first change down is drawn anyway.
  int from = 0;
  // A node without a row, for example inside a closed branch, is stood for by its nearest ancestor
  // that has one. If there is none, drawing starts at row 0.
  if (at != kNone && !(at == FRoot && HasFlag(wxTR_HIDE_ROOT))) {
    std::uint32_t n = at;
    while (n != kNone && (n >= FRowOf.size() || FRowOf[n] == kNone)) n = FNodes[n].Parent;
    if (n != kNone) from = static_cast<int>(FRowOf[n]);
  }
  FRowsDirty = true;
  RefreshRowsFrom(from);
}

void TRowTreeCtrl::EnsureRows() const {
  if (!FRowsDirty) return;
  FRowsDirty = false;
  for (const std::uint32_t n : FRows)
    if (n < FRowOf.size()) FRowOf[n] = kNone;
  FRows.clear();
  FRowOf.resize(FNodes.size(), kNone);
  if (FRoot == kNone) return;
  std::vector<std::uint32_t> pending;
  const auto pushChildren = [&](std::uint32_t n) {
    // Pushed from last to first, so the first child ends on top of the stack and the rows come out
    // from top to bottom.
    for (std::uint32_t c = FNodes[n].Last; c != kNone; c = FNodes[c].Prev) pending.push_back(c);
  };
  if (HasFlag(wxTR_HIDE_ROOT))
    pushChildren(FRoot);
  else
    pending.push_back(FRoot);
  while (!pending.empty()) {
    const std::uint32_t n = pending.back();
    pending.pop_back();
    FRowOf[n] = static_cast<std::uint32_t>(FRows.size());
    FRows.push_back(n);
    if (FNodes[n].Expanded) pushChildren(n);
  }
}

bool TRowTreeCtrl::IsShown(std::uint32_t n) const {
  EnsureRows();
  return n < FRowOf.size() && FRowOf[n] != kNone;
}

int TRowTreeCtrl::ItemX(const TNode& node) const {
  // The topmost rows land on level 1 either way: a shown root has depth 0 plus 1, and a child of a
  // hidden root has depth 1 already.
  const int level = node.Depth + (HasFlag(wxTR_HIDE_ROOT) ? 0 : 1);
  return level * static_cast<int>(FIndent) + Spacing();
}

int TRowTreeCtrl::LineHeight() const {
  if (FLineHeightDirty) CalculateLineHeight();
  return FLineHeight;
}

void TRowTreeCtrl::CalculateLineHeight() const {
  FLineHeightDirty = false;
  auto* self = const_cast<TRowTreeCtrl*>(this);
  wxClientDC dc(self);
  int height = 10;
  int imagesHeight = 0;
  const auto takeImages = [&](const wxWithImages& images) {
    for (int i = 0; i < images.GetImageCount(); ++i) {
      int w = 0, h = 0;
      images.GetImageLogicalSize(this, i, w, h);
      imagesHeight = std::max(imagesHeight, h);
    }
  };
  const bool hasImages = HasImages() || m_imagesState.HasImages();
  if (HasImages()) takeImages(*this);
  if (m_imagesState.HasImages()) takeImages(m_imagesState);
  if (hasImages) {
    height = std::max(static_cast<int>(dc.GetCharHeight()) + 4, imagesHeight);
    // For example, pictures 16 high and a character height of 13 give max(17, 16) = 17, then 19.
    // Below, a text 13 high gives max(16, 15) = 16, then 18, so lines are 19 high. From 30 on, a
    // tenth is added instead of 2.
    height += height < 30 ? 2 : height / 10;
  }
  // A node is as high as its text and pictures with a little room.
  dc.SetFont(FNormalFont);
  int textW = 0, textH = 0;
  dc.GetTextExtent("Ag", &textW, &textH);
  int item = std::max(imagesHeight, textH + 2);
  item += item < 30 ? 2 : item / 10;
  FLineHeight = std::max(height, item);
}

int TRowTreeCtrl::EstimatedWidth(const wxString& text) const {
  // The sum of the characters' widths, each measured once: close to the text's width and
  // quick for every open row, where measuring each text would cost more than all the rest.
  if (FCharWidths.empty()) FCharWidths.assign(0x10000, -1);
  int width = 0;
  std::unique_ptr<wxClientDC> dc;
  for (const wxUniChar c : text) {
    const auto code = static_cast<std::uint32_t>(c.GetValue());
    // -1 marks a character not measured yet. Characters above 0xFFFF have no place in the table
    // and are measured each time they occur.
    int w = code < FCharWidths.size() ? FCharWidths[code] : -1;
    if (w < 0) {
      if (!dc) {
        dc = std::make_unique<wxClientDC>(const_cast<TRowTreeCtrl*>(this));
        dc->SetFont(FNormalFont);
      }
      int h = 0;
      dc->GetTextExtent(wxString(c), &w, &h);
      if (code < FCharWidths.size()) FCharWidths[code] = w;
    }
    width += w;
  }
  return width;
}

wxFont TRowTreeCtrl::FontOf(const TNode& node) const {
  if (node.Attr && node.Attr->HasFont()) return node.Attr->GetFont();
  return node.Bold ? FBoldFont : FNormalFont;
}

void TRowTreeCtrl::MeasureText(std::uint32_t n, wxDC& dc) const {
  auto& node = const_cast<TNode&>(FNodes[n]);
  int w = 0, h = 0;
  dc.GetTextExtent(node.Text, &w, &h);
  const bool changed = w != node.TextWidth;
  node.TextWidth = w;
  node.TextHeight = h;
  node.WidthExact = true;
  if (!changed) return;
  // The scroll range counted the estimate: it counts the measure when next idle.
  auto* self = const_cast<TRowTreeCtrl*>(this);
  self->WidthMayChange(n);
  self->FScrollbarsDirty = true;
}

// With a dc the width is measured once in the node's own font and kept; without one the answer is
// whatever is stored, or an estimate where nothing is.
int TRowTreeCtrl::TextWidthOf(std::uint32_t n, wxDC* dc) const {
  const TNode& node = FNodes[n];
  if (dc && !node.WidthExact) {
    const wxFont old = dc->GetFont();
    dc->SetFont(FontOf(node));
    MeasureText(n, *dc);
    dc->SetFont(old);
  } else if (node.TextWidth < 0) {
    const_cast<TNode&>(node).TextWidth = EstimatedWidth(node.Text);
  }
  return node.TextWidth;
}

wxSize TRowTreeCtrl::ImageSize(int image) const {
  if (image < 0 || image >= GetImageCount()) return wxSize();
  // All pictures are measured at the first question and the sizes kept until ForgetSizes, so
  // whatever changes the pictures must call it.
  if (FImageSizes.empty()) {
    FImageSizes.resize(static_cast<std::size_t>(GetImageCount()));
    for (int i = 0; i < GetImageCount(); ++i)
      FImageSizes[static_cast<std::size_t>(i)] = GetImageLogicalSize(this, i);
  }
  return FImageSizes[static_cast<std::size_t>(image)];
}

wxSize TRowTreeCtrl::StateSize(int state) const {
  const wxImageList* states = GetStateImageList();
  if (!states || state < 0 || state >= states->GetImageCount()) return wxSize();
  if (FStateSizes.empty()) {
    FStateSizes.resize(static_cast<std::size_t>(states->GetImageCount()));
    for (int i = 0; i < states->GetImageCount(); ++i) {
      int w = 0, h = 0;
      states->GetSize(i, w, h);
      FStateSizes[static_cast<std::size_t>(i)] = wxSize(w, h);
    }
  }
  return FStateSizes[static_cast<std::size_t>(state)];
}

void TRowTreeCtrl::ForgetSizes() {
  FImageSizes.clear();
  FStateSizes.clear();
  FLineHeightDirty = true;
}

void TRowTreeCtrl::StateAndImageWidths(const TNode& node, int& stateW, int& imageW) const {
  stateW = imageW = 0;
  const int image = CurrentImage(node);
  if (image != -1 && HasImages()) imageW = ImageSize(image).x + kMarginBetweenImageAndText;
  if (node.State != wxTREE_ITEMSTATE_NONE && m_imagesState.HasImages()) {
    stateW = StateSize(node.State).x;
    stateW += imageW != 0 ? kMarginBetweenStateAndImage : kMarginBetweenImageAndText;
  }
}

int TRowTreeCtrl::ItemWidth(std::uint32_t n, wxDC* dc) const {
  int stateW = 0, imageW = 0;
  StateAndImageWidths(FNodes[n], stateW, imageW);
  std::unique_ptr<wxClientDC> own;
  if (!dc && !FNodes[n].WidthExact) {
    own = std::make_unique<wxClientDC>(const_cast<TRowTreeCtrl*>(this));
    dc = own.get();
  }
  return stateW + imageW + TextWidthOf(n, dc) + 2;
}

// The rectangle is not kept while frozen: even a small request makes the whole tree be drawn on
// thaw.
void TRowTreeCtrl::Refresh(bool eraseBackground, const wxRect* rect) {
  if (IsFrozen())
    FPendingAll = true;
  else
    wxTreeCtrlBase::Refresh(eraseBackground, rect);
}

void TRowTreeCtrl::RefreshRows(int from, int count) {
  // A frozen tree remembers the rows and draws them when it thaws.
  if (IsFrozen()) {
    // Ranges that run to the end merge into one with the smallest start: 40 and then 12 leave 12.
    // Single rows are listed up to 256, after which everything is drawn.
    if (count < 0)
      FPendingFrom = std::min(FPendingFrom, from);
    else if (FPendingRows.size() < 256)
      FPendingRows.push_back(from);
    else
      FPendingAll = true;
    return;
  }
  wxRect rect;
  CalcScrolledPosition(0, RowY(static_cast<std::uint32_t>(from)), nullptr, &rect.y);
  const wxSize client = GetClientSize();
  rect.width = client.x;
  rect.height = count < 0 ? client.y - std::max(rect.y, 0) : count * LineHeight();
  if (rect.y < 0) {
    rect.height += rect.y;
    rect.y = 0;
  }
  // Rows out of sight are drawn when they come into it.
  if (rect.height <= 0 || rect.y > client.y) return;
  wxTreeCtrlBase::Refresh(true, &rect);
}

void TRowTreeCtrl::RefreshRowsFrom(int row) {
  RefreshRows(row, -1);
}

void TRowTreeCtrl::RefreshNode(std::uint32_t n) {
  // Whatever changes a node's looks draws it again: its text, pictures or selection.
  WidthMayChange(n);
  // The row of the last build serves while the rows wait to be built again (see
  // ChangedStructure); a node without one is drawn with the change that shows it.
  if (n < FRowOf.size() && FRowOf[n] != kNone) RefreshRows(static_cast<int>(FRowOf[n]), 1);
}

void TRowTreeCtrl::RefreshSelected() {
  if (FCurrent != kNone) RefreshNode(FCurrent);
}

void TRowTreeCtrl::DoFreeze() {
  // The toolkit would stop drawing the window and draw all of it when it thaws. A frozen
  // row tree instead keeps the rows it must draw again and draws only those.
}

void TRowTreeCtrl::DoThaw() {
  UpdateScrollRange();
  if (FPendingAll) {
    Refresh();
  } else {
    if (FPendingFrom != std::numeric_limits<int>::max()) RefreshRowsFrom(FPendingFrom);
    // Rows from FPendingFrom down were covered by the call before. With FPendingFrom at 12 and
    // rows 5 and 20 listed, only row 5 is drawn here.
    for (const int row : FPendingRows)
      if (row < FPendingFrom) RefreshRows(row, 1);
  }
  FPendingAll = false;
  FPendingFrom = std::numeric_limits<int>::max();
  FPendingRows.clear();
}

void TRowTreeCtrl::OnInternalIdle() {
  wxTreeCtrlBase::OnInternalIdle();
  // As the toolkit's tree does: a tree without a selection selects the node that lost it,
  // or else its root.
  if (!HasFlag(wxTR_MULTIPLE) && FCurrent == kNone) {
    if (FSelectMe != kNone)
      SelectItem(IdOf(FSelectMe));
    else if (FRoot != kNone)
      SelectItem(IdOf(FRoot));
  }
  if (FScrollbarsDirty && !IsFrozen()) UpdateScrollRange();
}

wxSize TRowTreeCtrl::DoGetBestSize() const {
  wxSize size = wxTreeCtrlBase::DoGetBestSize();
  size.IncBy(4, 4);
  const wxSize border = GetWindowBorderSize();
  // Rounds the size inside the border up to whole scroll units. If the unit were 10, an inner
  // width of 203 would grow by 7 to 210.
  if (const int dx = (size.x - border.x) % kPixelsPerUnit) size.x += kPixelsPerUnit - dx;
  if (const int dy = (size.y - border.y) % kPixelsPerUnit) size.y += kPixelsPerUnit - dy;
  return size;
}

void TRowTreeCtrl::OnImagesChanged() {
  if (HasImages()) {
    // The image list is brought to the window's scaling before the sizes are forgotten, so the
    // next measuring sees the new pictures.
    GetUpdatedImageListFor(this);
    ForgetSizes();
    ChangedStructure(kNone);
  }
}

void TRowTreeCtrl::SetImageList(wxImageList* imageList) {
  wxWithImages::SetImageList(imageList);
  ForgetSizes();
  ChangedStructure(kNone);
}

void TRowTreeCtrl::SetStateImageList(wxImageList* imageList) {
  m_imagesState.SetImageList(imageList);
  ForgetSizes();
  ChangedStructure(kNone);
}

bool TRowTreeCtrl::SetFont(const wxFont& font) {
  if (!wxTreeCtrlBase::SetFont(font)) return false;
  FNormalFont = font;
  FBoldFont = FNormalFont.Bold();
  FCharWidths.clear();
  // Stored widths belong to the old font, whether estimated or measured. -1 makes TextWidthOf work
  // them out again when next asked, so the change itself measures no text.
  for (TNode& node : FNodes) {
    node.TextWidth = -1;
    node.WidthExact = false;
  }
  FLineHeightDirty = true;
  ChangedStructure(kNone);
  return true;
}

void TRowTreeCtrl::SetIndent(unsigned int indent) {
  FIndent = indent;
  // The indent is part of each row's left edge in ItemX, so the greatest width has to be counted
  // anew although no row comes or goes.
  ChangedStructure(kNone);
}

}  // namespace zentrano
