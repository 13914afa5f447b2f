// The stand-in, the converter and demo-guide as programs: file errors, the demo list end to end.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ini_document.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/dvbviewer_server.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "dvbviewer/posix/dvbviewer_posix.h"
#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/posix/wire.h"
#include "dvbviewer/posix_support.h"
#include "dvbviewer/presence.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "test_support.h"

namespace zentrano {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

// The build passes these paths in as macros; the tests run the programs as child processes and
// judge them by exit code, output and files.
const std::string kStandin = ZENTRANO_STANDIN_PATH;
const std::string kConverter = ZENTRANO_CONVERTER_PATH;
const std::string kDemoGuide = ZENTRANO_DEMO_GUIDE_PATH;
const std::string kDemo = ZENTRANO_DEMO_CHANNEL_FILE;

TEST(StandinChannelFile, FaultsEndItWithCode2NamingFileLineAndWhat) {
  testing::TempDir dir;
  const std::string row27 = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  // Lines count from 1, rows and cells from 0. In the first case the row stands on the fourth line
  // and 2.5 is its second cell, hence ":4: channels[0][1]". A missing "channels" is reported at
  // the line of the closing brace; a missing data folder belongs to no place in the file and gets
  // no line.
  const struct {
    const char* what;
    std::string content;
    const char* message;  // what follows the file name
  } cases[] = {
      {"float cell", "{\n \"dataFolder\": \"/d/\",\n \"channels\": [\n  [1, 2.5]\n ]\n}\n",
       ":4: channels[0][1]: 2.5 is not an integer"},
      {"float at the end of its line", "{\"channels\": [[\n1.5\n]]}",
       ":2: channels[0][0]: 1.5 is not an integer"},
      {"boolean cell",
       "{\"dataFolder\": \"/d/\",\n\"channels\": [[" + row27 + "],\n[\"a\", true]]}",
       ":3: channels[1][1]: true is not a cell"},
      {"nested array", "{\"dataFolder\": \"/d/\", \"channels\": [[[1]]]}",
       ":1: channels[0][0]: an array is not a cell"},
      {"row not an array", "{\"dataFolder\": \"/d/\",\n\"channels\": [\n7]}",
       ":3: channels[0]: expected an array of cells (one channel row), found 7"},
      {"too large", "{\"dataFolder\": \"/d/\", \"channels\": [[18446744073709551615]]}",
       ":1: channels[0][0]: 18446744073709551615 is too large for a 64-bit integer"},
      {"favourite not a text",
       "{\"dataFolder\": \"/d/\", \"channels\": [],\n\"favourites\": [\"a\", 3]}",
       ":2: favourites[1]: expected a text (a favourites key), found 3"},
      {"unknown key", "{\"dataFolder\": \"/d/\", \"channels\": [],\n \"favorites\": []}",
       ":2: unknown key \"favorites\""},
      {"duplicate key", "{\"channels\": [],\n\"channels\": []}",
       ":2: the key \"channels\" appears twice"},
      {"data folder not a text", "{\"dataFolder\": 5, \"channels\": []}",
       ":1: dataFolder: expected a text (the data folder), found 5"},
      {"no channels", "{\"dataFolder\": \"/d/\"\n}", ":2: the key \"channels\" is missing"},
      {"array at the top", "\n[]", ":2: the file must hold one JSON object, not an array"},
      {"syntax", "{\"dataFolder\": \"/d/\",\n\"channels\": [[1 2]]}",
       ":2: syntax error while parsing array - unexpected number literal; expected ']'"},
      {"bad UTF-8", "{\"dataFolder\": \"/d/\", \"channels\": [[\n\"\xC3\x28\"]]}",
       ":2: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
      {"empty", "", ":1: syntax error while parsing value - unexpected end of input"},
      {"no data folder", "{\"channels\": []}",
       ": no dataFolder; give one in the file or with --data-folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.File("channels.json");
    testing::WriteBytes(file, c.content);
    ChildProcess standin({kStandin, file}, {"XDG_RUNTIME_DIR=" + dir.path().string()});
    EXPECT_EQ(standin.Wait(), 2);
    const std::string expected = "dvbviewer-standin: " + file + c.message;
    // Just the beginning is compared, so a message may go on with further explanation; the next
    // check wants it to end with a newline.
    EXPECT_EQ(standin.Stderr().substr(0, expected.size()), expected);
    EXPECT_EQ(standin.Stderr().back(), '\n');
    EXPECT_FALSE(fs::exists(dir.path() / "running-objects"));
  }

  ChildProcess missing({kStandin, dir.File("missing.json")});
  EXPECT_EQ(missing.Wait(), 2);
  // Compared in full, including the system's own text for a file that does not exist.
  EXPECT_EQ(missing.Stderr(), "dvbviewer-standin: " + dir.File("missing.json") +
                                  ": cannot read the file: No such file or directory\n");

  // DVBViewer's interfaces and their versions are the Windows stand-in's alone.
  ChildProcess versioned({kStandin, kDemo, "--interface-version", "1"},
                         {"XDG_RUNTIME_DIR=" + dir.path().string()});
  EXPECT_EQ(versioned.Wait(), 2);
  EXPECT_EQ(versioned.Stderr(),
            "dvbviewer-standin: --interface-version: only the Windows stand-in serves "
            "DVBViewer's interfaces\n");
  EXPECT_FALSE(fs::exists(dir.path() / "running-objects"));

  // These options are added to a command with a good channel file, so the option alone is at
  // fault. A missing delay is reported like an empty one, as \"\", while a missing counts file has
  // a message of its own.
  const struct {
    std::vector<std::string> options;
    const char* message;
  } faulty[] = {
      {{"--favourite-delay", "soon"},
       "dvbviewer-standin: --favourite-delay takes microseconds (0 to 9999999), not \"soon\"\n"},
      {{"--favourite-delay"},
       "dvbviewer-standin: --favourite-delay takes microseconds (0 to 9999999), not \"\"\n"},
      {{"--count-calls"}, "dvbviewer-standin: --count-calls needs a file\n"},
  };
  for (const auto& c : faulty) {
    std::vector<std::string> command = {kStandin, kDemo};
    command.insert(command.end(), c.options.begin(), c.options.end());
    ChildProcess standin(command, {"XDG_RUNTIME_DIR=" + dir.path().string()});
    EXPECT_EQ(standin.Wait(), 2);
    EXPECT_EQ(standin.Stderr().substr(0, std::string(c.message).size()), c.message);
  }
  // One check after the loop is enough: the runs share the runtime directory, and a folder made by
  // any of them would still be there.
  EXPECT_FALSE(fs::exists(dir.path() / "running-objects"));
}

class StandinDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_.emplace(std::vector<std::string>{kStandin, kDemo, "--data-folder", data_});
    ASSERT_EQ(standin_->ReadLine(), "ready");
  }
  void TearDown() override {
    // The reverse of the order in which the import test starts them. This also runs after the test
    // that starts neither, and after a body left early by an ASSERT, so the globals do not leak
    // into the next test.
    StopDVBViewerServer();
    StopChannelModel();
  }

  // Declared first, because data_ is built from it and the child must be started after it. Members
  // are destroyed in reverse, so the child's object goes before the directory does.
  testing::PrivateRuntimeDir runtime_;  // inherited by the stand-in
  std::string data_ = runtime_.Path() + "/dvbviewer data";
  std::optional<ChildProcess> standin_;
};

TEST_F(StandinDemo, ServesTheBundledListToTheImportUntilStopped) {
  EXPECT_TRUE(IsDVBViewerRunning());

  const auto dasErsteHD = TEPGChannelID::Make(10301, 1019, 1, 2);
  const auto skyCinemaHD = TEPGChannelID::Make(131, 6, 133, 2);
  StartChannelModel(runtime_.Path() + "/Zentrano.channels");
  // The roles are keyed by the channel's identifier as text. They have to be in place before the
  // import, whose channels are checked below for being source or target. ChannelsIni is used only
  // after StartChannelModel.
  ChannelsIni->SetText("[Sources]\n" + EPGIDToStr(dasErsteHD.ID) + "=x\n[Targets]\n" +
                       EPGIDToStr(skyCinemaHD.ID) + "=y\n");
  StartDVBViewerServer();
  ImportDVBViewerChannels();
  // The favourites, as the trees ask them when they show the channels.
  testing::AskAllFavourites(*DVBViewerServer, *AllChannels);

  // The option was given without the closing slash; the folder arrives with one.
  EXPECT_EQ(DVBViewerDataFolder, data_ + "/");
  EXPECT_TRUE(fs::is_directory(data_));
  EXPECT_EQ(AllChannels->ChannelCount(), 568u);  // 590 rows less 22 data services
  // The flags are added up as 0 or 1. The three counts are independent, so one channel can be in
  // more than one of them. The favourites can be counted only after the question has been asked
  // for the channels above.
  int radio = 0, encrypted = 0, favourites = 0;
  AllChannels->ForEachChannel([&](TDVBVChannel& ch) {
    radio += ch.IsRadio;
    encrypted += ch.IsEncrypted;
    favourites += ch.IsFavorite();
  });
  EXPECT_EQ(radio, 100);
  EXPECT_EQ(encrypted, 203);
  EXPECT_EQ(favourites, 60);

  const TDVBVChannel* erste = AllChannels->GetChannelByEPGID(dasErsteHD.ID);
  ASSERT_NE(erste, nullptr);
  // The levels of the path are joined by backslashes on POSIX too.
  EXPECT_EQ(erste->GetNamePath(), "Astra 19.2E\\Public HDTV FTA\\Das Erste HD");
  EXPECT_EQ(erste->SourceOrTarget, sotSource);
  const TDVBVChannel* sky = AllChannels->GetChannelByEPGID(skyCinemaHD.ID);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->SourceOrTarget, sotTarget);
  EXPECT_TRUE(sky->IsEncrypted);
  const TDVBVChannel* threeSat =
      AllChannels->GetChannelByEPGID(TEPGChannelID::Make(28007, 1079, 1, 2).ID);
  ASSERT_NE(threeSat, nullptr);
  EXPECT_TRUE(threeSat->IsFavorite());  // the first TV channel of its group

