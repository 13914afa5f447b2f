/*
 * Turns a JSON channel file into a TChannelFile, and its guide into events that can be looked up
 * by service and stream. ParseChannelFile() runs the SAX parser of nlohmann::json over the text:
 * the iterator it reads through counts line feeds, while the reader fills the result event by
 * event and keeps a stack of the parts now open. The first misfit throws TChannelFileError with
 * the counted line, so a half-filled result is never returned. TServedGuide is built from the
 * parsed guide afterwards and turns relative starts into absolute seconds once, at that point.
 */
#include "channel_file.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/file_io.h"

namespace zentrano::standin {

using nlohmann::json;

std::string TChannelFileError::Message() const {
  std::string message = File;
  if (Line > 0) {
    message += ':';
    message += std::to_string(Line);
  }
  message += ": ";
  message += what();
  return message;
}

namespace {

// Counts the line feeds the parser has read, so that each value can be given its line.
struct TLineCounter {
  std::size_t LineFeeds = 0;
  char Last = 0;

  // The parser reads one character past a number before it reports the number; that
  // character may be the line feed that ends the number's line.
  std::size_t Line() const { return 1 + LineFeeds - (Last == '\n' ? 1 : 0); }
};

// An input iterator over the text that reports each character it passes. The parser copies its
// iterators, so the count lives outside, in a TLineCounter the copies share through a pointer.
class TCountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TCountingIterator(const char* p, TLineCounter* counter) : FP(p), FCounter(counter) {}
  reference operator*() const { return *FP; }
  TCountingIterator& operator++() {
    // The end iterator carries no counter. The character is counted before the pointer moves on,
    // while it can still be read.
    if (FCounter) {
      if (*FP == '\n') ++FCounter->LineFeeds;
      FCounter->Last = *FP;
    }
    ++FP;
    return *this;
  }
  TCountingIterator operator++(int) {
    TCountingIterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const TCountingIterator& a, const TCountingIterator& b) {
    return a.FP == b.FP;
  }

