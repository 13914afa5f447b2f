// Desktops that report only a window's current rectangle (GTK and others): the normal
// rectangle is followed from the window's size and move events.

#include <wx/time.h>
#include <wx/toplevel.h>

#include <unordered_map>

#include "app/form_placement.h"
#include "dialogs/normal_rect.h"

namespace zentrano {

namespace {

TScreenRect ToScreenRect(const wxRect& r) {
  return {r.x, r.y, r.width, r.height};
}

std::unordered_map<const wxTopLevelWindow*, TNormalRectTracker>& Trackers() {
  static std::unordered_map<const wxTopLevelWindow*, TNormalRectTracker> trackers;
  return trackers;
}

// Where the program placed windows before they were first shown.
std::unordered_map<const wxTopLevelWindow*, TScreenRect>& PlacedBeforeShow() {
  static std::unordered_map<const wxTopLevelWindow*, TScreenRect> windows;
  return windows;
}

std::int64_t NowMs() {
  return wxGetUTCTimeMillis().GetValue();
}

// The window's tracker; the first request starts following the window.
TNormalRectTracker& Tracker(wxTopLevelWindow& window) {
  auto& trackers = Trackers();
  if (auto it = trackers.find(&window); it != trackers.end()) return it->second;

  auto& tracker =
      trackers.emplace(&window, TNormalRectTracker(ToScreenRect(window.GetRect()))).first->second;
  const auto observe = [&window](wxEvent& event) {
    event.Skip();
    Tracker(window).Observe(ToScreenRect(window.GetRect()), window.IsMaximized(),
                            window.IsIconized(), NowMs());
  };
  window.Bind(wxEVT_SIZE, observe);
  window.Bind(wxEVT_MOVE, observe);
  window.Bind(wxEVT_MAXIMIZE, [&window](wxMaximizeEvent& event) {
    event.Skip();
    Tracker(window).OnMaximized(NowMs());
  });
  // A window manager places a new window where it likes, taking the program's position
  // for a mere hint; once the window is on screen it is put where the program said.
  window.Bind(wxEVT_SHOW, [&window](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    const auto placed = PlacedBeforeShow().find(&window);
    if (placed == PlacedBeforeShow().end()) return;
    const TScreenRect rect = placed->second;
    PlacedBeforeShow().erase(placed);
    window.CallAfter([&window, rect] {
      if (window.IsMaximized() || window.IsIconized()) return;
      // Only the position: the size may have changed since, and is the window's own.
      window.Move(rect.Left, rect.Top, wxSIZE_ALLOW_MINUS_ONE);
      const wxSize size = window.GetSize();
      Tracker(window).Set({rect.Left, rect.Top, size.x, size.y});
    });
  });
  window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != &window) return;
    Trackers().erase(&window);
    PlacedBeforeShow().erase(&window);
  });
  return tracker;
}

}  // namespace

wxRect GetNormalRect(wxTopLevelWindow& window) {
  const TScreenRect& r = Tracker(window).Normal();
  return wxRect(r.Left, r.Top, r.Width, r.Height);
}

void SetNormalRect(wxTopLevelWindow& window, const wxRect& rect) {
  TNormalRectTracker& tracker = Tracker(window);
  // -1 is a position like any other here, not "leave as it is".
  if (!window.IsMaximized() && !window.IsIconized())
    window.SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
  tracker.Set(ToScreenRect(rect));
  if (!window.IsShown()) PlacedBeforeShow().insert_or_assign(&window, ToScreenRect(rect));
}

}  // namespace zentrano