  // The registration is a directory entry bearing the display name. symlink_status looks at the
  // entry itself without following it, so even a dangling link would count as still there.
  const std::string socket = runtime_.Folder() + "/" + std::string(wire::kDVBViewerDisplayName);
  EXPECT_TRUE(fs::exists(fs::symlink_status(socket)));
  standin_->Signal(SIGTERM);
  // Waiting comes before the checks below: until the process has ended, its entry may still be
  // there.
  EXPECT_EQ(standin_->Wait(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  EXPECT_FALSE(IsDVBViewerRunning());
}

TEST_F(StandinDemo, ASecondStandinIsRefusedWhileTheFirstAnswers) {
  ChildProcess second({kStandin, kDemo, "--data-folder", data_});
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_NE(second.Stderr().find("Another server is already registered"), std::string::npos)
      << second.Stderr();
  // The refused one must leave the first one's registration alone.
  EXPECT_TRUE(IsDVBViewerRunning());
  standin_->Signal(SIGINT);
  EXPECT_EQ(standin_->Wait(), 0);
}

// The batched favourites query: one answer per key in order, over several requests
// when the keys exceed one request's limit, agreeing with the single-key query. The calls
// are counted, and the keys of those answered.
TEST(StandinFavourites, AnswersEveryKeyInOrderAcrossRequestsAndCountsThem) {
  testing::PrivateRuntimeDir runtime;
  // Two keys hold letters outside ASCII. The query asks for near misses of them, "5|Sud" and
  // "7|ελλάδα", which must not match: neither accents nor case are folded.
  const std::vector<std::string> favourites = {"5|Süd", "7|Ελλάδα", "9|Channel 9 with a long name"};
  const std::string file = runtime.Path() + "/channels.json";
  // No channels are needed, as the favourites are asked by key and not looked up in the list.
  testing::WriteBytes(file, nlohmann::json{{"dataFolder", runtime.Path() + "/data"},
                                           {"channels", nlohmann::json::array()},
                                           {"favourites", favourites}}
                                .dump());
  const std::string counts = runtime.Path() + "/counts.txt";
  ChildProcess standin({kStandin, file, "--count-calls", counts});
  ASSERT_EQ(standin.ReadLine(), "ready") << standin.Stderr();

  // About 1.5 MiB of keys: more than one request may carry.
  std::vector<std::string> keys = {"5|Süd", "5|Sud", "7|Ελλάδα", "7|ελλάδα", ""};
  // Runs parallel to the keys, index by index; the empty key is an ordinary question with the
  // answer false.
  std::vector<bool> expected = {true, false, true, false, false};
  for (int i = 0; i < 30000; ++i) {
    keys.push_back(std::to_string(i) + "|Channel " + std::to_string(i) + " with a long name");
    // Key 9 reads "9|Channel 9 with a long name", the third favourite, so one true lies deep among
    // 30,000 different keys and a shifted or lost answer would show.
    expected.push_back(i == 9);
  }
  // Repeats the first key at the far end. It gets an answer of its own, which makes 5 + 30,000 + 1
  // = 30,006 answers for 30,005 different keys.
  keys.push_back("5|Süd");
  expected.push_back(true);

  posix::TDVBViewer client;
  // The first element is there before the call and is taken off again afterwards. Had the client
  // cleared the vector, that would remove a real answer and the comparison would fail.
  std::vector<bool> answers = {false};  // answers are appended
  client.AreFavorites(keys, answers);
  answers.erase(answers.begin());
  EXPECT_EQ(answers, expected);
  // Five single queries, which the counts below show as five IsFavorite calls.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(client.IsFavorite(keys[i]), expected[i]) << keys[i];

  // Requests the stand-in refuses, sent as they are.
  const std::string path =
      posix::RegistrationPath(posix::OpenRunningObjectFolder(), wire::kDVBViewerDisplayName);
  // A second connection to the same socket, on which the test writes the request lines itself: one
  // line out, one line back.
  posix::TLineSocket socket(posix::ConnectUnixSocket(path));
  // A missing array, a text in its place and an array with one number in it get the same refusal.
  // The last is refused as a whole, although its first key is a favourite. An empty array is valid
  // and gives an empty result.
  const char* const refusedKeys = R"({"error":"AreFavorites needs an array of text keys"})";
  const struct {
    const char* request;
    const char* answer;
  } cases[] = {
      {R"({"call":"AreFavorites"})", refusedKeys},
      {R"({"call":"AreFavorites","keys":"5|Süd"})", refusedKeys},
      {R"({"call":"AreFavorites","keys":["5|Süd",5]})", refusedKeys},
      {R"({"call":"AreFavorites","keys":[]})", R"({"result":[]})"},
  };
  for (const auto& c : cases) {
    socket.SendLine(c.request, "test");
    std::string answer;
    // The cases share one connection, so a refusal must not close it; the next request would
    // otherwise stay unanswered.
    ASSERT_TRUE(socket.ReadLine(answer, 10000, 1 << 20, "test"));
    EXPECT_EQ(answer, c.answer) << c.request;
  }
  socket.SendLine(R"({"call":"GetDataFolder"})", "test");
  std::string folder;
  ASSERT_TRUE(socket.ReadLine(folder, 10000, 1 << 20, "test"));
  EXPECT_FALSE(fs::exists(counts));  // written when it ends
  standin.Signal(SIGTERM);
  EXPECT_EQ(standin.Wait(), 0);

  // The client's requests (the 30,006 keys took two or more) and the four sent as they
  // are; the keys of the calls answered, 30,000 + 5 of them different.
  std::map<std::string, long> counted;
  std::istringstream lines(testing::ReadBytes(counts));
  for (std::string line; std::getline(lines, line);) {
    // The names hold blanks themselves, so the last one is the separator: "favourite keys 30011"
    // gives "favourite keys" and 30011.
    const std::size_t space = line.rfind(' ');
    ASSERT_NE(space, std::string::npos) << line;
    counted[line.substr(0, space)] = std::stol(line.substr(space + 1));
  }
  // Refused requests count as calls too. How many the client sent depends on its limit per
  // request, so there is just a lower bound here; the entry is then removed and the rest compared
  // exactly.
  EXPECT_GE(counted["AreFavorites"], 2 + 4);
  counted.erase("AreFavorites");
  // The five single queries add 5 to the 30,006 keys of the batch, while the refused requests and
  // the empty one add none, not even for the "5|Süd" they carry. The single keys were all in the
  // batch, so the different ones stay at 30,005.
  EXPECT_EQ(counted, (std::map<std::string, long>{{"IsFavorite", 5},
                                                  {"GetDataFolder", 1},
                                                  {"favourite keys", 30006 + 5},
                                                  {"different favourite keys", 30005}}));
}

// The bundled file is the converted list with demo-guide's guide of the default options.
TEST(VdrConverter, ReproducesTheBundledDemoFile) {
  testing::TempDir dir;
  const std::string converted = dir.File("converted.json");
  ChildProcess converter({kConverter, std::string(ZENTRANO_CHANNEL_LISTS_DIR) + "/astra19e-a.conf",
                          "--repair-double-utf8", "-o", converted});
  EXPECT_EQ(converter.Wait(), 0) << converter.Stderr();
  ChildProcess guide({kDemoGuide, converted});
  // ReadLine gives lines without their newline, so it is put back for the byte-by-byte comparison.
  // The output is read to its end before the Wait, since a child blocked on a full pipe would not
  // finish.
  std::string output;
  while (const auto line = guide.ReadLine()) output += *line + "\n";
  EXPECT_EQ(guide.Wait(), 0) << guide.Stderr();
  EXPECT_EQ(output, testing::ReadBytes(kDemo));
  // The published list's doubly encoded umlauts would greet a newcomer as our fault.
  EXPECT_EQ(output.find("\xC3\x83"), std::string::npos) << "a name holds \"\xC3\x83\"";
  // The literal is split because a hex escape takes in as many hex digits as follow it: "\xBCd"
  // would be read as one escape, with the "d" swallowed.
  EXPECT_NE(output.find("BR Fernsehen S\xC3\xBC"
                        "d"),
            std::string::npos);
}

// Converts one file with and without the option. The letter ü is C3 BC in UTF-8; taking those
// bytes for two characters and encoding them again gives C3 83 C2 BC, the doubly encoded form used
// here.
TEST(VdrConverter, RepairsDoubleUtf8OnlyWhenAsked) {
  testing::TempDir dir;
  const std::string file = dir.File("channels.conf");
  // Group, name and provider doubly encoded; the second channel's name is fine as it is.
  testing::WriteBytes(file,
                      ":[S19.2E/de] Gr\xC3\x83\xC2\xBC"
                      "ne\n"
                      "S\xC3\x83\xC2\xBC"
                      "d;ARD Gr\xC3\x83\xC2\xBC"
                      "n:11953:H:S19.2E:27500:"
                      "210=2:220:230:0:28007:1:1079:0\n"
                      "S\xC3\xBC"
                      "d 2;X:11953:H:S19.2E:27500:210=2:220:230:0:28008:1:1079:0\n");
  // Takes the options by value and puts the program and the file in front of them, so the options
  // follow the file on the command line.
  const auto convert = [&file](std::vector<std::string> args) {
    args.insert(args.begin(), {kConverter, file});
    ChildProcess converter(args);
    std::string output;
    while (const auto line = converter.ReadLine()) output += *line + "\n";
    EXPECT_EQ(converter.Wait(), 0) << converter.Stderr();
    return output;
  };
  const std::string kept = convert({});
  EXPECT_NE(kept.find("\"S\xC3\x83\xC2\xBC"
                      "d\""),
            std::string::npos)
      << kept;
  // The group's name comes without the bracketed part that stands before it in the heading.
  EXPECT_NE(kept.find("\"Gr\xC3\x83\xC2\xBC"
                      "ne\""),
            std::string::npos)
      << kept;
  const std::string repaired = convert({"--repair-double-utf8"});
  // Searches the whole output, and so covers the provider, which has no check of its own below.
  EXPECT_EQ(repaired.find("\xC3\x83"), std::string::npos) << repaired;
  EXPECT_NE(repaired.find("\"S\xC3\xBC"
                          "d\""),
            std::string::npos)
      << repaired;
  // This name must come through unchanged: undoing one encoding here would turn C3 BC into the
  // single byte FC, which is not valid UTF-8.
  EXPECT_NE(repaired.find("\"S\xC3\xBC"
                          "d 2\""),
            std::string::npos)
      << repaired;
  EXPECT_NE(repaired.find("\"Gr\xC3\xBC"
                          "ne\""),
            std::string::npos)
      << repaired;
}

TEST(VdrConverter, AFaultyLineEndsItWithCode2NamingFileAndLine) {
  testing::TempDir dir;
  const struct {
    std::string content;
    const char* message;
  } cases[] = {
      {":[S19.2E/de] Group\nOne;P:11953:H:S19.2E:27500:210=2:220:230:0:28007:1:1079\n",
       "2: expected 13 fields separated by \":\", found 12"},
      {"One;P:11953:H:S19.2E:27500:210=2:220:230:0:x:1:1079:0\n",
       "1: SID \"x\" is not a number from 0 to 65535"},
      {"\nOne;P:11953:H:Q:27500:210=2:220:230:0:1:1:1079:0\n",
       "2: unknown source \"Q\" (expected S<position>, C, T or A)"},
  };
  for (const auto& c : cases) {
    const std::string file = dir.File("channels.conf");
    testing::WriteBytes(file, c.content);
    ChildProcess converter({kConverter, file});
    EXPECT_EQ(converter.Wait(), 2);
    // Compared in full, so nothing else may appear on the error output.
    EXPECT_EQ(converter.Stderr(), "vdr-channels-to-json: " + file + ":" + c.message + "\n");
  }
}

}  // namespace
}  // namespace zentrano
