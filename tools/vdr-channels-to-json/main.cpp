// vdr-channels-to-json: converts a VDR channels.conf into a channel file for
// dvbviewer-standin (rows in the column layout of DVBViewer's channel list).
//
//   vdr-channels-to-json channels.conf [-o OUT.json] [--data-folder DIR] [--favourite NAME]...
//                        [--repair-double-utf8]
//
// Root: the satellite (by source), "Cable" or "Terrestrial"; category: the group
// heading without its "[...]" tag, or the provider when there is no heading; flags
// from VPID (TV, else radio when there is audio) and CAID (encrypted). Favourites: the
// channels named with --favourite, or else the first TV channel of every group.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "channel_file_text.h"
#include "dvbviewer/channel_import.h"
#include "platform/file_io.h"
#include "platform/utf8.h"

namespace {

using json = nlohmann::ordered_json;
namespace column = zentrano::column;
namespace channelflag = zentrano::channelflag;

// Exit code for a faulty command line, an unreadable or malformed list and a favourite that
// matches no channel. A failed write gives 1 instead.
constexpr int kInputError = 2;

// Thrown by the field readers and caught in main, which prints it after the input's name. Line
// counts from 1. It does not derive from std::exception, so it needs a catch of its own.
struct TInputError {
  std::size_t Line;
  std::string What;
};

// Strips spaces and tabs only; a carriage return stays, which is why ReadChannels removes it
// first. Blank text gives an empty string.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Gives at least one part, even for empty text, so callers may take [0] unchecked. Empty parts are
// kept: "a::b" gives "a", "" and "b", which keeps the fields of a channel line at their positions.
std::vector<std::string> Split(std::string_view s, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = s.find(separator);
    // Without a further separator `at` is npos, and substr then takes the whole rest as the last
    // part.
    parts.emplace_back(s.substr(0, at));
    if (at == s.npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// VDR writes ":" inside names as "|".
std::string Unescape(std::string s) {
  // Must run only after a line is split at ":", or the restored colons would make extra fields.
  for (char& c : s)
    if (c == '|') c = ':';
  return s;
}

// A decimal field, or the leading number of a PID list such as "210=2" or "101+8190=27".
std::int64_t Number(const std::string& field, const char* name, std::size_t line,
                    std::int64_t max) {
  // Reads digits up to the first other character and ignores the rest, so "101+8190=27" gives 101.
  // A field that does not begin with a digit, or is empty, is refused.
  std::int64_t v = 0;
  std::size_t i = 0;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
    v = v * 10 + (field[i] - '0');
    // Stops as soon as the limit is passed, so a long row of digits cannot overflow `v`. With a
    // limit of 65535, "70000" passes it at the last digit and is refused below.
    if (v > max) break;
    ++i;
  }
  if (i == 0 || v > max)
    throw TInputError{line, std::string(name) + " \"" + field + "\" is not a number from 0 to " +
                                std::to_string(max)};
  return v;
}

// Any PID above 0 in a list such as "220=deu@3,221=mis@3;225=deu@106".
bool AnyPid(const std::string& field) {
  std::int64_t v = 0;
  for (const char c : field + ",") {
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      if (v > 0) return true;
    } else if (c == ',' || c == ';' || c == '+') {
      v = 0;
    }
  }
  return false;
}

// Hexadecimal CA system ids, "0" for free-to-air.
std::int64_t FirstCaid(const std::string& field, std::size_t line) {
  // Takes the text before the first "," and then before the first "-", so "1830,1843" gives
  // "1830". It is copied because the vectors from Split end with this statement.
  const std::string first = Split(Split(field, ',')[0], '-')[0];
  std::int64_t v = 0;
  // Eight hexadecimal digits are at most 32 bits, so the sum below cannot overflow.
  if (first.empty() || first.size() > 8)
    throw TInputError{line, "CAID \"" + field + "\" is not a list of hexadecimal numbers"};
  for (const char c : first) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      throw TInputError{line, "CAID \"" + field + "\" is not a list of hexadecimal numbers"};
    }
    // "1830" runs through 1, 24 and 387 to 6192.
    v = v * 16 + d;
  }
  return v;
}

