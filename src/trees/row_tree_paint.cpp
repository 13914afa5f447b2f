// The row tree: where its rows are and how they are drawn.

#include "trees/row_tree_ctrl.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zentrano {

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
    int imageW = -1, stateW = -1;
    if (node.Images[wxTreeItemIcon_Normal] != -1 && HasImages())
      imageW = ImageSize(node.Images[wxTreeItemIcon_Normal]).x;
    if (node.State != wxTREE_ITEMSTATE_NONE && m_imagesState.HasImages())
      stateW = StateSize(node.State).x;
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
  ++FPaintCount;
  PrepareDC(dc);
  if (FRoot == kNone) return;
  EnsureRows();
  if (FRows.empty()) return;
  dc.SetFont(FNormalFont);
  const wxRect box = GetUpdateRegion().GetBox();
  const int top = CalcUnscrolledPosition(box.GetTopLeft()).y;
  const int bottom = top + box.height;
  const int h = LineHeight();
  const std::uint32_t first = static_cast<std::uint32_t>(std::max(0, (top - 2) / std::max(h, 1)));
  if (first >= FRows.size()) return;
  const std::uint32_t last = static_cast<std::uint32_t>(std::min<std::size_t>(
      FRows.size() - 1, static_cast<std::size_t>((bottom - 2) / std::max(h, 1))));
  // The rows, then all lines, then the buttons over the lines' ends: lines meet no row's
  // text or pictures, so this gives the toolkit's tree's pixels with all lines drawn at
  // once instead of row by row.
  // What lies wholly left or right of the area to draw is left out: GTK asks for thin
  // strips, such as the one under its scroll bar.
  const int left = CalcUnscrolledPosition(box.GetTopLeft()).x;
  const int right = left + box.width;
  for (std::uint32_t row = first; row <= last; ++row) {
    const TNode& node = FNodes[FRows[row]];
    const int x = ItemX(node);
    if (x - 3 >= right) continue;
    if (node.WidthExact && x + ItemWidth(FRows[row], &dc) + 2 < left) continue;
    PaintRow(dc, row);
  }
  PaintLines(dc, first, last, left, right);
  if (!HasButtons()) return;
  const int size = FromDIP(9);
  for (std::uint32_t row = first; row <= last; ++row) {
    const std::uint32_t n = FRows[row];
    if (!HasPlus(FNodes[n])) continue;
    const int x = ItemX(FNodes[n]) - Spacing();
    if (x + size < left || x - size > right) continue;
    const int yMid = RowY(row) + h / 2;
    int flags = 0;
    if (FNodes[n].Expanded) flags |= wxCONTROL_EXPANDED;
    if (n == FUnderMouse) flags |= wxCONTROL_CURRENT;
    wxRendererNative::Get().DrawTreeItemButton(
        this, dc, wxRect(x - size / 2, yMid - size / 2, size, size), flags);
  }
}

namespace {

// A line across (y1 == y2) or down (x1 == x2), from its first point to its last.
struct TDottedLine {
  int X1, Y1, X2, Y2;
};

// Strokes the lines with the toolkit's dotted pen, in one stroke where the DC draws through
// a graphics context. Lines of one stroke must not overlap, or their shared pixels would
// come out lighter than where two strokes cross.
void StrokeDottedLines(wxDC& dc, const wxPen& pen, const std::vector<TDottedLine>& lines) {
  dc.SetPen(pen);
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (!gc) {
    for (const TDottedLine& line : lines) dc.DrawLine(line.X1, line.Y1, line.X2, line.Y2);
    return;
  }
  std::vector<wxPoint2DDouble> from, to;
  for (const TDottedLine& line : lines) {
    from.emplace_back(line.X1, line.Y1);
    to.emplace_back(line.X2, line.Y2);
  }
  gc->StrokeLines(from.size(), from.data(), to.data());
}

// Draws the lines as the toolkit's dotted pen strokes them on this toolkit at one pixel per
// unit: two pixels on and two off from each line's first point, its last point included;
// the pen covers a dot's pixels to seven eighths, and a dot cut to one pixel (by the line's
// end) to three quarters. Drawn as pixels, which the graphics context fills many times
// faster than it strokes dashes. As with one stroke, the pixels where these lines meet are
// drawn once. At other scales the dots do not fall on whole pixels, and the pen strokes
// them.
void DrawDottedLines(wxDC& dc, const wxPen& pen, const std::vector<TDottedLine>& lines) {
  if (lines.empty()) return;
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (!gc || dc.GetContentScaleFactor() != 1.0) {
    StrokeDottedLines(dc, pen, lines);
    return;
  }
  const wxColour colour = pen.GetColour();
  const wxColour whole(colour.Red(), colour.Green(), colour.Blue(), 223);
  const wxColour cut(colour.Red(), colour.Green(), colour.Blue(), 191);
  wxGraphicsPath wholeDots = gc->CreatePath();
  wxGraphicsPath cutDots = gc->CreatePath();
  for (const TDottedLine& line : lines) {
    const bool across = line.Y1 == line.Y2;
    const int first = across ? line.X1 : line.Y1;
    const int last = across ? line.X2 : line.Y2;
    for (int at = first; at <= last; at += 4) {
      wxGraphicsPath& path = at == last ? cutDots : wholeDots;
      const int length = at == last ? 1 : 2;
      if (across)
        path.AddRectangle(at, line.Y1, length, 1);
      else
        path.AddRectangle(line.X1, at, 1, length);
    }
  }
  gc->SetBrush(wxBrush(whole));
  gc->FillPath(wholeDots, wxWINDING_RULE);
  gc->SetBrush(wxBrush(cut));
  gc->FillPath(cutDots, wxWINDING_RULE);
  gc->SetBrush(dc.GetBrush());
}

}  // namespace

