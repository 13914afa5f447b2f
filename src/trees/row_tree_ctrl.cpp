#include "trees/row_tree_ctrl.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

namespace zentrano {

namespace {

constexpr int kPixelsPerUnit = 10;
constexpr int kMarginBetweenStateAndImage = 2;
constexpr int kMarginBetweenImageAndText = 4;
constexpr int kFindDelayMs = 500;
constexpr int kRenameDelayMs = 250;
// Dotted lines are clipped to the rows in sight in steps that keep their dot pattern.
constexpr int kDotPeriods = 60;

}  // namespace

// The label editor: Enter accepts, Escape cancels, leaving it accepts.
class TRowTreeCtrl::TEditor : public wxTextCtrl {
 public:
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
      if (!FFinished) CallAfter([this] { Finish(true); });
    });
  }

  void Finish(bool accept) {
    if (FFinished) return;
    FFinished = true;
    FTree->OnEditEnded(accept, GetValue());
  }

 private:
  TRowTreeCtrl* FTree;
  bool FFinished = false;
};

wxBEGIN_EVENT_TABLE(TRowTreeCtrl, wxTreeCtrlBase) EVT_PAINT(TRowTreeCtrl::OnPaint)
    EVT_MOUSE_EVENTS(TRowTreeCtrl::OnMouse) EVT_CHAR(TRowTreeCtrl::OnChar)
        EVT_KEY_DOWN(TRowTreeCtrl::OnKeyDown) EVT_SET_FOCUS(TRowTreeCtrl::OnSetFocus)
            EVT_KILL_FOCUS(TRowTreeCtrl::OnKillFocus) wxEND_EVENT_TABLE()

                TRowTreeCtrl::TRowTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style)
    : wxScrollHelper(this) {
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
  FHilightBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  FHilightUnfocusedBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  FDottedPen = wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT), 1, wxPENSTYLE_DOT);
  FNormalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  FBoldFont = FNormalFont.Bold();
  SetInitialSize(size);
  FFindTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FFindPrefix.clear(); });
  FRenameTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (FCurrent != kNone) EditLabel(IdOf(FCurrent));
  });
  // A drag that loses the mouse to another window ends without a drop.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (!FDragging) return;
    FDragging = false;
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
  DeleteAllItems();
}

wxVisualAttributes TRowTreeCtrl::GetClassDefaultAttributes(wxWindowVariant variant) {
  // The look of the toolkit's lists, as its own tree control takes.
  return wxListBox::GetClassDefaultAttributes(variant);
}

// ---- ids and nodes ----------------------------------------------------------------------

