// demo-guide: gives a channel file for dvbviewer-standin a programme guide of invented
// programmes, timed in minutes from the stand-in's start, so that a demo always has
// something on air.
//
//   demo-guide CHANNELS.json [-o OUT.json] [--share PERCENT] [--seed N]
//              [--from MINUTES] [--to MINUTES]
//
// The file is written back in the tools' layout with its member "guide" replaced (or
// added at the end); the other members and the channel rows stay as they are. Which
// channels a row stands for, with which EPG ID, is what Zentrano's own import makes of
// the rows. The share counts all TV channels; radio channels and the HD twins of SD
// channels (the targets that pair with them) get no guide, and others are left out at
// random until the share is met. The same file, options and seed give the same bytes.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ini_document.h"
#include "channel_file_text.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "model/channel_manager.h"
#include "pairing/quality_tags.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/utf8.h"
#include "programmes.h"

namespace {

using json = nlohmann::ordered_json;
using namespace zentrano::demoguide;

constexpr int kInputError = 2;
constexpr int kMaxMinutes = 7 * 24 * 60;

struct TInputError {
  std::string What;
};

struct TOptions {
  std::string Input;
  std::optional<std::string> Output;
  int SharePercent = 67;
  std::uint64_t Seed = 1;
  int From = -120;
  int To = 25 * 60;
};

// splitmix64: the same numbers on every system and standard library.
class TRandom {
 public:
  TRandom(std::uint64_t seed, std::uint64_t stream) : FState(seed) {
    FState ^= Mix(stream + 0x632BE59BD9B4E019ull);
  }
  std::uint64_t Next() { return Mix(FState += 0x9E3779B97F4A7C15ull); }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

 private:
  static std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t FState;
};

// The channel file's rows, served to the import as DVBViewer would serve them.
class TFileChannelList final : public zentrano::TDVBViewerClient {
 public:
  explicit TFileChannelList(zentrano::TCellTable table) : FTable(std::move(table)) {}
  std::string GetDataFolder() override { return {}; }
  std::unique_ptr<zentrano::TChannelList> GetChannelList() override {
    return std::make_unique<zentrano::TCellTable>(FTable);
  }
  bool IsFavorite(const std::string&) override { return false; }

