#include "pairing/pairing_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <type_traits>

#include "model/model_fixtures.h"
#include "platform/error.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::MakeChannel;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Lines = std::vector<std::string>;

TEPGIDLookup InSet(std::set<std::int64_t> ids) {
  return [ids = std::move(ids)](std::int64_t id) { return ids.contains(id); };
}

// The channels of the worked example.
const std::int64_t kNews24HD = 4295032833;     // source Sat\News\News 24 HD
const std::int64_t kNews24Sat = 4295032834;    // target Sat\News\News 24
const std::int64_t kNews24Cable = 8590000129;  // target Cable\Info\News 24

struct Loaded {
  Lines report;
  std::vector<TPairingsOfSource> pairings;
};

// Reads `lines` against the example's channels plus `moreSources` / `moreTargets`.
Loaded Load(Lines lines, std::set<std::int64_t> moreSources = {},
            std::set<std::int64_t> moreTargets = {}) {
  moreSources.insert(kNews24HD);
  moreTargets.insert({kNews24Sat, kNews24Cable});
  TPairingListLoad load =
      LoadPairingLines(std::move(lines), InSet(moreSources), InSet(moreTargets));
  return Loaded{load.ErrorReport, load.Pairings};
}

TEST(PairingList, WorkedExampleReadsAndWritesByteForByte) {
  TempDir dir;
  const std::string dataFolder = dir.path().string() + "/";
  const std::string path = GetPairingListPath(dataFolder);
  EXPECT_EQ(path, dataFolder + "VORUzozingList.txt");
  const Lines fileLines = {
      "// my pairings",
      "4295032833,4295032834  //Sat\\News\\News 24 HD -> \"Sat\\News\\News 24\"",
      "4295032833 8590000129",
      "12x,8590000129,8590000131",
      "8590000129",
      "",
  };
  std::string bytes;
  for (const std::string& l : fileLines) bytes += l + "\r\n";
  WriteBytes(path, bytes);

  const std::optional<TPairingListLoad> load =
      LoadPairingList(path, InSet({kNews24HD}), InSet({kNews24Sat, kNews24Cable}));
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->Original, fileLines);
  EXPECT_EQ(load->ErrorReport, (Lines{
                                   "4295032833 8590000129",
                                   "  Duplicate Source EPGID: 4295032833",
                                   "12x,8590000129,8590000131",
                                   "  Invalid Source EPGID: 12x",
                                   "  Duplicate Target EPGID: 8590000129",
                                   "  EPGID not found in Target channels: 8590000131",
                                   "8590000129",
                                   "  Invalid line.",
                               }));
  ASSERT_EQ(load->Pairings.size(), 1u);
  EXPECT_EQ(load->Pairings[0], (TPairingsOfSource{kNews24HD, {kNews24Sat}}));

  // Written back: one line, its comment rebuilt from the channels.
  const auto source = MakeChannel(kNews24HD, "Sat", "News", "News 24 HD");
  const auto sat = MakeChannel(kNews24Sat, "Sat", "News", "News 24");
  const auto cable = MakeChannel(kNews24Cable, "Cable", "Info", "News 24");
  const std::vector<TSourceWithTargets> tree = {{source.get(), {sat.get()}}};
  WritePairingList(path, BuildPairingLines(tree));
  EXPECT_EQ(ReadBytes(path),
            "4295032833,4295032834  //Sat\\News\\News 24 HD -> \"Sat\\News\\News 24\"\r\n");

  // The written line with two targets.
  EXPECT_EQ(WrittenLine(*source, std::vector<const TDVBVChannel*>{sat.get(), cable.get()}),
            "4295032833,4295032834,8590000129  //Sat\\News\\News 24 HD -> "
            "\"Sat\\News\\News 24\",\"Cable\\Info\\News 24\"");
}

TEST(PairingList, LinesAsRead) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},  // a final break adds no line
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two breaks
      {"\r\n", {""}},
      {"\xEF\xBB\xBF"
       "1,2\r\n",
       {"1,2"}},  // the mark is no part of the first line
      {"\xEF\xBB\xBF", {}},
      {" x \t\r\n", {" x \t"}},  // kept untrimmed
      {"1,2\r\n3,4\0"
       "5,6\r\n",
       {"1,2", "3,4"}},  // a NUL ends the text
      {"\0"
       "1,2",
       {}},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       {"Gr\xC3\xBC\xC3\x9F"
        "e"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPairingListText(c.bytes, "f"), c.lines) << c.bytes;
}