wxTreeItemId TRowTreeCtrl::IdOf(std::uint32_t n) const {
  if (n == kNone) return wxTreeItemId();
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
    for (std::uint32_t c = FNodes[m].First; c != kNone; c = FNodes[c].Next) pending.push_back(c);
    TNode& node = FNodes[m];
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

std::uint32_t TRowTreeCtrl::NextInOrder(std::uint32_t n) const {
  // Depth first, closed branches included.
  if (FNodes[n].First != kNone) return FNodes[n].First;
  for (; n != kNone; n = FNodes[n].Parent)
    if (FNodes[n].Next != kNone) return FNodes[n].Next;
  return kNone;
}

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

void TRowTreeCtrl::ChangedStructure() {
  FScrollbarsDirty = true;
  // One repaint serves every change until the rows are built again.
  if (FRowsDirty) return;
  FRowsDirty = true;
  Refresh();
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
  wxClientDC* dc = nullptr;
  for (const wxUniChar c : text) {
    const auto code = static_cast<std::uint32_t>(c.GetValue());
    int w = code < FCharWidths.size() ? FCharWidths[code] : -1;
    if (w < 0) {
      if (!dc) {
        dc = new wxClientDC(const_cast<TRowTreeCtrl*>(this));
        dc->SetFont(FNormalFont);
      }
      int h = 0;
      dc->GetTextExtent(wxString(c), &w, &h);
      if (code < FCharWidths.size()) FCharWidths[code] = w;
    }
    width += w;
  }
  delete dc;
  return width;
}

int TRowTreeCtrl::TextWidthOf(std::uint32_t n, wxDC* dc) const {
  auto& node = const_cast<TNode&>(FNodes[n]);
  if (dc && !node.WidthExact) {
    const wxFont font = node.Attr && node.Attr->HasFont() ? node.Attr->GetFont()
                                                          : (node.Bold ? FBoldFont : FNormalFont);
    const wxFont old = dc->GetFont();
    dc->SetFont(font);
    int h = 0;
    dc->GetTextExtent(node.Text, &node.TextWidth, &h);
    dc->SetFont(old);
    node.WidthExact = true;
  } else if (node.TextWidth < 0) {
    node.TextWidth = EstimatedWidth(node.Text);
  }
  return node.TextWidth;
}

void TRowTreeCtrl::StateAndImageWidths(const TNode& node, int& stateW, int& imageW) const {
  stateW = imageW = 0;
  const int image = CurrentImage(node);
  if (image != -1 && HasImages()) {
    int h = 0;
    GetImageLogicalSize(this, image, imageW, h);
    imageW += kMarginBetweenImageAndText;
  }
  if (node.State != wxTREE_ITEMSTATE_NONE && m_imagesState.HasImages()) {
    int h = 0;
    GetStateImageList()->GetSize(node.State, stateW, h);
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

void TRowTreeCtrl::UpdateScrollRange() {
  FScrollbarsDirty = false;
  EnsureRows();
  if (FRoot == kNone) {
    if (FScrollUnits != wxSize()) SetScrollbars(0, 0, 0, 0);
    FScrollUnits = wxSize();
    return;
  }
  int width = 0;
  for (const std::uint32_t n : FRows) {
    int stateW = 0, imageW = 0;
    StateAndImageWidths(FNodes[n], stateW, imageW);
    width = std::max(width, ItemX(FNodes[n]) + stateW + imageW + TextWidthOf(n, nullptr) + 2);
  }
  const int height = RowY(static_cast<std::uint32_t>(FRows.size()));
  const int x = width + kPixelsPerUnit + 2;
  const int y = height + kPixelsPerUnit + 2;
  const wxSize units(x / kPixelsPerUnit, y / kPixelsPerUnit);
  if (units == FScrollUnits) return;
  FScrollUnits = units;
  SetScrollbars(kPixelsPerUnit, kPixelsPerUnit, x / kPixelsPerUnit, y / kPixelsPerUnit,
                GetScrollPos(wxHORIZONTAL), GetScrollPos(wxVERTICAL));
}

void TRowTreeCtrl::Refresh(bool eraseBackground, const wxRect* rect) {
  if (!IsFrozen()) wxTreeCtrlBase::Refresh(eraseBackground, rect);
}

void TRowTreeCtrl::RefreshNode(std::uint32_t n) {
  if (FRowsDirty || IsFrozen() || !IsShown(n)) return;
  wxRect rect;
  CalcScrolledPosition(0, RowY(FRowOf[n]), nullptr, &rect.y);
  const wxSize client = GetClientSize();
  rect.width = client.x;
  rect.height = LineHeight();
  // Rows out of sight are drawn when they come into it.
  if (rect.y + rect.height < 0 || rect.y > client.y) return;
  Refresh(true, &rect);
}

void TRowTreeCtrl::RefreshFrom(std::uint32_t n) {
  if (FRowsDirty || IsFrozen() || !IsShown(n)) return;
  wxRect rect;
  CalcScrolledPosition(0, RowY(FRowOf[n]), nullptr, &rect.y);
  rect.width = GetClientSize().x;
  rect.height = GetClientSize().y;
  Refresh(true, &rect);
}

void TRowTreeCtrl::RefreshSelected() {
  if (FCurrent != kNone) RefreshNode(FCurrent);
}

void TRowTreeCtrl::DoThaw() {
  wxTreeCtrlBase::DoThaw();
  UpdateScrollRange();
  Refresh();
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
  if (const int dx = (size.x - border.x) % kPixelsPerUnit) size.x += kPixelsPerUnit - dx;
  if (const int dy = (size.y - border.y) % kPixelsPerUnit) size.y += kPixelsPerUnit - dy;
  return size;
}

void TRowTreeCtrl::OnImagesChanged() {
  if (HasImages()) {
    GetUpdatedImageListFor(this);
    FLineHeightDirty = true;
    ChangedStructure();
  }
}

void TRowTreeCtrl::SetImageList(wxImageList* imageList) {
  wxWithImages::SetImageList(imageList);
  FLineHeightDirty = true;
  ChangedStructure();
}

void TRowTreeCtrl::SetStateImageList(wxImageList* imageList) {
  m_imagesState.SetImageList(imageList);
  FLineHeightDirty = true;
  ChangedStructure();
}

bool TRowTreeCtrl::SetFont(const wxFont& font) {
  if (!wxTreeCtrlBase::SetFont(font)) return false;
  FNormalFont = font;
  FBoldFont = FNormalFont.Bold();
  FCharWidths.clear();
  for (TNode& node : FNodes) {
    node.TextWidth = -1;
    node.WidthExact = false;
  }
  FLineHeightDirty = true;
  ChangedStructure();
  return true;
}

void TRowTreeCtrl::SetIndent(unsigned int indent) {
  FIndent = indent;
  ChangedStructure();
}

// ---- reading --------------------------------------------------------------------------

unsigned int TRowTreeCtrl::GetCount() const {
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
  return node->Images[which];
}

wxTreeItemData* TRowTreeCtrl::GetItemData(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, nullptr, "invalid tree item");
  return node->Data;
}

wxColour TRowTreeCtrl::GetItemTextColour(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxNullColour, "invalid tree item");
  return node->Attr ? node->Attr->GetTextColour() : wxNullColour;
}

wxColour TRowTreeCtrl::GetItemBackgroundColour(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxNullColour, "invalid tree item");
  return node->Attr ? node->Attr->GetBackgroundColour() : wxNullColour;
}