 private:
  zentrano::TCellTable FTable;
};

json ReadChannelFile(const std::string& text) {
  // The keys met so far in each object being read: one given twice would be lost.
  std::vector<std::set<std::string>> objects;
  const json::parser_callback_t refuseRepeats = [&objects](int, json::parse_event_t event,
                                                           json& parsed) {
    if (event == json::parse_event_t::object_start) {
      objects.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      objects.pop_back();
    } else if (event == json::parse_event_t::key &&
               !objects.back().insert(parsed.get<std::string>()).second) {
      throw TInputError{"the key \"" + parsed.get<std::string>() + "\" appears twice"};
    }
    return true;
  };
  json file;
  try {
    file = json::parse(text, refuseRepeats);
  } catch (const json::parse_error& e) {
    // The parser's words without its "[json.exception.parse_error.101] ".
    std::string message = e.what();
    const std::size_t bracket = message.find("] ");
    if (bracket != std::string::npos) message.erase(0, bracket + 2);
    throw TInputError{message};
  }
  if (!file.is_object()) throw TInputError{"the file must hold one JSON object"};
  if (!file.contains("channels")) throw TInputError{"the key \"channels\" is missing"};
  const json& rows = file["channels"];
  if (!rows.is_array()) throw TInputError{"channels: expected an array of channel rows"};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string where = "channels[" + std::to_string(r) + "]";
    if (!rows[r].is_array())
      throw TInputError{where + ": expected an array of cells (one channel row), found " +
                        rows[r].dump()};
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const json& cell = rows[r][c];
      const bool fits = cell.is_string() || cell.is_null() || cell.is_number_integer();
      if (!fits || (cell.is_number_unsigned() &&
                    cell.get<std::uint64_t>() >
                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        throw TInputError{where + "[" + std::to_string(c) + "]: " + cell.dump() +
                          " is not a cell (a cell is a text, a 64-bit integer or null)"};
    }
  }
  return file;
}

struct TChannel {
  zentrano::TEPGChannelID Id;
  std::string Name;
  std::string Category;
};

// The TV channels the import makes of the rows, in the order of its channel tree.
std::vector<TChannel> TVChannels(const json& rows) {
  zentrano::TCellTable table;
  for (const json& row : rows) {
    table.AddRow();
    for (const json& cell : row) {
      if (cell.is_string()) {
        table.AddCell(cell.get<std::string>());
      } else if (cell.is_null()) {
        table.AddCell(std::monostate{});
      } else {
        table.AddCell(cell.get<std::int64_t>());
      }
    }
  }
  table.SetRowCount(static_cast<std::int32_t>(rows.size()));
  TFileChannelList list(std::move(table));
  zentrano::TChannelManager manager;
  zentrano::TMemIniFile noRoles;
  std::string dataFolder;
  try {
    zentrano::ImportDVBViewerChannels(list, manager, noRoles, dataFolder);
  } catch (const zentrano::Error& e) {
    throw TInputError{e.what()};
  }
  std::vector<TChannel> channels;
  manager.ForEachChannel([&channels](const zentrano::TDVBVChannel& ch) {
    if (!ch.IsRadio) channels.push_back({ch.rEPGChannelID, ch.Name, ch.Category});
  });
  return channels;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Whether the name holds a tag of a better picture than SD ("HD", "UHD", "HD+", "(4K)").
bool HasHDTag(const std::string& name) {
  std::string word;
  for (const char c : AsciiLower(name) + " ") {
    if (c == ' ' || c == '-' || c == '(' || c == ')' || c == '[' || c == ']') {
      while (!word.empty() && word.back() == '+') word.pop_back();
      if (word == "hd" || word == "uhd" || word == "fhd" || word == "4k" || word == "hevc")
        return true;
      word.clear();
    } else {
      word += c;
    }
  }
  return false;
}

std::string WithoutQualityTags(const std::string& name) {
  return AsciiLower(
      zentrano::utf8::FromUtf16(zentrano::RemoveQualityTags(zentrano::utf8::ToUtf16(name))));
}

// The HD simulcasts of channels whose SD twin is in the list: "Das Erste HD" beside
// "Das Erste", "ANIXE HD" beside "ANIXE SD".
std::vector<bool> HDTwins(const std::vector<TChannel>& channels) {
  std::set<std::string> sdNames;
  for (const TChannel& ch : channels)
    if (!HasHDTag(ch.Name)) sdNames.insert(WithoutQualityTags(ch.Name));
  std::vector<bool> twins;
  for (const TChannel& ch : channels)
    twins.push_back(HasHDTag(ch.Name) && sdNames.count(WithoutQualityTags(ch.Name)) > 0);
  return twins;
}

json Events(const TChannel& ch, const TOptions& options) {
  const std::vector<TSlot>& plan = DayPlan(KindOf(ch.Name, ch.Category));
  int day = 0;
  for (const TSlot& slot : plan) day += slot.Minutes;
  TRandom random(options.Seed, ch.Id.Bits());
  // Where in its day the channel is at the first minute: on a five-minute step.
  int into = 5 * static_cast<int>(random.Below(static_cast<std::size_t>(day / 5)));
  std::size_t slot = 0;
  while (into >= plan[slot].Minutes) into -= plan[slot++].Minutes;

  json events = json::array();
  const TProgramme* previous = nullptr;
  for (int start = options.From - into; start < options.To;) {
    const std::vector<TProgramme>& pool = *plan[slot].Pool;
    std::size_t pick = random.Below(pool.size());
    if (&pool[pick] == previous) pick = (pick + 1) % pool.size();
    const TProgramme& p = pool[pick];
    previous = &p;
    json event = json::object();
    event["start"] = start;
    event["minutes"] = plan[slot].Minutes;
    event["title"] = p.Title;
    if (!p.Episodes.empty()) event["event"] = p.Episodes[random.Below(p.Episodes.size())];
    if (*p.Description) event["description"] = p.Description;
    if (p.Content) event["content"] = p.Content;
    events.push_back(std::move(event));
    start += plan[slot].Minutes;
    slot = (slot + 1) % plan.size();
  }
  return events;
}

struct TGuide {
  json Guide = json::object();
  std::size_t TVChannels = 0;
  std::size_t Twins = 0;
  std::size_t Events = 0;
};

TGuide MakeGuide(const json& rows, const TOptions& options) {
  const std::vector<TChannel> channels = TVChannels(rows);
  const std::vector<bool> twins = HDTwins(channels);
  TGuide out;
  out.TVChannels = channels.size();

  // The others in an order drawn from the seed; the first of them get a guide.
  std::vector<std::pair<std::uint64_t, std::size_t>> draw;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (twins[i]) {
      ++out.Twins;
      continue;
    }
    draw.emplace_back(TRandom(options.Seed, ~channels[i].Id.Bits()).Next(), i);
  }
  std::sort(draw.begin(), draw.end());
  const std::size_t wanted =
      (channels.size() * static_cast<std::size_t>(options.SharePercent) + 50) / 100;
  std::vector<bool> chosen(channels.size(), false);
  for (std::size_t k = 0; k < draw.size() && k < wanted; ++k) chosen[draw[k].second] = true;

  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (!chosen[i]) continue;
    json events = Events(channels[i], options);
    out.Events += events.size();
    out.Guide[zentrano::EPGIDToStr(channels[i].Id.ID)] = std::move(events);
  }
  return out;
}

