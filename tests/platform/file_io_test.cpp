/*
 * Exercises atomic file replacement, reading, change stamps and temporary file names, for the most
 * part against real files. Tests that touch the disk work in a TempDir of their own, so they share
 * no files and need no order. The usual path is to prepare a file with WriteBytes, act through
 * fileio, and then look at the bytes and at what else lies in the folder. Failures are expected as
 * std::system_error, while ReadFileIfExists reports a missing file by returning false.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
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

// The system gives an ended process's id to the next process (at once on Windows, and
// within minutes where ids are few): a leftover whose id now belongs to a process that
// started after the file was last written is removed all the same; a running save's file
// stays.
TEST(FileIoTemporaryFiles, AnIdGivenAnewDoesNotKeepALeftover) {
  TempDir dir;
  const std::string path = dir.File("list.txt");
  WriteBytes(path, "old");
  // Both leftovers will carry this process's own id, so only the write time can tell them apart.
  const auto now = std::filesystem::file_time_type::clock::now();
  struct Case {
    std::filesystem::file_time_type written;
    bool left;
  } cases[] = {
      {now - std::chrono::hours(1), false},  // before this process started
      {now, true},                           // a save of this process
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    // The suffix becomes "case00" and then "case01", six characters each, the length that
    // TempFileOwner accepts.
    names.push_back(fileio::TempFileName("list.txt", fileio::CurrentProcessId(),
                                         "case0" + std::to_string(names.size())));
    WriteBytes(dir.File(names.back()), "half");
    // Set after the write, because writing moves the time to the present.
    std::filesystem::last_write_time(dir.File(names.back()), c.written);
  }

  // The save itself clears old leftovers beside its target; no separate cleanup call is made.
  fileio::WriteFileAtomically(path, "new");

  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(std::filesystem::exists(dir.File(names[i])), cases[i].left) << names[i];
}

TEST(FileIo, AtomicWriteReplacesAndKeepsNoTemporaryFiles) {
  TempDir dir;
  const std::string path = dir.File("out.txt");
  fileio::WriteFileAtomically(path, "first");
  // The explicit length 7 keeps the zero byte and "ond"; a string made from the bare literal would
  // end after "sec".
  fileio::WriteFileAtomically(path, std::string("sec\0ond", 7));
  EXPECT_EQ(ReadBytes(path), std::string("sec\0ond", 7));
  // The one entry is the target; a temporary file left behind would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIo, ReadOnlyTargetFailsWithReasonAndStaysWhole) {
  TempDir dir;
  const std::string path = dir.File("locked.txt");
  WriteBytes(path, "old content");
  // On POSIX a rename needs write rights on the folder only, so it could replace this file in
  // spite of its mode. The test demands that the target's own protection is respected.
  testing::MakeReadOnly(path);
  try {
    fileio::WriteFileAtomically(path, "new");
    // FAIL returns from the test at once, so the checks after the catch do not run.
    FAIL() << "expected a failure";
  } catch (const std::system_error& e) {
    // The comparison goes through the portable error condition, so the system's own error number
    // may differ between platforms.
    EXPECT_EQ(e.code(), std::errc::permission_denied);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(path), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIo, MissingFolderFails) {
  TempDir dir;
  // The write does not create missing parent folders.
  EXPECT_THROW(fileio::WriteFileAtomically(dir.File("no/such/folder.txt"), "x"), std::system_error);
}

TEST(FileIo, KeepsPermissionsOfTheReplacedFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX permission bits";
#endif
  TempDir dir;
  const std::string path = dir.File("mode.txt");
  WriteBytes(path, "x");
  ::chmod(path.c_str(), 0640);
  // 0640 differs from the usual mode of a new file, so finding it afterwards shows that the mode
  // was carried over.
  fileio::WriteFileAtomically(path, "y");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_mode also holds the file type; the mask leaves only the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

#ifndef _WIN32
// A rename onto the link's own path would put a plain file in its place and leave the real file
// old, so the write has to follow the link first.
TEST(FileIo, WritesThroughASymbolicLinkAndKeepsIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const std::string real = dir.File("real/list.txt");
  const std::string link = dir.File("list.txt");
  WriteBytes(real, "old");
  std::filesystem::create_symlink(real, link);
  fileio::WriteFileAtomically(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "real"), {}), 1);
}
#endif

TEST(FileIo, ReadMissingAndUnreadable) {
  TempDir dir;
  // Starts filled to show that a missing file empties the output instead of leaving earlier
  // content in it.
  std::string bytes = "stale";
  EXPECT_FALSE(fileio::ReadFileIfExists(dir.File("missing"), bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_THROW(fileio::ReadFile(dir.File("missing")), std::system_error);
  // A folder exists but cannot be read as a file: that is an error, not "missing".
  EXPECT_THROW(fileio::ReadFileIfExists(dir.path().string(), bytes), std::system_error);
}

// Another program's hand on a file between a read and a later look.
struct StampCase {
  const char* name;
  // Also the result expected from the first ReadFileIfExists.
  bool existsWhenRead;
  // Runs between the two reads and gets the path of the case's file.
  std::function<void(const std::string& path)> meanwhile;
  bool unchanged;
};

TEST(FileIo, StampsTellAnotherProgramsChange) {
  const auto sameSizeAndTime = [](const std::string& path) {
    // A change the clock cannot show: same size, same time, other bytes.
    const auto time = std::filesystem::last_write_time(path);
    // Five bytes, like the "one\r\n" it replaces, so the size stays the same.
    WriteBytes(path, "ONE\r\n");
    std::filesystem::last_write_time(path, time);
  };
  const StampCase cases[] = {
      {"untouched", true, [](const std::string&) {}, true},
      {"absent and still absent", false, [](const std::string&) {}, true},
      {"same bytes, later time", true,
       [](const std::string& path) {
         // A later time alone counts as a change, even though the bytes are equal.
         std::filesystem::last_write_time(
             path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
       },
       false},
      {"same size and time, other bytes", true, sameSizeAndTime, false},
      {"longer", true, [](const std::string& path) { WriteBytes(path, "one\r\ntwo\r\n"); }, false},
      {"removed", true, [](const std::string& path) { std::filesystem::remove(path); }, false},
      {"created", false, [](const std::string& path) { WriteBytes(path, "one\r\n"); }, false},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("list.txt");
    if (c.existsWhenRead) WriteBytes(path, "one\r\n");
    fileio::TFileStamp read;
    std::string bytes;
    EXPECT_EQ(fileio::ReadFileIfExists(path, bytes, &read), c.existsWhenRead);
    c.meanwhile(path);
    std::string now;
    fileio::TFileStamp after;
    // The result is not checked, since the file may rightly be gone by now, as in the case
    // "removed".
    fileio::ReadFileIfExists(path, now, &after);
    EXPECT_EQ(read.Unchanged(after), c.unchanged);
    // Without the bytes only size and time count, and the clock-blind change goes unseen.
    if (std::string(c.name) != "same size and time, other bytes") {
      EXPECT_EQ(read.Unchanged(fileio::StatFile(path)), c.unchanged);
    }
  }
}

TEST(FileIo, AWritesStampIsWhatTheNextReadSees) {
  TempDir dir;
  const std::string path = dir.File("list.txt");
  // The empty text in the middle shows that nothing of the longer "first" remains and that an
  // empty file has a usable stamp too.
  for (const std::string bytes : {"first", "", "a longer second text"}) {
    const fileio::TFileStamp written = fileio::WriteFileAtomically(path, bytes);
    fileio::TFileStamp read;
    EXPECT_EQ(fileio::ReadFile(path, &read), bytes);
    EXPECT_TRUE(written.Unchanged(read));
    // Compared on its own because Unchanged can also answer from size and time when a stamp lacks
    // the bytes.
    EXPECT_EQ(written.Hash, read.Hash);
  }
}

TEST(FileIo, TemporaryFileNamesOfSaves) {
  EXPECT_EQ(fileio::TempFileName("list.txt", 4711, "aZ09xy"), "list.txt.4711-aZ09xy.tmp");
  EXPECT_EQ(fileio::TempFileOwner("list.txt", "list.txt.4711-aZ09xy.tmp"), 4711u);
  EXPECT_EQ(fileio::TempFileOwner("list.txt", "list.txt.1-000000.tmp"), 1u);
  // Near misses, which must give no owner: a suffix of five or seven characters, an id that is
  // empty, holds a letter or exceeds 64 bits, a wrong separator, another base name, or text after
  // ".tmp".
  for (const char* other :
       {"list.txt", "list.txt.bak", "list.txt.tmp", "list.txt.4711-aZ09x.tmp",
        "list.txt.4711-aZ09xyz.tmp", "list.txt.47a1-aZ09xy.tmp", "list.txt.-aZ09xy.tmp",
        "list.txt.4711_aZ09xy.tmp", "list.txt.4711-aZ.9xy.tmp", "list.txt.4711-aZ09xy.tm",
        "list.txtx.4711-aZ09xy.tmp", "other.txt.4711-aZ09xy.tmp", "xlist.txt.4711-aZ09xy.tmp",
        "list.txt.99999999999999999999-aZ09xy.tmp", "list.txt.4711-aZ09xy.tmp.bak"})
    EXPECT_EQ(fileio::TempFileOwner("list.txt", other), std::nullopt) << other;
}

}  // namespace
}  // namespace zentrano