wxFont TRowTreeCtrl::GetItemFont(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxNullFont, "invalid tree item");
  return node->Attr ? node->Attr->GetFont() : wxNullFont;
}

int TRowTreeCtrl::DoGetItemState(const wxTreeItemId& item) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTREE_ITEMSTATE_NONE, "invalid tree item");
  return node->State;
}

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
  return IdOf(node->Parent);
}

wxTreeItemId TRowTreeCtrl::GetFirstChild(const wxTreeItemId& item,
                                         wxTreeItemIdValue& cookie) const {
  const TNode* node = NodeOf(item);
  wxCHECK_MSG(node, wxTreeItemId(), "invalid tree item");
  const wxTreeItemId child = IdOf(node->First);
  cookie = child.GetID();
  return child;
}

wxTreeItemId TRowTreeCtrl::GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const {
  wxCHECK_MSG(NodeOf(item), wxTreeItemId(), "invalid tree item");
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
  for (const std::uint32_t n : FRows)
    if (IsVisible(IdOf(n))) return IdOf(n);
  return wxTreeItemId();
}

wxTreeItemId TRowTreeCtrl::GetNextVisible(const wxTreeItemId& item) const {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, wxTreeItemId(), "invalid tree item");
  if (!IsShown(n)) return wxTreeItemId();
  for (std::size_t row = FRowOf[n] + 1; row < FRows.size(); ++row) {
    const wxTreeItemId next = IdOf(FRows[row]);
    if (IsVisible(next)) return next;
    if (RowY(static_cast<std::uint32_t>(row)) > RowY(FRowOf[n]) + GetClientSize().y) break;
  }
  return wxTreeItemId();
}

wxTreeItemId TRowTreeCtrl::GetPrevVisible(const wxTreeItemId& item) const {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, wxTreeItemId(), "invalid tree item");
  if (!IsShown(n) || FRowOf[n] == 0) return wxTreeItemId();
  const wxTreeItemId prev = IdOf(FRows[FRowOf[n] - 1]);
  return IsVisible(prev) ? prev : wxTreeItemId();
}

bool TRowTreeCtrl::GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly) const {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, false, "invalid item in GetBoundingRect");
  if (!IsShown(n)) return false;
  const TNode& node = FNodes[n];
  if (textOnly) {
    int stateW = 0, imageW = 0;
    StateAndImageWidths(node, stateW, imageW);
    rect.x = ItemX(node) + stateW + imageW;
    rect.width = ItemWidth(n, nullptr) - stateW - imageW;
  } else {
    rect.x = 0;
    rect.width = GetClientSize().x;
  }
  rect.y = RowY(FRowOf[n]);
  rect.height = LineHeight();
  rect.SetTopLeft(CalcScrolledPosition(rect.GetTopLeft()));
  return true;
}

// ---- changing ---------------------------------------------------------------------------

void TRowTreeCtrl::SetItemText(const wxTreeItemId& item, const wxString& text) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  FNodes[n].Text = text;
  FNodes[n].TextWidth = -1;
  FNodes[n].WidthExact = false;
  FScrollbarsDirty = true;
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemImage(const wxTreeItemId& item, int image, wxTreeItemIcon which) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  FNodes[n].Images[which] = image;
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
  if (data) data->SetId(item);
  node->Data = data;
}

void TRowTreeCtrl::SetItemHasChildren(const wxTreeItemId& item, bool has) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  FNodes[n].HasPlusFlag = has;
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemBold(const wxTreeItemId& item, bool bold) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  if (FNodes[n].Bold == bold) return;
  FNodes[n].Bold = bold;
  FNodes[n].WidthExact = false;
  FNodes[n].TextWidth = -1;
  FScrollbarsDirty = true;
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemDropHighlight(const wxTreeItemId& item, bool highlight) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  TNode& node = FNodes[n];
  if (!node.Attr) node.Attr = std::make_unique<wxItemAttr>();
  node.Attr->SetTextColour(highlight ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                     : wxColour());
  node.Attr->SetBackgroundColour(highlight ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)
                                           : wxColour());
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemTextColour(const wxTreeItemId& item, const wxColour& col) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  if (!FNodes[n].Attr) FNodes[n].Attr = std::make_unique<wxItemAttr>();
  FNodes[n].Attr->SetTextColour(col);
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& col) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  if (!FNodes[n].Attr) FNodes[n].Attr = std::make_unique<wxItemAttr>();
  FNodes[n].Attr->SetBackgroundColour(col);
  RefreshNode(n);
}

void TRowTreeCtrl::SetItemFont(const wxTreeItemId& item, const wxFont& font) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  if (!FNodes[n].Attr) FNodes[n].Attr = std::make_unique<wxItemAttr>();
  FNodes[n].Attr->SetFont(font);
  FNodes[n].WidthExact = false;
  FNodes[n].TextWidth = -1;
  FScrollbarsDirty = true;
  RefreshNode(n);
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
  if (!HasFlag(wxTR_MULTIPLE)) {
    FCurrent = FKeyCurrent = FRoot;
    FNodes[FRoot].Selected = true;
  }
  ChangedStructure();
  return IdOf(FRoot);
}

