// The programme guide through the POSIX link: the client's reading of guide answers, the
// stand-in's guide member and its answers, and the guide source over the program's client.

#include <gtest/gtest.h>

#include <signal.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dvbviewer/dvbviewer_guide.h"
#include "dvbviewer/dvbviewer_server.h"
#include "dvbviewer/posix/dvbviewer_posix.h"
#include "dvbviewer/posix/wire.h"
#include "dvbviewer/posix_support.h"
#include "platform/error.h"

namespace zentrano {
namespace {

using nlohmann::json;
using testing::ChildProcess;
using testing::ScriptedServer;

const std::string kStandin = ZENTRANO_STANDIN_PATH;

// 2027-01-04 at 20:00, 20:15 and 21:45 UTC.
constexpr TGuideTime k2000 = 1799092800, k2015 = 1799093700, k2145 = 1799099100;
// Guide times count seconds, so lengths in minutes are multiplied by this: 90 * 60 = 5400 takes
// k2015 to k2145.
constexpr TGuideTime kMinute = 60;

// Gives the text of the Error that `call` throws, or "no error" when it returns, so that a missing
// error shows up as a failed comparison. An exception of another type passes through and fails the
// test.
std::string Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

// A complete event with all six members that the client requires; the tests for faulty answers
// start from it and spoil one member at a time.
json Event(TGuideTime start, TGuideTime end, const std::string& title) {
  return {{"start", start},        {"end", end},   {"title", title}, {"event", "Sub"},
          {"description", "Long"}, {"content", 16}};
}

// Covers the two meanings a caller must keep apart: an empty list of events is a guide with
// nothing in the window, while no value means that there is no guide at all.
TEST(PosixGuide, ReadsTheEventsAsGivenAndNullAsNoGuide) {
  testing::PrivateRuntimeDir runtime;
  // The later event stands first on purpose: the client must keep the order of the answer and not
  // sort by time.
  json guide = {{"events", json::array({Event(k2015, k2145, "Tatort"),
                                        Event(k2000, k2015, "Tagesschau \"20 Uhr\" Süd")})}};
  guide["events"][1]["content"] = 0;
  guide["events"][1]["event"] = "";
  // The script reads this variable by reference at every request, so resetting it further down
  // turns the same server into one without a guide.
  std::optional<json> result = guide;
  ScriptedServer server([&](const json& request) -> std::optional<std::string> {
    if (request.at("call") == "GetGuide")
      return json{{"result", result ? *result : nullptr}}.dump();
    json answers = json::array();
    // The second channel gets an empty list and the others the full guide, so that an answer put
    // at the wrong position would be noticed.
    for (std::size_t i = 0; i < request.at("channels").size(); ++i)
      answers.push_back(i == 1 ? json{{"events", json::array()}} : guide);
    // Without a guide the whole batch is answered by a single null, not by one null per channel;
    // the client has to spread it over the channels asked.
    return json{{"result", result ? answers : json(nullptr)}}.dump();
  });
  posix::TDVBViewer client;

  const TGuideEvents expected = {{k2015, k2145, "Tatort", "Sub", "Long", 16},
                                 {k2000, k2015, "Tagesschau \"20 Uhr\" Süd", "", "Long", 0}};
  // kGuideAhead is 86400 seconds, as the "to" of the recorded request shows: 1799179200 -
  // 1799092800.
  EXPECT_EQ(client.GetGuide(10301, 1019, k2000, k2000 + kGuideAhead), expected);
  std::vector<std::optional<TGuideEvents>> answers = {std::nullopt};  // answers are appended
  // The third pair takes the highest service ID that a request may carry and the lowest stream ID.
  client.GetGuides({{10301, 1019}, {28106, 1101}, {65535, 0}}, k2000, k2145, answers);
  EXPECT_EQ(answers, (std::vector<std::optional<TGuideEvents>>{std::nullopt, expected,
                                                               TGuideEvents{}, expected}));
  client.GetGuides({}, k2000, k2145, answers);  // nothing asked: no request
  // Still the one entry from before plus three answers. That no request was sent shows in the list
  // of requests below, which has no entry for this call.
  EXPECT_EQ(answers.size(), 4u);

  result.reset();  // a server without a guide manager
  // The same server and client go on: a null result is a regular answer, not an error.
  EXPECT_EQ(client.GetGuide(10301, 1019, k2000, k2145), std::nullopt);
  answers.clear();
  client.GetGuides({{10301, 1019}, {28106, 1101}}, k2000, k2145, answers);
  // The one null has become an answer for each of the two channels, which keeps answers and
  // channels in step for the caller.
  EXPECT_EQ(answers, (std::vector<std::optional<TGuideEvents>>{std::nullopt, std::nullopt}));

  // The exact text of the four requests. Channels travel as pairs of service and stream ID, and
  // the batch carries one window for all of them.
  EXPECT_EQ(server.Requests(),
            (std::vector<std::string>{
                R"({"call":"GetGuide","from":1799092800,"sid":10301,"tid":1019,"to":1799179200})",
                R"({"call":"GetGuides","from":1799092800,"to":1799099100,)"
                R"("channels":[[10301,1019],[28106,1101],[65535,0]]})",
                R"({"call":"GetGuide","from":1799092800,"sid":10301,"tid":1019,"to":1799099100})",
                R"({"call":"GetGuides","from":1799092800,"to":1799099100,)"
                R"("channels":[[10301,1019],[28106,1101]]})"}));
}

// A fault anywhere in a batch must leave the caller's vector untouched, even when the channels
// before it were answered well; otherwise the answers would no longer line up with the channels.
TEST(PosixGuide, FaultyAnswersRaiseErrorsWithTheReasonAndAddNoAnswer) {
  testing::PrivateRuntimeDir runtime;
  // One event in an answer, changed by `change`.
  const auto one = [](const std::function<void(json&)>& change) {
    // The event to be spoilt is the second of two, so that the messages have to name event 1. An
    // index that was stuck at 0 would be found out.
    json event = Event(100, 200, "T");
    change(event);
    return json{{"events", json::array({Event(0, 10, "First"), event})}};
  };
  // Without a change both events are valid. It serves as the good neighbour in the batch cases
  // and, given alone, as the object that is no array.
  const json good = one([](json&) {});
  // `result` is what the server puts under "result", and `call` chooses which method the client is
  // asked with. A batch always asks for three channels, hence the wrong counts of 2 and 4. The
  // order of times is checked by 99 against the start 100, and by a start of 300 against the end
  // 200.
  const struct {
    const char* what;
    const char* call;
    json result;
    const char* message;
  } cases[] = {
      {"not an object", "GetGuide", 5, "DVBViewer, GetGuide: malformed answer: not a JSON object"},
      {"no events", "GetGuide", json::object(), "malformed answer: no array of events"},
      {"events not an array", "GetGuide", {{"events", "none"}}, "no array of events"},
      {"event not an object",
       "GetGuide",
       {{"events", {Event(0, 1, "x"), 7}}},
       "malformed answer: event 1 is not an object"},
      {"no start", "GetGuide", one([](json& e) { e.erase("start"); }),
       "event 1 has no integer \"start\""},
      {"start a text", "GetGuide", one([](json& e) { e["start"] = "100"; }),
       "event 1 has no integer \"start\""},
      {"end a fraction", "GetGuide", one([](json& e) { e["end"] = 200.5; }),
       "event 1 has no integer \"end\""},
      {"end beyond 64 bits", "GetGuide", one([](json& e) { e["end"] = 18446744073709551615u; }),
       "event 1 has no integer \"end\""},
      {"no title", "GetGuide", one([](json& e) { e.erase("title"); }),
       "event 1 has no text \"title\""},
      {"short text a number", "GetGuide", one([](json& e) { e["event"] = 5; }),
       "event 1 has no text \"event\""},
      {"description null", "GetGuide", one([](json& e) { e["description"] = nullptr; }),
       "event 1 has no text \"description\""},
      {"no content", "GetGuide", one([](json& e) { e.erase("content"); }),
       "event 1 has no integer \"content\""},
      {"content past a byte", "GetGuide", one([](json& e) { e["content"] = 256; }),
       "event 1: the content 256 is not a byte (0 to 255)"},
      {"content negative", "GetGuide", one([](json& e) { e["content"] = -1; }),
       "event 1: the content -1 is not a byte (0 to 255)"},
      {"end before start", "GetGuide", one([](json& e) { e["end"] = 99; }),
       "malformed answer: event 1 ends before it starts"},
      {"too few answers",
       "GetGuides",
       {good, good},
       "DVBViewer, GetGuides: malformed answer: 3 channels asked, but the answer is 2 answers"},
      {"too many answers",
       "GetGuides",
       {good, good, good, good},
       "3 channels asked, but the answer is 4 answers"},
      {"one answer for all", "GetGuides", good,
       "3 channels asked, but the answer is neither an array nor null"},
      {"a channel's answer null",
       "GetGuides",
       {good, nullptr, good},
       "malformed answer: channel 1: not a JSON object"},
      {"a channel's event faulty",
       "GetGuides",
       {good, good, one([](json& e) { e["start"] = 300; })},
       "malformed answer: channel 2: event 1 ends before it starts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The request isn't looked at: whatever the client asks, it gets the result of the case.
    ScriptedServer server([&](const json&) -> std::optional<std::string> {
      return json{{"result", c.result}}.dump();
    });
    posix::TDVBViewer client;
    // One entry is there before the call, so the size shows both that nothing was appended and
    // that nothing was removed.
    std::vector<std::optional<TGuideEvents>> answers = {TGuideEvents{}};
    const std::string message = Message([&] {
      if (std::string(c.call) == "GetGuide")
        (void)client.GetGuide(1, 2, 0, 1000);
      else
        client.GetGuides({{1, 2}, {3, 4}, {5, 6}}, 0, 1000, answers);
    });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(answers.size(), 1u);
  }

  ScriptedServer refusing(
      [](const json&) -> std::optional<std::string> { return R"({"error":"busy"})"; });
  posix::TDVBViewer client;
  // A refusal is worded "failed:" with the server's reason, unlike a "malformed answer", which the
  // client itself finds fault with.
  EXPECT_EQ(Message([&] { (void)client.GetGuide(1, 2, 0, 1000); }),
            "DVBViewer, GetGuide failed: busy");
}

// ----- the stand-in's guide -----

std::string EPGKey(std::uint16_t sid, std::uint16_t tid, std::uint16_t nid) {
  return EPGIDToStr(TEPGChannelID::Make(sid, tid, nid, 2).ID);
}

TEST(StandinGuideFile, FaultsEndItWithCode2NamingFileLineAndWhat) {
  testing::TempDir dir;
  const std::string head = "{\"dataFolder\": \"/d/\", \"channels\": [],\n\"guide\": ";
  // The three members that an event must have; cases about something else include them where their
  // absence would be reported instead.
  const std::string ok = R"("start": 0, "minutes": 5, "title": "T")";
  // Some rules show only by comparing cases. Keys may be negative, as -7 passes, but must be
  // written in the plain form, without a plus sign or leading zero. 9223372036854775808 is one
  // more than a signed 64-bit number holds. A bad value is reported before a missing member, since
  // events with a lone bad "start" complain of the start. A missing member is reported at the line
  // where the event closes. February 29 fails because 2027 is no leap year.
  const struct {
    const char* what;
    std::string guide;
    const char* message;  // what follows the file name
  } cases[] = {
      {"not an object", "[]",
       ":2: guide: expected an object (EPG IDs and their events), found an array"},
      {"a key not a number", "{\"abc\": []}",
       ":2: guide: the key \"abc\" is not an EPG ID (the decimal of a channel's 64-bit EPG ID)"},
      {"a leading zero", "{\"05\": []}", ":2: guide: the key \"05\" is not an EPG ID"},
      {"a plus sign", "{\"+5\": []}", ":2: guide: the key \"+5\" is not an EPG ID"},
      {"beyond 64 bits", "{\"9223372036854775808\": []}",
       ":2: guide: the key \"9223372036854775808\" is not an EPG ID"},
      {"a key twice", "{\"5\": [],\n\"-7\": [], \"5\": []}",
       ":3: guide: the key \"5\" appears twice"},
      {"events not an array", "{\"5\": {}}",
       ":2: guide[\"5\"]: expected an array of events, found an object"},
      {"event not an object", "{\"5\": [{" + ok + "},\n 7]}",
       ":3: guide[\"5\"][1]: expected an event (an object), found 7"},
      {"unknown key", "{\"5\": [{" + ok + ",\n\"length\": 5}]}",
       ":3: guide[\"5\"][0]: unknown key \"length\" (the keys of an event are start, minutes, "
       "title, event, description and content)"},
      {"a key twice in an event", "{\"5\": [{" + ok + ", \"title\": \"U\"}]}",
       ":2: guide[\"5\"][0]: the key \"title\" appears twice"},
      {"no title", "{\"5\": [{\"start\": 0, \"minutes\": 5\n}]}",
       ":3: guide[\"5\"][0]: the event has no \"title\""},
      {"no minutes", "{\"5\": [{\"start\": 0, \"title\": \"T\"}]}",
       ":2: guide[\"5\"][0]: the event has no \"minutes\""},
      {"no start", "{\"5\": [{\"minutes\": 5, \"title\": \"T\"}]}",
       ":2: guide[\"5\"][0]: the event has no \"start\""},
      {"start not in the UTC form", "{\"5\": [{\"start\": \"2027-01-04 20:15:00\"}]}",
       ":2: guide[\"5\"][0]: start: \"2027-01-04 20:15:00\" is not a UTC time such as "
       "\"2027-01-04T20:15:00Z\""},
      {"start on no day", "{\"5\": [{\"start\": \"2027-02-29T20:15:00Z\"}]}",
       ":2: guide[\"5\"][0]: start: \"2027-02-29T20:15:00Z\" is not a UTC time"},
      {"start a fraction", "{\"5\": [{\"start\": 1.5}]}",
       ":2: guide[\"5\"][0]: start: expected a UTC time such as \"2027-01-04T20:15:00Z\" or an "
       "integer (minutes from the start), found 1.5"},
      {"start true", "{\"5\": [{\"start\": true}]}",
       ":2: guide[\"5\"][0]: start: expected a UTC time"},
      {"minutes negative", "{\"5\": [{\"minutes\": -5}]}",
       ":2: guide[\"5\"][0]: minutes: expected an integer of 0 or more (the length in minutes), "
       "found -5"},
      {"minutes a text", "{\"5\": [{\"minutes\": \"5\"}]}",
       ":2: guide[\"5\"][0]: minutes: expected an integer of 0 or more"},
      {"content past a byte", "{\"5\": [{\"content\": 256}]}",
       ":2: guide[\"5\"][0]: content: expected an integer from 0 to 255 (the DVB content byte), "
       "found 256"},
      {"title a number", "{\"5\": [{\"title\": 5}]}",
       ":2: guide[\"5\"][0]: title: expected a text, found 5"},
      {"description an array", "{\"5\": [{\"description\": [\"x\"]}]}",
       ":2: guide[\"5\"][0]: description: expected a text, found an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.File("channels.json");
    // Writes the same file anew for each case; the last brace closes the object that `head` opens.
    testing::WriteBytes(file, head + c.guide + "}");
    ChildProcess standin({kStandin, file}, {"XDG_RUNTIME_DIR=" + dir.path().string()});
    EXPECT_EQ(standin.Wait(), 2);
    const std::string expected = "dvbviewer-standin: " + file + c.message;
    // Just the beginning is compared, so a case may give a shortened message. The name of the file
    // is part of it and must match exactly.
    EXPECT_EQ(standin.Stderr().substr(0, expected.size()), expected);
  }
}

class StandinGuide : public ::testing::Test {
 protected:
  void TearDown() override { StopDVBViewerServer(); }

  // Starts the stand-in on a file with this `guide` member (none when null).
  void Start(const json& guide) {
    // The list of channels is empty on purpose: the guide is served by service and stream ID and
    // needs no matching channel.
    json file = {{"dataFolder", runtime_.Path() + "/data"}, {"channels", json::array()}};
    if (!guide.is_null()) file["guide"] = guide;
    testing::WriteBytes(runtime_.Path() + "/channels.json", file.dump(1));
    before_ = std::time(nullptr);
    standin_.emplace(std::vector<std::string>{kStandin, runtime_.Path() + "/channels.json"});
    const auto ready = standin_->ReadLine();
    // Anything else means that the start failed. Waiting for the process to end lets the message
    // below show all it wrote to its error output.
    if (ready != "ready") standin_->Wait();
    ASSERT_EQ(ready, "ready") << standin_->Stderr();
    after_ = std::time(nullptr);
  }

  testing::PrivateRuntimeDir runtime_;  // inherited by the stand-in
  // Declared after runtime_ and so destroyed before it: the process's object goes first, then the
  // folder it uses.
  std::optional<ChildProcess> standin_;
  TGuideTime before_ = 0, after_ = 0;
};

// An event belongs to a window when it ends after `from` and starts before `to`. Touching is not
// enough: for 20:15 to 21:45, the event ending at 20:15 and the one starting at 21:45 both stay
// out.
TEST_F(StandinGuide, ServesTheEventsOverlappingTheWindowInFileOrder) {
  // The description has quotes, a letter beyond ASCII and a line break, which must survive the
  // file, the socket and the client unchanged.
  const json tatort = {{"start", "2027-01-04T20:15:00Z"},
                       {"minutes", 90},
                       {"title", "Tatort"},
                       {"event", "Das Opfer"},
                       {"description", "Ein \"Fall\" für zwei.\nZweite Zeile"},
                       {"content", 16}};
  Start({{EPGKey(10301, 1019, 1),
          {tatort,
           {{"start", "2027-01-04T21:45:00Z"}, {"minutes", 30}, {"title", "Tagesthemen"}},
           {{"start", "2027-01-04T20:00:00Z"},
            {"minutes", 15},
            {"title", "Tagesschau"},
            {"content", 32}}}},
         // The same service and stream on another network: the first key answers.
         {EPGKey(10301, 1019, 5), {{{"start", 0}, {"minutes", 600}, {"title", "Never"}}}},
         {EPGKey(5, 6, 7), json::array()}});
  const TGuideEvent tatortEvent{
      k2015, k2145, "Tatort", "Das Opfer", "Ein \"Fall\" für zwei.\nZweite Zeile", 16};
  // Members left out of the file arrive as empty texts and as content 0, because the client
  // insists on getting all six.
  const TGuideEvent tagesthemen{k2145, k2145 + 30 * kMinute, "Tagesthemen", "", "", 0};
  const TGuideEvent tagesschau{k2000, k2015, "Tagesschau", "", "", 32};
  // The windows are set at the very edges of the events. The window of one second before 21:45
  // still catches the event that ends then, whereas an empty window at 20:15 catches neither of
  // its neighbours. A channel unknown to the guide gives an empty list, not a missing one.
  const struct {
    const char* what;
    std::uint16_t sid, tid;
    TGuideTime from, to;
    TGuideEvents expected;
  } cases[] = {
      {"the evening",
       10301,
       1019,
       k2000,
       k2000 + kGuideAhead,
       {tatortEvent, tagesthemen, tagesschau}},
      {"ending after the window starts",
       10301,
       1019,
       k2015 - 5 * kMinute,
       k2145,
       {tatortEvent, tagesschau}},
      {"ending as it starts, starting as it ends", 10301, 1019, k2015, k2145, {tatortEvent}},
      {"one second", 10301, 1019, k2145 - 1, k2145, {tatortEvent}},
      {"across the change",
       10301,
       1019,
       k2145 - kMinute,
       k2145 + kMinute,
       {tatortEvent, tagesthemen}},
      {"before all", 10301, 1019, 0, k2000, {}},
      {"an empty window", 10301, 1019, k2015, k2015, {}},
      {"a channel with no events", 5, 6, 0, k2000 + kGuideAhead, {}},
      {"a channel not in the guide", 10302, 1019, 0, k2000 + kGuideAhead, {}},
  };
  posix::TDVBViewer client;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> channels;
  std::vector<std::optional<TGuideEvents>> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(client.GetGuide(c.sid, c.tid, c.from, c.to), c.expected) << c.what;
    // The batch call, one channel at a time, gives the same.
    std::vector<std::optional<TGuideEvents>> answers;
    // Goes through the other request and its reader, so the two ways of asking cannot drift apart
    // in what they count as overlapping.
    client.GetGuides({{c.sid, c.tid}}, c.from, c.to, answers);
    EXPECT_EQ(answers, std::vector<std::optional<TGuideEvents>>{c.expected}) << c.what;
  }
}

// Relative starts count whole minutes from the stand-in's start, so that a demo always has
// something on air.
TEST_F(StandinGuide, IntegerStartsCountMinutesFromTheStandinsStart) {
  json guide;
  guide[EPGKey(28106, 1101, 1)] = json::parse(R"([
    {"start": -30, "minutes": 60, "title": "Jetzt"},
    {"start": 30, "minutes": 45, "title": "Danach"},
    {"start": "2000-01-01T00:00:00Z", "minutes": 0, "title": "Long ago"}
  ])");
  Start(guide);
  posix::TDVBViewer client;
  // A day to either side takes in both relative events and leaves out the one of the year 2000,
  // hence two events.
  const auto events = client.GetGuide(28106, 1101, before_ - kGuideAhead, before_ + kGuideAhead);
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 2u);
  const TGuideTime started = (*events)[0].Start + 30 * kMinute;
  EXPECT_EQ(started % kMinute, 0);
  // The start is cut down to a whole minute and may thus lie before before_, by less than a
  // minute: a start at second 125 counts as 120. The lower bound is therefore cut down in the same
  // way.
  EXPECT_GE(started, before_ - before_ % kMinute);
  EXPECT_LE(started, after_);
  EXPECT_EQ((*events)[0],
            (TGuideEvent{started - 30 * kMinute, started + 30 * kMinute, "Jetzt", "", "", 0}));
  // The end is 75 minutes after the start: 30 until it begins and 45 of length.
  EXPECT_EQ((*events)[1],
            (TGuideEvent{started + 30 * kMinute, started + 75 * kMinute, "Danach", "", "", 0}));
}

// A missing guide is not an error. Each question gets an answer without a value, from the single
// call as from the batch.
TEST_F(StandinGuide, WithoutTheMemberThereIsNoGuideManager) {
  Start(nullptr);
  posix::TDVBViewer client;
  EXPECT_EQ(client.GetGuide(10301, 1019, 0, k2000), std::nullopt);
  std::vector<std::optional<TGuideEvents>> answers;
  client.GetGuides({{10301, 1019}, {1, 2}}, 0, k2000, answers);
  EXPECT_EQ(answers, (std::vector<std::optional<TGuideEvents>>{std::nullopt, std::nullopt}));

  // Requests the stand-in refuses, sent as they are.
  const std::string path =
      posix::RegistrationPath(posix::OpenRunningObjectFolder(), wire::kDVBViewerDisplayName);
  posix::TLineSocket socket(posix::ConnectUnixSocket(path));
  const char* const refusedChannels =
      R"({"error":"GetGuides needs an array of channels, each [sid, tid] from 0 to 65535"})";
  // The faulty requests are refused although there is no guide to look into, so the arguments are
  // checked first. The last case is well formed and gets null, even with no channels asked.
  const struct {
    const char* request;
    const char* answer;
  } cases[] = {
      {R"({"call":"GetGuide","sid":1,"tid":2,"from":0})",
       R"({"error":"GetGuide needs integer times from and to"})"},
      {R"({"call":"GetGuide","sid":65536,"tid":2,"from":0,"to":1})",
       R"({"error":"GetGuide needs a sid and a tid from 0 to 65535"})"},
      {R"({"call":"GetGuides","channels":[[1,2],[3]],"from":0,"to":1})", refusedChannels},
      {R"({"call":"GetGuides","channels":[[1,-2]],"from":0,"to":1})", refusedChannels},
      {R"({"call":"GetGuides","from":0,"to":1})", refusedChannels},
      {R"({"call":"GetGuides","channels":[],"from":0,"to":1.5})",
       R"({"error":"GetGuides needs integer times from and to"})"},
      {R"({"call":"GetGuides","channels":[],"from":0,"to":1})", R"({"result":null})"},
  };
  for (const auto& c : cases) {
    socket.SendLine(c.request, "test");
    std::string answer;
    ASSERT_TRUE(socket.ReadLine(answer, 10000, 1 << 20, "test"));
    EXPECT_EQ(answer, c.answer) << c.request;
  }
}

// Many channels at once: over several requests where one would pass the request limit,
// one answer per channel in order; through the program's guide source.
TEST_F(StandinGuide, TheGuideSourceAsksManyChannelsInOrderAcrossRequests) {
  json guide = json::object();
  // Each of the three channels has one event, whose title and length in minutes both follow from
  // its service ID, so an answer given to the wrong channel cannot pass.
  for (std::uint16_t sid = 1; sid <= 3; ++sid)
    guide[EPGKey(sid, 7, 1)] = {{{"start", "2027-01-04T20:15:00Z"},
                                 {"minutes", sid},
                                 {"title", "Channel " + std::to_string(sid)}}};
  Start(guide);
  // The guide source has no client of its own; it asks through the one handed over here, so this
  // must come before the first question.
  StartDVBViewerServer(std::make_unique<posix::TDVBViewer>());
  const auto source = MakeDVBViewerGuide();

  // About 1.1 MiB of channels: more than one request may carry.
  std::vector<TEPGChannelID> channels;
  // Fillers that the guide does not know. Their service IDs begin at 10 and their stream IDs at
  // 60000, well away from the three known channels. Service IDs repeat after 60000 channels, and
  // the stream ID then goes up by one: i = 60000 gives 10 and 60001.
  for (std::uint32_t i = 0; i < 90000; ++i)
    channels.push_back(TEPGChannelID::Make(static_cast<std::uint16_t>(i % 60000 + 10),
                                           static_cast<std::uint16_t>(60000 + i / 60000), 1, 2));
  // Going down from 3 lets each later insertion push the earlier ones back, so the known channels
  // end up at 30000, 60001 and 90002, the last place of all. Their network and last argument
  // differ from the keys in the guide, which shows that service and stream ID alone decide.
  for (std::uint16_t sid = 3; sid >= 1; --sid)
    channels.insert(channels.begin() + 30000 * sid, TEPGChannelID::Make(sid, 7, 9, 1));
  std::vector<std::optional<TGuideEvents>> answers;
  source->Events(channels, k2000, k2145, answers);
  // Must hold before the loop, which uses one index for both vectors.
  ASSERT_EQ(answers.size(), channels.size());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // Stream ID 7 marks the three known channels; 0 stands for a filler, which must get an empty
    // list.
    const std::uint16_t sid = channels[i].TID() == 7 ? channels[i].SID() : 0;
    const TGuideEvents expected = sid ? TGuideEvents{{k2015, k2015 + sid * kMinute,
                                                      "Channel " + std::to_string(sid), "", "", 0}}
                                      : TGuideEvents{};
    // Stops at the first difference, as one lost answer would shift all those after it and report
    // thousands.
    ASSERT_EQ(answers[i], expected) << i;
  }
  // The single question finds the same event, two minutes long for service 2.
  EXPECT_EQ(source->Events(TEPGChannelID::Make(2, 7, 1, 2), k2000, k2145),
            (TGuideEvents{{k2015, k2015 + 2 * kMinute, "Channel 2", "", "", 0}}));

  // Without the program's client there is no guide.
  StopDVBViewerServer();
  // The source made earlier is kept and asked again, so it must look for the client at each
  // question and not hold on to the stopped one.
  answers.clear();
  source->Events({TEPGChannelID::Make(2, 7, 1, 2), TEPGChannelID::Make(1, 7, 1, 2)}, k2000, k2145,
                 answers);
  // One answer per channel even now, so that a caller can go on matching them by position.
  EXPECT_EQ(answers, (std::vector<std::optional<TGuideEvents>>{std::nullopt, std::nullopt}));
  EXPECT_EQ(source->Events(TEPGChannelID::Make(2, 7, 1, 2), k2000, k2145), std::nullopt);
}

}  // namespace
}  // namespace zentrano
