#pragma once

// The stand-in's channel file:
//   {
//     "dataFolder": "/home/me/dvbviewer/",
//     "channels": [ ["Astra 19.2E", "Das Erste HD", "ARD", 8, 1, ...], ... ],
//     "favourites": ["<favourites key>|<channel name>", ...],
//     "guide": {"<EPG ID>": [{"start": "2027-01-04T20:15:00Z", "minutes": 90,
//                             "title": "..", "event": "..", "description": "..",
//                             "content": 16}, ...], ...}
//   }
// "channels" holds the rows of DVBViewer's channel list, cells a text, an integer or
// null; "favourites" (optional) the keys the favourites query answers true for;
// "dataFolder" may be left out when the command line gives the folder. "guide"
// (optional) is the programme guide: per channel (the decimal of its 64-bit EPG ID) its
// events, each starting at a UTC time or (an integer) so many minutes after the
// stand-in's start; without it the stand-in has no guide manager.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace zentrano::standin {

// An event of the file's guide.
struct TFileGuideEvent {
  bool Relative = false;   // Start counts minutes from the stand-in's start
  std::int64_t Start = 0;  // seconds since 1970 UTC, or minutes when Relative
  std::int64_t Minutes = 0;
  std::string Title;
  std::string ShortText;  // "event": the subtitle
  std::string Description;
  int Content = 0;

  friend bool operator==(const TFileGuideEvent&, const TFileGuideEvent&) = default;
};

// A channel's events in the file's guide, under its 64-bit EPG ID.
struct TFileGuideChannel {
  std::int64_t EPGID = 0;
  std::vector<TFileGuideEvent> Events;
};

struct TChannelFile {
  bool HasDataFolder = false;
  std::string DataFolder;
  nlohmann::json Rows = nlohmann::json::array();  // arrays of cells
  std::unordered_set<std::string> Favourites;
  // The guide's channels in file order; none without a "guide" member.
  std::optional<std::vector<TFileGuideChannel>> Guide;
};

// An event as the stand-ins serve it: its start and end in seconds since 1970 UTC.
struct TServedEvent {
  std::int64_t Start = 0;
  std::int64_t End = 0;
  std::string Title;
  std::string ShortText;
  std::string Description;
  int Content = 0;
};

// The guide a stand-in serves: the file's, with its relative starts counted from
// `startedAt` (seconds since 1970 UTC).
class TServedGuide {
 public:
  TServedGuide(const std::vector<TFileGuideChannel>& channels, std::int64_t startedAt);

  // The events of the channel with these service and transport stream ids that overlap
  // [from, to) (start before `to`, end after `from`), in file order: those of the first
  // channel of the guide whose EPG ID's low 32 bits are tid x 65536 + sid.
  std::vector<const TServedEvent*> Events(std::uint16_t sid, std::uint16_t tid, std::int64_t from,
                                          std::int64_t to) const;

 private:
  std::unordered_map<std::uint32_t, std::vector<TServedEvent>> FChannels;
};

// The moment relative starts count from: now, down to the whole minute, so that the
// guide's times read as whole minutes.
std::int64_t GuideStartNow();

// A fault of the file; Line is 0 when the fault has no line (the file cannot be read).
class TChannelFileError : public std::runtime_error {
 public:
  TChannelFileError(std::string file, std::size_t line, const std::string& what)
      : std::runtime_error(what), File(std::move(file)), Line(line) {}
  // "file:line: what" (or "file: what").
  std::string Message() const;

  std::string File;
  std::size_t Line;
};

// Throws TChannelFileError naming `fileName`, the line and what is wrong.
TChannelFile ParseChannelFile(std::string_view text, const std::string& fileName);
TChannelFile LoadChannelFile(const std::string& path);

}  // namespace zentrano::standin