int Usage(std::ostream& out, int code) {
  out << "usage: demo-guide CHANNELS.json [-o OUT.json] [--share PERCENT] [--seed N]\n"
         "                  [--from MINUTES] [--to MINUTES]\n"
         "Writes the channel file with a programme guide of invented programmes (to standard\n"
         "output without -o). --share: the percentage of TV channels that get one (default\n"
         "67); radio channels and the HD twins of SD channels get none. --seed: another seed\n"
         "gives other programmes and channels (default 1). --from, --to: the time span in\n"
         "minutes from the stand-in's start (default -120 to 1500).\n";
  return code;
}

template <class T>
bool ParseNumber(std::string_view text, T& value, T min, T max) {
  T v{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  bool hasInput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "-h" || arg == "--help") return Usage(std::cout, 0);
    bool ok = true;
    if (arg == "-o" && hasValue) {
      options.Output = argv[++i];
    } else if (arg == "--share" && hasValue) {
      ok = ParseNumber<int>(argv[++i], options.SharePercent, 0, 100);
    } else if (arg == "--seed" && hasValue) {
      ok = ParseNumber<std::uint64_t>(argv[++i], options.Seed, 0,
                                      std::numeric_limits<std::uint64_t>::max());
    } else if (arg == "--from" && hasValue) {
      ok = ParseNumber<int>(argv[++i], options.From, -kMaxMinutes, kMaxMinutes);
    } else if (arg == "--to" && hasValue) {
      ok = ParseNumber<int>(argv[++i], options.To, -kMaxMinutes, kMaxMinutes);
    } else if (!arg.empty() && arg[0] != '-' && !hasInput) {
      options.Input = arg;
      hasInput = true;
    } else {
      return Usage(std::cerr, kInputError);
    }
    if (!ok) {
      std::cerr << "demo-guide: " << arg << " \"" << argv[i] << "\" is not "
                << (arg == "--share"  ? "a whole percentage from 0 to 100"
                    : arg == "--seed" ? "a whole number from 0"
                                      : "a whole number of minutes from -10080 to 10080")
                << "\n";
      return kInputError;
    }
  }
  if (!hasInput) return Usage(std::cerr, kInputError);
  if (options.From >= options.To) {
    std::cerr << "demo-guide: --from " << options.From << " must come before --to " << options.To
              << "\n";
    return kInputError;
  }

  json file;
  TGuide guide;
  try {
    file = ReadChannelFile(zentrano::fileio::ReadFile(options.Input));
    guide = MakeGuide(file["channels"], options);
  } catch (const std::system_error& e) {
    std::cerr << "demo-guide: " << e.what() << "\n";
    return kInputError;
  } catch (const TInputError& e) {
    std::cerr << "demo-guide: " << options.Input << ": " << e.What << "\n";
    return kInputError;
  }
  const std::size_t guided = guide.Guide.size();
  file["guide"] = std::move(guide.Guide);
  const std::string text = zentrano::tools::ChannelFileText(file);

  if (!zentrano::tools::WriteChannelFile(options.Output, text, "demo-guide")) return 1;
  std::cerr << "demo-guide: a guide for " << guided << " of " << guide.TVChannels
            << " TV channels (" << guide.Twins << " HD twins without), " << guide.Events
            << " events, " << text.size() << " bytes\n";
  return 0;
}