TEST(PairingList, AFileThatCannotBeReadFailsBeforeAnyLine) {
  TempDir dir;
  EXPECT_FALSE(ReadPairingListFile(dir.File("missing.txt")).has_value());
  EXPECT_FALSE(LoadPairingList(dir.File("missing.txt"), InSet({}), InSet({})).has_value());

  // Invalid UTF-8 anywhere, even behind a NUL, fails the whole file.
  const std::string bad = dir.File("bad.txt");
  WriteBytes(bad, "1,2\r\n3,4\r\n\xC3(\r\n");
  try {
    LoadPairingList(bad, InSet({}), InSet({}));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos);
  }
  EXPECT_THROW(SplitPairingListText(std::string("1,2\0\xFF", 5), "f"), Error);

  // A folder where the file should be: the system's reason.
  EXPECT_THROW(ReadPairingListFile(dir.path().string()), std::system_error);
}

TEST(PairingList, SplittingItems) {
  struct Case {
    std::string data;
    Lines items;
  };
  const Case cases[] = {
      {"1,2,3", {"1", "2", "3"}},
      {"1 2\t3", {"1", "2", "3"}},  // blanks separate like commas
      {"1 , 2", {"1", "2"}},
      {"1,,2", {"1", "", "2"}},
      {"1,", {"1", ""}},  // a trailing comma: one more, empty, item
      {",1", {"", "1"}},
      {"\"1\",\" 2 \"", {"1", " 2 "}},
      {"\"a\"\"b\",c", {"a\"b", "c"}},  // doubled quote inside quotes
      {"\"a b", {"a b"}},               // no closing quote: to the end
      {"\"a\"\"", {"a\""}},
      {"\"\"", {""}},
      {"\"a\"b,c", {"a", "b", "c"}},  // after a closing quote, b starts an item
      {"a\"b,c", {"a\"b", "c"}},      // a quote inside a bare item is text
      {"", {}},
      {"1,2\0,3", {"1", "2"}},
  };
  for (const Case& c : cases) {
    Lines items = {"stale"};
    SplitItems(c.data, items);
    EXPECT_EQ(items, c.items) << c.data;
  }
  // A huge item splits in one go.
  Lines items;
  SplitItems("1," + std::string(1 << 20, '7'), items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].size(), 1u << 20);
}

TEST(PairingList, SkippedLinesAreNeitherParsedNorReported) {
  const Loaded l = Load({"", "   ", "\t", "// comment", "   // indented comment", "//1,2"});
  EXPECT_TRUE(l.report.empty());
  EXPECT_TRUE(l.pairings.empty());
}

TEST(PairingList, LineReports) {
  const std::string src = std::to_string(kNews24HD);
  struct Case {
    Lines lines;
    Lines report;
  };
  const Case cases[] = {
      // A source alone is an invalid line; the whole trimmed line is shown.
      {{"  4295032833  "}, {"4295032833", "  Invalid line."}},
      {{"4295032833 //x,1"}, {"4295032833 //x,1", "  Invalid line."}},
      // Text before the first // is data even when the comment holds more //.
      {{"4295032833,4295032834 //a // b"}, {}},
      // A trailing comma: an empty target with an empty label text.
      {{"4295032833,4295032834,"}, {"4295032833,4295032834,", "  Invalid Target EPGID: "}},
      // A target twice on a line: the second is the duplicate.
      {{"4295032833,4295032834,4295032834"},
       {"4295032833,4295032834,4295032834", "  Duplicate Target EPGID: 4295032834"}},
      // Blank- and quote-separated items, trimmed inside the quotes.
      {{"4295032833 \" 4295032834 \""}, {}},
      // The same source text twice: only the duplicate is reported.
      {{"4295032833,4295032834", "4295032833,8590000129"},
       {"4295032833,8590000129", "  Duplicate Source EPGID: 4295032833"}},
      // A source not found is a duplicate, not "not found", the second time.
      {{"78,4295032834", "78,8590000129"},
       {"78,4295032834", "  EPGID not found in Source channels: 78", "78,8590000129",
        "  Duplicate Source EPGID: 78"}},
      // Duplicates by text only: the same number written otherwise is new...
      {{"4295032833,4295032834", "+4295032833,04295032834"}, {}},
      // ...but hex digits differing in case are the same text.
      {{"0x100010001,4295032834", "0X100010001,8590000129"},
       {"0X100010001,8590000129", "  Duplicate Source EPGID: 0X100010001"}},
      // Conversion: range-checked decimal, hex as a 64-bit pattern.
      {{"9223372036854775808,-9223372036854775808,$FFFFFFFFFFFFFFFF,0x,x1,1x, ,"},
       {"9223372036854775808,-9223372036854775808,$FFFFFFFFFFFFFFFF,0x,x1,1x, ,",
        "  Invalid Source EPGID: 9223372036854775808",
        "  EPGID not found in Target channels: -9223372036854775808",
        "  EPGID not found in Target channels: $FFFFFFFFFFFFFFFF", "  Invalid Target EPGID: 0x",
        "  EPGID not found in Target channels: x1", "  Invalid Target EPGID: 1x",
        "  Invalid Target EPGID: ", "  Invalid Target EPGID: "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.lines, {77}).report, c.report) << c.lines[0];
  }
}

