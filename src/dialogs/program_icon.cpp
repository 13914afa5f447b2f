#include "dialogs/program_icon.h"

namespace zentrano {

namespace {

// The SVG text of resources/icon/zentrano.svg, put here by the build.
constexpr char kProgramIconSvg[] =
#include "program_icon_svg.inc"
    ;

}  // namespace

wxBitmapBundle ProgramIconBundle() {
  return wxBitmapBundle::FromSVG(kProgramIconSvg, wxSize(32, 32));
}

wxIconBundle ProgramIcons() {
  const wxBitmapBundle drawing = ProgramIconBundle();
  wxIconBundle icons;
  for (const int side : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
    wxIcon icon;
    icon.CopyFromBitmap(drawing.GetBitmap(wxSize(side, side)));
    icons.AddIcon(icon);
  }
  return icons;
}

void SetProgramIcon(wxTopLevelWindow& window) {
  window.SetIcons(ProgramIcons());
}

}  // namespace zentrano
