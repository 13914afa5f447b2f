#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "test_support.h"

namespace zentrano {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Holds `path` as a running save holds its temporary file, until it goes out of scope.
class HeldLikeASave {
 public:
  explicit HeldLikeASave(const std::string& path) {
#ifdef _WIN32
    handle_ = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
#else
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
#endif
  }
  ~HeldLikeASave() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  HeldLikeASave(const HeldLikeASave&) = delete;
  HeldLikeASave& operator=(const HeldLikeASave&) = delete;

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
};

// Which temporary files a save removes: those that no running save holds, whatever
// process their name's id names now. The system gives an ended process's id to the
// next process (at once under Wine and on Windows), so an id that runs, even one that
// started after the file was last written, keeps nothing; a running save's file stays
// whatever its name or time says.
TEST(FileIoTemporaryFiles, ASaveRemovesExactlyTheLeftoversNoSaveHolds) {
  TempDir dir;
  const std::string path = dir.File("list.txt");
  WriteBytes(path, "old");
  const auto now = std::filesystem::file_time_type::clock::now();
  const std::uint64_t self = fileio::CurrentProcessId();
  // An id that names no process here (above any the system gives).
  const std::uint64_t gone = 4000000000u;
  struct Case {
    const char* what;
    std::string name;
    std::filesystem::file_time_type written;
    bool held;
    bool left;
  } cases[] = {
      {"its id now a running process that started after it was written",
       fileio::TempFileName("list.txt", self, "reused"), now - std::chrono::seconds(1), false,
       false},
      {"its id a running process, written just now",
       fileio::TempFileName("list.txt", self, "nowaaa"), now, false, false},
      {"its process ended", fileio::TempFileName("list.txt", gone, "endedd"), now, false, false},
      {"a running save's", fileio::TempFileName("list.txt", self, "living"), now, true, true},
      {"a running save's, under an id that ended", fileio::TempFileName("list.txt", gone, "living"),
       now - std::chrono::hours(1), true, true},
      {"another file's", fileio::TempFileName("other.txt", gone, "dddddd"), now, false, true},
      {"not a temporary file's name", "list.txt.bak", now, false, true},
      {"not a temporary file's name", "list.txt.tmp", now, false, true},
      {"not a temporary file's name", "list.txt.old-aaaaaa.tmp", now, false, true},
  };
  std::vector<std::unique_ptr<HeldLikeASave>> holds;
  for (const Case& c : cases) {
    WriteBytes(dir.File(c.name), "half a fi");
    std::filesystem::last_write_time(dir.File(c.name), c.written);
    if (c.held) holds.push_back(std::make_unique<HeldLikeASave>(dir.File(c.name)));
  }
  // A folder with a temporary file's name is no temporary file.
  const std::string folder = fileio::TempFileName("list.txt", gone, "eeeeee");
  std::filesystem::create_directory(dir.path() / folder);

  fileio::WriteFileAtomically(path, "new");

  EXPECT_EQ(ReadBytes(path), "new");
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), c.left) << c.what << ": " << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / folder));
  // Once its save has let go, a held file is a leftover like any other.
  holds.clear();
  fileio::WriteFileAtomically(path, "newer");
  for (const Case& c : cases) {
    if (c.held) {
      EXPECT_FALSE(std::filesystem::exists(dir.File(c.name))) << c.name;
    }
  }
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
  fileio::WriteFileAtomically(path, "y");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

#ifndef _WIN32
// A save through the user's symbolic link writes the file the link names and keeps the
// link, whether that file exists yet or not; where it cannot, an error names the file and
// nothing is replaced.
TEST(FileIo, WritesThroughASymbolicLinkAndKeepsIt) {
  struct Case {
    const char* what;
    const char* target;  // as the link holds it
    bool targetExists;
    const char* written;  // the file the bytes land in, nothing when the save must fail
  } cases[] = {
      {"an existing file", "real/list.txt", true, "real/list.txt"},
      {"a file not there yet", "real/list.txt", false, "real/list.txt"},
      {"a link to a link to a file not there yet", "second-link", false, "real/list.txt"},
      {"a file in a folder not there", "missing/list.txt", false, nullptr},
      {"itself", "list.txt", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "real");
    std::filesystem::create_symlink("real/list.txt", dir.path() / "second-link");
    if (c.targetExists) WriteBytes(dir.File(c.target), "old");
    const std::string link = dir.File("list.txt");
    std::filesystem::create_symlink(c.target, link);
    if (c.written) {
      fileio::WriteFileAtomically(link, "new");
      EXPECT_EQ(ReadBytes(dir.File(c.written)), "new");
    } else {
      try {
        fileio::WriteFileAtomically(link, "new");
        ADD_FAILURE() << "expected a failure";
      } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos) << e.what();
      }
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), c.target);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "real"), {}),
              c.written ? 1 : 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
  }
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
