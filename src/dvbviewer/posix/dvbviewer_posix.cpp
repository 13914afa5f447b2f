/*
 * Talks to DVBViewer over a Unix socket, one line of JSON for the request and one for the answer.
 * A call goes through Exchange, which connects on demand and returns the raw line, and ResultOf,
 * which turns that line into the result or an exception. The calls share the connection in
 * FSocket; a failed exchange or an unparsable answer drops it, and the next call connects again.
 * Questions about many keys or channels are split into requests of limited length. The channel
 * list is first read by a one-pass reader, and by the JSON library when that one gives up.
 */
#include "dvbviewer/posix/dvbviewer_posix.h"

#include <errno.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/posix/wire.h"
#include "platform/error.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano::posix {

using nlohmann::json;

namespace {

// The prefix the error texts share: "GetGuides" is reported as "DVBViewer, GetGuides".
std::string About(std::string_view call) {
  return "DVBViewer, " + std::string(call);
}

// `detail` says what is wrong with the answer, in the user's language.
[[noreturn]] void Malformed(std::string_view call, const std::string& detail) {
  throw Error(FillIn(Tr("%s: malformed answer: %s"), {About(call), detail}));
}

}  // namespace

TDVBViewer::~TDVBViewer() = default;

// Derives the socket's path from the folder of running objects and DVBViewer's display name.
// FSocket is set only at the end, so a failure leaves it null and the next Exchange tries again.
void TDVBViewer::Connect() {
  const std::string folder = OpenRunningObjectFolder();
  const std::string path = RegistrationPath(folder, wire::kDVBViewerDisplayName);
  TFd fd = ConnectUnixSocket(path);
  if (!fd) {
    // ENOENT means that nothing exists at the path, ECONNREFUSED that a socket file is there but
    // nobody listens on it. Both amount to a DVBViewer that is not running; other causes go to
    // ThrowErrno.
    if (errno == ENOENT || errno == ECONNREFUSED)
      throw Error(FillIn(Tr("DVBViewer is not running: nothing answers at \"%s\""), {path}));
    ThrowErrno([&] { return FillIn(Tr("Cannot connect to DVBViewer at \"%s\""), {path}); });
  }
  FSocket = std::make_unique<TLineSocket>(std::move(fd));
}

// Sends one request line and returns the answer line unparsed; `call` serves the error texts only.
// There is no second try: a call that meets a broken connection throws, and the next one connects
// anew.
std::string TDVBViewer::Exchange(std::string_view call, std::string_view request) {
  if (!FSocket) Connect();
  const std::string what = About(call);
  std::string line;
  // If the socket were kept after a failure, a late answer could be read as the answer to the next
  // request.
  try {
    FSocket->SendLine(request, what);
    if (!FSocket->ReadLine(line, wire::kAnswerTimeoutMs, wire::kMaxAnswerLength, what))
      throw Error(FillIn(Tr("%s: DVBViewer closed the connection without an answer"), {what}));
  } catch (...) {
    // Half a conversation cannot be resumed: the next call starts a new one.
    FSocket.reset();
    throw;
  }
  return line;
}

// Unwraps an answer into the value under wire::kResult. The error key is looked at first, so an
// answer that carries both keys counts as refused.
json TDVBViewer::ResultOf(std::string_view call, const std::string& line) {
  json answer;
  try {
    answer = json::parse(line);
  } catch (const json::exception& e) {
    // Only text that is not JSON drops the connection. The checks below leave it open, since they
    // fail on a complete, readable line.
    FSocket.reset();
    Malformed(call, e.what());  // the JSON reader's own words
  }
  if (!answer.is_object()) Malformed(call, Tr("not a JSON object"));
  if (const auto error = answer.find(wire::kError); error != answer.end()) {
    // A reason that is not a text, such as a number or an object, is shown as its JSON.
    const std::string reason = error->is_string() ? error->get<std::string>() : error->dump();
    // TRANSLATORS: the call, then DVBViewer's own reason.
    throw Error(FillIn(Tr("%s failed: %s"), {About(call), reason}));
  }
  const auto result = answer.find(wire::kResult);
  if (result == answer.end()) Malformed(call, Tr("no result"));
  // Moved out, not copied: a channel list can be large, and `answer` ends here.
  return std::move(*result);
}

