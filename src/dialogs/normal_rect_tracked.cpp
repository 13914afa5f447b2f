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
  window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == &window) Trackers().erase(&window);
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
}

}  // namespace zentrano
