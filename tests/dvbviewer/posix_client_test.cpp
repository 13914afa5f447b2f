/*
 * Tests how the POSIX automation client turns the JSON answers of a scripted server into a data
 * folder, channels, favourites and errors. Script supplies usual answers for the calls, and a test
 * swaps single answers for faulty or unusual ones through `fault`. Most data takes the program's
 * own path: ImportDVBViewerChannels reads the folder and the list, then AskAllFavourites asks the
 * marks of the channels just read. A private runtime folder must exist before a server is started,
 * and the server runs before the client asks its first question.
 */
#include "dvbviewer/posix/dvbviewer_posix.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "dvbviewer/posix_support.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/favourite_marks.h"
#include "platform/error.h"

namespace zentrano {
namespace {

using nlohmann::json;
using testing::ScriptedServer;

// Four full rows of 27 cells. The last cell is the service ID, 101 to 104, by which the tests find
// a channel again. Row Two alone has the flags 17 instead of 8, so that it must come out as
// encrypted radio while being the one favourite; a mix-up of rows would show in all three
// properties.
const json kRows = json::parse(R"([
  ["Sat", "One", "News", 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1, 101],
  ["Sat", "Two", "News", 17, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1, 102],
  ["Sat", "Three", "News", 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1, 103],
  ["Sat", "Four", "News", 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 1, 104]
])");

// The inner braces form a name and value pair, which makes this an object with the one member
// "result", the envelope that the client unwraps.
std::string Result(const json& result) {
  return json{{"result", result}}.dump();
}

// A server that answers as DVBViewer would, except where `fault` says otherwise.
ScriptedServer::Script Script(std::function<std::optional<std::string>(const json&)> fault = {}) {
  // A fault has three outcomes. No value is passed on and makes the server close the connection
  // without an answer; a text that isn't empty is sent as it stands, even when it is no JSON; an
  // empty text means "no fault here" and falls through to the usual answer below.
  return [fault](const json& request) -> std::optional<std::string> {
    if (fault) {
      if (auto answer = fault(request); !answer || !answer->empty()) return answer;
    }
    const std::string call = request.at("call");
    if (call == "GetDataFolder") return Result("/data/");
    if (call == "GetChannelList") return Result({{"count", kRows.size()}, {"rows", kRows}});
    // A key is a number and the channel's name joined by a bar. For these rows the number is
    // 1073741824 plus the service ID: 1073741824 + 102 = 1073741926 for Two.
    if (call == "IsFavorite") return Result(request.at("key") == "1073741926|Two");
    if (call == "AreFavorites") {
      json answers = json::array();
      // One boolean per key, in the order of the keys, because the client matches answers to keys
      // by position and refuses a different number of them.
      for (const json& key : request.at("keys")) answers.push_back(key == "1073741926|Two");
      return Result(answers);
    }
    return json{{"error", "unknown call"}}.dump();
  };
}

// The names come in the order in which the manager walks its channels, so comparing the result
// checks the order of import as well as the names.
std::vector<std::string> Names(const TChannelManager& channels) {
  std::vector<std::string> names;
  channels.ForEachChannel([&](TDVBVChannel& ch) { names.push_back(ch.Name); });
  return names;
}

using testing::AskAllFavourites;

class PosixClient : public ::testing::Test {
 protected:
  // Two separate steps: when the favourites fail, folder_ and channels_ keep what the import has
  // already read, which the test of the dying server relies on.
  void Import(TDVBViewerClient& client) {
    ImportDVBViewerChannels(client, channels_, ini_, folder_);
    AskAllFavourites(client, channels_);
  }