// dump() without an indent writes no line breaks and escapes those inside texts, so the request
// stays the single line that Exchange sends.
json TDVBViewer::Call(std::string_view call, const json& request) {
  return ResultOf(call, Exchange(call, request.dump()));
}

std::string TDVBViewer::GetDataFolder() {
  const json result = Call(wire::kGetDataFolder, {{wire::kCall, wire::kGetDataFolder}});
  if (!result.is_string()) Malformed(wire::kGetDataFolder, Tr("the data folder is not a text"));
  return result.get<std::string>();
}

std::unique_ptr<TChannelList> TDVBViewer::GetChannelList() {
  const std::string_view call = wire::kGetChannelList;
  const std::string line = Exchange(call, json{{wire::kCall, call}}.dump());
  // Null here covers a refusal as well as a faulty list. The same line then goes to ResultOf and
  // ChannelListFromAnswer, which throw with the reason, or accept a valid answer of another shape,
  // such as one with an additional key. The server is asked only once either way.
  if (auto table = ReadChannelListAnswer(line)) return table;
  return ChannelListFromAnswer(ResultOf(call, line));
}

bool TDVBViewer::IsFavorite(const std::string& key) {
  const json result =
      Call(wire::kIsFavorite, {{wire::kCall, wire::kIsFavorite}, {wire::kKey, key}});
  if (!result.is_boolean()) Malformed(wire::kIsFavorite, Tr("the answer is not true or false"));
  return result.get<bool>();
}

// Fills each request with as many keys as the length limit allows. An answer is checked as a whole
// before its values are appended, so after an error `answers` holds the earlier requests' answers
// and none of the failed one's.
void TDVBViewer::AreFavorites(const std::vector<std::string>& keys, std::vector<bool>& answers) {
  const std::string_view call = wire::kAreFavorites;
  const std::string head = json{{wire::kCall, call}}.dump();
  // {"call":"AreFavorites","keys":[...]}: the head without its closing brace, the keys.
  const std::string start =
      head.substr(0, head.size() - 1) + ",\"" + std::string(wire::kKeys) + "\":[";
  answers.reserve(answers.size() + keys.size());
  std::size_t next = 0;
  while (next < keys.size()) {
    std::string request = start;
    const std::size_t first = next;
    // The 3 in the length test stands for the comma and the closing "]}". With a limit of 100 and
    // a request of 90 characters, a quoted key of 7 still fits (90 + 7 + 3 = 100), while one of 8
    // opens the next request. The first key skips the test, so each round takes at least one and
    // the outer loop ends.
    for (; next < keys.size(); ++next) {
      const std::string key = json(keys[next]).dump();
      // The server refuses over-long requests; a key too long on its own still goes
      // alone and gets the server's refusal.
      if (next > first && request.size() + key.size() + 3 > wire::kMaxRequestLength) break;
      if (next > first) request += ',';
      request += key;
    }
    request += "]}";

    const json result = ResultOf(call, Exchange(call, request));
    const std::size_t asked = next - first;
    if (!result.is_array() || result.size() != asked)
      Malformed(call, result.is_array()
                          ? FillIn(Tr("%s keys asked, but the answer is %s answers"),
                                   {PlainNumberText(static_cast<long long>(asked)),
                                    PlainNumberText(static_cast<long long>(result.size()))})
                          : FillIn(Tr("%s keys asked, but the answer is not an array"),
                                   {PlainNumberText(static_cast<long long>(asked))}));
    // The place in the message counts over all keys: after 500 keys of earlier requests, a bad
    // third answer is reported as answer 502.
    for (std::size_t i = 0; i < asked; ++i) {
      if (!result[i].is_boolean())
        Malformed(call, FillIn(Tr("answer %s is %s, not true or false"),
                               {std::to_string(first + i), result[i].dump()}));
    }
    for (const json& answer : result) answers.push_back(answer.get<bool>());
  }
}

std::optional<TGuideEvents> TDVBViewer::GetGuide(std::uint16_t sid, std::uint16_t tid,
                                                 TGuideTime from, TGuideTime to) {
  const std::string_view call = wire::kGetGuide;
  const json result = Call(call, {{wire::kCall, call},
                                  {wire::kSid, sid},
                                  {wire::kTid, tid},
                                  {wire::kFrom, from},
                                  {wire::kTo, to}});
  // Null is not the same as an empty guide: an object with an empty array of events gives a list
  // without events.
  if (result.is_null()) return std::nullopt;  // no guide manager
  return GuideFromAnswer(call, result);
}

