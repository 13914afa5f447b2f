#include "dialogs/program_icon.h"

#include <wx/bmpbndl.h>
#include <wx/icon.h>

namespace zentrano {

namespace {

// The SVG text of resources/icon/zentrano.svg, put here by the build.
constexpr char kProgramIconSvg[] =
#include <initializer_list>

#include "program_icon_svg.inc"
    ;

wxIconBundle RenderProgramIcons() {
  const wxBitmapBundle drawing = wxBitmapBundle::FromSVG(kProgramIconSvg, wxSize(32, 32));
  wxIconBundle icons;
  for (const int side : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
    wxIcon icon;
    icon.CopyFromBitmap(drawing.GetBitmap(wxSize(side, side)));
    icons.AddIcon(icon);
  }
  return icons;
}

}  // namespace

wxIconBundle ProgramIcons() {
  // Drawn once per run: every window shares the pictures. Never destroyed, so it outlives the
  // window system, whatever the order of ending.
  static const wxIconBundle* const icons = new wxIconBundle(RenderProgramIcons());
  return *icons;
}

void SetProgramIcon(wxTopLevelWindow& window) {
  window.SetIcons(ProgramIcons());
}

}  // namespace zentrano
