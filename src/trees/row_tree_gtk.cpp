// The row tree where the toolkit is GTK.

#include <dlfcn.h>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "trees/row_tree_ctrl.h"

namespace zentrano {

void TRowTreeCtrl::AskForLayout() {
  // GTK measures the client area again when it lays the window out; until then the
  // toolkit guesses the client size from the scroll bars, which GTK may lay over the rows.
  // Looked up at run time: GTK is loaded with the toolkit, its headers are not needed.
  using TQueueResize = void (*)(void* widget);
  static const auto queueResize =
      reinterpret_cast<TQueueResize>(dlsym(RTLD_DEFAULT, "gtk_widget_queue_resize"));
  if (queueResize && m_wxwindow) queueResize(m_wxwindow);
}

void TRowTreeCtrl::ShowBar(int orient, bool show) {
  // Left to itself (its "automatic" policy), GTK decides whether a bar shows from the size
  // the rows ask for, which this tree leaves unset (a new size for each row that comes or
  // goes would have GTK redraw the whole window), and then again from the bar's range;
  // where the two disagree, it lays the window out once more and redraws the whole tree,
  // after every change of the range. So the bar shows exactly when this tree says: always,
  // or never while its range is still kept.
  constexpr int kAlways = 0;
  constexpr int kExternal = 3;
  using TGetPolicy = void (*)(void* window, int* horizontal, int* vertical);
  using TSetPolicy = void (*)(void* window, int horizontal, int vertical);
  static const auto getPolicy =
      reinterpret_cast<TGetPolicy>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_policy"));
  static const auto setPolicy =
      reinterpret_cast<TSetPolicy>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_policy"));
  const int dir = orient == wxHORIZONTAL ? ScrollDir_Horz : ScrollDir_Vert;
  if (!getPolicy || !setPolicy || !m_scrollBar[dir]) return;
  int policy[ScrollDir_Max] = {};
  getPolicy(m_widget, &policy[ScrollDir_Horz], &policy[ScrollDir_Vert]);
  const int wanted = show ? kAlways : kExternal;
  if (policy[dir] == wanted) return;
  policy[dir] = wanted;
  setPolicy(m_widget, policy[ScrollDir_Horz], policy[ScrollDir_Vert]);
}

namespace {

// Pango and cairo as the toolkit draws text with them, looked up at run time as above.
struct TPango {
  void* (*CreateContext)(void* cairo) = nullptr;
  void (*UpdateContext)(void* cairo, void* context) = nullptr;
  void* (*NewLayout)(void* context) = nullptr;
  void (*SetFontDescription)(void* layout, const void* description) = nullptr;
  void (*SetText)(void* layout, const char* text, int length) = nullptr;
  void (*ShowLayout)(void* cairo, void* layout) = nullptr;
  void (*MoveTo)(void* cairo, double x, double y) = nullptr;
  void (*NewPath)(void* cairo) = nullptr;
  void (*SetSource)(void* cairo, double red, double green, double blue, double alpha) = nullptr;
  void (*Unref)(void* object) = nullptr;
  void (*GetMatrix)(void* cairo, double* matrix) = nullptr;
  void* (*NewFontOptions)() = nullptr;
  void (*GetFontOptions)(void* cairo, void* options) = nullptr;
  unsigned long (*HashFontOptions)(const void* options) = nullptr;
  void (*FreeFontOptions)(void* options) = nullptr;
  bool Found = false;

  TPango() {
    const auto find = [](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(RTLD_DEFAULT, name));
      return function != nullptr;
    };
    Found =
        find(CreateContext, "pango_cairo_create_context") &
        find(UpdateContext, "pango_cairo_update_context") & find(NewLayout, "pango_layout_new") &
        find(SetFontDescription, "pango_layout_set_font_description") &
        find(SetText, "pango_layout_set_text") & find(ShowLayout, "pango_cairo_show_layout") &
        find(MoveTo, "cairo_move_to") & find(NewPath, "cairo_new_path") &
        find(SetSource, "cairo_set_source_rgba") & find(Unref, "g_object_unref") &
        find(GetMatrix, "cairo_get_matrix") & find(NewFontOptions, "cairo_font_options_create") &
        find(GetFontOptions, "cairo_get_font_options") &
        find(HashFontOptions, "cairo_font_options_hash") &
        find(FreeFontOptions, "cairo_font_options_destroy");
  }
};

const TPango& Pango() {
  static const TPango pango;
  return pango;
}

// More laid-out texts than rows in sight on any screen; past it all are laid out anew.
constexpr std::size_t kLaidOutTexts = 600;

}  // namespace

bool TRowTreeCtrl::DrawLaidOutText(wxDC& dc, std::uint32_t n, const wxColour& colour, int x,
                                   int y) {
  // The graphics context lays each text out anew: a Pango layout of the text in the font's
  // description, drawn at the point in the text colour. Kept per node, the layout is the
  // same and draws the same pixels; only a new text, font or cairo context lays it out again.
  const TPango& pango = Pango();
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  const wxFont& font = dc.GetFont();
  if (!pango.Found || !gc || !font.IsOk() || font.GetUnderlined() || font.GetStrikethrough())
    return false;
  const wxNativeFontInfo* info = font.GetNativeFontInfo();
  void* cairo = gc->GetNativeContext();
  if (!info || !info->description || !cairo) return false;
  // Each paint draws on a new cairo context. The layouts' context takes its scale and font
  // options, which lays every layout out again: only when they differ from the last paint's.
  if (FTextPaint != FPaintCount || !FTextContext) {
    FTextPaint = FPaintCount;
    double matrix[6] = {};
    pango.GetMatrix(cairo, matrix);
    void* options = pango.NewFontOptions();
    pango.GetFontOptions(cairo, options);
    const std::array<double, 4> scale = {matrix[0], matrix[1], matrix[2], matrix[3]};
    const unsigned long fontOptions = pango.HashFontOptions(options);
    pango.FreeFontOptions(options);
    if (!FTextContext)
      FTextContext = pango.CreateContext(cairo);
    else if (scale != FTextScale || fontOptions != FTextFontOptions)
      pango.UpdateContext(cairo, FTextContext);
    FTextScale = scale;
    FTextFontOptions = fontOptions;
  }
  if (FLaidOutTexts.size() > kLaidOutTexts) ForgetLaidOutTexts(false);
  TLaidOutText& text = FLaidOutTexts[n];
  const TNode& node = FNodes[n];
  if (!text.Layout || text.Generation != node.Generation || text.Text != node.Text ||
      text.Font != font) {
    if (!text.Layout) text.Layout = pango.NewLayout(FTextContext);
    text.Generation = node.Generation;
    text.Text = node.Text;
    text.Font = font;
    const wxScopedCharBuffer utf8 = node.Text.utf8_str();
    pango.SetFontDescription(text.Layout, info->description);
    pango.SetText(text.Layout, utf8.data(), static_cast<int>(utf8.length()));
  }
  pango.SetSource(cairo, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                  colour.Alpha() / 255.0);
  pango.MoveTo(cairo, x, y);
  pango.ShowLayout(cairo, text.Layout);
  pango.NewPath(cairo);
  return true;
}

void TRowTreeCtrl::ForgetLaidOutTexts(bool context) {
  const TPango& pango = Pango();
  for (auto& [n, text] : FLaidOutTexts)
    if (text.Layout) pango.Unref(text.Layout);
  FLaidOutTexts.clear();
  if (context && FTextContext) {
    pango.Unref(FTextContext);
    FTextContext = nullptr;
  }
}

}  // namespace zentrano