  // Declared first, so that it is set up before the other members. Servers and clients are locals
  // of the tests and therefore are gone before this folder is.
  testing::PrivateRuntimeDir runtime_;
  TChannelManager channels_;
  TMemIniFile ini_;
  std::string folder_;
};

// The whole good path with its exact traffic: three requests, the favourites of all four channels
// being asked in a single one.
TEST_F(PosixClient, ImportsThroughTheSocket) {
  ScriptedServer server(Script());
  posix::TDVBViewer client;
  Import(client);
  EXPECT_EQ(folder_, "/data/");
  EXPECT_EQ(Names(channels_), (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  // Service 102, stream 10 and network 1 are the last cells of row Two. Finding the channel by
  // them shows that the ID was built from the right columns.
  const TDVBVChannel* two = channels_.GetChannelByEPGID(TEPGChannelID::Make(102, 10, 1, 2).ID);
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(two->IsFavorite());
  EXPECT_TRUE(two->IsRadio);
  EXPECT_TRUE(two->IsEncrypted);
  // The requests are compared as text, so the order of the members and the absence of blanks count
  // too. A change to how the client writes a request must be made here as well.
  EXPECT_EQ(server.Requests(),
            (std::vector<std::string>{
                R"({"call":"GetDataFolder"})", R"({"call":"GetChannelList"})",
                R"({"call":"AreFavorites","keys":["1073741925|One","1073741926|Two",)"
                R"("1073741927|Three","1073741928|Four"]})"}));
}

TEST_F(PosixClient, AServerDyingAtTheFavouritesRaisesAndTheNextQuestionStartsAfresh) {
  // Optional, so that the first server can be taken down and another started while the same client
  // lives on.
  std::optional<ScriptedServer> server;
  server.emplace(Script([&](const json& request) -> std::optional<std::string> {
    // The folder and the list are answered as usual; the connection closes at the third question.
    if (request.at("call") == "AreFavorites") return std::nullopt;
    return "";
  }));
  posix::TDVBViewer client;
  try {
    Import(client);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // The message must name both the call that failed and the cause. Fragments are searched for,
    // which leaves the wording around them free.
    EXPECT_NE(std::string(e.what()).find("DVBViewer, AreFavorites"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("closed the connection"), std::string::npos) << e.what();
  }
  EXPECT_EQ(folder_, "/data/");
  // The channels are read; no channel got its answer.
  EXPECT_EQ(Names(channels_), (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  channels_.ForEachChannel([](TDVBVChannel& ch) { EXPECT_EQ(ch.FavoriteMark, fmNo) << ch.Name; });

  // Once restarted, the same client connects anew and gets whole answers.
  server.reset();
  server.emplace(Script());
  // A fresh manager shows what the second import brings by itself, since channels_ still holds the
  // channels of the first.
  TChannelManager again;
  ImportDVBViewerChannels(client, again, ini_, folder_);
  AskAllFavourites(client, again);
  EXPECT_EQ(Names(again), (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  EXPECT_TRUE(again.GetChannelByEPGID(TEPGChannelID::Make(102, 10, 1, 2).ID)->IsFavorite());
}

TEST_F(PosixClient, FaultyAnswersRaiseErrorsWithTheReason) {
  // Each case replaces the answer to one call. Beyond broken JSON, the table fixes some finer
  // rules: an "error" member wins over a "result" beside it; cells are named by row and column
  // counted from 0, so the second cell of the second row is [1, 1]; integers must fit in signed 64
  // bits, so 18446744073709551615 is refused although it fits in unsigned ones; and the row count
  // must fit in 32 bits, which 4294967296 just misses.
  const struct {
    const char* what;
    std::string call;
    // No value closes the connection instead of answering.
    std::optional<std::string> answer;
    // A part of the expected message, not necessarily the whole of it.
    const char* message;
  } cases[] = {
      {"refused", "GetDataFolder", R"({"error":"no data folder yet"})",
       "DVBViewer, GetDataFolder failed: no data folder yet"},
      {"not JSON", "GetDataFolder", "{oops", "DVBViewer, GetDataFolder: malformed answer"},
      {"no result", "GetDataFolder", R"({"value":1})", "malformed answer: no result"},
      {"folder not a text", "GetDataFolder", R"({"result":5})", "the data folder is not a text"},
      {"list refused", "GetChannelList", R"({"result":{"count":0,"rows":[]},"error":"busy"})",
       "DVBViewer, GetChannelList failed: busy"},
      {"list not JSON", "GetChannelList", R"({"result":{"count":1,"rows":[["a"]]})",
       "DVBViewer, GetChannelList: malformed answer: [json.exception.parse_error"},
      {"float cell", "GetChannelList", R"({"result":{"count":1,"rows":[["a",1.5]]}})",
       "cell [0, 1] is 1.5, not a text, an integer or null"},
      {"boolean cell", "GetChannelList", R"({"result":{"count":1,"rows":[[true]]}})",
       "cell [0, 0] is true"},
      {"cell beyond 64 bits", "GetChannelList",
       R"({"result":{"count":1,"rows":[[1],[null,18446744073709551615]]}})",
       "cell [1, 1] is 18446744073709551615, not a text"},
      {"lone surrogate", "GetChannelList", R"({"result":{"count":1,"rows":[["\udc00"]]}})",
       "DVBViewer, GetChannelList: malformed answer: [json.exception.parse_error"},
      {"high surrogate alone", "GetChannelList", R"({"result":{"count":1,"rows":[["\ud83dx"]]}})",
       "DVBViewer, GetChannelList: malformed answer: [json.exception.parse_error"},
      {"not UTF-8", "GetChannelList", "{\"result\":{\"count\":1,\"rows\":[[\"\xc3\x28\"]]}}",
       "DVBViewer, GetChannelList: malformed answer: [json.exception.parse_error"},
      {"control character", "GetChannelList", "{\"result\":{\"count\":1,\"rows\":[[\"a\tb\"]]}}",
       "DVBViewer, GetChannelList: malformed answer: [json.exception.parse_error"},
      {"leading zero", "GetChannelList", R"({"result":{"count":1,"rows":[[012]]}})",
       "DVBViewer, GetChannelList: malformed answer: [json.exception.parse_error"},
      {"cell below 64 bits", "GetChannelList",
       R"({"result":{"count":1,"rows":[[-9223372036854775809]]}})", "cell [0, 0] is -9.2"},
      {"row not an array", "GetChannelList", R"({"result":{"count":1,"rows":[5]}})",
       "row 0 is not an array"},
      {"no count", "GetChannelList", R"({"result":{"rows":[]}})", "no integer row count"},
      {"huge count", "GetChannelList", R"({"result":{"count":4294967296,"rows":[]}})",
       "the row count is not a 32-bit integer"},
      {"favourites refused", "AreFavorites", R"({"error":"no favourites"})",
       "DVBViewer, AreFavorites failed: no favourites"},
      {"too few favourites", "AreFavorites", R"({"result":[true,false,true]})",
       "DVBViewer, AreFavorites: malformed answer: 4 keys asked, but the answer is 3 answers"},
      {"too many favourites", "AreFavorites", R"({"result":[true,false,true,false,true]})",
       "4 keys asked, but the answer is 5 answers"},
      {"favourites not an array", "AreFavorites", R"({"result":true})",
       "4 keys asked, but the answer is not an array"},
      {"favourite not boolean", "AreFavorites", R"({"result":[true,false,"yes",false]})",
       "DVBViewer, AreFavorites: malformed answer: answer 2 is \"yes\", not true or false"},
      {"closed", "GetChannelList", std::nullopt,
       "DVBViewer, GetChannelList: DVBViewer closed the connection without an answer"},
  };
  // Every case gets its own server, client and manager, so no connection or channel left by one
  // case can hide a fault in the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(Script([&](const json& request) -> std::optional<std::string> {
      return request.at("call") == c.call ? c.answer : std::optional<std::string>("");
    }));
    posix::TDVBViewer client;
    TChannelManager channels;
    // A faulty folder or list must leave the manager empty, as a list is taken whole or not at
    // all; a fault in the favourites comes later and finds all four channels there.
    try {
      ImportDVBViewerChannels(client, channels, ini_, folder_);
      AskAllFavourites(client, channels);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The favourites are asked of channels read whole.
    EXPECT_EQ(channels.ChannelCount(), c.call == "AreFavorites" ? 4u : 0u);
  }

  // The single-key query, which the import no longer makes.
  ScriptedServer server(Script([](const json& request) -> std::optional<std::string> {
    return request.at("call") == "IsFavorite" ? R"({"result":"yes"})" : "";
  }));
  posix::TDVBViewer client;
  try {
    client.IsFavorite("1073741925|One");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // Here the complete message is compared, not a part of it.
    EXPECT_STREQ(e.what(),
                 "DVBViewer, IsFavorite: malformed answer: the answer is not true or false");
  }
}

// The channel list is read in one pass where its answer has the usual shape, and as a
// document otherwise; both must give the same cells.
TEST_F(PosixClient, EveryWellFormedListAnswerGivesTheCellsOfTheDocument) {
  // These answers are unusual but valid. Several would upset a reader that expects fixed members
  // in a fixed order, and they must still lead to the same table. In the one with two results the
  // first count is a fraction, but the later result replaces it.
  const char* const answers[] = {
      R"({"result":{"count":2,"rows":[["Süd",-5,null,"\u00e9\"\n",9223372036854775807],[]]}})",
      R"({"result":{"rows":[[1,"x"]],"count":1}})",  // keys in another order
      R"({"result":{"count":3,"rows":[[1]]}})",      // more rows counted than given
      // Far more counted than given: no room is made for two billion rows of four cells.
      R"({"result":{"count":2144836484,"rows":[["Astra 19.2E",8,230,1]]}})",
      R"({"result":{"count":-1,"rows":[]}})",                         // a negative count
      R"({"result":{"count":1,"rows":[[1]],"note":[true]},"id":7})",  // keys the client ignores
      R"({"result":{"count":1,"rows":[[1]],"rows":[[2,3]]}})",  // a key twice: the last counts
      R"({"result":{"count":1.0e0,"rows":[]},"result":{"count":1,"rows":[["a"]]}})",
      R"( { "result" : { "count" : 1 , "rows" : [ [ 1 , "a" ] ] } } )",
      "{\"result\":{\"count\":1,\r\t\"rows\":[[1,\t\"a\"]\r]}}\r",  // every blank of a line
      // Every escape, a pair of surrogates, a zero character and raw UTF-8.
      R"({"result":{"count":1,"rows":[["\/\b\f\r\t\\","\ud83d\ude00","\u0000x","\u20AC€"]]}})",
      // Integers at the edges of 64 bits and of what a cell keeps in itself.
      R"({"result":{"count":1,"rows":[[-9223372036854775808,536870911,536870912,-536870912,)"
      R"(-536870913,-0,0]]}})",
      R"({"result":{"count":2,"rows":[[],[]]}})",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    ScriptedServer server(Script([&](const json& request) -> std::optional<std::string> {
      return request.at("call") == "GetChannelList" ? std::optional<std::string>(answer) : "";
    }));
    posix::TDVBViewer client;
    const auto list = client.GetChannelList();
    // The cast gives access to the rows as a whole, so that they can be compared at once instead
    // of cell by cell.
    const auto* table = dynamic_cast<const TCellTable*>(list.get());
    ASSERT_NE(table, nullptr);
    // The reference result: the answer is parsed into a document first and then converted, without
    // the one-pass reading.
    const auto expected = posix::ChannelListFromAnswer(json::parse(answer).at("result"));
    // The count is compared apart from the rows because it is the number stated in the answer,
    // which may differ from the rows given, as with 3 counted and one sent.
    EXPECT_EQ(table->RowCount(), expected->RowCount());
    EXPECT_EQ(table->Rows(), expected->Rows());
  }
}

}  // namespace
}  // namespace zentrano
