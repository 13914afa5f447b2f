#pragma once

// The text of a channel file in the layout of the bundled ones, which the tools write:
// objects open up one member a line, arrays one element a line, and those elements are
// written compact, so that a channel row, a favourites key or a guide event is one line
// (the stand-in's error lines then point at one of them).
//
//   {
//     "dataFolder": "dvbviewer-data/",
//     "channels": [
//       ["Astra 19.2E","Das Erste HD","Public HDTV FTA",8,1,...],
//       ...
//     ],
//     "guide": {
//       "281496599536573": [
//         {"start":-45,"minutes":90,"title":"..."},
//         ...

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zentrano::tools {

// `file` in that layout, members in their order, ending with a line feed.
std::string ChannelFileText(const nlohmann::ordered_json& file);

// Writes `text` to the file `output` (whole or not at all), or to standard output without
// one; false, with the error on standard error after "`tool`: ", when it cannot.
bool WriteChannelFile(const std::optional<std::string>& output, const std::string& text,
                      const char* tool);

}  // namespace zentrano::tools
