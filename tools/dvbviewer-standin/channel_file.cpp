#include "channel_file.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <system_error>
#include <type_traits>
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

// Builds the channel file from the parser's events and refuses, with the line, what
// does not fit the format.
class TChannelFileReader {
 public:
  TChannelFileReader(const std::string& fileName, const TLineCounter& counter, TChannelFile& out)
      : FFileName(fileName), FCounter(counter), FOut(out) {}

  bool null() { return Value(json(nullptr), "null"); }
  bool boolean(bool v) { return Value(json(v), v ? "true" : "false"); }
  bool number_integer(std::int64_t v) { return Value(json(v), std::to_string(v)); }
  bool number_unsigned(std::uint64_t v) {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      Fail(Where() + ": " + std::to_string(v) + " is too large for a 64-bit integer");
    return Value(json(static_cast<std::int64_t>(v)), std::to_string(v));
  }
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
    Fail(Where() + ": " + Expected("an object"));
  }
  bool key(std::string& k) {
    if (k == "dataFolder") {
      FMember = kDataFolder;
    } else if (k == "channels") {
      FMember = kChannels;
    } else if (k == "favourites") {
      FMember = kFavourites;
    } else {
      Fail("unknown key \"" + k + "\" (the keys are dataFolder, channels and favourites)");
    }
    if (FSeen[FMember]) Fail("the key \"" + k + "\" appears twice");
    FSeen[FMember] = true;
    return true;
  }
  bool end_object() {
    FStack.pop_back();
    if (!FSeen[kChannels]) Fail("the key \"channels\" is missing");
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
      FOut.Rows.push_back(json::array());
      FStack.push_back(kRow);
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
  enum : int { kTop, kDataFolder, kChannels, kFavourites, kRow, kMembers = kRow };

  [[noreturn]] void Fail(const std::string& what) const {
    throw TChannelFileError(FFileName, FCounter.Line(), what);
  }

  std::string Where() const {
    if (FStack.empty()) return "the file";
    switch (FStack.back()) {
      case kChannels:
        return "channels[" + std::to_string(FOut.Rows.size()) + "]";
      case kRow:
        return "channels[" + std::to_string(FOut.Rows.size() - 1) + "][" +
               std::to_string(FOut.Rows.back().size()) + "]";
      case kFavourites:
        return "favourites[" + std::to_string(FOut.Favourites.size() + FFavouriteRepeats) + "]";
      default:
        return FMember == kDataFolder ? "dataFolder"
                                      : (FMember == kChannels ? "channels" : "favourites");
    }
  }

  std::string Expected(const std::string& found) const {
    if (FStack.empty()) return found + " where one JSON object should be";
    switch (FStack.back()) {
      case kChannels:
        return "expected an array of cells (one channel row), found " + found;
      case kRow:
        return found + " is not a cell (a cell is a text, an integer or null)";
      case kFavourites:
        return "expected a text (a favourites key), found " + found;
      default:
        return FMember == kDataFolder ? "expected a text (the data folder), found " + found
                                      : "expected an array, found " + found;
    }
  }

  bool Value(json v, const std::string& shown, bool isFloat = false) {
    if (FStack.empty()) Fail("the file must hold one JSON object");
    switch (FStack.back()) {
      case kRow:
        if (isFloat)
          Fail(Where() + ": " + shown +
               " is not an integer (a cell is a text, an "
               "integer or null)");
        if (v.is_boolean()) Fail(Where() + ": " + Expected(shown));
        FOut.Rows.back().push_back(std::move(v));
        return true;
      case kFavourites:
        if (!v.is_string()) Fail(Where() + ": " + Expected(shown));
        if (!FOut.Favourites.insert(v.get<std::string>()).second) ++FFavouriteRepeats;
        return true;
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

  const std::string& FFileName;
  const TLineCounter& FCounter;
  TChannelFile& FOut;
  std::vector<int> FStack;
  int FMember = kTop;
  bool FSeen[kMembers] = {};
  std::size_t FFavouriteRepeats = 0;
};

}  // namespace

TChannelFile ParseChannelFile(std::string_view text, const std::string& fileName) {
  TChannelFile out;
  TLineCounter counter;
  TChannelFileReader reader(fileName, counter, out);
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

}  // namespace zentrano::standin