wxTreeItemId TRowTreeCtrl::DoInsertItem(const wxTreeItemId& parent, size_t pos,
                                        const wxString& text, int image, int selImage,
                                        wxTreeItemData* data) {
  const std::uint32_t p = Index(parent);
  if (p == kNone) {
    wxCHECK_MSG(!parent.IsOk() && FRoot == kNone, wxTreeItemId(), "invalid parent item");
    return AddRoot(text, image, selImage, data);
  }
  std::uint32_t before = FNodes[p].First;
  for (size_t i = 0; i < pos && before != kNone; ++i) before = FNodes[before].Next;
  if (pos == static_cast<size_t>(-1)) before = kNone;
  const std::uint32_t n = NewNode(p, text, image, selImage, data);
  Link(n, p, before);
  if (FRowOf.size() < FNodes.size()) FRowOf.resize(FNodes.size(), kNone);
  // A node under a closed branch changes no row, only the branch's button. The rows are
  // not built again here: a branch filled node by node would build them for each node.
  const bool parentShown = FRowOf[p] != kNone || (p == FRoot && HasFlag(wxTR_HIDE_ROOT));
  if (FRowsDirty || (parentShown && FNodes[p].Expanded))
    ChangedStructure();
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
  if (const std::uint32_t prev = Index(idPrevious); prev != kNone) {
    wxCHECK_MSG(FNodes[prev].Parent == p, wxTreeItemId(), "previous item is not a child");
    for (std::uint32_t c = FNodes[p].First; c != prev; c = FNodes[c].Next) ++pos;
    ++pos;
  }
  return DoInsertItem(parent, pos, text, image, selImage, data);
}

void TRowTreeCtrl::SendDeleteEvents(std::uint32_t n) {
  for (std::uint32_t c = FNodes[n].First; c != kNone; c = FNodes[c].Next) SendDeleteEvents(c);
  wxTreeEvent event(wxEVT_TREE_DELETE_ITEM, this, IdOf(n));
  ProcessWindowEvent(event);
}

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
  while (FNodes[n].First != kNone) {
    const std::uint32_t child = FNodes[n].First;
    SendDeleteEvents(child);
    Unlink(child);
    FreeSubtree(child);
  }
  ChangedStructure();
  InvalidateBestSize();
}

void TRowTreeCtrl::Delete(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  if (FEditor && IsDescendantOf(n, FEdited)) EndEditLabel(IdOf(FEdited), true);
  const std::uint32_t parent = FNodes[n].Parent;
  const std::uint32_t toBeSelected = FNodes[n].Next != kNone ? FNodes[n].Next : parent;
  if (IsDescendantOf(n, FKeyCurrent)) FKeyCurrent = kNone;
  if (FSelectMe != kNone && IsDescendantOf(n, FSelectMe)) FSelectMe = toBeSelected;
  if (IsDescendantOf(n, FCurrent)) {
    FCurrent = kNone;
    FSelectMe = toBeSelected;
  }
  if (IsDescendantOf(n, FUnderMouse)) FUnderMouse = kNone;
  if (IsDescendantOf(n, FOldSelection)) FOldSelection = kNone;
  SendDeleteEvents(n);
  Unlink(n);
  if (n == FRoot) FRoot = kNone;
  FreeSubtree(n);
  if (FSelectMe != kNone && !FNodes[FSelectMe].Used) FSelectMe = kNone;
  ChangedStructure();
  InvalidateBestSize();
}

void TRowTreeCtrl::DeleteAllItems() {
  if (FRoot != kNone) Delete(IdOf(FRoot));
}

void TRowTreeCtrl::Expand(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid item in Expand");
  wxCHECK_RET(!HasFlag(wxTR_HIDE_ROOT) || n != FRoot, "can't expand hidden root");
  if (!HasPlus(FNodes[n]) || FNodes[n].Expanded) return;
  wxTreeEvent event(wxEVT_TREE_ITEM_EXPANDING, this, item);
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return;
  FNodes[n].Expanded = true;
  ChangedStructure();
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
  ChildrenClosing(n);
  FNodes[n].Expanded = false;
  ChangedStructure();
  event.SetEventType(wxEVT_TREE_ITEM_COLLAPSED);
  ProcessWindowEvent(event);
}

void TRowTreeCtrl::CollapseAndReset(const wxTreeItemId& item) {
  Collapse(item);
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
  FNodes[FCurrent].Selected = false;
  RefreshNode(FCurrent);
  FCurrent = kNone;
  FSelectMe = kNone;
}

void TRowTreeCtrl::UnselectAll() {
  for (TNode& node : FNodes)
    if (node.Used) node.Selected = false;
  FCurrent = kNone;
  FSelectMe = kNone;
  Refresh();
}

