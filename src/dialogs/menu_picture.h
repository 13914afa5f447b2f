#pragma once

#include <wx/menuitem.h>

namespace zentrano {

// Shows the item's picture even where the desktop hides menu pictures by default: the
// program's commands are recognised by them.
void ShowMenuPicture(wxMenuItem& item);

}  // namespace zentrano
