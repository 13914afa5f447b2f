// Desktops that report only a window's current rectangle (GTK and others): the normal
// rectangle is followed from the window's size and move events, and a window placed before
// it is shown is held to its placement while the window manager places it first (see
// TNormalRectTracker).

#include <wx/time.h>
#include <wx/toplevel.h>

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "app/form_placement.h"
#include "dialogs/normal_rect.h"
#include "dialogs/window_manager.h"

namespace zentrano {

namespace {

TScreenRect ToScreenRect(const wxRect& r) {
  return {r.x, r.y, r.width, r.height};
}

struct TFollowed {
  TNormalRectTracker Tracker;
  bool Mapped = false;   // by the window manager, since the window was last shown
  bool MapSeen = false;  // whether mapping is seen at all
};

std::unordered_map<const wxTopLevelWindow*, TFollowed>& Followed() {
  static std::unordered_map<const wxTopLevelWindow*, TFollowed> windows;
  return windows;
}

std::int64_t NowMs() {
  return wxGetUTCTimeMillis().GetValue();
}

TFollowed& Follow(wxTopLevelWindow& window);

TWindowReport ReportOf(wxTopLevelWindow& window) {
  const TFollowed& followed = Follow(window);
  TShowing showing = TShowing::OnScreen;
  if (!window.IsShown())
    showing = TShowing::Hidden;
  else if (followed.MapSeen && !followed.Mapped)
    showing = TShowing::Coming;
  return {ToScreenRect(window.GetRect()), window.IsMaximized(), window.IsIconized(), showing,
          window_manager::FrameKnown(window)};
}

void AskForNormalRect(wxTopLevelWindow& window) {
  TNormalRectTracker& tracker = Follow(window).Tracker;
  tracker.Asked(NowMs());
  // Placed meanwhile: nothing more to ask.
  if (!tracker.Placing()) return;
  if (!window.IsShown() || window.IsMaximized() || window.IsIconized()) return;
  const TScreenRect& r = tracker.Normal();
  window_manager::AskFor(window, wxRect(r.Left, r.Top, r.Width, r.Height),
                         window.HasFlag(wxRESIZE_BORDER));
}

void Observe(wxTopLevelWindow& window) {
  if (Follow(window).Tracker.Observe(ReportOf(window), NowMs()))
    window.CallAfter([&window] { AskForNormalRect(window); });
}

// The first request starts following the window.
TFollowed& Follow(wxTopLevelWindow& window) {
  auto& windows = Followed();
  if (auto it = windows.find(&window); it != windows.end()) return it->second;

  auto& followed =
      windows.emplace(&window, TFollowed{TNormalRectTracker(ToScreenRect(window.GetRect()))})
          .first->second;
  const auto observe = [&window](wxEvent& event) {
    event.Skip();
    Observe(window);
  };
  window.Bind(wxEVT_SIZE, observe);
  window.Bind(wxEVT_MOVE, observe);
  window.Bind(wxEVT_SHOW, [&window](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) Follow(window).Mapped = false;
    Observe(window);
  });
  // Where the window is once mapped counts too: one the window manager puts where the
  // toolkit has it already reports nothing more.
  followed.MapSeen = window_manager::WhenMapped(window, [&window] {
    Follow(window).Mapped = true;
    Observe(window);
  });
  window.Bind(wxEVT_MAXIMIZE, [&window](wxMaximizeEvent& event) {
    event.Skip();
    Follow(window).Tracker.OnMaximized(NowMs());
  });
  window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == &window) Followed().erase(&window);
  });
  return followed;
}

}  // namespace

wxRect GetNormalRect(wxTopLevelWindow& window) {
  const TScreenRect& r = Follow(window).Tracker.Normal();
  return wxRect(r.Left, r.Top, r.Width, r.Height);
}

void SetNormalRect(wxTopLevelWindow& window, const wxRect& rect, bool toBeMaximized) {
  TNormalRectTracker& tracker = Follow(window).Tracker;
  // -1 is a position like any other here, not "leave as it is".
  if (!window.IsMaximized() && !window.IsIconized())
    window.SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
  if (window.IsShown()) {
    tracker.Set(ToScreenRect(rect));
    return;
  }
  tracker.PlaceHidden(ToScreenRect(rect), toBeMaximized                     ? TPlacing::Maximized
                                          : window.HasFlag(wxRESIZE_BORDER) ? TPlacing::Rectangle
                                                                            : TPlacing::Position);
}

}  // namespace zentrano