TEST(PairingList, WhatALoadPairs) {
  // Good targets of a line with a bad source are not paired but count as seen.
  Loaded l = Load({"12x,4295032834", "4295032833,4295032834,8590000129"});
  ASSERT_EQ(l.pairings.size(), 1u);
  EXPECT_EQ(l.pairings[0], (TPairingsOfSource{kNews24HD, {kNews24Cable}}));

  // Two items converting to one target: the second is ignored without a report.
  l = Load({"4295032833,4295032834,+4295032834,8590000129"});
  EXPECT_TRUE(l.report.empty());
  ASSERT_EQ(l.pairings.size(), 1u);
  EXPECT_EQ(l.pairings[0], (TPairingsOfSource{kNews24HD, {kNews24Sat, kNews24Cable}}));

  // One source named in two ways gives two applicable lines; a target paired by the
  // first is left alone by the second.
  l = Load({"4295032833,4295032834", "+4295032833,+4295032834,8590000129"});
  ASSERT_EQ(l.pairings.size(), 2u);
  EXPECT_EQ(l.pairings[1], (TPairingsOfSource{kNews24HD, {kNews24Cable}}));

  // Line by line: the record and the report lines of each line.
  TPairingListReader reader(InSet({kNews24HD}), InSet({kNews24Sat}));
  ASSERT_TRUE(reader.ReadLine("4295032833,1,4295032834 // a"));
  EXPECT_TRUE(reader.Rec().IsApplicable());
  EXPECT_EQ(reader.Rec().SourceEpgId, kNews24HD);
  EXPECT_EQ(reader.Rec().TargetEpgIds, (std::vector<std::int64_t>{1, kNews24Sat}));
  EXPECT_EQ(reader.Rec().TargetEpgIdsErrors, (std::vector<TEpgIdError>{eeNotFoundInTarget, eeOK}));
  EXPECT_EQ(Lines(reader.LineReport().begin(), reader.LineReport().end()),
            (Lines{"4295032833,1,4295032834 // a", "  EPGID not found in Target channels: 1"}));
  ASSERT_FALSE(reader.ReadLine(" // comment"));
  EXPECT_TRUE(reader.LineReport().empty());
  ASSERT_TRUE(reader.ReadLine("+4295032833,2"));  // not applicable: every target faulty
  EXPECT_FALSE(reader.Rec().IsApplicable());
  ASSERT_TRUE(reader.ReadLine("4295032833"));
  EXPECT_EQ(reader.Rec().SourceEpgIdError, eeInValidLine);
  EXPECT_FALSE(reader.Rec().IsApplicable());
  EXPECT_EQ(reader.LineReport().size(), 2u);
  EXPECT_EQ(reader.ErrorReport().size(), 6u);
}

TEST(PairingList, WritingQuotesNamePathsByTheCommaTextRule) {
  const auto src = MakeChannel(-5, "Sat", "Cat", "Quote \"Q\", Inc");
  const auto bare = MakeChannel(1, "Sat", "Cat", "Bare\xC3\xA9");
  const auto comma = MakeChannel(2, "Sat", "Cat", "A,B");
  const auto quote = MakeChannel(3, "Sat", "Cat", "A\"B");
  const auto tab = MakeChannel(4, "Sat", "Cat", "A\tB");
  const auto broken = MakeChannel(5, "Sat", "Cat", "A\r\nB");
  const std::vector<const TDVBVChannel*> targets = {bare.get(), comma.get(), quote.get(), tab.get(),
                                                    broken.get()};
  EXPECT_EQ(WrittenLine(*src, targets),
            "-5,1,2,3,4,5  //Sat\\Cat\\Quote \"Q\", Inc -> Sat\\Cat\\Bare\xC3\xA9,"
            "\"Sat\\Cat\\A,B\",\"Sat\\Cat\\A\"\"B\",\"Sat\\Cat\\A\tB\",\"Sat\\Cat\\A  B\"");
}

