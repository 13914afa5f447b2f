/*
 * Tests the import of DVBViewer's channel list into a TChannelManager, with a fake server standing
 * in for the program. The import first asks for the data folder, then for the list as a table of
 * cells, and turns each row into a channel with an identifier, a kind and a source or target role
 * taken from an INI document. Favourites are left unknown until FavouriteMarks asks for them by
 * key. Further tests cover that table, the keys, and what remains in place when a step fails.
 */
#include "dvbviewer/channel_import.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_server.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "platform/error.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::FakeDVBViewer;
using testing::Row;

// Copies the channels out in the manager's own order, so that a test can compare content and order
// in one step.
std::vector<TDVBVChannel> Walk(const TChannelManager& manager) {
  std::vector<TDVBVChannel> out;
  manager.ForEachChannel([&](TDVBVChannel& ch) { out.push_back(ch); });
  return out;
}

// Builds an expected channel. Root and Category are fixed, and the rows in these tests leave both
// to the defaults of Row.
TDVBVChannel Channel(TEPGChannelID id, std::string name, bool radio = false, bool encrypted = false,
                     bool favourite = false, TSourceOrTarget role = sotNot) {
  TDVBVChannel ch;
  ch.rEPGChannelID = id;
  ch.Root = "Sat";
  ch.Category = "News";
  ch.Name = std::move(name);
  ch.IsRadio = radio;
  ch.IsEncrypted = encrypted;
  if (favourite) ch.SetFavorite(true);  // else unknown, as the import leaves it
  ch.SourceOrTarget = role;
  return ch;
}

// The last part is the tuner type plus one in 8 bits: type 6 gives 7, and 255 wraps to 0.
TEPGChannelID Id(std::uint16_t sid, std::uint16_t tid, std::uint16_t nid, std::uint8_t type) {
  return TEPGChannelID::Make(sid, tid, nid, type);
}

struct ImportCase {
  const char* what;
  // Holds what the server sends, including rows that the import is expected to drop.
  std::vector<std::vector<TCell>> rows;
  std::vector<TDVBVChannel> expected;  // in walk order
};

class ChannelImport : public ::testing::Test {
 protected:
  void Import() { ImportDVBViewerChannels(server_, channels_, ini_, folder_); }

  FakeDVBViewer server_;
  TChannelManager channels_;
  TMemIniFile ini_;
  std::string folder_;
};