 private:
  const char* FP;
  TLineCounter* FCounter;
};

// "2027-01-04T20:15:00Z" as seconds since 1970; nullopt for any other text.
std::optional<std::int64_t> UtcTime(const std::string& text) {
  // The length is tested first, which keeps the fixed positions here and below inside the text.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  // Reads digits only, so a sign or a blank within a field refuses the text, which a general
  // number parser might let through.
  const auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto year = number(0, 4), month = number(5, 2), day = number(8, 2), hour = number(11, 2),
             minute = number(14, 2), second = number(17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // ok() knows the length of each month, so 30 February is refused, as are month 0 and a leap
  // second written as 60.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  // Days since 1970 times 86400, plus the time of day: "1970-01-02T00:01:05Z" gives 86400 + 60 + 5
  // = 86465. The 64-bit factor keeps the product from overflowing an int.
  return std::chrono::sys_days{date}.time_since_epoch().count() * std::int64_t{86400} +
         *hour * 3600 + *minute * 60 + *second;
}

// The EPG ID a guide key names: the signed decimal as the program writes it (no sign
// but a minus, no leading zeros); nullopt for any other text.
std::optional<std::int64_t> EPGIDOfKey(const std::string& key) {
  const char* first = key.data();
  const char* last = key.data() + key.size();
  const char* digits = first + (first != last && *first == '-' ? 1 : 0);
  // Refuses "", "-", "007" and "-0" but takes "0". Each ID thus has a single spelling, so two keys
  // with the same number are the same text.
  if (digits == last || (*digits == '0' && (last - digits > 1 || digits != first))) return {};
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(first, last, id);
  // An error means the number does not fit 64 bits; an end before the last character means that
  // other text follows the digits, as in "12a".
  if (error != std::errc() || end != last) return std::nullopt;
  return id;
}

// Builds the channel file from the parser's events and refuses, with the line, what
// does not fit the format.
class TChannelFileReader {
 public:
  // Keeps references only: the name, the counter and the result must outlive the reader.
  TChannelFileReader(const std::string& fileName, const TLineCounter& counter, TChannelFile& out)
      : FFileName(fileName), FCounter(counter), FOut(out) {}

  bool null() { return Value(json(nullptr), "null"); }
  bool boolean(bool v) { return Value(json(v), v ? "true" : "false"); }
  bool number_integer(std::int64_t v) { return Value(json(v), std::to_string(v)); }
  // The parser reports integers without a minus here. They are stored as signed like the negative
  // ones, so the rest of the reader deals with one integer type; larger values would turn negative
  // and are refused first.
  bool number_unsigned(std::uint64_t v) {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      Fail(Where() + ": " + std::to_string(v) + " is too large for a 64-bit integer");
    return Value(json(static_cast<std::int64_t>(v)), std::to_string(v));
  }
  // No place in the file takes a fraction, so the value is dropped and only its text kept for the
  // message. The null put in its place would pass as an empty cell, hence the isFloat mark.
  bool number_float(double, const std::string& text) {
    return Value(json(nullptr), text, /*isFloat=*/true);
  }
  bool string(std::string& v) { return Value(json(std::move(v)), "a text"); }
  bool binary(json::binary_t&) { Fail("binary data is not allowed"); }

  bool start_object(std::size_t) {
    if (FStack.empty()) {
      FStack.push_back(kTop);
      return true;
    }
    if (FStack.back() == kTop && FMember == kGuide) {
      // Creates the guide even if the object turns out empty, so "guide": {} differs from a file
      // without that key.
      FOut.Guide.emplace();
      FStack.push_back(kGuide);
      return true;
    }
    if (FStack.back() == kGuideEvents) {
      // The event is appended before its keys are read; EventValue() then fills the last one. The
      // seen marks start afresh, or the second event's "start" would count as a repeat.
      FOut.Guide->back().Events.emplace_back();
      std::fill(std::begin(FEventSeen), std::end(FEventSeen), false);
      FStack.push_back(kGuideEvent);
      return true;
    }
    Fail(Where() + ": " + Expected("an object"));
  }
  // Outside the guide only the top object can be open here, since start_object() refuses objects
  // elsewhere.
  bool key(std::string& k) {
    if (FStack.back() == kGuide) return GuideKey(k);
    if (FStack.back() == kGuideEvent) return EventKey(k);
    if (k == "dataFolder") {
      FMember = kDataFolder;
    } else if (k == "channels") {
      FMember = kChannels;
    } else if (k == "favourites") {
      FMember = kFavourites;
    } else if (k == "guide") {
      FMember = kGuide;
    } else {
      Fail("unknown key \"" + k + "\" (the keys are dataFolder, channels, favourites and guide)");
    }
    // Checked here because the parser itself passes repeated keys on; a second "channels" would
    // otherwise add its rows to the first.
    if (FSeen[FMember]) Fail("the key \"" + k + "\" appears twice");
    FSeen[FMember] = true;
    return true;
  }
  bool end_object() {
    const int closed = FStack.back();
    if (closed == kGuideEvent) {
      // Checked before the stack is popped, while Where() still names this event. Subtitle,
      // description and content may be missing and keep their defaults.
      for (const int field : {kStartField, kMinutesField, kTitleField})
        if (!FEventSeen[field])
          Fail(Where() + ": the event has no \"" + kEventFields[field] + "\"");
    }
    FStack.pop_back();
    if (closed == kTop && !FSeen[kChannels]) Fail("the key \"channels\" is missing");
    return true;
  }
  bool start_array(std::size_t) {
    if (FStack.empty()) Fail("the file must hold one JSON object, not an array");
    const int in = FStack.back();
    if (in == kTop && FMember == kChannels) {
      FStack.push_back(kChannels);
    } else if (in == kTop && FMember == kFavourites) {
      FStack.push_back(kFavourites);
    } else if (in == kChannels) {
      // The row is added as it opens, so Where() counts the open row as size - 1 and its next cell
      // as the row's size.
      FOut.Rows.push_back(json::array());
      FStack.push_back(kRow);
    } else if (in == kGuide) {
      // GuideKey() has already added the channel these events go to.
      FStack.push_back(kGuideEvents);
    } else {
      Fail(Where() + ": " + Expected("an array"));
    }
    return true;
  }
  bool end_array() {
    FStack.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& e) {
    // Keep the parser's own words, without its prefix and its position.
    std::string message = e.what();
    const std::size_t column = message.find(", column ");
    if (column != message.npos) {
      const std::size_t colon = message.find(": ", column);
      if (colon != message.npos) message.erase(0, colon + 2);
    }
    Fail(message);
  }

 private:
  // Members of the file, then what else the stack holds.
  enum : int {
    // The values up to kGuide serve both as stack entries and as FMember, which indexes FSeen;
    // kMembers sizes that array. The values after them occur only on the stack and must stay
    // distinct from the rest.
    kTop,
    kDataFolder,
    kChannels,
    kFavourites,
    kGuide,
    kRow,
    kMembers = kRow,
    kGuideEvents = kMembers + 1,
    kGuideEvent
  };
  // The keys of an event.
  enum : int {
    // In the order of kEventFields: EventKey() uses the position of the name it finds as the
    // field's value.
    kStartField,
    kMinutesField,
    kTitleField,
    kEventField,
    kDescriptionField,
    kContentField,
    kFields
  };
  static constexpr const char* kEventFields[kFields] = {"start", "minutes",     "title",
                                                        "event", "description", "content"};

  // Leaves the parser by exception, so the handlers never need to return false.
  [[noreturn]] void Fail(const std::string& what) const {
    throw TChannelFileError(FFileName, FCounter.Line(), what);
  }

  bool GuideKey(const std::string& k) {
    const auto id = EPGIDOfKey(k);
    if (!id)
      Fail("guide: the key \"" + k +
           "\" is not an EPG ID (the decimal of a channel's 64-bit EPG ID)");
    // A set finds repeats without searching the guide's channels for each key.
    if (!FGuideKeys.insert(*id).second) Fail("guide: the key \"" + k + "\" appears twice");
    FOut.Guide->push_back(TFileGuideChannel{*id, {}});
    return true;
  }

  bool EventKey(const std::string& k) {
    const auto field = std::find_if(std::begin(kEventFields), std::end(kEventFields),
                                    [&](const char* name) { return k == name; });
    if (field == std::end(kEventFields))
      Fail(Where() + ": unknown key \"" + k +
           "\" (the keys of an event are start, minutes, title, event, description and "
           "content)");
    FField = static_cast<int>(field - std::begin(kEventFields));
    if (FEventSeen[FField]) Fail(Where() + ": the key \"" + k + "\" appears twice");
    FEventSeen[FField] = true;
    return true;
  }

  std::string GuidePlace() const {
    const TFileGuideChannel& channel = FOut.Guide->back();
    return "guide[\"" + std::to_string(channel.EPGID) + "\"]";
  }

  // Names the place of the value being read, counting from 0. With two rows done and four cells
  // read in the third, a bad cell is at "channels[2][4]".
  std::string Where() const {
    if (FStack.empty()) return "the file";
    switch (FStack.back()) {
      case kChannels:
        return "channels[" + std::to_string(FOut.Rows.size()) + "]";
      case kRow:
        return "channels[" + std::to_string(FOut.Rows.size() - 1) + "][" +
               std::to_string(FOut.Rows.back().size()) + "]";
      case kFavourites:
        // The set drops repeats, so they are added back to get the position in the file: in ["a",
        // "a", 5] the 5 is at 1 + 1 = 2.
        return "favourites[" + std::to_string(FOut.Favourites.size() + FFavouriteRepeats) + "]";
      case kGuide:
        return GuidePlace();
      case kGuideEvents:
        return GuidePlace() + "[" + std::to_string(FOut.Guide->back().Events.size()) + "]";
      case kGuideEvent:
        return GuidePlace() + "[" + std::to_string(FOut.Guide->back().Events.size() - 1) + "]";
      default:
        return FMember == kDataFolder ? "dataFolder"
               : FMember == kChannels ? "channels"
               : FMember == kGuide    ? "guide"
                                      : "favourites";
    }
  }

  // The second half of a message, after Where(); `found` is the value as the user should see it.
  std::string Expected(const std::string& found) const {
    if (FStack.empty()) return found + " where one JSON object should be";
    switch (FStack.back()) {
      case kChannels:
        return "expected an array of cells (one channel row), found " + found;
      case kRow:
        return found + " is not a cell (a cell is a text, an integer or null)";
      case kFavourites:
        return "expected a text (a favourites key), found " + found;
      case kGuide:
        return "expected an array of events, found " + found;
      case kGuideEvents:
        return "expected an event (an object), found " + found;
      case kGuideEvent:
        return std::string(kEventFields[FField]) + ": expected " + FieldKind() + ", found " + found;
      default:
        return FMember == kDataFolder ? "expected a text (the data folder), found " + found
               : FMember == kGuide ? "expected an object (EPG IDs and their events), found " + found
                                   : "expected an array, found " + found;
    }
  }

  std::string FieldKind() const {
    switch (FField) {
      case kStartField:
        return "a UTC time such as \"2027-01-04T20:15:00Z\" or an integer (minutes from the "
               "start)";
      case kMinutesField:
        return "an integer of 0 or more (the length in minutes)";
      case kContentField:
        return "an integer from 0 to 255 (the DVB content byte)";
      default:
        return "a text";
    }
  }

  // A value of an event's key.
  bool EventValue(const json& v, const std::string& shown, bool isFloat) {
    TFileGuideEvent& event = FOut.Guide->back().Events.back();
    // Does not return, because Fail() throws; the assignments after a refusal are therefore not
    // reached.
    const auto refuse = [&] { Fail(Where() + ": " + Expected(shown)); };
    switch (FField) {
      case kStartField:
        if (v.is_string()) {
          const auto time = UtcTime(v.get<std::string>());
          if (!time)
            Fail(Where() + ": start: \"" + v.get<std::string>() +
                 "\" is not a UTC time such as \"2027-01-04T20:15:00Z\"");
          event.Start = *time;
        } else if (v.is_number_integer() && !isFloat) {
          event.Relative = true;
          event.Start = v.get<std::int64_t>();
          // Minutes that, as seconds, would leave 64 bits.
          if (event.Start > kMaxMinutes || event.Start < -kMaxMinutes) refuse();
        } else {
          refuse();
        }
        return true;
      case kMinutesField:
        // The upper limit matches that of a relative start, so that start and length can be added
        // as seconds without overflow. A length of 0 is accepted.
        if (isFloat || !v.is_number_integer() || v.get<std::int64_t>() < 0 ||
            v.get<std::int64_t>() > kMaxMinutes)
          refuse();
        event.Minutes = v.get<std::int64_t>();
        return true;
      case kContentField:
        if (isFloat || !v.is_number_integer() || v.get<std::int64_t>() < 0 ||
            v.get<std::int64_t>() > 255)
          refuse();
        event.Content = static_cast<int>(v.get<std::int64_t>());
        return true;
      default:
        // The three text fields share this branch; an empty text is accepted.
        if (!v.is_string()) refuse();
        (FField == kTitleField   ? event.Title
         : FField == kEventField ? event.ShortText
                                 : event.Description) = v.get<std::string>();
        return true;
    }
  }

  // Scalars of all types end here, and the innermost open part decides what is allowed. `shown` is
  // used only in messages.
  bool Value(json v, const std::string& shown, bool isFloat = false) {
    if (FStack.empty()) Fail("the file must hold one JSON object");
    switch (FStack.back()) {
      case kRow:
        if (isFloat)
          Fail(Where() + ": " + shown +
               " is not an integer (a cell is a text, an "
               "integer or null)");
        // Texts, integers and null are what remains for a cell.
        if (v.is_boolean()) Fail(Where() + ": " + Expected(shown));
        FOut.Rows.back().push_back(std::move(v));
        return true;
      case kFavourites:
        if (!v.is_string()) Fail(Where() + ": " + Expected(shown));
        if (!FOut.Favourites.insert(v.get<std::string>()).second) ++FFavouriteRepeats;
        return true;
      case kGuideEvent:
        return EventValue(v, shown, isFloat);
      case kTop:
        if (FMember == kDataFolder && v.is_string()) {
          FOut.HasDataFolder = true;
          FOut.DataFolder = v.get<std::string>();
          return true;
        }
        Fail(Where() + ": " + Expected(shown));
      default:
        Fail(Where() + ": " + Expected(shown));
    }
  }

  // Minutes within a few thousand years: their seconds stay far inside 64 bits.
  static constexpr std::int64_t kMaxMinutes = std::int64_t{1} << 32;

  const std::string& FFileName;
  const TLineCounter& FCounter;
  TChannelFile& FOut;
  // The open objects and arrays, innermost last; empty before the top object opens and after it
  // closes.
  std::vector<int> FStack;
  // The last key read in the top object. It keeps its value while the parts below that key are
  // read.
  int FMember = kTop;
  bool FSeen[kMembers] = {};
  std::size_t FFavouriteRepeats = 0;
  std::unordered_set<std::int64_t> FGuideKeys;
  int FField = kStartField;
  bool FEventSeen[kFields] = {};
};

}  // namespace

TChannelFile ParseChannelFile(std::string_view text, const std::string& fileName) {
  TChannelFile out;
  TLineCounter counter;
  TChannelFileReader reader(fileName, counter, out);
  // The result needs no check: the handlers return true or throw. By default the parser also
  // refuses text after the closing brace.
  json::sax_parse(TCountingIterator(text.data(), &counter),
                  TCountingIterator(text.data() + text.size(), nullptr), &reader);
  return out;
}

TChannelFile LoadChannelFile(const std::string& path) {
  std::string text;
  try {
    text = fileio::ReadFile(path);
  } catch (const std::system_error& e) {
    throw TChannelFileError(path, 0, "cannot read the file: " + e.code().message());
  }
  return ParseChannelFile(text, path);
}

// The cast keeps the low 32 bits of the EPG ID as the key: 4295098378 = 2^32 + 131082 gives
// 131082, which is stream 2 and service 10 (2 x 65536 + 10).
TServedGuide::TServedGuide(const std::vector<TFileGuideChannel>& channels, std::int64_t startedAt) {
  for (const TFileGuideChannel& channel : channels) {
    // The first channel of each service and stream answers; a later one is never asked.
    const auto [place, added] = FChannels.try_emplace(static_cast<std::uint32_t>(channel.EPGID));
    if (!added) continue;
    std::vector<TServedEvent>& served = place->second;
    served.reserve(channel.Events.size());
    for (const TFileGuideEvent& event : channel.Events) {
      // With startedAt 1000020, a relative start of 90 and a length of 30 minutes give 1005420 to
      // 1007220.
      const std::int64_t start = event.Relative ? startedAt + event.Start * 60 : event.Start;
      served.push_back(TServedEvent{start, start + event.Minutes * 60, event.Title, event.ShortText,
                                    event.Description, event.Content});
    }
  }
}

// The pointers lead into this object's own events, so they must not be used after it is gone. An
// unknown channel gives an empty list, just as one without matching events does.
std::vector<const TServedEvent*> TServedGuide::Events(std::uint16_t sid, std::uint16_t tid,
                                                      std::int64_t from, std::int64_t to) const {
  std::vector<const TServedEvent*> events;
  // Widened before the shift: a 16-bit value would be promoted to int, and ids from 32768 up would
  // run into its sign bit.
  const auto channel = FChannels.find(std::uint32_t{tid} << 16 | sid);
  if (channel == FChannels.end()) return events;
  // For [100, 200) an event from 90 to 110 counts, while one ending at 100 or starting at 200 does
  // not.
  for (const TServedEvent& event : channel->second)
    if (event.Start < to && event.End > from) events.push_back(&event);
  return events;
}

std::int64_t GuideStartNow() {
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // Adding 60 before the second remainder rounds down for times before 1970 too: 125 becomes 120
  // and -10 becomes -60.
  return now - (now % 60 + 60) % 60;
}

}  // namespace zentrano::standin