TEST(PairingList, WriteThenReadGivesThePairingsBack) {
  TempDir dir;
  const std::string path = GetPairingListPath(dir.path().string() + "/");
  std::vector<std::unique_ptr<TDVBVChannel>> channels;
  auto add = [&](std::int64_t id, const char* name) {
    channels.push_back(MakeChannel(id, "Kabel \xC3\x96sterreich", "Sender", name));
    return channels.back().get();
  };
  const std::vector<TSourceWithTargets> tree = {
      {add(10,
           "\xC3\x96"
           "1 HD"),
       {add(-20,
            "\xC3\x96"
            "1"),
        add(21, "ORF 1, \"alt\"")}},
      {add(11, "Unpaired"), {}},
      {add(12, "\xE2\x80\x9CZDF\xE2\x80\x9D\r"), {add(0x7FFFFFFFFFFFFFFF, "ZDF\nneo")}},
  };
  const Lines lines = BuildPairingLines(tree);
  ASSERT_EQ(lines.size(), 2u);
  WritePairingList(path, lines);

  const auto load =
      LoadPairingList(path, InSet({10, 11, 12}), InSet({-20, 21, 0x7FFFFFFFFFFFFFFF}));
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->Original, lines);
  EXPECT_TRUE(load->ErrorReport.empty());
  ASSERT_EQ(load->Pairings.size(), 2u);
  EXPECT_EQ(load->Pairings[0], (TPairingsOfSource{10, {-20, 21}}));
  EXPECT_EQ(load->Pairings[1], (TPairingsOfSource{12, {0x7FFFFFFFFFFFFFFF}}));
}

TEST(PairingList, WritingNothingGivesAnEmptyFileAndFailuresKeepTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("VORUzozingList.txt");
  WriteBytes(path, "old content\r\n");
  WritePairingList(path, {});
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_EQ(BuildPairingLines({}), Lines{});

  WriteBytes(path, "old content\r\n");
  testing::MakeReadOnly(path);
  const Lines lines = {"1,2  //a -> b"};
  EXPECT_THROW(WritePairingList(path, lines), std::system_error);
  EXPECT_EQ(ReadBytes(path), "old content\r\n");
  EXPECT_THROW(WritePairingList(dir.File("no/such/folder/x.txt"), lines), std::system_error);
}

// A list that could not be read when the window opened: its bytes are kept as a backup
// when they can be read now; when the file cannot be opened at all, the save still
// writes the user's pairings, without a backup.
TEST(PairingList, SavingOverAnUnreadableListKeepsWhatCanBeReadAndAlwaysWrites) {
  TempDir dir;
  const std::string path = dir.File("VORUzozingList.txt");
  const Lines lines = {"1,2  //a -> b"};

  const std::string latin1 = "1,11 // K\xF6ln\r\n";
  WriteBytes(path, latin1);
  SavePairingListOverUnreadable(path, lines);
  EXPECT_EQ(ReadBytes(path), "1,2  //a -> b\r\n");
  EXPECT_EQ(ReadBytes(path + ".bak"), latin1);

  // A file that cannot be opened, whoever asks: written without a backup.
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".bak");
  if (testing::MakeUnreadable(path)) {
    ASSERT_THROW(ReadPairingListFile(path), std::system_error);
    SavePairingListOverUnreadable(path, lines);
    EXPECT_EQ(ReadBytes(path), "1,2  //a -> b\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
    std::filesystem::remove(path);
  }

  // The write itself failing is still an error, and the old bytes stay.
  WriteBytes(path, latin1);
  testing::MakeReadOnly(path);
  EXPECT_THROW(SavePairingListOverUnreadable(path, Lines{}), std::system_error);
  EXPECT_EQ(ReadBytes(path), latin1);
}

}  // namespace
}  // namespace zentrano
