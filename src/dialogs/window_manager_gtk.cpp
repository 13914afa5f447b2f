// The window manager under GTK. GTK sends a window's size request once and accepts whatever
// the window manager answers; a busy window manager was seen to map a new window at its
// least size and never to take up the request. Requests from here go to the window's GDK
// window directly, so that they are sent also where GTK believes it has sent them.

#include <dlfcn.h>

#include <wx/toplevel.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "dialogs/window_manager.h"

namespace zentrano::window_manager {

namespace {

// Looked up at run time: GTK is loaded with the toolkit, its headers are not needed.
template <typename Fn>
Fn Lookup(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

void* GdkWindowOf(wxTopLevelWindow& window) {
  static const auto get = Lookup<void* (*)(void*)>("gtk_widget_get_window");
  void* widget = window.GetHandle();
  return get && widget ? get(widget) : nullptr;
}

// The frame as the toolkit counts it in the window's size: none until it has learnt it
// from the window manager. (The program's windows have no menu, tool or status bars.)
wxSize CountedFrame(wxTopLevelWindow& window) {
  return window.GetSize() - window.GetClientSize();
}

// An X11 window manager that tells the frames it draws (_NET_FRAME_EXTENTS). Without one,
// or on other displays, no frame is ever added to a window's size later.
bool ToldFrames() {
  static const auto display = Lookup<void* (*)()>("gdk_display_get_default");
  static const auto screenOf = Lookup<void* (*)(void*)>("gdk_display_get_default_screen");
  static const auto x11DisplayType = Lookup<unsigned long (*)()>("gdk_x11_display_get_type");
  static const auto isA = Lookup<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  static const auto atom = Lookup<void* (*)(const char*)>("gdk_atom_intern_static_string");
  static const auto supports = Lookup<int (*)(void*, void*)>("gdk_x11_screen_supports_net_wm_hint");
  if (!display || !screenOf || !x11DisplayType || !isA || !atom || !supports) return false;
  void* shown = display();
  if (!shown || !isA(shown, x11DisplayType())) return false;
  return supports(screenOf(shown), atom("_NET_FRAME_EXTENTS")) != 0;
}

}  // namespace

bool WhenMapped(wxTopLevelWindow& window, std::function<void()> mapped) {
  using Handler = int (*)(void* widget, void* event, void* data);
  using Release = void (*)(void* data, void* closure);
  using ConnectFn = unsigned long (*)(void* instance, const char* signal, void (*handler)(),
                                      void* data, Release release, int flags);
  static const auto connect = Lookup<ConnectFn>("g_signal_connect_data");
  void* widget = window.GetHandle();
  if (!connect || !widget) return false;
  const Handler onMap = [](void*, void*, void* data) {
    (*static_cast<std::function<void()>*>(data))();
    return 0;  // the toolkit's own handlers run too
  };
  const Release release = [](void* data, void*) {
    delete static_cast<std::function<void()>*>(data);
  };
  return connect(widget, "map-event", reinterpret_cast<void (*)()>(onMap),
                 new std::function<void()>(std::move(mapped)), release, 0) != 0;
}

bool FrameKnown(wxTopLevelWindow& window) {
  if (window.HasFlag(wxNO_BORDER) || window.HasFlag(wxSIMPLE_BORDER) || !ToldFrames()) return true;
  return CountedFrame(window) != wxSize(0, 0);
}

void AskFor(wxTopLevelWindow& window, const wxRect& rect, bool sizeToo) {
  static const auto move = Lookup<void (*)(void*, int, int)>("gdk_window_move");
  static const auto moveResize =
      Lookup<void (*)(void*, int, int, int, int)>("gdk_window_move_resize");
  void* gdkWindow = GdkWindowOf(window);
  if (!gdkWindow || !move || !moveResize) return;
  if (!sizeToo) {
    move(gdkWindow, rect.x, rect.y);
    return;
  }
  // The request is for the window inside the frame, placed with the frame's corner at x, y.
  const wxSize frame = CountedFrame(window);
  moveResize(gdkWindow, rect.x, rect.y, std::max(rect.width - frame.x, 1),
             std::max(rect.height - frame.y, 1));
}

}  // namespace zentrano::window_manager