// What a source field stands for: the root heading of the channel's row and the tuner type, which
// goes into the row and, raised by one, into the favourites key.
struct TSource {
  std::string Root;
  int TunerType;
};

TSource SourceOf(const std::string& source, std::size_t line) {
  // A lone "S" has no position, so it passes this branch by and is refused at the end.
  if (source.size() > 1 && source[0] == 'S') {
    const std::string position = source.substr(1);
    if (position == "19.2E") return {"Astra 19.2E", 1};
    if (position == "28.2E") return {"Astra 28.2E", 1};
    if (position == "23.5E") return {"Astra 23.5E", 1};
    // Both spellings give one root, so a list that mixes them does not split the satellite in two.
    if (position == "13E" || position == "13.0E") return {"Hotbird 13.0E", 1};
    // Other positions are kept as written: "S5.0W" becomes "Satellite 5.0W".
    return {"Satellite " + position, 1};
  }
  if (source == "C") return {"Cable", 0};
  if (source == "T") return {"Terrestrial", 2};
  if (source == "A") return {"ATSC", 3};
  throw TInputError{line, "unknown source \"" + source + "\" (expected S<position>, C, T or A)"};
}

// ":[S19.2E/de] Public HDTV FTA" -> "Public HDTV FTA"; ":@100 News" -> "News".
std::string GroupName(std::string heading) {
  heading = Trim(heading);
  if (!heading.empty() && heading[0] == '@') {
    // Skips the "@" and the digits after it. For "@100 News" `i` stops at 4 and the trimmed rest
    // is "News"; "@100" alone leaves an empty name.
    std::size_t i = 1;
    while (i < heading.size() && heading[i] >= '0' && heading[i] <= '9') ++i;
    heading = Trim(std::string_view(heading).substr(i));
  }
  if (!heading.empty() && heading[0] == '[') {
    const std::size_t close = heading.find(']');
    // The tag goes only when text follows it. A heading that is nothing but "[Radio]" keeps its
    // brackets rather than ending up without a name.
    if (close != heading.npos && !Trim(std::string_view(heading).substr(close + 1)).empty())
      heading = Trim(std::string_view(heading).substr(close + 1));
  }
  // Runs of spaces inside the heading shrink to one.
  std::string collapsed;
  for (const char c : heading)
    if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
  return Unescape(collapsed);
}

// One channel of the list. Row goes into the output file; the other members only serve main in
// choosing the favourites.
struct TChannel {
  json Row;
  std::string Key;
  std::string Name;
  // The number of headings read before the channel, 0 ahead of the first. As a number rather than
  // a name, it keeps two groups with the same heading apart.
  std::size_t Group;
  bool IsTV;
};

