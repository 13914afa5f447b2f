#pragma once

// What DVBViewer's programme guide says of a channel, and what the windows ask of it: what
// is on air now, what comes next, whether two channels show the same programme. The guide is
// asked only when the user needs it (a selection, a command), and an answer is kept for ten
// minutes; nothing of it is ever written to a file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/channel.h"

namespace zentrano {

// Seconds since 1970-01-01 00:00 UTC.
using TGuideTime = std::int64_t;

// One event of the guide.
struct TGuideEvent {
  TGuideTime Start = 0;
  TGuideTime End = 0;
  std::string Title;
  std::string ShortText;  // DVBViewer's "Event": the subtitle
  std::string Description;
  int Content = 0;  // the DVB content byte: level-1 nibble x 16 + level-2 nibble

  friend bool operator==(const TGuideEvent&, const TGuideEvent&) = default;
};

// The events DVBViewer gives for a channel, in the order it gives them (any order; they may
// overlap each other).
using TGuideEvents = std::vector<TGuideEvent>;

// How far ahead the program asks: the next 24 hours.
inline constexpr TGuideTime kGuideAhead = 24 * 60 * 60;
// How long an answer is kept before it is asked again.
inline constexpr TGuideTime kGuideKeep = 10 * 60;
// A glance at a channel (its guide line) asks only the next hours first: across processes
// every event costs several calls, and these hours mostly hold what is on air and what
// comes next. Only when they show nothing to come is the whole day asked.
inline constexpr TGuideTime kGuideGlance = 3 * 60 * 60;

// What is on air at a moment and what comes next. Events without a title (blank after
// trimming) tell nothing and are left out; so are events that end before the moment or
// start after the window.
struct TOnAirAndNext {
  std::optional<TGuideEvent> OnAir;  // starts at or before the moment and ends after it
  std::optional<TGuideEvent> Next;   // the first to start after the moment
  std::size_t Count = 0;             // the events in [moment, moment + kGuideAhead)
};
TOnAirAndNext OnAirAndNext(const TGuideEvents& events, TGuideTime now);

// "HH:MM" of a moment in the user's local time.
std::string GuideClockText(TGuideTime t);

// The guide line of one channel: "20:15-21:45 Tatort · next 21:45 Tagesthemen", or
// "No guide data for the next 24 hours" when nothing is on air and nothing comes next.
std::string GuideLineText(const TOnAirAndNext& guide);

// Whether two channels show the same programme now: titles compared after trimming,
// case ignored.
enum class TSameOnAir {
  NotKnown,      // the guide of one of them was not asked, or DVBViewer gives none
  NoSourceData,  // the source has nothing on air
  NoTargetData,  // the source has, the target has nothing on air
  Same,
  Different,
};
TSameOnAir CompareOnAir(const TOnAirAndNext& source, const TOnAirAndNext& target);

// Where the guide comes from: DVBViewer through the link, or a fake in tests.
class TGuideSource {
 public:
  virtual ~TGuideSource() = default;
  // The events of a channel that overlap [from, to); std::nullopt when DVBViewer gives no
  // programme guide at all. Throws (zentrano::Error, std::system_error) as the link does.
  virtual std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime from,
                                             TGuideTime to) = 0;
  // The same for many channels: appends one answer per channel, in their order. A source
  // that answers many channels in one call overrides it; this one asks channel by channel.
  virtual void Events(const std::vector<TEPGChannelID>& channels, TGuideTime from, TGuideTime to,
                      std::vector<std::optional<TGuideEvents>>& answers);
};

// The guide for the visit: answers kept per channel for kGuideKeep, asked again after that.
// When DVBViewer gives no guide, or a call fails, the guide counts as unavailable for the
// rest of the visit: it asks nothing more and every window behaves as without a guide.
class TProgrammeGuide {
 public:
  using TClock = std::function<TGuideTime()>;

  // `source` may be null (no guide). `clock` gives the time now (the system clock by
  // default).
  explicit TProgrammeGuide(std::unique_ptr<TGuideSource> source, TClock clock = {});

  TGuideTime Now() const;
  bool Available() const { return FAvailable; }
  // True once, the first time it is asked after the guide became unavailable: the window
  // then says so in its status text.
  bool TakeUnavailableNotice();

  // A channel's events of the next 24 hours: asked when not known or older than kGuideKeep;
  // null when the guide is unavailable.
  const TGuideEvents* Events(TEPGChannelID channel);
  // What is known of a channel's next 24 hours without asking; null when they were not
  // asked (a glance does not count) or are stale.
  const TGuideEvents* Known(TEPGChannelID channel) const;
  // Asks the next 24 hours of those of `channels` that are not known (or are stale), in one
  // call of the source.
  void Ask(const std::vector<TEPGChannelID>& channels);
  // Asks what the guide lines of `channels` need, where nothing fresh is known: the next
  // kGuideGlance, and the whole day for those with nothing to come in it.
  void Glance(const std::vector<TEPGChannelID>& channels);

  // On air and next of a channel now, asked (by a glance) when needed; nullopt when
  // unavailable. After a glance, Count holds only the events of its hours.
  std::optional<TOnAirAndNext> OnAir(TEPGChannelID channel);
  // The same from what is known (a day or a glance), without asking.
  std::optional<TOnAirAndNext> KnownOnAir(TEPGChannelID channel) const;

 private:
  struct TEntry {
    TGuideEvents Events;
    TGuideTime AskedAt = 0;
    bool Day = false;  // the next 24 hours, not a glance
  };
  void Unavailable();
  const TEntry* Fresh(TEPGChannelID channel) const;
  // Asks `channels` for [now, now + ahead) and keeps the answers; false when the guide
  // became unavailable.
  bool AskWindow(const std::vector<TEPGChannelID>& channels, TGuideTime ahead);

  std::unique_ptr<TGuideSource> FSource;
  TClock FClock;
  std::unordered_map<std::int64_t, TEntry> FEntries;
  bool FAvailable = true;
  bool FNoticeDue = false;
  bool FAsking = false;
};

// The program's guide: made at the start over DVBViewer's link; tests give their own.
extern std::unique_ptr<TProgrammeGuide> ProgrammeGuide;

// Asking the guide of many channels in slices, so that a window stays answering and can
// show progress and be cancelled between two slices.
class TGuideSweep {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  // `clock` gives the time slices are measured by (the steady clock by default).
  TGuideSweep(TProgrammeGuide& guide, std::vector<TEPGChannelID> channels, TClock clock = {});

  // Asks slices until `budget` has passed or all are asked; true when all are asked. A slice
  // is sized by the pace of the last one, so that one fits in the budget whether a
  // channel costs microseconds (a local server) or many cross-process calls.
  bool Step(std::chrono::steady_clock::duration budget);
  std::size_t SliceSize() const { return FSlice; }

  static constexpr std::size_t kFirstSlice = 1;
  static constexpr std::size_t kLargestSlice = 500;
  bool Done() const { return FNext >= FChannels.size(); }
  std::size_t Asked() const { return FNext; }
  std::size_t Total() const { return FChannels.size(); }

 private:
  TProgrammeGuide& FGuide;
  std::vector<TEPGChannelID> FChannels;
  TClock FClock;
  std::size_t FNext = 0;
  std::size_t FSlice = kFirstSlice;
};

}  // namespace zentrano
