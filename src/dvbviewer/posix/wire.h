#pragma once

// The JSON-lines protocol between the automation client and a server playing
// DVBViewer over the running-object socket. One request per line, one answer per line:
//   {"call":"GetDataFolder"}                 -> {"result":"/home/me/dvbviewer/"}
//   {"call":"GetChannelList"}                -> {"result":{"count":N,"rows":[[cell,...],...]}}
//   {"call":"IsFavorite","key":"<key text>"} -> {"result":true}
//   {"call":"AreFavorites","keys":["<key>",...]} -> {"result":[true,false,...]}
// AreFavorites answers one boolean per key, in the order of the keys; a client keeps
// each request within kMaxRequestLength, splitting a long list of keys.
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

inline constexpr std::string_view kGetDataFolder = "GetDataFolder";
inline constexpr std::string_view kGetChannelList = "GetChannelList";
inline constexpr std::string_view kIsFavorite = "IsFavorite";
inline constexpr std::string_view kAreFavorites = "AreFavorites";

// The display name DVBViewer registers under.
inline constexpr std::string_view kDVBViewerDisplayName = "!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}";

inline constexpr int kAnswerTimeoutMs = 30000;
inline constexpr std::size_t kMaxRequestLength = std::size_t{1} << 20;
inline constexpr std::size_t kMaxAnswerLength = std::size_t{1} << 30;

}  // namespace zentrano::wire
