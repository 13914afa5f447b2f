#pragma once

// Invented programmes for the demo's guide: a day's schedule for each kind of channel, and
// the kind a channel's name and category suggest.

#include <string_view>
#include <vector>

namespace zentrano::demoguide {

enum class TKind {
  News,
  Sport,
  Children,
  Music,
  Films,
  Documentaries,
  Shopping,
  Religion,
  Night,
  General,
};

// One programme: its title, the episodes or subtitles it may carry (DVBViewer's "Event"),
// a short description and the DVB content byte (0: none given).
struct TProgramme {
  const char* Title;
  std::vector<const char*> Episodes;
  const char* Description;
  int Content;
};

// A slot of the day: a programme of the pool, so many minutes long.
struct TSlot {
  const std::vector<TProgramme>* Pool;
  int Minutes;
};

// The kind a channel's name suggests, or else its category ("Sport Feeds"), or General.
TKind KindOf(std::string_view name, std::string_view category);

// The day's slots of a kind, back to back; their minutes add up to 24 hours.
const std::vector<TSlot>& DayPlan(TKind kind);

}  // namespace zentrano::demoguide
