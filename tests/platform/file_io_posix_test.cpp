// Writing files on file systems that refuse: a read-only mount and a full one. Each case
// runs in a child process with a mount namespace of its own, which needs root; others
// skip.

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/file_io.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Must differ from the codes the bodies return (0 and 2 to 6), from 1 for an exception, and from
// the values above 128 used for signals.
constexpr int kNoNamespace = 77;

// Runs `body` in a child with a private mount namespace; its exit code, kNoNamespace
// when the namespace cannot be had.
int InMountNamespace(const std::function<int()>& body) {
  // The mounts exist in the child alone and vanish with it. So does anything the body stores in
  // captured variables or reports through test macros; the exit code is its one result.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Where mounts are shared, the new namespace would still pass its mounts on to the parent's.
    // Making the whole tree private first prevents that.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(kNoNamespace);
    int code = 1;
    // An exception must not get past this point: it would unwind into the child's copy of the test
    // runner, which would go on with the tests. The code then stays 1.
    try {
      code = body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives 128 plus its number, as in a shell: signal 11 becomes 139,
  // which no body returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Writes `bytes` over `path`: 0 when it fails with `expected` and a message naming the
// file, 2 when it succeeds, 3 for another failure.
int FailsWith(const std::string& path, const std::string& bytes, std::errc expected) {
  try {
    fileio::WriteFileAtomically(path, bytes);
    return 2;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    const std::string reason = std::make_error_code(expected).message();
    const std::string what = e.what();
    // The error code alone is not enough, because the message is what a user sees: it has to hold
    // both the path and the system's reason. Exceptions of other types pass through and end as
    // code 1.
    return e.code() == expected && what.find(path) != std::string::npos &&
                   what.find(reason) != std::string::npos
               ? 0
               : 3;
  }
}

// Counts folders as well as files, without "." and "..". The empty braces become the end iterator.
std::size_t FilesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class FileIoMounts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  }
  void Expect(int code) {
    // Skipping here returns from Expect only, and the rest of the test still runs. Checks placed
    // after the call must therefore also hold when the body did nothing.
    if (code == kNoNamespace) GTEST_SKIP() << "no mount namespace to be had here";
    EXPECT_EQ(code, 0);
  }
  TempDir dir_;
};

TEST_F(FileIoMounts, ReadOnlyMountGivesTheSystemsReasonAndKeepsTheFile) {
  const std::string path = dir_.File("locked.txt");
  WriteBytes(path, "old content");
  Expect(InMountNamespace([&] {
    const std::string folder = dir_.path().string();
    // Two steps are needed: the folder is first bound onto itself to become a mount of its own,
    // and only a remount can then make that binding read-only.
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return kNoNamespace;
    return FailsWith(path, "new", std::errc::read_only_file_system);
  }));
  // Read in the parent, where the folder is an ordinary one. A count of 1 shows that no temporary
  // file was left beside the old one.
  EXPECT_EQ(ReadBytes(path), "old content");
  EXPECT_EQ(FilesIn(dir_.path().string()), 1u);
}

TEST_F(FileIoMounts, FullDiskKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
  const std::string folder = dir_.File("disk");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/list.txt";
  Expect(InMountNamespace([&] {
    // Covers the folder with a file system of 64 KiB. The parent goes on seeing the empty folder
    // beneath, so the old file is written after this mount and checked before the child ends.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return kNoNamespace;
    WriteBytes(path, "old content");
    {
      // Filled to the last byte.
      std::FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
      if (!filler) return 4;
      // Without a buffer a write that finds no room fails at once. With one, bytes could be
      // accepted here and refused later, and the loops would stop at the wrong point.
      std::setvbuf(filler, nullptr, _IONBF, 0);
      const std::string block(4096, 'x');
      while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
      }
      // A block that no longer fits whole ends the first loop; single bytes then use up what
      // remains.
      while (std::fputc('x', filler) != EOF) {
      }
      std::fclose(filler);
    }
    const int code = FailsWith(path, std::string(16384, 'n'), std::errc::no_space_on_device);
    if (code != 0) return code;
    if (ReadBytes(path) != "old content") return 5;
    // A third entry would be the temporary file of the failed save.
    if (FilesIn(folder) != 2) return 6;  // the list and the filler
    return 0;
  }));
}

}  // namespace
}  // namespace zentrano
