#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "test_support.h"

namespace zentrano {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(FileIo, AtomicWriteReplacesAndKeepsNoTemporaryFiles) {
  TempDir dir;
  const std::string path = dir.File("out.txt");
  fileio::WriteFileAtomically(path, "first");
  fileio::WriteFileAtomically(path, std::string("sec\0ond", 7));
  EXPECT_EQ(ReadBytes(path), std::string("sec\0ond", 7));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIo, ReadOnlyTargetFailsWithReasonAndStaysWhole) {
  TempDir dir;
  const std::string path = dir.File("locked.txt");
  WriteBytes(path, "old content");
  testing::MakeReadOnly(path);
  try {
    fileio::WriteFileAtomically(path, "new");
    FAIL() << "expected a failure";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::permission_denied);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(path), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIo, MissingFolderFails) {
  TempDir dir;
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
  std::string bytes = "stale";
  EXPECT_FALSE(fileio::ReadFileIfExists(dir.File("missing"), bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_THROW(fileio::ReadFile(dir.File("missing")), std::system_error);
  // A folder exists but cannot be read as a file: that is an error, not "missing".
  EXPECT_THROW(fileio::ReadFileIfExists(dir.path().string(), bytes), std::system_error);
}

}  // namespace
}  // namespace zentrano
