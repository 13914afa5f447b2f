/*
 * Checks that a save does not silently overwrite a file another program changed after it was read.
 * Most tests follow one sequence: put bytes on disk, Read them, let another writer act, then Save
 * with a callback that records the question and answers it. What Read saw is the baseline for
 * ChangedSinceRead and Save, and a successful Save replaces it.
 */
#include "app/guarded_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "test_support.h"

namespace zentrano {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// What a save's question was answered and what it asked.
struct Answers {
  explicit Answers(bool answer) : yes(answer) {}
  bool yes;
  std::vector<std::string> asked;
  // The callback keeps a pointer to this object, so the object must outlive the Save it is passed
  // to. Questions add up over several saves, which is how a repeated question is counted.
  TGuardedFile::TConfirm confirm() {
    return [this](const std::string& question) {
      asked.push_back(question);
      return yes;
    };
  }
};

struct WriterCase {
  const char* name;
  const char* onDiskWhenRead;  // nullptr: no file
  std::function<void(const std::string& path)> otherWriter;
  const char* otherVersion;  // what the other writer left (nullptr: no file)
};

class GuardedFile : public ::testing::Test {
 protected:
  // Declared before path_, whose initializer uses it: members are initialized in the order of
  // declaration.
  TempDir dir_;
  std::string path_ = dir_.File("VORUzozingList.txt");

  bool Exists(const std::string& path) const { return std::filesystem::exists(path); }
};

const WriterCase kWriters[] = {
    {"another program rewrote it", "ours\r\n",
     [](const std::string& path) { WriteBytes(path, "THEIRS\r\n"); }, "THEIRS\r\n"},
    {"same size and time, other bytes", "ours\r\n",
     [](const std::string& path) {
       // Both texts are 6 bytes and the old time is put back, so only a comparison of the content
       // can tell them apart.
       const auto time = std::filesystem::last_write_time(path);
       WriteBytes(path, "OURS\r\n");
       std::filesystem::last_write_time(path, time);
     },
     "OURS\r\n"},
    {"absent when read, there now", nullptr,
     [](const std::string& path) { WriteBytes(path, "theirs\r\n"); }, "theirs\r\n"},
    {"removed since read", "ours\r\n",
     [](const std::string& path) { std::filesystem::remove(path); }, nullptr},
};

TEST_F(GuardedFile, NoMeansNothingWrittenAndTheQuestionComesAgain) {
  for (const WriterCase& c : kWriters) {
    SCOPED_TRACE(c.name);
    // The cases share one path, so what the last one left has to go first; removing a missing file
    // is no error.
    std::filesystem::remove(path_);
    std::filesystem::remove(path_ + ".bak");
    if (c.onDiskWhenRead) WriteBytes(path_, c.onDiskWhenRead);
    TGuardedFile file(path_);
    EXPECT_EQ(file.Read().has_value(), c.onDiskWhenRead != nullptr);
    c.otherWriter(path_);
    EXPECT_TRUE(file.ChangedSinceRead());

    Answers no(false);
    EXPECT_FALSE(file.Save("mine\r\n", no.confirm()));
    // The second question shows that the first refusal did not adopt the other version as the new
    // baseline, which would let this save through unasked.
    EXPECT_FALSE(file.Save("mine\r\n", no.confirm()));
    EXPECT_EQ(no.asked, std::vector<std::string>(2, TGuardedFile::OverwriteQuestion(path_)));
    if (c.otherVersion)
      EXPECT_EQ(ReadBytes(path_), c.otherVersion);
    else
      EXPECT_FALSE(Exists(path_));
    EXPECT_FALSE(Exists(path_ + ".bak"));
  }
}

TEST_F(GuardedFile, YesWritesAndKeepsTheOtherVersionAsBak) {
  for (const WriterCase& c : kWriters) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    std::filesystem::remove(path_ + ".bak");
    if (c.onDiskWhenRead) WriteBytes(path_, c.onDiskWhenRead);
    TGuardedFile file(path_);
    file.Read();
    c.otherWriter(path_);

    Answers yes(true);
    EXPECT_TRUE(file.Save("mine\r\n", yes.confirm()));
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(ReadBytes(path_), "mine\r\n");
    // With the file removed by the other writer there is nothing to keep, so no backup appears.
    if (c.otherVersion)
      EXPECT_EQ(ReadBytes(path_ + ".bak"), c.otherVersion);
    else
      EXPECT_FALSE(Exists(path_ + ".bak"));
    // What it wrote is what it knows now: the next save does not ask.
    EXPECT_FALSE(file.ChangedSinceRead());
    EXPECT_TRUE(file.Save("mine again\r\n", testing::UnexpectedQuestion));
    EXPECT_EQ(ReadBytes(path_), "mine again\r\n");
  }
}