void TRowTreeCtrl::DoSelectItem(std::uint32_t n) {
  FSelectMe = kNone;
  if (FNodes[n].Selected) return;
  const wxTreeItemId item = IdOf(n);
  wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, this, item);
  event.SetOldItem(IdOf(FCurrent));
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return;
  // The node's branch opens first, through Expand, so that its handlers hear of it.
  for (wxTreeItemId parent = GetItemParent(item); parent.IsOk(); parent = GetItemParent(parent))
    if (!IsExpanded(parent)) Expand(parent);
  if (Index(item) == kNone) return;  // a handler deleted it
  Unselect();
  FCurrent = FKeyCurrent = n;
  FNodes[n].Selected = true;
  RefreshNode(n);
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
  FNodes[n].Selected = false;
  RefreshNode(n);
  event.SetEventType(wxEVT_TREE_SEL_CHANGED);
  ProcessWindowEvent(event);
}

void TRowTreeCtrl::SelectChildren(const wxTreeItemId& parent) {
  wxCHECK_RET(HasFlag(wxTR_MULTIPLE), "this only works with multiple selection controls");
  const std::uint32_t p = Index(parent);
  wxCHECK_RET(p != kNone, "invalid tree item");
  for (std::uint32_t c = FNodes[p].First; c != kNone; c = FNodes[c].Next) FNodes[c].Selected = true;
  Refresh();
}

