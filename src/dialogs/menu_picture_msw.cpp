#include "dialogs/menu_picture.h"

namespace zentrano {

// Windows shows menu pictures as they are set.
void ShowMenuPicture(wxMenuItem&) {}

}  // namespace zentrano