// Batches its channels as AreFavorites does its keys, with the same length test and the same rule
// that a failed request adds nothing to `answers`.
void TDVBViewer::GetGuides(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& channels,
                           TGuideTime from, TGuideTime to,
                           std::vector<std::optional<TGuideEvents>>& answers) {
  const std::string_view call = wire::kGetGuides;
  const std::string head = json{{wire::kCall, call}, {wire::kFrom, from}, {wire::kTo, to}}.dump();
  // {"call":"GetGuides","from":T,"to":T,"channels":[...]}: the head without its closing
  // brace, the channels.
  const std::string start =
      head.substr(0, head.size() - 1) + ",\"" + std::string(wire::kChannels) + "\":[";
  answers.reserve(answers.size() + channels.size());
  std::size_t next = 0;
  while (next < channels.size()) {
    std::string request = start;
    const std::size_t first = next;
    for (; next < channels.size(); ++next) {
      // Service id first, then transport stream id: the pair (101, 7) goes out as [101,7].
      const std::string channel = "[" + std::to_string(channels[next].first) + "," +
                                  std::to_string(channels[next].second) + "]";
      if (next > first && request.size() + channel.size() + 3 > wire::kMaxRequestLength) break;
      if (next > first) request += ',';
      request += channel;
    }
    request += "]}";

    const json result = ResultOf(call, Exchange(call, request));
    const std::size_t asked = next - first;
    if (result.is_null()) {  // no guide manager
      // A single null answers the whole request, so it is spread over the channels asked to keep
      // answers and channels matched by position.
      answers.insert(answers.end(), asked, std::nullopt);
      continue;
    }
    if (!result.is_array() || result.size() != asked)
      Malformed(call, result.is_array()
                          ? FillIn(Tr("%s channels asked, but the answer is %s answers"),
                                   {PlainNumberText(static_cast<long long>(asked)),
                                    PlainNumberText(static_cast<long long>(result.size()))})
                          : FillIn(Tr("%s channels asked, but the answer is neither an array "
                                      "nor null"),
                                   {PlainNumberText(static_cast<long long>(asked))}));
    // Collected here first, because GuideFromAnswer may throw at a later channel, and by then
    // nothing of this request may have reached `answers`.
    std::vector<TGuideEvents> guides;
    guides.reserve(asked);
    for (std::size_t i = 0; i < asked; ++i)
      guides.push_back(GuideFromAnswer(call, result[i], first + i));
    for (TGuideEvents& events : guides) answers.emplace_back(std::move(events));
  }
}

namespace {

// `detail` says what is wrong with a guide answer; `channel` is its place in a GetGuides
// answer.
[[noreturn]] void MalformedGuide(std::string_view call, std::optional<std::size_t> channel,
                                 const std::string& detail) {
  // Without a place the detail stands alone; with one the text reads like "channel 12: event 3
  // ends before it starts".
  if (!channel) Malformed(call, detail);
  // TRANSLATORS: a channel's place in the answer, then what is wrong with its answer.
  Malformed(call, FillIn(Tr("channel %s: %s"), {std::to_string(*channel), detail}));
}

}  // namespace

