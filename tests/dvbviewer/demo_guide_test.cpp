// demo-guide as a program: the guide it gives a small channel file, and what it keeps.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dvbviewer/posix_support.h"
#include "model/channel.h"

namespace zentrano {
namespace {

using nlohmann::ordered_json;
using testing::ChildProcess;

// The build supplies the path of the program under test as a macro.
const std::string kDemoGuide = ZENTRANO_DEMO_GUIDE_PATH;

// One row in short form. RowLines spreads it over the cells of a full channel row, and Key derives
// the identifier expected in the guide from the same fields.
struct TFixtureChannel {
  const char* Name;
  const char* Category;
  int Flags;      // 8 TV, 16 radio, 0 a data service
  int TunerType;  // 6: SID and TID in column 6, NID in column 7
  int Sid, Tid, Nid;
};

// 22 TV channels (3 of them HD twins of an SD channel), 2 radio channels, a data service
// and a second row of "Das Erste"'s identifier, which the import drops.
const TFixtureChannel kChannels[] = {
    {"Das Erste", "Public SDTV FTA", 8, 1, 28106, 1101, 1},
    {"Das Erste HD", "Public HDTV FTA", 8, 1, 10301, 1019, 1},
    {"ZDF", "Public SDTV FTA", 8, 1, 28006, 1079, 1},
    {"ZDF HD", "Public HDTV FTA", 8, 1, 11110, 1011, 1},
    {"ANIXE SD", "Private SDTV FTA", 8, 1, 764, 1089, 1},
    {"ANIXE HD", "Private HDTV FTA", 8, 1, 21100, 1057, 1},
    {"Eurosport 1 HD", "Sport HDTV scrambled", 9, 1, 31200, 1119, 1},  // no SD twin
    {"RTL Television", "Private SDTV FTA", 8, 1, 12003, 1089, 1},
    {"RTL HD", "Private HD+ HDTV scrambled", 9, 1, 61200, 1017, 1},  // "RTL" is not in the list
    {"n-tv", "Private SDTV FTA", 8, 1, 12090, 1089, 1},
    {"Sky Sport 1", "Sport SDTV scrambled", 9, 1, 221, 2, 133},
    {"KiKA", "Public SDTV FTA", 8, 1, 28008, 1079, 1},
    {"MTV Hits", "MTV Networks Europe SDTV scrambled", 9, 1, 28656, 1113, 1},
    {"Sky Cinema Action", "Film SDTV scrambled", 9, 1, 14, 4, 133},
    {"Discovery Channel", "Welt SDTV scrambled", 9, 1, 13, 17, 133},
    {"QVC", "Private SDTV FTA", 8, 1, 12100, 1089, 1},
    {"SKN - MÖD", "Sport Feeds SDTV scrambled", 9, 1, 171, 16, 133},  // sport by its category
    {"Bayern 1", "Public BR Radio FTA", 16, 1, 28400, 1093, 1},
    {"NDR 2", "Public NDR Radio FTA", 16, 1, 28401, 1093, 1},
    {"Das Erste", "Public SDTV FTA", 8, 1, 28106, 1101, 1},  // the same identifier again
    {"EPG data", "Data", 0, 1, 30000, 1101, 1},
    {"Kabel 6", "Cable", 8, 6, 500, 7, 9},
    {"SAT.1", "Private SDTV FTA", 8, 1, 17500, 1107, 1},
    {"VOX", "Private SDTV FTA", 8, 1, 12060, 1089, 1},
    {"ProSieben", "Private SDTV FTA", 8, 1, 17501, 1107, 1},
    {"Tele \"Nord\" \\ Süd", "Regional", 8, 1, 40, 50, 60},
};
// The number of different TV identifiers: 23 rows carry flag 8, but the second "Das Erste" repeats
// one of them.
constexpr std::size_t kTV = 22;

// The key the guide must give a channel: its EPG ID as the import forms it.
std::string Key(const TFixtureChannel& ch) {
  // The tuner type goes in raised by one, so a wrong offset in the tool would make the expected
  // keys disappear from its guide.
  return EPGIDToStr(TEPGChannelID::Make(static_cast<std::uint16_t>(ch.Sid),
                                        static_cast<std::uint16_t>(ch.Tid),
                                        static_cast<std::uint16_t>(ch.Nid),
                                        static_cast<std::uint8_t>(ch.TunerType + 1))
                        .ID);
}

// The rows, one a line, with the cells the tool must keep: null, a large integer and a
// text that needs escapes.
std::string RowLines() {
  std::string lines;
  for (const TFixtureChannel& ch : kChannels) {
    const bool t6 = ch.TunerType == 6;
    // Packs both numbers into one cell: for "Kabel 6" it is 7 * 65536 + 500 = 459252. Other tuner
    // types have 0 here.
    const long long column6 = t6 ? (static_cast<long long>(ch.Tid) << 16) + ch.Sid : 0;
    // The separator precedes every row but the first, which leaves no comma before the closing
    // bracket. The integer 9007199254740993 is 2^53 + 1, which a double cannot hold, so a tool
    // that read numbers as floating point would change it.
    lines += std::string(lines.empty() ? "" : ",\n") + "    [\"Astra 19.2E\"," +
             ordered_json(ch.Name).dump() + "," + ordered_json(ch.Category).dump() + "," +
             std::to_string(ch.Flags) + "," + std::to_string(ch.TunerType) + ",11953," +
             std::to_string(column6) + "," + std::to_string(t6 ? ch.Nid : 0) +
             ",27500,null,9007199254740993,0,0,0,0,0,0,0,0,0," + std::to_string(ch.Tid) + ",0,0," +
             std::to_string(ch.Tid) + ",0," + std::to_string(ch.Nid) + "," +
             std::to_string(ch.Sid) + "]";
  }
  return lines;
}

// The spacing counts here: the tests compare the output with these pieces byte for byte.
const std::string kHead = "{\n  \"dataFolder\": \"dvbviewer-data/\",\n  \"channels\": [\n";
// An old guide, to be replaced where it stands; the members after it stay.
const std::string kOldGuide =
    "  \"guide\": {\n    \"1\": [\n      {\"start\":0,\"minutes\":5,\"title\":\"Old\"}\n    ]\n  }";
// The member "note" stands for anything the tool does not know and must still carry over. The
// favourite's number is 1073741824 + 1019 * 65536 + 10301.
const std::string kTail =
    ",\n  \"favourites\": [\n    \"1140533309|Das Erste HD\"\n  ],\n  \"note\": \"kept\"\n}\n";

std::string FixtureText() {
  return kHead + RowLines() + "\n  ],\n" + kOldGuide + kTail;
}

// Collects everything a test looks at, because the temporary folder with the written file is gone
// when RunTool returns.
struct TRun {
  int Code;
  std::string Output;  // the written file (or standard output without -o)
  std::string Stderr;
};

TRun RunTool(const std::string& input, std::vector<std::string> args, bool toFile = true) {
  testing::TempDir dir;
  const std::string in = dir.File("channels.json");
  const std::string out = dir.File("out.json");
  testing::WriteBytes(in, input);
  // The program and its input go in front of the test's own options, and the output option goes
  // behind them.
  args.insert(args.begin(), {kDemoGuide, in});
  if (toFile) args.insert(args.end(), {"-o", out});
  ChildProcess tool(args);
  std::string output;
  while (const auto line = tool.ReadLine()) output += *line + "\n";
  // The values in the braces are evaluated from left to right, so the program has ended before its
  // output file is read. Moving Wait from the first place would break that.
  TRun run{tool.Wait(), toFile ? testing::ReadBytes(out) : output, tool.Stderr()};
  return run;
}

ordered_json GuideOf(const TRun& run) {
  // Throws when there is no guide, which ends the test as a failure. The ordered type keeps the
  // keys in the order of the file.
  return ordered_json::parse(run.Output).at("guide");
}

TEST(DemoGuide, KeepsEverythingButTheGuideByteForByte) {
  const std::string fixture = FixtureText();
  const TRun run = RunTool(fixture, {});
  ASSERT_EQ(run.Code, 0) << run.Stderr;
  // Reaches up to the opening brace of the guide, which shows that the new guide stands where the
  // old one did and that the rows before it are unchanged.
  const std::string before = kHead + RowLines() + "\n  ],\n  \"guide\": {\n";
  EXPECT_EQ(run.Output.substr(0, before.size()), before);
  // Guards the subtraction below, which would wrap around if the output were shorter than the
  // tail.
  ASSERT_GT(run.Output.size(), kTail.size());
  EXPECT_EQ(run.Output.substr(run.Output.size() - kTail.size()), kTail);
  const ordered_json guide = GuideOf(run);
  // The old guide's only key must be gone: the guide is replaced, not merged.
  EXPECT_FALSE(guide.contains("1"));
  // The guide's layout: one channel's events a block, one event a line.
  const std::string firstKey = guide.begin().key();
  EXPECT_NE(run.Output.find("    \"" + firstKey + "\": [\n      {\"start\":"), std::string::npos);
}

TEST(DemoGuide, GivesTheShareOfTVChannelsAGuideButNeverRadioOrHDTwins) {
  std::set<std::string> tv, radio, twins;
  // Flag 8 picks the set each row goes into. The sets hold keys, so the repeated "Das Erste"
  // counts once.
  for (const TFixtureChannel& ch : kChannels) (ch.Flags & 8 ? tv : radio).insert(Key(ch));
  for (const char* name : {"Das Erste HD", "ZDF HD", "ANIXE HD"})
    for (const TFixtureChannel& ch : kChannels)
      if (std::string(ch.Name) == name) twins.insert(Key(ch));
  ASSERT_EQ(tv.size(), kTV);
  // The share is taken of all 22 TV channels, twins included: 67 percent is 14.74, rounded to 15.
  // At 100 percent the twins still get nothing, which leaves 19.
  const struct {
    const char* share;
    std::size_t guided;
  } cases[] = {
      {"0", 0},
      {"50", 11},
      {"67", 15},        // of 22, rounded
      {"100", kTV - 3},  // every TV channel but the twins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("share ") + c.share);
    const TRun run = RunTool(FixtureText(), {"--share", c.share});
    ASSERT_EQ(run.Code, 0) << run.Stderr;
    const ordered_json guide = GuideOf(run);
    EXPECT_EQ(guide.size(), c.guided);
    for (const auto& [key, events] : guide.items()) {
      EXPECT_TRUE(tv.count(key)) << key << " is no TV channel of the file";
      EXPECT_FALSE(twins.count(key)) << key << " is an HD twin";
      EXPECT_FALSE(events.empty()) << key;
    }
  }
  // Other seeds leave others out, never a twin.
  std::set<std::string> everGuided;
  // These runs use the tool's default share. Together they must guide more than 15 channels, the
  // number a share of 67 gives, which shows that the seed changes the choice.
  for (const char* seed : {"1", "2", "3", "4", "5", "6"}) {
    const ordered_json guide = GuideOf(RunTool(FixtureText(), {"--seed", seed}));
    for (const auto& item : guide.items()) everGuided.insert(item.key());
  }
  EXPECT_GT(everGuided.size(), 15u);
  for (const std::string& twin : twins) EXPECT_FALSE(everGuided.count(twin));
}

TEST(DemoGuide, EventsRunBackToBackOverTheSpan) {
  // The first case passes no options and so fixes the default span, from -120 to 1500 minutes.
  const struct {
    std::vector<std::string> args;
    int from, to;
  } cases[] = {
      {{}, -120, 1500},
      {{"--from", "-30", "--to", "600"}, -30, 600},
      {{"--from", "200", "--to", "3000"}, 200, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--share", "100"});
    const TRun run = RunTool(FixtureText(), args);
    ASSERT_EQ(run.Code, 0) << run.Stderr;
    const ordered_json guide = GuideOf(run);
    for (const auto& [key, events] : guide.items()) {
      SCOPED_TRACE(key);
      ASSERT_FALSE(events.empty());
      // Events are not cut at the edges: the first may start before the span and the last may end
      // after it, but the last must begin inside it.
      EXPECT_LE(events.front()["start"].get<int>(), c.from);
      const ordered_json& last = events.back();
      EXPECT_LT(last["start"].get<int>(), c.to);
      EXPECT_GE(last["start"].get<int>() + last["minutes"].get<int>(), c.to);
      for (std::size_t i = 0; i < events.size(); ++i) {
        const ordered_json& e = events[i];
        EXPECT_GT(e["minutes"].get<int>(), 0);
        EXPECT_LE(e["minutes"].get<int>(), 240);
        EXPECT_FALSE(e["title"].get<std::string>().empty());
        if (i + 1 < events.size()) {
          // Each end must equal the next start, so gaps and overlaps both fail. The last event has
          // no successor and is left out.
          EXPECT_EQ(e["start"].get<int>() + e["minutes"].get<int>(),
                    events[i + 1]["start"].get<int>())
              << "event " << i;
        }
      }
    }
  }
}

TEST(DemoGuide, TheChannelsNameOrCategoryGivesItsKindOfProgrammes) {
  // The expected kind is the upper half of the content byte: an event with content 0x24 counts as
  // 0x2.
  const struct {
    const char* name;
    int content;  // the level-1 nibble most of its minutes carry
  } cases[] = {
      {"n-tv", 0x2},     {"Sky Sport 1", 0x4},       {"KiKA", 0x5},
      {"MTV Hits", 0x6}, {"Sky Cinema Action", 0x1}, {"Discovery Channel", 0x9},
      {"QVC", 0xA},      {"SKN - MÖD", 0x4},
  };
  // A full share ensures that each channel named above has a guide, as none of them is an HD twin.
  const ordered_json guide = GuideOf(RunTool(FixtureText(), {"--share", "100"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string key;
    for (const TFixtureChannel& ch : kChannels)
      if (std::string(ch.Name) == c.name) key = Key(ch);
    ASSERT_TRUE(guide.contains(key));
    std::map<int, int> minutes;
    int total = 0;
    for (const ordered_json& e : guide[key]) {
      // Weighted by length rather than by number of events, so many short programmes cannot
      // outvote a few long ones. An event without content counts as kind 0.
      minutes[e.value("content", 0) >> 4] += e["minutes"].get<int>();
      total += e["minutes"].get<int>();
    }
    // More than half of all minutes must be of the expected kind; the rest may be anything.
    EXPECT_GT(2 * minutes[c.content], total);
  }
}

TEST(DemoGuide, TheSameSeedGivesTheSameBytes) {
  const std::string fixture = FixtureText();
  const TRun a = RunTool(fixture, {"--seed", "7"});
  // Writes to standard output instead of a file, so the comparison below covers both ways of
  // output as well as the seed.
  const TRun b = RunTool(fixture, {"--seed", "7"}, /*toFile=*/false);
  const TRun other = RunTool(fixture, {"--seed", "8"});
  ASSERT_EQ(a.Code, 0) << a.Stderr;
  EXPECT_EQ(a.Output, b.Output);
  EXPECT_NE(a.Output, other.Output);
}

TEST(DemoGuide, FaultyInputEndsItWithCode2AndWritesNothing) {
  // A row with valid cells, put first in a case below so that the error must name the second row,
  // channels[1].
  const std::string row = "[\"S\",\"A\",\"C\",8,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  // Some cases sit right on a limit: 18446744073709551615 exceeds a signed 64-bit integer, and a
  // span from 60 to 60 is refused because it is empty. Null is a valid cell as such, but the
  // import refuses it at [0, 4], where it needs an integer. The syntax error's column 18 is the 2
  // after "[[1 ".
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> args;
    const char* message;  // what follows "demo-guide: "; "@" stands for the file
  } cases[] = {
      {"syntax",
       "{\"channels\": [[1 2]]}",
       {},
       "@: parse error at line 1, column 18: syntax error while parsing array"},
      {"float cell",
       "{\"channels\": [\n" + row + ",\n[1.5]]}",
       {},
       "@: channels[1][0]: 1.5 is not a cell (a cell is a text, a 64-bit integer or null)"},
      {"too large",
       "{\"channels\": [[18446744073709551615]]}",
       {},
       "@: channels[0][0]: 18446744073709551615 is not a cell"},
      {"row not an array",
       "{\"channels\": [7]}",
       {},
       "@: channels[0]: expected an array of cells (one channel row), found 7"},
      {"no channels", "{\"dataFolder\": \"/d/\"}", {}, "@: the key \"channels\" is missing"},
      {"channels not an array",
       "{\"channels\": {}}",
       {},
       "@: channels: expected an array of channel rows"},
      {"key twice",
       "{\"channels\": [],\n\"channels\": []}",
       {},
       "@: the key \"channels\" appears twice"},
      {"key twice in a guide",
       "{\"channels\": [], \"guide\": {\"1\": [], \"1\": []}}",
       {},
       "@: the key \"1\" appears twice"},
      {"not an object", "[]", {}, "@: the file must hold one JSON object"},
      {"a cell the import refuses",
       "{\"channels\": [[\"S\",\"A\",\"C\",8,null]]}",
       {},
       "@: DVBViewer's channel list: cell [0, 4] is null, not an integer"},
      {"share above 100",
       "{\"channels\": []}",
       {"--share", "101"},
       "--share \"101\" is not a whole percentage from 0 to 100"},
      {"span the wrong way",
       "{\"channels\": []}",
       {"--from", "60", "--to", "60"},
       "--from 60 must come before --to 60"},
      {"seed not a number",
       "{\"channels\": []}",
       {"--seed", "x"},
       "--seed \"x\" is not a whole number from 0"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.File("channels.json");
    testing::WriteBytes(file, c.content);
    // Input and output are the same file, so a tool that opened its output before it had checked
    // everything would destroy the input, and the last check of the loop would show it.
    std::vector<std::string> args = {kDemoGuide, file, "-o", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ChildProcess tool(args);
    EXPECT_EQ(tool.Wait(), 2);
    std::string expected = "demo-guide: " + std::string(c.message);
    // The file's path is known only at run time. Messages about options contain no "@" and stay as
    // they are.
    if (const std::size_t at = expected.find('@'); at != std::string::npos)
      expected.replace(at, 1, file);
    // Compares the start only, so an expected message may leave out the end of a longer one.
    EXPECT_EQ(tool.Stderr().substr(0, expected.size()), expected);
    EXPECT_EQ(tool.Stderr().back(), '\n');
    EXPECT_EQ(testing::ReadBytes(file), c.content);
  }
  // A file that cannot be read gives the same code, and the message has to name it.
  ChildProcess missing({kDemoGuide, dir.File("missing.json")});
  EXPECT_EQ(missing.Wait(), 2);
  EXPECT_NE(missing.Stderr().find("missing.json"), std::string::npos) << missing.Stderr();
}

}  // namespace
}  // namespace zentrano
