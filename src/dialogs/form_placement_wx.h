#pragma once

// Saving and restoring window placement in the window-geometry document. A window's
// keys begin with its name (wxWindow::GetName, e.g. "frmTextViewer").

#include <wx/toplevel.h>

#include "app/form_placement.h"
#include "app/ini_document.h"

namespace zentrano {

// Windows with a resizable border store size and state too; dialogs only top and left.
bool HasResizableBorder(const wxTopLevelWindow& window);

// The window's normal rectangle, also while it is maximized or minimized, and its state.
TFormPlacement GetFormPlacement(wxTopLevelWindow& window);
// Sets width, height, left and top, then the state: maximized for 2, normal for
// anything else. A rectangle outside every attached display is moved onto the primary
// display first, keeping its size.
void SetFormPlacement(wxTopLevelWindow& window, const TFormPlacement& placement);

void SaveFormPlacement(wxTopLevelWindow& window, TMemIniFile& ini);
// Missing or non-integer keys keep the window's current geometry; a window without any
// stored key stays where the desktop put it.
void RestoreFormPlacement(wxTopLevelWindow& window, const TMemIniFile& ini);

}  // namespace zentrano
