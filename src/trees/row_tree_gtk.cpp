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

}  // namespace zentrano
