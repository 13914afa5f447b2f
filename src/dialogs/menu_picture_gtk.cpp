// GTK 3 hides pictures in menus unless an item asks for them.

#include <wx/menuitem.h>

#include <dlfcn.h>

#include "dialogs/menu_picture.h"

namespace zentrano {

void ShowMenuPicture(wxMenuItem& item) {
  // Looked up at run time: GTK is loaded with the toolkit, its headers are not needed.
  using SetPropertiesFn = void (*)(void* object, const char* firstName, ...);
  using IsImageItemFn = int (*)(void* instance, unsigned long type);
  using TypeFn = unsigned long (*)();
  static const auto set = reinterpret_cast<SetPropertiesFn>(dlsym(RTLD_DEFAULT, "g_object_set"));
  static const auto isA =
      reinterpret_cast<IsImageItemFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
  static const auto imageItemType =
      reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_get_type"));
  void* widget = item.GetMenuItem();
  if (!set || !isA || !imageItemType || !widget || !isA(widget, imageItemType())) return;
  set(widget, "always-show-image", 1, nullptr);
}

}  // namespace zentrano
