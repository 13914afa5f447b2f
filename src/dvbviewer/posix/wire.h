#pragma once

// The JSON-lines protocol between the automation client and a server playing
// DVBViewer over the running-object socket. One request per line, one answer per line:
//   {"call":"GetDataFolder"}                 -> {"result":"/home/me/dvbviewer/"}
//   {"call":"GetChannelList"}                -> {"result":{"count":N,"rows":[[cell,...],...]}}
//   {"call":"IsFavorite","key":"<key text>"} -> {"result":true}
//   {"call":"AreFavorites","keys":["<key>",...]} -> {"result":[true,false,...]}
//   {"call":"GetGuide","sid":N,"tid":N,"from":T,"to":T}
//       -> {"result":{"events":[{"start":T,"end":T,"title":"..","event":"..",
//                                "description":"..","content":N},...]}}
//   {"call":"GetGuides","channels":[[sid,tid],...],"from":T,"to":T}
//       -> {"result":[{"events":[...]},...]}
// AreFavorites answers one boolean per key, in the order of the keys; GetGuides one
// answer per channel, in the order of the channels. A client keeps each request within
// kMaxRequestLength, splitting a long list of keys or channels.
// The guide calls give the events of a channel (service id, transport stream id) that
// overlap [from, to); T is seconds since 1970 UTC, an event has every key shown, its end
// not before its start, and `content` is the DVB content byte (0 to 255). A server with no
// programme guide answers both with {"result":null}.
// A refused call answers {"error":"<reason>"}. Cells are texts, integers or null.

#include <cstddef>
#include <string_view>

namespace zentrano::wire {

inline constexpr std::string_view kCall = "call";
inline constexpr std::string_view kKey = "key";
inline constexpr std::string_view kKeys = "keys";
inline constexpr std::string_view kResult = "result";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kCount = "count";
inline constexpr std::string_view kRows = "rows";
inline constexpr std::string_view kSid = "sid";
inline constexpr std::string_view kTid = "tid";
inline constexpr std::string_view kFrom = "from";
inline constexpr std::string_view kTo = "to";
inline constexpr std::string_view kChannels = "channels";
inline constexpr std::string_view kEvents = "events";
inline constexpr std::string_view kStart = "start";
inline constexpr std::string_view kEnd = "end";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kEvent = "event";
inline constexpr std::string_view kDescription = "description";
inline constexpr std::string_view kContent = "content";

inline constexpr std::string_view kGetDataFolder = "GetDataFolder";
inline constexpr std::string_view kGetChannelList = "GetChannelList";
inline constexpr std::string_view kIsFavorite = "IsFavorite";
inline constexpr std::string_view kAreFavorites = "AreFavorites";
inline constexpr std::string_view kGetGuide = "GetGuide";
inline constexpr std::string_view kGetGuides = "GetGuides";

// The display name DVBViewer registers under.
inline constexpr std::string_view kDVBViewerDisplayName = "!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}";

inline constexpr int kAnswerTimeoutMs = 30000;
inline constexpr std::size_t kMaxRequestLength = std::size_t{1} << 20;
inline constexpr std::size_t kMaxAnswerLength = std::size_t{1} << 30;

}  // namespace zentrano::wire