void TRowTreeCtrl::EnsureVisible(const wxTreeItemId& item) {
  const std::uint32_t n = Index(item);
  wxCHECK_RET(n != kNone, "invalid tree item");
  for (wxTreeItemId parent = GetItemParent(item); parent.IsOk(); parent = GetItemParent(parent)) {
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
  if (n == kNone || !IsShown(n)) return;
  // The scroll range must already hold the row.
  UpdateScrollRange();
  int itemY = RowY(FRowOf[n]);
  int startX = 0, startY = 0;
  GetViewStart(&startX, &startY);
  const int clientHeight = GetClientSize().y;
  const int itemHeight = LineHeight() + 2;
  if (itemY + itemHeight > startY * kPixelsPerUnit + clientHeight) {
    itemY += itemHeight - clientHeight;
    itemY += kPixelsPerUnit - 1;
  } else if (itemY > startY * kPixelsPerUnit) {
    return;
  }
  Scroll(-1, itemY / kPixelsPerUnit);
}

void TRowTreeCtrl::SortChildren(const wxTreeItemId& item) {
  const std::uint32_t p = Index(item);
  wxCHECK_RET(p != kNone, "invalid tree item");
  std::vector<std::uint32_t> children;
  for (std::uint32_t c = FNodes[p].First; c != kNone; c = FNodes[c].Next) children.push_back(c);
  std::stable_sort(children.begin(), children.end(), [this](std::uint32_t a, std::uint32_t b) {
    return FNodes[a].Text.Cmp(FNodes[b].Text) < 0;
  });
  for (const std::uint32_t c : children) Unlink(c);
  for (const std::uint32_t c : children) Link(c, p, kNone);
  ChangedStructure();
}

// ---- label editing ------------------------------------------------------------------------

wxTextCtrl* TRowTreeCtrl::EditLabel(const wxTreeItemId& item, wxClassInfo*) {
  const std::uint32_t n = Index(item);
  wxCHECK_MSG(n != kNone, nullptr, "can't edit an invalid item");
  wxTreeEvent event(wxEVT_TREE_BEGIN_LABEL_EDIT, this, item);
  if (ProcessWindowEvent(event) && !event.IsAllowed()) return nullptr;
  if (FEditor) EndEditLabel(IdOf(FEdited), true);
  wxRect rect;
  if (!GetBoundingRect(item, rect, true)) return nullptr;
  rect.width = std::max(rect.width + 8, FromDIP(100));
  FEdited = n;
  FEditor = new TEditor(this, rect, FNodes[n].Text);
  FEditor->SetFocus();
  FEditor->SelectAll();
  return FEditor;
}

void TRowTreeCtrl::EndEditLabel(const wxTreeItemId&, bool discardChanges) {
  if (auto* editor = dynamic_cast<TEditor*>(FEditor)) editor->Finish(!discardChanges);
}

void TRowTreeCtrl::OnEditEnded(bool accept, const wxString& text) {
  wxTextCtrl* editor = FEditor;
  const std::uint32_t n = FEdited;
  FEditor = nullptr;
  FEdited = kNone;
  if (editor) {
    editor->Hide();
    editor->CallAfter([editor] { editor->Destroy(); });
  }
  if (n == kNone || !FNodes[n].Used) return;
  wxTreeEvent event(wxEVT_TREE_END_LABEL_EDIT, this, IdOf(n));
  event.SetLabel(text);
  event.SetEditCanceled(!accept);
  ProcessWindowEvent(event);
  if (accept && event.IsAllowed() && FNodes[n].Used) SetItemText(IdOf(n), text);
  SetFocus();
}

// ---- hit testing ----------------------------------------------------------------------------

std::uint32_t TRowTreeCtrl::HitTestRows(const wxPoint& point, int& flags) const {
  EnsureRows();
  const int h = LineHeight();
  if (point.y < 2 || h <= 0) return kNone;
  const std::size_t row = static_cast<std::size_t>((point.y - 2) / h);
  if (row >= FRows.size()) return kNone;
  const int y = RowY(static_cast<std::uint32_t>(row));
  // A point on the line between two rows belongs to neither, as in the toolkit's tree.
  if (point.y <= y || point.y >= y + h) return kNone;
  const std::uint32_t n = FRows[row];
  const TNode& node = FNodes[n];
  const int yMid = y + h / 2;
  flags |= point.y < yMid ? wxTREE_HITTEST_ONITEMUPPERPART : wxTREE_HITTEST_ONITEMLOWERPART;
  const int x = ItemX(node);
  const int xCross = x - Spacing();
  const int plusSize = 1 + FromDIP(5);
  if (point.x > xCross - plusSize && point.x < xCross + plusSize && point.y > yMid - plusSize &&
      point.y < yMid + plusSize && HasPlus(node) && HasButtons()) {
    flags |= wxTREE_HITTEST_ONITEMBUTTON;
    return n;
  }
  const int width = ItemWidth(n, nullptr);
  if (point.x >= x && point.x <= x + width) {
    int imageW = -1, stateW = -1, ignored = 0;
    if (node.Images[wxTreeItemIcon_Normal] != -1 && HasImages())
      GetImageLogicalSize(this, node.Images[wxTreeItemIcon_Normal], imageW, ignored);
    if (node.State != wxTREE_ITEMSTATE_NONE && m_imagesState.HasImages())
      GetStateImageList()->GetSize(node.State, stateW, ignored);
    if (stateW != -1 && point.x <= x + stateW + 1)
      flags |= wxTREE_HITTEST_ONITEMSTATEICON;
    else if (imageW != -1 &&
             point.x <= x + (stateW != -1 ? stateW + kMarginBetweenStateAndImage : 0) + imageW + 1)
      flags |= wxTREE_HITTEST_ONITEMICON;
    else
      flags |= wxTREE_HITTEST_ONITEMLABEL;
    return n;
  }
  if (point.x < x) flags |= wxTREE_HITTEST_ONITEMINDENT;
  if (point.x > x + width) flags |= wxTREE_HITTEST_ONITEMRIGHT;
  return n;
}

wxTreeItemId TRowTreeCtrl::DoTreeHitTest(const wxPoint& point, int& flags) const {
  int w = 0, h = 0;
  GetSize(&w, &h);
  flags = 0;
  if (point.x < 0) flags |= wxTREE_HITTEST_TOLEFT;
  if (point.x > w) flags |= wxTREE_HITTEST_TORIGHT;
  if (point.y < 0) flags |= wxTREE_HITTEST_ABOVE;
  if (point.y > h) flags |= wxTREE_HITTEST_BELOW;
  if (flags) return wxTreeItemId();
  if (FRoot == kNone) {
    flags = wxTREE_HITTEST_NOWHERE;
    return wxTreeItemId();
  }
  const std::uint32_t hit = HitTestRows(CalcUnscrolledPosition(point), flags);
  if (hit == kNone) {
    flags = wxTREE_HITTEST_NOWHERE;
    return wxTreeItemId();
  }
  return IdOf(hit);
}

// ---- painting --------------------------------------------------------------------------------

void TRowTreeCtrl::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  PrepareDC(dc);
  if (FRoot == kNone) return;
  EnsureRows();
  if (FRows.empty()) return;
  dc.SetFont(FNormalFont);
  dc.SetPen(FDottedPen);
  const wxRect box = GetUpdateRegion().GetBox();
  const int top = CalcUnscrolledPosition(box.GetTopLeft()).y;
  const int bottom = top + box.height;
  const int h = LineHeight();
  const std::uint32_t first = static_cast<std::uint32_t>(std::max(0, (top - 2) / std::max(h, 1)));
  if (first >= FRows.size()) return;
  const std::uint32_t last = static_cast<std::uint32_t>(std::min<std::size_t>(
      FRows.size() - 1, static_cast<std::size_t>((bottom - 2) / std::max(h, 1))));
  for (std::uint32_t row = first; row <= last; ++row) PaintRow(dc, row);
  PaintLines(dc, first, last);
}

