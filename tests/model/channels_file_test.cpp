/*
 * Tests the channels file, the INI text that records which channels are sources and which are
 * targets. A test writes the file's bytes, starts the channel model over it, adds channels to
 * AllChannels, and then looks up roles, collects orphans or saves. These steps share global state
 * (AllChannels, ChannelsIni, OrphansIni), so the fixture stops the model after each test, and a
 * test that reads a saved file back stops and restarts it first.
 */
#include "model/channels_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "app/ini_document.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "platform/error.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::MakeChannel;
using testing::ReadBytes;
using testing::WriteBytes;

const std::string kBom = "\xEF\xBB\xBF";

class ChannelsFile : public ::testing::Test {
 protected:
  void Start(const std::string& content) {
    WriteBytes(file_, content);
    StartChannelModel(file_);
  }
  // Runs after tests that never started the model or whose start threw, so StopChannelModel has to
  // cope with both.
  void TearDown() override { StopChannelModel(); }

  // Must stay declared before file_: members are initialised in declaration order, and that path
  // is made from this folder.
  testing::TempDir dir_;
  std::string file_ = dir_.File("Zentrano.channels");
};

TEST_F(ChannelsFile, FileNameIsExeBaseNamePlusExtension) {
  EXPECT_EQ(GetChannelsFileName(), "zentrano_tests.channels");
}

TEST_F(ChannelsFile, RoleLookupNeedsTheCanonicalKeyAndSourcesWin) {
  // Only the plain decimal spelling of an id is found: 300 and 400 have no role because their keys
  // read 0300 and +400, while 200 stands in both sections and comes out as a source.
  Start(kBom +
        "[Targets]\r\n100=a\r\n200=b\r\n0300=c\r\n+400=d\r\n\r\n"
        "[Sources]\r\n200=b\r\n-5=e\r\n");
  const std::pair<std::int64_t, TSourceOrTarget> cases[] = {
      {100, sotTarget}, {200, sotSource}, {-5, sotSource},
      {300, sotNot},    {400, sotNot},    {999, sotNot},
  };
  for (auto [id, role] : cases) EXPECT_EQ(GetSourceOrTarget(TEPGChannelID{id}), role) << id;
}

TEST_F(ChannelsFile, OrphansAreParsedNumbersWithoutAChannel) {
  // Keys are parsed as numbers here, unlike in the role lookup: 0123 matches channel 123 and is no
  // orphan. The text is expected from the plain decimal key, so 0x1F gives 31 with no text, and
  // $20 and 32 fold into one entry that carries the text of 32.
  Start(
      "[Sources]\n 0x1F =hex orphan\n0123=matches by number\n100=Sat\\Pub\\One\n"
      "junk=not a number\n=empty\n99999999999999999999=out of range\n"
      "[Targets]\n-7=Cable\\X\\Minus\n$20=hex\n32=decimal form of $20\n");
  AllChannels->Add(MakeChannel(123, "Sat", "Pub", "Matched"));
  AllChannels->Add(MakeChannel(100, "Sat", "Pub", "One"));
  AllChannels->SortChannels();
  CollectOrphans();
  EXPECT_EQ(OrphansIni->GetStrings(),
            (std::vector<std::string>{"[Sources]", "31=", "", "[Targets]", "-7=Cable\\X\\Minus",
                                      "32=decimal form of $20", ""}));
}

TEST_F(ChannelsFile, MissingFileMeansNoRolesAndNoOrphans) {
  StartChannelModel(dir_.File("missing.channels"));
  EXPECT_EQ(GetSourceOrTarget(TEPGChannelID{1}), sotNot);
  CollectOrphans();
  EXPECT_TRUE(OrphansIni->ReadSections().empty());
}

TEST_F(ChannelsFile, SaveWritesWalkOrderByteForByteAndDropsOrphans) {
  Start("[Sources]\n555=Old\\Orphan\\Channel\n");
  AllChannels->Add(MakeChannel(562954320571851, "Root A", "News", "Channel One HD", sotTarget));
  AllChannels->Add(MakeChannel(562954320571850, "Root A", "News", "Channel One", sotSource));
  AllChannels->Add(MakeChannel(1, "Root A", "News", "A=B", sotSource));
  AllChannels->Add(MakeChannel(2, "Root B", "", "Unmarked"));
  AllChannels->SortChannels();
  CollectOrphans();
  SaveChannelsFile(testing::UnexpectedQuestion);
  EXPECT_EQ(ReadBytes(file_),
            kBom +
                "[Targets]\r\n562954320571851=Root A\\News\\Channel One HD\r\n\r\n"
                "[Sources]\r\n562954320571850=Root A\\News\\Channel One\r\n"
                "1=Root A\\News\\A=B\r\n\r\n");
  EXPECT_EQ(OrphansIni->ReadString("Sources", "555", "?"), "Old\\Orphan\\Channel");

  // Read back: the name with "=" survives and the roles come back.
  StopChannelModel();
  StartChannelModel(file_);
  EXPECT_EQ(ChannelsIni->ReadString("Sources", "1", ""), "Root A\\News\\A=B");
  EXPECT_EQ(GetSourceOrTarget(TEPGChannelID{562954320571851}), sotTarget);
}

TEST_F(ChannelsFile, ALineBreakInANameGivesNoOtherChannelARole) {
  Start("");
  AllChannels->Add(MakeChannel(1, "Sat", "News", "One\r\n2=Two", sotSource));
  AllChannels->Add(MakeChannel(2, "Sat", "News", "Two"));
  AllChannels->SortChannels();
  SaveChannelsFile(testing::UnexpectedQuestion);
  StopChannelModel();
  StartChannelModel(file_);
  EXPECT_EQ(GetSourceOrTarget(TEPGChannelID{1}), sotSource);
  EXPECT_EQ(GetSourceOrTarget(TEPGChannelID{2}), sotNot);
}

TEST_F(ChannelsFile, SaveWithNoMarkedChannelsWritesOnlyTheBom) {
  Start("[Sources]\n1=x\n");
  AllChannels->Add(MakeChannel(1, "R", "C", "N"));
  SaveChannelsFile(testing::UnexpectedQuestion);
  EXPECT_EQ(ReadBytes(file_), kBom);
}

TEST_F(ChannelsFile, FailedSaveKeepsTheFileAndTheNewDocument) {
  const std::string old = kBom + "[Sources]\r\n1=R\\C\\N\r\n\r\n";
  Start(old);
  testing::MakeReadOnly(file_);
  AllChannels->Add(MakeChannel(1, "R", "C", "N", sotTarget));
  // The roles are replaced before the write is tried, so after the exception memory says target
  // while the disk still says source.
  EXPECT_THROW(SaveChannelsFile(testing::UnexpectedQuestion), std::system_error);
  EXPECT_EQ(ReadBytes(file_), old);
  EXPECT_EQ(GetSourceOrTarget(TEPGChannelID{1}), sotTarget);  // the document holds the new roles
}

TEST_F(ChannelsFile, UnreadableOrInvalidFileStopsStart) {
  // 0xE9 opens a three-byte sequence in UTF-8 and a line feed cannot continue it, so the text is
  // invalid.
  WriteBytes(file_, "[Sources]\n1=Caf\xE9\n");
  EXPECT_THROW(StartChannelModel(file_), Error);
  StopChannelModel();
  EXPECT_THROW(StartChannelModel(dir_.path().string()), std::system_error);  // a folder
}

}  // namespace
}  // namespace zentrano