// Reads the events in the order given. The first fault throws and discards the whole guide. An
// event must have all six keys read below; other keys are ignored.
TGuideEvents GuideFromAnswer(std::string_view call, const json& answer,
                             std::optional<std::size_t> channel) {
  if (!answer.is_object()) MalformedGuide(call, channel, Tr("not a JSON object"));
  const auto events = answer.find(wire::kEvents);
  if (events == answer.end() || !events->is_array())
    MalformedGuide(call, channel, Tr("no array of events"));
  TGuideEvents guide;
  guide.reserve(events->size());
  for (const json& item : *events) {
    // The guide grows by one with each event, so its size is the place, from 0, of the event being
    // read.
    const std::string index = std::to_string(guide.size());
    if (!item.is_object())
      MalformedGuide(call, channel, FillIn(Tr("event %s is not an object"), {index}));
    // The JSON library holds numbers without a minus sign as unsigned 64-bit values. One above
    // 9223372036854775807 would change its value in get<std::int64_t>(), so it is refused first.
    const auto integer = [&](std::string_view key) {
      const auto value = item.find(key);
      if (value == item.end() || !value->is_number_integer() ||
          (value->is_number_unsigned() &&
           value->get<std::uint64_t>() >
               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
        // TRANSLATORS: the event's place in the answer, then a key (not translated).
        MalformedGuide(call, channel,
                       FillIn(Tr("event %s has no integer \"%s\""), {index, std::string(key)}));
      return value->get<std::int64_t>();
    };
    const auto text = [&](std::string_view key) {
      const auto value = item.find(key);
      if (value == item.end() || !value->is_string())
        // TRANSLATORS: the event's place in the answer, then a key (not translated).
        MalformedGuide(call, channel,
                       FillIn(Tr("event %s has no text \"%s\""), {index, std::string(key)}));
      return value->get<std::string>();
    };
    TGuideEvent event;
    event.Start = integer(wire::kStart);
    event.End = integer(wire::kEnd);
    event.Title = text(wire::kTitle);
    event.ShortText = text(wire::kEvent);
    event.Description = text(wire::kDescription);
    const std::int64_t content = integer(wire::kContent);
    // An event of no length, with End equal to Start, is accepted.
    if (event.End < event.Start)
      MalformedGuide(call, channel, FillIn(Tr("event %s ends before it starts"), {index}));
    // Tested while still 64 bits wide: cast to int first, 4294967296 would become 0 and pass as a
    // byte.
    if (content < 0 || content > 255)
      MalformedGuide(call, channel,
                     FillIn(Tr("event %s: the content %s is not a byte (0 to 255)"),
                            {index, std::to_string(content)}));
    event.Content = static_cast<int>(content);
    guide.push_back(std::move(event));
  }
  return guide;
}

namespace {

// Reads a channel-list answer straight into cells, in one pass over its text: the JSON
// library's own reader, even without a document, took a fifth of a large start. Accepts
// only the shape of a well-formed list and only what the JSON grammar accepts (texts of
// valid UTF-8, integers of 64 bits); at anything else it stops, and the caller reads the
// answer again with the document reader that names the fault.
class TChannelListReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit TChannelListReader(std::string_view text) : FText(text) {}

  // Returns null at the first thing it does not accept, without saying what it was. The table is
  // handed over at the end, so a reader serves for one Read.
  std::unique_ptr<TCellTable> Read() {
    if (!Answer()) return nullptr;
    FTable->SetRowCount(*FCount);
    FTable->ShrinkToFit();
    return std::move(FTable);
  }

 private:
  // {"result":{"count":N,"rows":[...]}}, the two inner keys in either order; a key of
  // any other name, or given twice, is left to the document reader.
  bool Answer() {
    std::string key;
    // The result must be the first key, so a refusal, which starts with another key, fails here
    // before any row is read.
    if (!Take('{') || !String(key) || key != wire::kResult || !Take(':') || !Take('{'))
      return false;
    bool rows = false;
    do {
      if (!String(key) || !Take(':')) return false;
      if (key == wire::kCount && !FCount) {
        std::int64_t count = 0;
        // Integer does not skip blanks itself, unlike Take and String.
        Blanks();
        if (!Integer(count) || count < std::numeric_limits<std::int32_t>::min() ||
            count > std::numeric_limits<std::int32_t>::max())
          return false;
        FCount = static_cast<std::int32_t>(count);
      } else if (key == wire::kRows && !rows) {
        if (!Rows()) return false;
        rows = true;
      } else {
        return false;
      }
    } while (Take(','));
    // Both objects must close, both keys must have been met, and only blanks may follow. An answer
    // that was cut off, or has text behind it, therefore fails.
    if (!Take('}') || !Take('}') || !FCount || !rows) return false;
    Blanks();
    return FAt == FText.size();
  }

  bool Rows() {
    if (!Take('[')) return false;
    // The empty array is settled here, because the loop below demands a row at its start and after
    // each comma; that is also why a trailing comma fails.
    if (Take(']')) return true;
    do {
      if (!Row()) return false;
    } while (Take(','));
    return Take(']');
  }

  bool Row() {
    if (!Take('[')) return false;
    // Added before its cells, and for an empty row too, so that row numbers in the table match
    // those in the answer.
    FTable->AddRow();
    if (!Take(']')) {
      do {
        if (!Cell()) return false;
      } while (Take(','));
      if (!Take(']')) return false;
    }
    // The first row tells how many cells the others likely have: room for all of them,
    // when the count came first, spares the copies of a growing array. The count is the
    // answer's word, not its rows: the room never exceeds the cells the answer's text can
    // hold, two characters each at the least.
    if (!FReserved && FCount && *FCount > 0) {
      // A count of 1000 and a row of 27 cells ask for 27000 cells; an answer of 20000 characters
      // caps that at 10000. When the rows come before the count, nothing is reserved and the table
      // grows as it is filled.
      const std::size_t counted = FTable->LastRowSize() * static_cast<std::size_t>(*FCount);
      FTable->Reserve(std::min(counted, FText.size() / 2));
      FReserved = true;
    }
    return true;
  }

  bool Cell() {
    Blanks();
    if (FAt == FText.size()) return false;
    const char c = FText[FAt];
    if (c == '"') {
      if (!String(FString)) return false;
      FTable->AddText(FString);
      return true;
    }
    if (c == 'n') {
      // Text such as "nullx" passes this test but fails in Row, which then wants a comma or a
      // bracket.
      if (FText.substr(FAt, 4) != "null") return false;
      FAt += 4;
      FTable->AddNull();
      return true;
    }
    // Anything else must be an integer: true, an object or a nested array has no digit here, so
    // Integer refuses it.
    std::int64_t value = 0;
    if (!Integer(value)) return false;
    FTable->AddInteger(value);
    return true;
  }

  // -?(0|[1-9][0-9]*) within 64 bits; a fraction or an exponent makes a number the list
  // does not hold.
  bool Integer(std::int64_t& value) {
    const bool negative = FAt < FText.size() && FText[FAt] == '-';
    if (negative) ++FAt;
    const std::size_t first = FAt;
    std::uint64_t magnitude = 0;
    for (; FAt < FText.size() && FText[FAt] >= '0' && FText[FAt] <= '9'; ++FAt) {
      const auto digit = static_cast<std::uint64_t>(FText[FAt] - '0');
      // Tests whether the next step would overflow before taking it. At 1844674407370955161 a
      // digit 5 still fits, giving exactly the largest 64-bit value, 18446744073709551615; a digit
      // 6 is refused.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
    const std::size_t digits = FAt - first;
    // Refuses a lone minus sign and leading zeros such as 007; a single 0 is allowed.
    if (digits == 0 || (digits > 1 && FText[first] == '0')) return false;
    if (FAt < FText.size() && (FText[FAt] == '.' || FText[FAt] == 'e' || FText[FAt] == 'E'))
      return false;
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one further: 9223372036854775808 passes only with a minus sign.
    // Negating in unsigned arithmetic lets that value through without signed overflow.
    if (magnitude > most + (negative ? 1 : 0)) return false;
    value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
  }

  // A JSON text into `out`. A \u escape gives its code point in UTF-8, a surrogate pair one
  // code point; a lone surrogate, a control character or bytes that are not UTF-8 end
  // the reading, as they make the JSON reader fail.
  bool String(std::string& out) {
    out.clear();
    if (!Take('"')) return false;
    bool high = false;  // bytes above 127, to be checked as UTF-8
    // Each round copies a run of plain characters at once and then looks at what ended it: a quote
    // ends the text, a backslash goes to Escape, and the next run follows.
    for (;;) {
      const std::size_t start = FAt;
      while (FAt < FText.size()) {
        const auto c = static_cast<unsigned char>(FText[FAt]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        high |= c >= 0x80;
        ++FAt;
      }
      out.append(FText, start, FAt - start);
      if (FAt == FText.size() || static_cast<unsigned char>(FText[FAt]) < 0x20) return false;
      if (FText[FAt++] == '"') break;
      if (!Escape(out)) return false;
    }
    // Only bytes copied from the answer need the check, as Escape writes whole, valid sequences
    // itself. Plain ASCII texts skip it.
    return !high || utf8::FindInvalid(out) == std::string_view::npos;
  }

  // Starts just behind the backslash and appends the one character that the escape stands for.
  bool Escape(std::string& out) {
    if (FAt == FText.size()) return false;
    switch (FText[FAt++]) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    std::uint32_t code = 0;
    // A low surrogate may only follow a high one, so one that comes first is refused.
    if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (FText.substr(FAt, 2) != "\\u") return false;
      FAt += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    // One to four bytes, by the size of the code point: 0xE9 becomes C3 A9, and 0x20AC becomes E2
    // 82 AC.
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  // Takes exactly four digits of either case and adds them to `code`, which must come in as 0: for
  // 20AC it runs through 2, 32, 522 and 8364.
  bool Hex4(std::uint32_t& code) {
    if (FText.size() - FAt < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = FText[FAt++];
      std::uint32_t digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return false;
      code = code * 16 + digit;
    }
    return true;
  }

  void Blanks() {
    while (FAt < FText.size() &&
           (FText[FAt] == ' ' || FText[FAt] == '\t' || FText[FAt] == '\n' || FText[FAt] == '\r'))
      ++FAt;
  }
  // The character `c` after blanks.
  bool Take(char c) {
    // On a mismatch only the blanks are consumed, so a caller can try another character at the
    // same place, as Rows does with the closing bracket.
    Blanks();
    if (FAt == FText.size() || FText[FAt] != c) return false;
    ++FAt;
    return true;
  }

  std::string_view FText;
  // The next character to read. It never passes FText.size(), which the substr calls and the
  // subtraction in Hex4 rely on.
  std::size_t FAt = 0;
  // Empty until the count is read, which also lets Answer notice a second count.
  std::optional<std::int32_t> FCount;
  std::unique_ptr<TCellTable> FTable = std::make_unique<TCellTable>();
  bool FReserved = false;
  std::string FString;  // the text of the cell being read
};

}  // namespace

std::unique_ptr<TCellTable> ReadChannelListAnswer(const std::string& answer) {
  return TChannelListReader(answer).Read();
}

// The slower reader, which names the first fault by its row and column. Rows may differ in length,
// and the count is stored as given, without comparing it with the number of rows.
std::unique_ptr<TCellTable> ChannelListFromAnswer(const json& result) {
  const std::string_view call = wire::kGetChannelList;
  if (!result.is_object()) Malformed(call, Tr("not a JSON object"));
  const auto count = result.find(wire::kCount);
  const auto rows = result.find(wire::kRows);
  if (count == result.end() || !count->is_number_integer())
    Malformed(call, Tr("no integer row count"));
  const auto n = count->get<std::int64_t>();
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    Malformed(call, Tr("the row count is not a 32-bit integer"));
  if (rows == result.end() || !rows->is_array()) Malformed(call, Tr("no array of rows"));

  std::vector<std::vector<TCell>> table;
  table.reserve(rows->size());
  for (const json& row : *rows) {
    // The row is not in `table` yet, so the size is its index; in the cell's message further down
    // it already is, hence the - 1 there.
    if (!row.is_array())
      Malformed(call, FillIn(Tr("row %s is not an array"), {std::to_string(table.size())}));
    std::vector<TCell>& cells = table.emplace_back();
    cells.reserve(row.size());
    for (const json& cell : row) {
      if (cell.is_string()) {
        // Texts, integers that fit a signed 64-bit value and null are the kinds a TCell can hold;
        // a fraction, a boolean or a nested value is an error.
        cells.emplace_back(cell.get<std::string>());
      } else if (cell.is_number_integer() &&
                 (!cell.is_number_unsigned() ||
                  cell.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        cells.emplace_back(cell.get<std::int64_t>());
      } else if (cell.is_null()) {
        cells.emplace_back(std::monostate{});
      } else {
        Malformed(call, FillIn(Tr("cell [%s, %s] is %s, not a text, an integer or null"),
                               {std::to_string(table.size() - 1), std::to_string(cells.size()),
                                cell.dump()}));
      }
    }
  }
  return std::make_unique<TCellTable>(table, static_cast<std::int32_t>(n));
}

}  // namespace zentrano::posix

namespace zentrano {

// The factory behind StartDVBViewerServer() on Unix systems. A DVBViewer that is not running shows
// only at the first call, when Exchange connects.
std::unique_ptr<TDVBViewerClient> CreateDVBViewerClient() {
  return std::make_unique<posix::TDVBViewer>();
}

}  // namespace zentrano