TEST_F(ChannelImport, RowsBecomeChannelsByTheImportRules) {
  // In the flags, 1 means encrypted, 8 TV and 16 radio. 0x11 is thus encrypted radio, 0x18 counts
  // as TV because the TV bit wins, and 0x04 has neither kind, so its row is dropped.
  const std::int64_t kEncryptedRadio = 0x11, kTvAndRadio = 0x18, kNoKind = 0x04;
  // For tuner type 6, column 6 holding 0x7'0002'0003 is cut to 0x0002'0003: the low half gives SID
  // 3, the high half TID 2, and the leading 7 is lost. Column 7 holding 0x1'0005 gives NID 5.
  // Other types take each part from its own column, so 0x2'0004 becomes 4 and -1 becomes 0xFFFF.
  // An identifier counts as seen even if its row is then dropped: "TV later" does not get in after
  // "Data".
  const ImportCase cases[] = {
      {"tuner type 6: SID and TID from column 6's low 32 bits, NID from column 7",
       {Row({.Name = "T6",
             .TunerType = std::int64_t{6},
             .ServiceAndStream = std::int64_t{0x7'0002'0003},
             .Network = std::int64_t{0x1'0005}})},
       {Channel(Id(3, 2, 5, 7), "T6")}},
      {"tuner type 6 with zero parts: each becomes 1",
       {Row({.Name = "Zeros", .TunerType = std::int64_t{6}, .SID = std::int64_t{9}})},
       {Channel(Id(1, 1, 1, 7), "Zeros")}},
      {"only the low 8 bits of the tuner type count: 0x106 is type 6",
       {Row({.Name = "T262", .TunerType = std::int64_t{0x106}})},
       {Channel(Id(1, 1, 1, 7), "T262")}},
      {"other tuner types: columns 26, 23, 25 cut to 16 bits, zeros kept",
       {Row({.Name = "Cut",
             .TID = std::int64_t{0x1'0002},
             .NID = std::int64_t{-1},
             .SID = std::int64_t{0x2'0004}}),
        Row({.Name = "Zero", .TunerType = std::int64_t{2}})},
       {Channel(Id(4, 2, 0xFFFF, 2), "Cut"), Channel(Id(0, 0, 0, 3), "Zero")}},
      {"tuner type 255 wraps to 0",
       {Row({.Name = "Wrap", .TunerType = std::int64_t{255}, .SID = std::int64_t{1}})},
       {Channel(Id(1, 0, 0, 0), "Wrap")}},
      {"the first row of an identifier decides, before the kind filter",
       {Row({.Name = "Data", .Flags = kNoKind, .SID = std::int64_t{7}}),
        Row({.Name = "TV later", .SID = std::int64_t{7}}),
        Row({.Name = "First", .SID = std::int64_t{8}}),
        Row({.Name = "Second", .Flags = std::int64_t{16}, .SID = std::int64_t{8}})},
       {Channel(Id(8, 0, 0, 2), "First")}},
      {"kinds: encrypted radio, TV with the radio bit, only the low 8 flag bits",
       {Row({.Name = "Enc radio", .Flags = kEncryptedRadio, .SID = std::int64_t{1}}),
        Row({.Name = "Both", .Flags = kTvAndRadio, .SID = std::int64_t{2}}),
        Row({.Name = "High TV", .Flags = std::int64_t{0x108}, .SID = std::int64_t{3}}),
        Row({.Name = "High only", .Flags = std::int64_t{0x200}, .SID = std::int64_t{4}}),
        Row({.Name = "Enc TV", .Flags = std::int64_t{9}, .SID = std::int64_t{5}})},
       {Channel(Id(1, 0, 0, 2), "Enc radio", true, true), Channel(Id(2, 0, 0, 2), "Both"),
        Channel(Id(3, 0, 0, 2), "High TV"), Channel(Id(5, 0, 0, 2), "Enc TV", false, true)}},
      {"cells convert between text and integer",
       {Row({.Name = std::int64_t{112},
             .Flags = std::string(" 8 "),
             .TunerType = std::string("$1"),
             .SID = std::string("42")})},
       {Channel(Id(42, 0, 0, 2), "112")}},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Server and manager are new for each case, because some cases repeat an identifier and a
    // shared manager would already hold it.
    FakeDVBViewer server;
    server.Rows = c.rows;
    TChannelManager channels;
    std::string folder;
    ImportDVBViewerChannels(server, channels, ini_, folder);
    EXPECT_EQ(Walk(channels), c.expected);
    // The walk shows that the channels are there; this shows that they can also be looked up by
    // identifier.
    for (const TDVBVChannel& ch : c.expected)
      EXPECT_NE(channels.GetChannelByEPGID(ch.rEPGChannelID.ID), nullptr) << ch.Name;
  }
}

TEST_F(ChannelImport, RolesComeFromTheChannelDefinitionsSourcesFirst) {
  // The parts match the rows built below: TID 0, NID 1, and 2 for the default tuner type 1.
  auto key = [](std::uint16_t sid) { return EPGIDToStr(Id(sid, 0, 1, 2).ID); };
  // SID 2 stands in both sections and becomes a source, since [Sources] is asked first. SID 3 is a
  // target. The key of SID 4 has a leading plus sign; keys are compared as text, so it does not
  // match. SID 5 is not listed.
  ini_.SetText("[Sources]\n" + key(2) + "=both\n[Targets]\n" + key(2) + "=both\n" + key(3) +
               "=target\n+" + key(4) + "=not canonical\n");
  for (std::uint16_t sid = 2; sid <= 5; ++sid)
    server_.Rows.push_back(Row({.NID = std::int64_t{1}, .SID = std::int64_t{sid}}));
  Import();
  std::vector<TSourceOrTarget> roles;
  for (const TDVBVChannel& ch : Walk(channels_)) roles.push_back(ch.SourceOrTarget);
  EXPECT_EQ(roles, (std::vector<TSourceOrTarget>{sotSource, sotTarget, sotNot, sotNot}));
}

// The sign of the shifted column matters: with 0x8000 the terms are 2^31 - 2^31 + 5 = 5, while an
// unsigned shift in a wider sum would give 4294967301.
TEST(FavoritesKey, SumsTheUnsignedTunerTermTheSigned32BitShiftAndTheSID) {
  const struct {
    std::uint8_t tunerType;
    std::int64_t column20;
    std::uint16_t sid;
    const char* key;
  } cases[] = {
      {2, 0, 5, "1073741829|N"},  // 2 * 2^29 + 5
      {4, 0, 5, "2147483653|N"},  // 2^31 stays positive
      {4, 0x8000, 5, "5|N"},      // 0x8000 << 16 is -2^31 in 32 bits
      {8, 1, 0, "65536|N"},       // 8 * 2^29 is 0 modulo 2^32
      {7, 0x1'0001, 65535,
       "3758227455|N"},           // 7 * 2^29 + (1 << 16) + 65535; column 20's bit 16 is shifted out
      {1, -1, 1, "536805377|N"},  // 2^29 - 2^16 + 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(FavoritesKey(c.tunerType, c.column20, c.sid, "N"), c.key) << c.key;
}

TEST_F(ChannelImport, AsksNoFavouritesAndKeepsWhatTheirKeysNeed) {
  server_.Rows = {
      Row({.Name = "Fav", .TunerType = std::int64_t{3}, .SID = std::int64_t{5}}),
      Row({.Name = "Data", .Flags = std::int64_t{0}, .SID = std::int64_t{6}}),
      Row({.Name = "Plain", .FavoritesPart = std::int64_t{2}, .SID = std::int64_t{7}}),
      // Beyond 16 bits column 20 is shifted out of the key; beyond 32 bits too.
      Row({.Name = "Wide", .FavoritesPart = std::int64_t{0x7'0001'0003}, .SID = std::int64_t{8}})};
  // DVBViewer would call Fav a favourite, yet its mark must stay unknown, because the import does
  // not ask.
  server_.Favourites = {"2147483653|Fav"};
  struct ProgressLog : TImportProgress {
    int Reading = 0;
    void ReadingChannelList() override { ++Reading; }
  } progress;
  ImportDVBViewerChannels(server_, channels_, ini_, folder_, &progress);
  // The full list of calls proves two things: the folder is read before the channels, and no
  // IsFavorite call is made.
  EXPECT_EQ(server_.Calls, (std::vector<std::string>{"GetDataFolder", "GetChannelList"}));
  EXPECT_EQ(progress.Reading, 1);
  std::vector<std::string> keys;
  for (const TDVBVChannel& ch : Walk(channels_)) {
    EXPECT_EQ(ch.FavoriteMark, fmUnknown) << ch.Name;
    keys.push_back(FavoritesKey(ch));
  }
  // Plain is 2 * 2^29 + (2 << 16) + 7 = 1073872903. For Wide just the low 16 bits of column 20, 3,
  // remain: 2 * 2^29 + (3 << 16) + 8 = 1073938440. Data has no kind and therefore no key.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"2147483653|Fav", "1073872903|Plain", "1073938440|Wide"}));
}

TEST(FavouriteMarks, TheProgramsAskDVBViewerServerAndGoWithIt) {
  auto server = std::make_unique<FakeDVBViewer>();
  // Taken before the move below, which empties the pointer. The reference must not be used once
  // StopDVBViewerServer has run.
  FakeDVBViewer& fake = *server;
  // This is the key of channel a: 2 * 2^29 for type 2, plus SID 2.
  fake.Favourites = {"1073741826|A"};
  StartDVBViewerServer(std::move(server));
  ASSERT_NE(FavouriteMarks, nullptr);
  TDVBVChannel a, b;
  a.rEPGChannelID = TEPGChannelID::Make(2, 1, 1, 2);
  a.Name = "A";
  b.rEPGChannelID = TEPGChannelID::Make(3, 1, 1, 2);
  b.Name = "B";
  const std::vector<TDVBVChannel*> shown = {&a, &b};
  // Know writes the answers into the channels behind the pointers, so these must stay alive during
  // the call.
  FavouriteMarks->Know(shown);
  // A client that answers one key a call is asked key by key.
  EXPECT_EQ(fake.Calls,
            (std::vector<std::string>{"IsFavorite 1073741826|A", "IsFavorite 1073741827|B"}));
  EXPECT_TRUE(a.IsFavorite());
  // A channel that was asked about and is no favourite gets fmNo, which differs from the fmUnknown
  // it had after an import.
  EXPECT_EQ(b.FavoriteMark, fmNo);
  StopDVBViewerServer();
  EXPECT_EQ(FavouriteMarks, nullptr);
}

TEST_F(ChannelImport, AppendsToTheManagerAndStoresTheFolderUnchanged) {
  channels_.Add(testing::MakeChannel(999, "Sat", "News", "Existing"));
  server_.DataFolder = "D:\\Data\\DVBViewer";  // no separator: stored as given
  server_.Rows = {Row({.SID = std::int64_t{1}})};
  Import();
  EXPECT_EQ(folder_, "D:\\Data\\DVBViewer");
  EXPECT_EQ(channels_.ChannelCount(), 2u);
  EXPECT_NE(channels_.GetChannelByEPGID(999), nullptr);
}

TEST_F(ChannelImport, AnEmptyListStillSetsTheFolder) {
  server_.Rows = {Row({.SID = std::int64_t{1}})};
  // The reported count overrides the one row that is there, so the import has to go by the count
  // and add nothing.
  server_.Count = 0;
  Import();
  EXPECT_EQ(folder_, server_.DataFolder);
  EXPECT_EQ(channels_.ChannelCount(), 0u);
  EXPECT_EQ(server_.Calls, (std::vector<std::string>{"GetDataFolder", "GetChannelList"}));
}

// The table keeps its cells packed: every kind of cell, rows of any length (empty ones
// too) and texts side by side in one buffer come back as they were given.
TEST(CellTable, GivesBackEachCellAsItWasGiven) {
  const std::vector<std::vector<TCell>> rows = {
      {std::int64_t{0}, std::string("Das Erste HD"), TCell{}, std::string()},
      {},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
      {std::string(std::string_view("a\0b", 3)), std::string("ZDF \xc3\xa4\xc3\xb6"),
       std::string(300, 'x'), std::string(" 42 ")},
  };
  // The second argument is the row count to report. It is 7 although four rows are given, as a
  // server may claim more than it delivers.
  const TCellTable table(rows, 7);
  EXPECT_EQ(table.Rows(), rows);
  EXPECT_EQ(table.RowCount(), 7);
  EXPECT_EQ(table.Text(0, 1), "Das Erste HD");
  EXPECT_EQ(table.Text(0, 3), "");
  EXPECT_EQ(table.Text(0, 0), "0");
  EXPECT_EQ(table.Integer(2, 0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(table.Integer(3, 3), 42);
  EXPECT_EQ(table.Text(3, 0), std::string(std::string_view("a\0b", 3)));
  EXPECT_EQ(table.Text(3, 2), std::string(300, 'x'));
  EXPECT_THROW(table.Integer(0, 2), Error);  // null
  EXPECT_THROW(table.Text(1, 0), Error);     // an empty row
  // Row 4 is below the reported count of 7, so a check against RowCount alone would let this read
  // past the data.
  EXPECT_THROW(table.Integer(4, 0), Error);  // beyond the rows given
  EXPECT_THROW(table.Integer(-1, 0), Error);
}

// A cell keeps integers of 30 bits itself and puts wider ones beside: both sides of each
// edge, as integers and as texts.
TEST(CellTable, IntegersAtTheEdgesOfACellComeBackWhole) {
  // A signed 30-bit integer runs from -2^29 to 2^29 - 1, that is from -536870912 to 536870911. The
  // values 536870912 and -536870913 are the first ones outside.
  const std::int64_t edges[] = {536870911, 536870912, -536870912, -536870913, -1, 1ll << 40};
  std::vector<TCell> row(std::begin(edges), std::end(edges));
  const TCellTable table({row}, 1);
  EXPECT_EQ(table.Rows(), std::vector<std::vector<TCell>>{row});
  for (std::int32_t c = 0; c < static_cast<std::int32_t>(std::size(edges)); ++c) {
    EXPECT_EQ(table.Integer(0, c), edges[c]);
    EXPECT_EQ(table.Text(0, c), std::to_string(edges[c]));
  }
}

TEST_F(ChannelImport, AFaultyCellStopsTheImportAndKeepsTheChannelsBeforeIt) {
  auto truncated = [](std::vector<TCell> row, std::size_t n) {
    row.resize(n);
    return row;
  };
  const std::vector<std::string> firstTwo = {"A", "B"};
  // Rows count from 0, so the third row is row 2 in the messages. Cut to 20 columns it ends at
  // column 19 and fails at column 26. In the last case the four real rows are imported first, and
  // the error comes at the first cell read from row 4.
  const struct {
    const char* what;
    std::vector<TCell> thirdRow;
    // Left empty, the fake reports the number of rows it holds.
    std::optional<std::int32_t> count;
    const char* message;
    std::vector<std::string> kept;
  } cases[] = {
      {"text where a number is needed",
       Row({.SID = std::string("12a")}),
       {},
       "cell [2, 26] holds the text \"12a\", not an integer",
       firstTwo},
      {"null name",
       Row({.Name = TCell{}, .SID = std::int64_t{3}}),
       {},
       "cell [2, 1] is null",
       firstTwo},
      {"row too short",
       truncated(Row({.SID = std::int64_t{3}}), 20),
       {},
       "cell [2, 26] lies outside the array: row 2 has 20 columns",
       firstTwo},
      {"row count beyond the rows",
       Row({.Name = "C", .SID = std::int64_t{3}}),
       5,
       "cell [4, 4] lies outside the array: it has 4 rows",
       {"A", "B", "C", "D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDVBViewer server;
    server.Rows = {Row({.Name = "A", .SID = std::int64_t{1}}),
                   Row({.Name = "B", .SID = std::int64_t{2}}), c.thirdRow,
                   Row({.Name = "D", .SID = std::int64_t{4}})};
    server.Count = c.count;
    TChannelManager channels;
    std::string folder;
    try {
      ImportDVBViewerChannels(server, channels, ini_, folder);
      // ADD_FAILURE does not leave the function as FAIL would, so the checks below and the
      // remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The folder is stored before the list is read, so it is set even when a row fails.
    EXPECT_EQ(folder, server.DataFolder);
    std::vector<std::string> names;
    for (const TDVBVChannel& ch : Walk(channels)) names.push_back(ch.Name);
    EXPECT_EQ(names, c.kept);
  }
}

TEST_F(ChannelImport, AFailingDataFolderReadChangesNothing) {
  struct Refusing : FakeDVBViewer {
    std::string GetDataFolder() override { throw Error("DVBViewer, GetDataFolder failed"); }
  } server;
  // This row would become a channel if the import went on after the failed folder read.
  server.Rows = {Row({.SID = std::int64_t{1}})};
  folder_ = "old";
  EXPECT_THROW(ImportDVBViewerChannels(server, channels_, ini_, folder_), Error);
  EXPECT_EQ(folder_, "old");
  EXPECT_EQ(channels_.ChannelCount(), 0u);
}

class ChannelImportGlobals : public ::testing::Test {
 protected:
  void SetUp() override { StartChannelModel(dir_.File("Zentrano.channels")); }
  void TearDown() override {
    // The server stops before the model, the reverse of the order in which the test starts them.
    StopDVBViewerServer();
    StopChannelModel();
  }
  testing::TempDir dir_;
};

TEST_F(ChannelImportGlobals, FillsAllChannelsFromDVBViewerServer) {
  // Calling it without a client is a mistake in the program, reported as std::logic_error and not
  // as Error.
  EXPECT_THROW(ImportDVBViewerChannels(), std::logic_error);  // no client yet

  auto server = std::make_unique<FakeDVBViewer>();
  server->Rows = {Row({.Name = "One", .SID = std::int64_t{1}})};
  // The definitions must be in place before the import, which sets each role while it adds the
  // channel.
  ChannelsIni->SetText("[Targets]\n" + EPGIDToStr(Id(1, 0, 0, 2).ID) + "=x\n");
  StartDVBViewerServer(std::move(server));
  ImportDVBViewerChannels();
  EXPECT_EQ(DVBViewerDataFolder, "C:\\ProgramData\\DVBViewer\\");
  const TDVBVChannel* one = AllChannels->GetChannelByEPGID(Id(1, 0, 0, 2).ID);
  // Stops the test here if the lookup failed, since the next line dereferences the pointer.
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->SourceOrTarget, sotTarget);
}

}  // namespace
}  // namespace zentrano
