// The row tree where the toolkit is GTK.

#include <dlfcn.h>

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

}  // namespace zentrano