void TRowTreeCtrl::PaintRow(wxDC& dc, std::uint32_t row) {
  const std::uint32_t n = FRows[row];
  const TNode& node = FNodes[n];
  const int h = LineHeight();
  const int y = RowY(row);
  const int yMid = y + h / 2;
  const int itemX = ItemX(node);
  const int x = itemX - Spacing();

  wxColour textColour;
  if (node.Selected)
    textColour = wxSystemSettings::GetColour(FHasFocus ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                       : wxSYS_COLOUR_LISTBOXHIGHLIGHTTEXT);
  else if (node.Attr && node.Attr->HasTextColour())
    textColour = node.Attr->GetTextColour();
  else
    textColour = GetForegroundColour();
  dc.SetTextForeground(textColour);
  dc.SetPen(node.Selected && FHasFocus ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);

  const bool customFont = node.Attr && node.Attr->HasFont();
  if (customFont)
    dc.SetFont(node.Attr->GetFont());
  else if (node.Bold)
    dc.SetFont(FBoldFont);
  int textW = 0, textH = 0;
  dc.GetTextExtent(node.Text, &textW, &textH);
  auto& mutableNode = FNodes[n];
  mutableNode.TextWidth = textW;
  mutableNode.WidthExact = true;

  int stateW = 0, imageW = 0;
  StateAndImageWidths(node, stateW, imageW);
  const int image = HasImages() ? CurrentImage(node) : -1;
  const int state = m_imagesState.HasImages() ? node.State : wxTREE_ITEMSTATE_NONE;
  const int width = stateW + imageW + textW + 2;

  const wxRect back(itemX + stateW + imageW - 2, y, width - stateW - imageW + 2, h);
  if (node.Selected) {
    int flags = wxCONTROL_SELECTED;
    if (FHasFocus) flags |= wxCONTROL_FOCUSED;
    if (FHasFocus && n == FCurrent) flags |= wxCONTROL_CURRENT;
    wxRect rect = back;
    rect.x -= 1;
    rect.width += 2;
    wxRendererNative::Get().DrawItemSelectionRect(this, dc, rect, flags);
  } else if (node.Attr && node.Attr->HasBackgroundColour()) {
    dc.SetBrush(wxBrush(node.Attr->GetBackgroundColour()));
    dc.DrawRectangle(back);
  }

  if (state != wxTREE_ITEMSTATE_NONE) {
    int w = 0, sh = 0;
    GetStateImageList()->GetSize(state, w, sh);
    wxDCClipper clip(dc, itemX, y, stateW, h);
    dc.DrawBitmap(m_imagesState.GetImageBitmapFor(this, state), itemX,
                  y + (h > sh ? (h - sh) / 2 : 0), true);
  }
  if (image != -1) {
    int w = 0, ih = 0;
    GetImageLogicalSize(this, image, w, ih);
    wxDCClipper clip(dc, itemX + stateW, y, imageW, h);
    dc.DrawBitmap(GetImageBitmapFor(this, image), itemX + stateW, y + (h > ih ? (h - ih) / 2 : 0),
                  true);
  }
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawText(node.Text, itemX + stateW + imageW, y + (h > textH ? (h - textH) / 2 : 0));
  if (customFont || node.Bold) dc.SetFont(FNormalFont);

  dc.SetBrush(*wxWHITE_BRUSH);
  dc.SetPen(FDottedPen);
  dc.SetTextForeground(*wxBLACK);
  if (!HasFlag(wxTR_NO_LINES)) {
    int xStart = x;
    if (x > static_cast<int>(FIndent))
      xStart -= static_cast<int>(FIndent);
    else if (HasFlag(wxTR_LINES_AT_ROOT))
      xStart = 3;
    dc.DrawLine(xStart, yMid, x + Spacing(), yMid);
  }
  if (HasPlus(node) && HasButtons()) {
    const int size = FromDIP(9);
    int flags = 0;
    if (node.Expanded) flags |= wxCONTROL_EXPANDED;
    if (n == FUnderMouse) flags |= wxCONTROL_CURRENT;
    wxRendererNative::Get().DrawTreeItemButton(
        this, dc, wxRect(x - size / 2, yMid - size / 2, size, size), flags);
  }
}

void TRowTreeCtrl::PaintLines(wxDC& dc, std::uint32_t firstRow, std::uint32_t lastRow) {
  if (HasFlag(wxTR_NO_LINES)) return;
  const int h = LineHeight();
  dc.SetPen(FDottedPen);
  int originX = 0, originY = 0;
  dc.GetDeviceOrigin(&originX, &originY);
  originY = std::abs(originY);
  const int clientHeight = GetClientSize().y;
  const int visibleTop = RowY(firstRow);
  const int visibleBottom = RowY(lastRow) + h;

  // A line drawn in part starts on its first dot's phase.
  const auto drawFrom = [&](int xLine, int from, int to) {
    if (from < visibleTop - kDotPeriods)
      from += (visibleTop - from) / kDotPeriods * kDotPeriods - kDotPeriods;
    to = std::min(to, visibleBottom + 1);
    if (from < to) dc.DrawLine(xLine, from, xLine, to);
  };

  // The line along the top-level nodes, under a hidden root.
  if (HasFlag(wxTR_HIDE_ROOT) && HasFlag(wxTR_LINES_AT_ROOT) && FNodes[FRoot].First != kNone) {
    const int from = RowY(FRowOf[FNodes[FRoot].First]) + h / 2;
    const int to = RowY(FRowOf[FNodes[FRoot].Last]) + h / 2;
    if (from < visibleBottom && to > visibleTop) drawFrom(3, from, to);
  }

  // The line of each open branch from its button down to its last child: the branches of
  // the rows in sight and those of the first row's ancestors.
  std::vector<std::uint32_t> branches;
  for (std::uint32_t p = FNodes[FRows[firstRow]].Parent; p != kNone; p = FNodes[p].Parent)
    if (IsShown(p)) branches.push_back(p);
  for (std::uint32_t row = firstRow; row <= lastRow; ++row)
    if (FNodes[FRows[row]].Expanded && FNodes[FRows[row]].First != kNone)
      branches.push_back(FRows[row]);
  for (const std::uint32_t p : branches) {
    const TNode& node = FNodes[p];
    if (!node.Expanded || node.Last == kNone) continue;
    int from = RowY(FRowOf[p]) + h / 2;
    int to = RowY(FRowOf[node.Last]) + h / 2;
    if (HasButtons()) from += 5;
    from = std::max(from, originY);
    to = std::min(to, originY + clientHeight);
    if (from < to) dc.DrawLine(ItemX(node) - Spacing(), from, ItemX(node) - Spacing(), to);
  }
}