// Published lists carry names whose UTF-8 was read as Latin-1 and encoded again
// ("SÃ¼d"); repairing them is asked for, so a list is never changed behind one's back.
std::vector<TChannel> ReadChannels(const std::string& text, bool repairDoubleUtf8) {
  const auto repaired = [repairDoubleUtf8](std::string field) {
    return repairDoubleUtf8 ? zentrano::utf8::RepairDoubleEncoding(field) : field;
  };
  std::vector<TChannel> channels;
  std::string group;
  std::size_t groupNumber = 0;
  std::size_t lineNumber = 0;
  for (std::string line : Split(text, '\n')) {
    ++lineNumber;
    // Must come before the blank test, since Trim keeps a carriage return and an empty line with a
    // CR LF ending would otherwise count as a channel.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty()) continue;
    if (zentrano::utf8::FindInvalid(line) != std::string::npos)
      throw TInputError{lineNumber, "the line is not valid UTF-8"};
    // The line is not empty here, because blank ones were skipped above. The test looks at the
    // untrimmed line, so a heading needs its ":" in the very first column.
    if (line[0] == ':') {
      group = repaired(GroupName(line.substr(1)));
      ++groupNumber;
      continue;
    }
    const std::vector<std::string> f = Split(line, ':');
    if (f.size() != 13)
      throw TInputError{lineNumber,
                        "expected 13 fields separated by \":\", found " + std::to_string(f.size())};
    // The first field is names, then ";" and the provider. "News HD,News;Provider" gives the name
    // "News HD", cut at the first comma, and the provider "Provider". Without a semicolon the
    // whole field is names and the provider stays empty.
    const std::size_t semicolon = f[0].find(';');
    const std::string names = f[0].substr(0, semicolon);
    const std::string provider = semicolon == std::string::npos
                                     ? std::string()
                                     : repaired(Unescape(f[0].substr(semicolon + 1)));
    const std::string name = repaired(Unescape(Trim(names.substr(0, names.find(',')))));
    if (name.empty()) throw TInputError{lineNumber, "the channel has no name"};

    // From here on the first faulty field throws and ends the conversion. f[2] is not read.
    const TSource source = SourceOf(f[3], lineNumber);
    const std::int64_t frequency = Number(f[1], "frequency", lineNumber, 99999999);
    const std::int64_t symbolRate = Number(f[4], "symbol rate", lineNumber, 999999);
    const std::int64_t vpid = Number(f[5], "VPID", lineNumber, 8191);
    // An empty audio or teletext field counts as 0, while an empty VPID is refused by Number. 8191
    // is the largest PID that 13 bits can hold.
    const std::int64_t apid = f[6].empty() ? 0 : Number(f[6], "APID", lineNumber, 8191);
    const std::int64_t tpid = f[7].empty() ? 0 : Number(f[7], "TPID", lineNumber, 8191);
    const std::int64_t caid = FirstCaid(f[8], lineNumber);
    const std::int64_t sid = Number(f[9], "SID", lineNumber, 65535);
    const std::int64_t nid = Number(f[10], "NID", lineNumber, 65535);
    const std::int64_t tid = Number(f[11], "TID", lineNumber, 65535);
    const std::int64_t rid = Number(f[12], "RID", lineNumber, 65535);

    std::int64_t flags = 0;
    // The channelflag constants are bit positions, hence the shifts. An encrypted TV channel gets
    // two bits.
    if (caid != 0) flags |= 1 << channelflag::Encrypted;
    if (vpid != 0) {
      flags |= 1 << channelflag::TV;
    } else if (AnyPid(f[6])) {
      // Looks past the first PID: for "0;221=deu" `apid` is 0, but the search goes on to 221 and
      // the channel is radio. Without video or audio neither bit is set.
      flags |= 1 << channelflag::Radio;
    }

    json row = json::array();
    // Gives each row the same column::Count cells; those not set below stay 0.
    for (int c = 0; c < column::Count; ++c) row.push_back(0);
    row[column::Root] = source.Root;
    row[column::Name] = name;
    // The heading wins, then the provider, then "Other", so the category is not left empty.
    row[column::Category] = group.empty() ? (provider.empty() ? "Other" : provider) : group;
    row[column::Flags] = flags;
    row[column::TunerType] = source.TunerType;
    row[5] = frequency;
    row[8] = symbolRate;
    row[9] = vpid;
    row[10] = apid;
    row[11] = tpid;
    row[12] = caid;
    row[13] = rid;
    row[column::FavoritesPart] = tid;
    row[column::TID] = tid;
    row[column::NID] = nid;
    row[column::SID] = sid;

    // The key counts tuner types from 1: cable 1, satellite 2, terrestrial 3, ATSC 4. Number has
    // limited sid to 65535, so the cast loses nothing. The name is the repaired one that the row
    // shows as well.
    const std::string key = zentrano::FavoritesKey(static_cast<std::uint8_t>(source.TunerType + 1),
                                                   tid, static_cast<std::uint16_t>(sid), name);
    channels.push_back(TChannel{std::move(row), key, name, groupNumber, vpid != 0});
  }
  return channels;
}

