#pragma once

// A tree control that keeps its nodes in one compact table and measures and draws only the
// rows in sight. It looks and behaves like the toolkit's generic tree control for the styles
// the program uses: the same layout and lines, keys, mouse, type-ahead, drag, label editing,
// scrolling and events. But the generic control walks every open node and measures its text
// after each change, at each paint and for each node whose picture changes, so one pair in a
// window of 30,000 open nodes costs tens of milliseconds there; here a change costs a walk
// over the open rows' numbers at most, and a paint costs the rows on screen.
//
// Toolkits with a native tree control keep theirs; this one serves where there is none.

#include <wx/treectrl.h>
// After the tree, which brings what the item attributes need.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/imaglist.h>
#include <wx/itemattr.h>
#include <wx/pen.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zentrano {

class TRowTreeCtrl : public wxTreeCtrlBase {
 public:
  TRowTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
  ~TRowTreeCtrl() override;

  unsigned int GetCount() const override;
  unsigned int GetIndent() const override { return FIndent; }
  void SetIndent(unsigned int indent) override;
  void SetStateImageList(wxImageList* imageList) override;
  void SetImageList(wxImageList* imageList) override;
  bool SetFont(const wxFont& font) override;

  wxString GetItemText(const wxTreeItemId& item) const override;
  int GetItemImage(const wxTreeItemId& item,
                   wxTreeItemIcon which = wxTreeItemIcon_Normal) const override;
  wxTreeItemData* GetItemData(const wxTreeItemId& item) const override;
  wxColour GetItemTextColour(const wxTreeItemId& item) const override;
  wxColour GetItemBackgroundColour(const wxTreeItemId& item) const override;
  wxFont GetItemFont(const wxTreeItemId& item) const override;
  void SetItemText(const wxTreeItemId& item, const wxString& text) override;
  void SetItemImage(const wxTreeItemId& item, int image,
                    wxTreeItemIcon which = wxTreeItemIcon_Normal) override;
  void SetItemData(const wxTreeItemId& item, wxTreeItemData* data) override;
  void SetItemHasChildren(const wxTreeItemId& item, bool has = true) override;
  void SetItemBold(const wxTreeItemId& item, bool bold = true) override;
  void SetItemDropHighlight(const wxTreeItemId& item, bool highlight = true) override;
  void SetItemTextColour(const wxTreeItemId& item, const wxColour& col) override;
  void SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& col) override;
  void SetItemFont(const wxTreeItemId& item, const wxFont& font) override;

  bool IsVisible(const wxTreeItemId& item) const override;
  bool ItemHasChildren(const wxTreeItemId& item) const override;
  bool IsExpanded(const wxTreeItemId& item) const override;
  bool IsSelected(const wxTreeItemId& item) const override;
  bool IsBold(const wxTreeItemId& item) const override;
  size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const override;

  wxTreeItemId GetRootItem() const override;
  wxTreeItemId GetSelection() const override;
  size_t GetSelections(wxArrayTreeItemIds& selections) const override;
  wxTreeItemId GetFocusedItem() const override;
  void ClearFocusedItem() override;
  void SetFocusedItem(const wxTreeItemId& item) override;
  wxTreeItemId GetItemParent(const wxTreeItemId& item) const override;
  wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const override;
  wxTreeItemId GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const override;
  wxTreeItemId GetLastChild(const wxTreeItemId& item) const override;
  wxTreeItemId GetNextSibling(const wxTreeItemId& item) const override;
  wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const override;
  wxTreeItemId GetFirstVisibleItem() const override;
  wxTreeItemId GetNextVisible(const wxTreeItemId& item) const override;
  wxTreeItemId GetPrevVisible(const wxTreeItemId& item) const override;

  wxTreeItemId AddRoot(const wxString& text, int image = -1, int selImage = -1,
                       wxTreeItemData* data = nullptr) override;
  void Delete(const wxTreeItemId& item) override;
  void DeleteChildren(const wxTreeItemId& item) override;
  void DeleteAllItems() override;
  void Expand(const wxTreeItemId& item) override;
  void Collapse(const wxTreeItemId& item) override;
  void CollapseAndReset(const wxTreeItemId& item) override;
  void Toggle(const wxTreeItemId& item) override;
  void Unselect() override;
  void UnselectAll() override;
  void SelectItem(const wxTreeItemId& item, bool select = true) override;
  void SelectChildren(const wxTreeItemId& parent) override;
  void EnsureVisible(const wxTreeItemId& item) override;
  void ScrollTo(const wxTreeItemId& item) override;
  wxTextCtrl* EditLabel(const wxTreeItemId& item,
                        wxClassInfo* textCtrlClass = wxCLASSINFO(wxTextCtrl)) override;
  wxTextCtrl* GetEditControl() const override { return FEditor; }
  void EndEditLabel(const wxTreeItemId& item, bool discardChanges = false) override;
  void SortChildren(const wxTreeItemId& item) override;
  bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect,
                       bool textOnly = false) const override;

  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

  static wxVisualAttributes GetClassDefaultAttributes(
      wxWindowVariant variant = wxWINDOW_VARIANT_NORMAL);
  wxVisualAttributes GetDefaultAttributes() const override {
    return GetClassDefaultAttributes(GetWindowVariant());
  }

  // Scrolling, in steps of kPixelsPerUnit as the toolkit's tree scrolls. The scroll bars
  // are set as a range, not by giving the window a size of the whole tree: the toolkit
  // draws all of a window whose size changes, which would be each row that comes or goes.
  void GetViewStart(int* x, int* y) const;
  void Scroll(int x, int y);
  wxPoint CalcScrolledPosition(const wxPoint& pt) const;
  wxPoint CalcUnscrolledPosition(const wxPoint& pt) const;
  void CalcScrolledPosition(int x, int y, int* xx, int* yy) const;
  void PrepareDC(wxDC& dc) override;

 protected:
  int DoGetItemState(const wxTreeItemId& item) const override;
  void DoSetItemState(const wxTreeItemId& item, int state) override;
  wxTreeItemId DoInsertItem(const wxTreeItemId& parent, size_t pos, const wxString& text, int image,
                            int selImage, wxTreeItemData* data) override;
  wxTreeItemId DoInsertAfter(const wxTreeItemId& parent, const wxTreeItemId& idPrevious,
                             const wxString& text, int image = -1, int selImage = -1,
                             wxTreeItemData* data = nullptr) override;
  wxTreeItemId DoTreeHitTest(const wxPoint& point, int& flags) const override;
  wxSize DoGetBestSize() const override;
  void DoFreeze() override;
  void DoThaw() override;
  void OnImagesChanged() override;
  void OnInternalIdle() override;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // The layout of the toolkit's tree: scroll steps, room between the pictures and text.
  static constexpr int kPixelsPerUnit = 10;
  static constexpr int kMarginBetweenStateAndImage = 2;
  static constexpr int kMarginBetweenImageAndText = 4;
  static constexpr int kFindDelayMs = 500;
  static constexpr int kRenameDelayMs = 250;
  // Dotted lines are clipped to the rows in sight in steps that keep their dot pattern.
  static constexpr int kDotPeriods = 60;

  struct TNode {
    wxString Text;
    wxTreeItemData* Data = nullptr;
    std::unique_ptr<wxItemAttr> Attr;
    std::uint32_t Parent = kNone, First = kNone, Last = kNone, Next = kNone, Prev = kNone;
    std::uint32_t Generation = 0;
    std::uint32_t Children = 0;
    int Images[wxTreeItemIcon_Max] = {-1, -1, -1, -1};
    int State = wxTREE_ITEMSTATE_NONE;
    // The text's width as last measured or estimated; -1 until then.
    int TextWidth = -1;
    int TextHeight = 0;  // once measured
    std::uint16_t Depth = 0;
    bool Used = false;
    bool Expanded = false;
    bool HasPlusFlag = false;
    bool Bold = false;
    bool Selected = false;
    bool WidthExact = false;
    // The row's width as last counted into the widest row; -1 until then.
    int Counted = -1;
  };

  class TEditor;
  friend class TEditor;

  // Ids: the node's slot and the slot's generation, so that the id of a deleted node never
  // names the node that takes its slot later.
  wxTreeItemId IdOf(std::uint32_t n) const;
  std::uint32_t Index(const wxTreeItemId& item) const;
  TNode* NodeOf(const wxTreeItemId& item);
  // A node's colours and font, made when first set.
  const wxItemAttr* AttrOf(const wxTreeItemId& item) const;
  wxItemAttr* EditAttr(const wxTreeItemId& item, std::uint32_t& n);
  const TNode* NodeOf(const wxTreeItemId& item) const;

  std::uint32_t NewNode(std::uint32_t parent, const wxString& text, int image, int selImage,
                        wxTreeItemData* data);
  void Link(std::uint32_t n, std::uint32_t parent, std::uint32_t before);
  void Unlink(std::uint32_t n);
  void FreeSubtree(std::uint32_t n);
  bool IsDescendantOf(std::uint32_t ancestor, std::uint32_t n) const;
  bool HasPlus(const TNode& node) const { return node.HasPlusFlag || node.First != kNone; }
  bool IsShown(std::uint32_t n) const;
  int CurrentImage(const TNode& node) const;
  std::uint32_t NextInOrder(std::uint32_t n) const;

  // The open rows: rebuilt after any change of structure, before anyone asks for them.
  // Rows come or go below `at` (kNone: anywhere).
  void ChangedStructure(std::uint32_t at);
  void EnsureRows() const;
  int RowY(std::uint32_t row) const { return 2 + static_cast<int>(row) * LineHeight(); }
  int ItemX(const TNode& node) const;
  int Spacing() const { return static_cast<int>(m_spacing); }
  bool HasButtons() const { return HasFlag(wxTR_HAS_BUTTONS); }
  int LineHeight() const;
  void CalculateLineHeight() const;
  int TextWidthOf(std::uint32_t n, wxDC* dc) const;
  // Measures a node's text with the font the DC holds.
  void MeasureText(std::uint32_t n, wxDC& dc) const;
  wxFont FontOf(const TNode& node) const;
  // The sizes of the pictures, asked of the image lists once.
  wxSize ImageSize(int image) const;
  wxSize StateSize(int state) const;
  void ForgetSizes();
  int EstimatedWidth(const wxString& text) const;
  int ItemWidth(std::uint32_t n, wxDC* dc) const;
  void StateAndImageWidths(const TNode& node, int& stateW, int& imageW) const;
  void UpdateScrollRange();
  // The widest shown row's right edge, counted again only for the nodes that changed.
  int WidestRow();
  int RowWidth(std::uint32_t n) const;
  void CountRow(std::uint32_t n);
  // The node's width may have changed.
  void WidthMayChange(std::uint32_t n);
  // The node's shown descendants leave the rows (the node closes).
  void RowsLeaving(std::uint32_t n);
  void RefreshNode(std::uint32_t n);
  // Draws `count` rows from `from` again; a count below 0: down to the bottom.
  void RefreshRows(int from, int count);
  void RefreshRowsFrom(int row);
  std::uint32_t HitTestRows(const wxPoint& logical, int& flags) const;

  void DoSelectItem(std::uint32_t n);
  void ChildrenClosing(std::uint32_t n);
  void SendDeleteEvents(std::uint32_t n);
  std::uint32_t FindItem(std::uint32_t from, const wxString& prefix) const;
  void RefreshSelected();

  void OnPaint(wxPaintEvent& event);
  void PaintRow(wxDC& dc, std::uint32_t row);
  // Draws a picture in its slot of a row, centred vertically.
  void PaintPicture(wxDC& dc, const wxBitmap& bitmap, wxSize size, const wxRect& slot);
  // The lines of the rows from first to last that cross the columns from left to right.
  void PaintLines(wxDC& dc, std::uint32_t firstRow, std::uint32_t lastRow, int left, int right);
  void OnChar(wxKeyEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnSize(wxSizeEvent& event);
  void ApplyScrollbars();
  // Has the toolkit lay out the client area again (on GTK: its size).
  void AskForLayout();
  // Shows or hides the window's scroll bar in that direction.
  void ShowBar(int orient, bool show);
  // Draws the node's text in the DC's font as the graphics context draws text, from the
  // layout kept since the node was last drawn; false where that cannot be done.
  bool DrawLaidOutText(wxDC& dc, std::uint32_t n, const wxColour& colour, int x, int y);
  // Lets go of the kept layouts, and of their Pango context too unless told otherwise.
  void ForgetLaidOutTexts(bool context = true);
  int LastView(int orient) const;
  // The keys the toolkit's tree leaves to scrolling.
  bool ScrollByKey(const wxKeyEvent& event);
  // A drag that leaves the window scrolls it towards the mouse, a step each 50 ms.
  void AutoScroll(const wxMouseEvent& event);
  void AutoScrollStep();
  void OnKeyDown(wxKeyEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnEditEnded(bool accept, const wxString& text);

  std::vector<TNode> FNodes;
  std::vector<std::uint32_t> FFree;
  std::uint32_t FRoot = kNone;
  unsigned int FUsed = 0;
  std::uint32_t FCurrent = kNone;     // the selected node
  std::uint32_t FKeyCurrent = kNone;  // where keyboard moves start
  std::uint32_t FSelectMe = kNone;    // selected at idle time when nothing is
  std::uint32_t FUnderMouse = kNone;  // the node whose button the mouse is over
  unsigned int FIndent = 15;
  bool FHasFocus = false;

  mutable std::vector<std::uint32_t> FRows;
  mutable std::vector<std::uint32_t> FRowOf;
  mutable bool FRowsDirty = true;
  mutable int FLineHeight = 0;
  mutable bool FLineHeightDirty = true;
  mutable std::vector<int> FCharWidths;
  mutable std::vector<wxSize> FImageSizes;
  mutable std::vector<wxSize> FStateSizes;
  bool FScrollbarsDirty = true;
  // What a frozen tree draws again when it thaws.
  bool FPendingAll = false;
  int FPendingFrom = std::numeric_limits<int>::max();
  std::vector<int> FPendingRows;
  // The first row and column in sight and the tree's size, in scroll steps.
  int FViewX = 0;
  int FViewY = 0;
  wxSize FScrollUnits;
  int FWidest = 0;
  bool FWidestValid = false;
  std::vector<std::uint32_t> FWidthChanged;  // nodes whose width may have changed
  std::vector<std::uint32_t> FRowsShown;     // nodes whose shown descendants changed
  bool FBarShown[2] = {false, false};
  // The texts of the rows drawn last, laid out (on GTK: Pango layouts and their context).
  // Laying a text out took most of drawing it, and a change draws the same rows again.
  struct TLaidOutText {
    void* Layout = nullptr;
    std::uint32_t Generation = 0;
    wxString Text;
    wxFont Font;
  };
  std::unordered_map<std::uint32_t, TLaidOutText> FLaidOutTexts;
  void* FTextContext = nullptr;
  // Paints so far, and the one that last brought the Pango context up to date.
  std::uint64_t FPaintCount = 0;
  std::uint64_t FTextPaint = 0;
  // The cairo context's scale and font options (their hash) the layouts were laid out for.
  std::array<double, 4> FTextScale = {};
  unsigned long FTextFontOptions = 0;
  wxTimer FAutoScroll;
  wxEventType FAutoScrollType = wxEVT_NULL;
  int FAutoScrollOrient = wxVERTICAL;

  wxFont FNormalFont;
  wxFont FBoldFont;
  wxPen FDottedPen;

  // Type-ahead: the prefix typed so far, forgotten after a pause.
  wxString FFindPrefix;
  wxTimer FFindTimer;

  // Dragging with the left button: begun on the third move with the button down.
  int FDragCount = 0;
  bool FDragging = false;
  std::uint32_t FOldSelection = kNone;
  wxCursor FOldCursor;

  // Label editing: a second click on the selected node's label, after a pause.
  bool FLastOnSame = false;
  wxTimer FRenameTimer;
  wxTextCtrl* FEditor = nullptr;
  std::uint32_t FEdited = kNone;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace zentrano
