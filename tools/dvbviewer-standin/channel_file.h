#pragma once

// The stand-in's channel file:
//   {
//     "dataFolder": "/home/me/dvbviewer/",
//     "channels": [ ["Astra 19.2E", "Das Erste HD", "ARD", 8, 1, ...], ... ],
//     "favourites": ["<favourites key>|<channel name>", ...]
//   }
// "channels" holds the rows of DVBViewer's channel list, cells a text, an integer or
// null; "favourites" (optional) the keys the favourites query answers true for;
// "dataFolder" may be left out when the command line gives the folder.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

namespace zentrano::standin {

struct TChannelFile {
  bool HasDataFolder = false;
  std::string DataFolder;
  nlohmann::json Rows = nlohmann::json::array();  // arrays of cells
  std::unordered_set<std::string> Favourites;
};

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