TEST_F(GuardedFile, UntouchedOrNeverReadSavesWithoutAskingOrBackup) {
  WriteBytes(path_, "ours\r\n");
  TGuardedFile file(path_);
  EXPECT_EQ(file.Read(), "ours\r\n");
  EXPECT_TRUE(file.Save("mine\r\n", testing::UnexpectedQuestion));
  EXPECT_EQ(ReadBytes(path_), "mine\r\n");
  EXPECT_FALSE(Exists(path_ + ".bak"));

  TGuardedFile absent(dir_.File("new.txt"));
  EXPECT_EQ(absent.Read(), std::nullopt);
  EXPECT_TRUE(absent.Save("x", testing::UnexpectedQuestion));

  // A file this never read is written as asked: there is no reading to compare with.
  TGuardedFile unread(path_);
  EXPECT_FALSE(unread.ChangedSinceRead());
  EXPECT_TRUE(unread.Save("blind\r\n", testing::UnexpectedQuestion));
  EXPECT_EQ(ReadBytes(path_), "blind\r\n");
}

TEST_F(GuardedFile, AlwaysKeepsTheBytesOfAnUnchangedFile) {
  WriteBytes(path_, "old\r\n");
  TGuardedFile file(path_);
  file.Read();
  // The file is unchanged on disk and no question is due, so the backup comes from Always alone;
  // the default makes none in this situation.
  EXPECT_TRUE(file.Save("new\r\n", testing::UnexpectedQuestion, TGuardedFile::TBackup::Always));
  EXPECT_EQ(ReadBytes(path_ + ".bak"), "old\r\n");
  EXPECT_EQ(ReadBytes(path_), "new\r\n");
}

TEST_F(GuardedFile, AFailedWriteLeavesFileAndMemoryAsTheyWere) {
  WriteBytes(path_, "ours\r\n");
  TGuardedFile file(path_);
  file.Read();
  WriteBytes(path_, "theirs\r\n");
  // Made read-only after the other writer's bytes are in, so that it is the save that fails.
  testing::MakeReadOnly(path_);
  Answers yes(true);
  EXPECT_THROW(file.Save("mine\r\n", yes.confirm()), std::system_error);
  EXPECT_EQ(ReadBytes(path_), "theirs\r\n");
  // Still another program's version: the next attempt asks again.
  EXPECT_TRUE(file.ChangedSinceRead());
}

TEST_F(GuardedFile, AnOtherVersionThatCannotBeReadIsNotOverwritten) {
  WriteBytes(path_, "ours\r\n");
  TGuardedFile file(path_);
  file.Read();
  std::filesystem::remove(path_);
  if (!testing::MakeUnopenable(path_)) GTEST_SKIP() << "no unopenable file to be had here";
  Answers yes(true);
  EXPECT_THROW(file.Save("mine\r\n", yes.confirm()), std::system_error);
  // The question comes first; the failure to read the other version follows the yes and stops the
  // write.
  EXPECT_EQ(yes.asked.size(), 1u);
  EXPECT_FALSE(Exists(path_ + ".bak"));
  // is_symlink looks at the link itself, where exists would follow it. The link is still there, so
  // no new file took its place.
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
}

TEST_F(GuardedFile, AFileThatCannotBeReadIsStillWatched) {
  if (!testing::MakeUnreadable(path_)) GTEST_SKIP() << "no unopenable file to be had here";
  TGuardedFile file(path_);
  EXPECT_THROW(file.Read(), std::system_error);
  // A failed Read still sets a baseline: a file that stays unreadable counts as unchanged.
  EXPECT_FALSE(file.ChangedSinceRead());
  // What could not be read is not kept; the save goes ahead, as after an unreadable open.
  EXPECT_TRUE(file.Save("mine\r\n", testing::UnexpectedQuestion, TGuardedFile::TBackup::Always));
  EXPECT_EQ(ReadBytes(path_), "mine\r\n");
  EXPECT_FALSE(Exists(path_ + ".bak"));
}

TEST(GuardedFileQuestion, NamesTheFile) {
  // The path goes into the text as given, with the single backslashes that the doubled ones here
  // stand for.
  EXPECT_EQ(TGuardedFile::OverwriteQuestion("C:\\Data\\VORUzozingList.txt"),
            "C:\\Data\\VORUzozingList.txt was changed by another program since Zentrano read it. "
            "Overwrite it with your changes?");
}

}  // namespace
}  // namespace zentrano