// ---- keys ------------------------------------------------------------------------------------

void TRowTreeCtrl::OnKeyDown(wxKeyEvent& event) {
  wxTreeEvent treeEvent(wxEVT_TREE_KEY_DOWN, this);
  treeEvent.SetKeyEvent(event);
  if (ProcessWindowEvent(treeEvent)) return;
  event.Skip();
}

std::uint32_t TRowTreeCtrl::FindItem(std::uint32_t from, const wxString& prefixOrig) const {
  // Case does not matter; a single letter moves on from the current node, so that
  // pressing it again reaches the next node with that letter.
  const wxString prefix = prefixOrig.Lower();
  std::uint32_t n = from;
  if (prefix.length() == 1) n = NextInOrder(n);
  while (n != kNone && !FNodes[n].Text.Lower().StartsWith(prefix)) n = NextInOrder(n);
  if (n != kNone) return n;
  n = FRoot;
  if (HasFlag(wxTR_HIDE_ROOT)) n = NextInOrder(n);
  while (n != kNone && n != from && !FNodes[n].Text.Lower().StartsWith(prefix)) n = NextInOrder(n);
  return n == from ? kNone : n;
}

void TRowTreeCtrl::OnChar(wxKeyEvent& event) {
  if (FCurrent == kNone || FKeyCurrent == kNone) {
    event.Skip();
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
      wxTreeItemId prev = GetPrevSibling(IdOf(FKeyCurrent));
      if (!prev.IsOk()) {
        prev = GetItemParent(IdOf(FKeyCurrent));
        if (prev == GetRootItem() && hiddenRoot) break;
        if (prev.IsOk()) {
          wxTreeItemIdValue cookie;
          if (IdOf(FKeyCurrent) == GetFirstChild(prev, cookie)) {
            DoSelectItem(Index(prev));
            FKeyCurrent = Index(prev);
            break;
          }
        }
      }
      if (prev.IsOk()) {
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
        if (FFindPrefix.length() == 1 && FFindPrefix[0] == ch) {
          found = FindItem(FCurrent, wxString(ch));
        } else {
          const wxString prefix = FFindPrefix + ch;
          found = FindItem(FCurrent, prefix);
          if (found != kNone) FFindPrefix = prefix;
        }
        FFindTimer.StartOnce(kFindDelayMs);
        if (found != kNone) SelectItem(IdOf(found));
      } else {
        event.Skip();
      }
  }
}

// ---- mouse and focus ---------------------------------------------------------------------------

void TRowTreeCtrl::OnMouse(wxMouseEvent& event) {
  if (FRoot == kNone) return;
  const wxPoint pt = CalcUnscrolledPosition(event.GetPosition());
  int flags = 0;
  std::uint32_t item = HitTestRows(pt, flags);

  // The button under the mouse is drawn lit.
  std::uint32_t underMouse = item;
  if (!(underMouse != kNone && (flags & wxTREE_HITTEST_ONITEMBUTTON) && !event.LeftIsDown() &&
        !FDragging && !FRenameTimer.IsRunning()))
    underMouse = kNone;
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
    if (++FDragCount != 3) return;
    const wxEventType type = event.RightIsDown() ? wxEVT_TREE_BEGIN_RDRAG : wxEVT_TREE_BEGIN_DRAG;
    wxTreeEvent begin(type, this, IdOf(FCurrent));
    begin.SetPoint(CalcScrolledPosition(pt));
    begin.Veto();
    if (ProcessWindowEvent(begin) && begin.IsAllowed()) {
      FDragging = true;
      FOldCursor = GetCursor();
      FOldSelection = FCurrent;
      if (FOldSelection != kNone) {
        FNodes[FOldSelection].Selected = false;
        RefreshNode(FOldSelection);
      }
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

  if (event.LeftDown()) event.Skip();
  FDragCount = 0;
  if (item == kNone) {
    event.Skip();
    return;
  }
  const wxTreeItemId id = IdOf(item);
  if (event.RightDown()) {
    if (!FNodes[item].Selected) DoSelectItem(item);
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
      if (item == FCurrent && (flags & wxTREE_HITTEST_ONITEMLABEL) && HasFlag(wxTR_EDIT_LABELS))
        FRenameTimer.StartOnce(kRenameDelayMs);
      FLastOnSame = false;
    }
  } else {
    if (event.LeftDown()) FLastOnSame = item == FCurrent && HasFocus();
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