void TRowTreeCtrl::PaintRow(wxDC& dc, std::uint32_t row) {
  const std::uint32_t n = FRows[row];
  const TNode& node = FNodes[n];
  const int h = LineHeight();
  const int y = RowY(row);
  const int itemX = ItemX(node);

  wxColour textColour;
  if (node.Selected)
    textColour = wxSystemSettings::GetColour(FHasFocus ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                       : wxSYS_COLOUR_LISTBOXHIGHLIGHTTEXT);
  else if (node.Attr && node.Attr->HasTextColour())
    textColour = node.Attr->GetTextColour();
  else
    textColour = GetForegroundColour();
  // A new text colour makes the graphics context a new font: only when it changes.
  if (dc.GetTextForeground() != textColour) dc.SetTextForeground(textColour);
  dc.SetPen(node.Selected && FHasFocus ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);

  const bool customFont = node.Attr && node.Attr->HasFont();
  if (customFont)
    dc.SetFont(node.Attr->GetFont());
  else if (node.Bold)
    dc.SetFont(FBoldFont);
  if (!node.WidthExact) MeasureText(n, dc);
  const int textW = node.TextWidth;
  const int textH = node.TextHeight;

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

  if (state != wxTREE_ITEMSTATE_NONE)
    PaintPicture(dc, m_imagesState.GetImageBitmapFor(this, state), StateSize(state),
                 wxRect(itemX, y, stateW, h));
  if (image != -1)
    PaintPicture(dc, GetImageBitmapFor(this, image), ImageSize(image),
                 wxRect(itemX + stateW, y, imageW, h));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const int textX = itemX + stateW + imageW;
  const int textY = y + (h > textH ? (h - textH) / 2 : 0);
  // The device context would measure the text again for its bounding box, which this
  // tree never reads; its graphics context draws the same pixels without.
  if (!DrawLaidOutText(dc, n, textColour, textX, textY)) {
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
      gc->DrawText(node.Text, textX, textY);
    else
      dc.DrawText(node.Text, textX, textY);
  }
  if (customFont || node.Bold) dc.SetFont(FNormalFont);
}

void TRowTreeCtrl::PaintPicture(wxDC& dc, const wxBitmap& bitmap, wxSize size, const wxRect& slot) {
  const wxPoint at(slot.x, slot.y + (slot.height > size.y ? (slot.height - size.y) / 2 : 0));
  // Clipped to its slot, as the toolkit's tree does; clipping costs as much as drawing,
  // so only a picture larger than its slot is.
  const wxSize drawn = bitmap.GetLogicalSize();
  if (drawn.x <= slot.width && drawn.y <= slot.height) {
    dc.DrawBitmap(bitmap, at, true);
    return;
  }
  wxDCClipper clip(dc, slot);
  dc.DrawBitmap(bitmap, at, true);
}

void TRowTreeCtrl::PaintLines(wxDC& dc, std::uint32_t firstRow, std::uint32_t lastRow, int left,
                              int right) {
  if (HasFlag(wxTR_NO_LINES)) return;
  const int h = LineHeight();
  int originX = 0, originY = 0;
  dc.GetDeviceOrigin(&originX, &originY);
  originY = std::abs(originY);
  const int clientHeight = GetClientSize().y;
  const int visibleTop = RowY(firstRow);
  const int visibleBottom = RowY(lastRow) + h;

  std::vector<TDottedLine> lines;
  const auto add = [&](int x1, int y1, int x2, int y2) {
    if (std::max(x1, x2) + 1 < left || std::min(x1, x2) - 1 > right) return;
    lines.push_back({x1, y1, x2, y2});
  };

  // A line from each row's button or left edge to its pictures.
  for (std::uint32_t row = firstRow; row <= lastRow; ++row) {
    const int x = ItemX(FNodes[FRows[row]]) - Spacing();
    const int yMid = RowY(row) + h / 2;
    int xStart = x;
    if (x > static_cast<int>(FIndent))
      xStart -= static_cast<int>(FIndent);
    else if (HasFlag(wxTR_LINES_AT_ROOT))
      xStart = 3;
    add(xStart, yMid, x + Spacing(), yMid);
  }
  // The two kinds of lines cross, and where they do, the pixel is drawn twice.
  DrawDottedLines(dc, FDottedPen, lines);
  lines.clear();

  // The line along the top-level nodes, under a hidden root; with one such node it is a
  // dot, as the toolkit's tree draws it. A line drawn in part
  // starts on its first dot's phase.
  if (HasFlag(wxTR_HIDE_ROOT) && HasFlag(wxTR_LINES_AT_ROOT) && FNodes[FRoot].First != kNone) {
    int yFrom = RowY(FRowOf[FNodes[FRoot].First]) + h / 2;
    int yTo = RowY(FRowOf[FNodes[FRoot].Last]) + h / 2;
    if (yFrom <= visibleBottom && yTo >= visibleTop) {
      if (yFrom < visibleTop - kDotPeriods)
        yFrom += (visibleTop - yFrom) / kDotPeriods * kDotPeriods - kDotPeriods;
      yTo = std::min(yTo, visibleBottom + 1);
      if (yFrom <= yTo) add(3, yFrom, 3, yTo);
    }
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
    int yFrom = RowY(FRowOf[p]) + h / 2;
    int yTo = RowY(FRowOf[node.Last]) + h / 2;
    if (HasButtons()) yFrom += 5;
    yFrom = std::max(yFrom, originY);
    yTo = std::min(yTo, originY + clientHeight);
    if (yFrom < yTo) add(ItemX(node) - Spacing(), yFrom, ItemX(node) - Spacing(), yTo);
  }
  DrawDottedLines(dc, FDottedPen, lines);
}

}  // namespace zentrano