// Hands `code` back, so main can print the usage and return in one statement.
int Usage(std::ostream& out, int code) {
  out << "usage: vdr-channels-to-json CHANNELS.conf [-o OUT.json] [--data-folder DIR]\n"
         "                            [--favourite NAME]... [--repair-double-utf8]\n"
         "Writes a channel file for dvbviewer-standin (to standard output without -o).\n"
         "Favourites: the channels named, or else the first TV channel of every group.\n"
         "--repair-double-utf8: names, providers and groups that were UTF-8 encoded twice\n"
         "are decoded once more (only where that gives valid UTF-8).\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> input;
  std::optional<std::string> output;
  std::string dataFolder = "dvbviewer-data/";
  std::set<std::string> favouriteNames;
  bool repairDoubleUtf8 = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-h" || arg == "--help") return Usage(std::cout, 0);
    // An option that needs a value but stands last matches no branch and ends in the usage error
    // below.
    if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else if (arg == "--data-folder" && hasValue) {
      dataFolder = argv[++i];
    } else if (arg == "--favourite" && hasValue) {
      favouriteNames.insert(argv[++i]);
    } else if (arg == "--repair-double-utf8") {
      repairDoubleUtf8 = true;
    } else if (!arg.empty() && arg[0] != '-' && !input) {
      // The first plain word is the input; a second one is refused.
      input = arg;
    } else {
      return Usage(std::cerr, kInputError);
    }
  }
  if (!input) return Usage(std::cerr, kInputError);

  std::vector<TChannel> channels;
  try {
    // Reads the whole list before anything is written, so a faulty line leaves no partial output.
    channels = ReadChannels(zentrano::fileio::ReadFile(*input), repairDoubleUtf8);
  } catch (const std::system_error& e) {
    std::cerr << "vdr-channels-to-json: " << e.what() << "\n";
    return kInputError;
  } catch (const TInputError& e) {
    std::cerr << "vdr-channels-to-json: " << *input << ":" << e.Line << ": " << e.What << "\n";
    return kInputError;
  }

  std::vector<std::string> favourites;
  std::set<std::string> named;
  std::set<std::size_t> groupsWithFavourite;
  for (const TChannel& ch : channels) {
    // insert().second is true only for the first channel of a group. IsTV is tested first, so a
    // radio channel ahead of the TV channels does not use up the group's place.
    const bool chosen = favouriteNames.empty()
                            ? ch.IsTV && groupsWithFavourite.insert(ch.Group).second
                            : favouriteNames.count(ch.Name) > 0;
    if (chosen) favourites.push_back(ch.Key);
    // Remembers which names were found. A name that several channels share selects them all.
    if (chosen) named.insert(ch.Name);
  }
  // Each name asked for must have matched, or nothing is written. Names are compared after the
  // repair and with ":" restored, so they must be given in that form.
  for (const std::string& name : favouriteNames) {
    if (!named.count(name)) {
      std::cerr << "vdr-channels-to-json: no channel is named \"" << name << "\"\n";
      return kInputError;
    }
  }

  // An ordered_json keeps the order of insertion, so the keys stay in the order set here.
  json file = json::object();
  file["dataFolder"] = dataFolder;
  file["channels"] = json::array();
  // Moves the rows out, so `channels` must not be read for them afterwards. The favourites were
  // gathered from the keys above.
  for (TChannel& ch : channels) file["channels"].push_back(std::move(ch.Row));
  file["favourites"] = favourites;
  const std::string text = zentrano::tools::ChannelFileText(file);

  return zentrano::tools::WriteChannelFile(output, text, "vdr-channels-to-json") ? 0 : 1;
}
