// One Zentrano per working folder, on POSIX: the claim, the request of a later copy, and
// what a killed copy leaves behind.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>

#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/zentrano_instance.h"
#include "posix_support.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::PrivateRuntimeDir;
using testing::TempDir;

// The claims made here land in a private runtime folder, because runtime_ redirects the
// environment before a test body runs. folder_ is built from work_ and must stay declared after
// it.
class Instance : public ::testing::Test {
 protected:
  PrivateRuntimeDir runtime_;
  TempDir work_;
  std::string folder_ = work_.path().string();
  // Rebuilds the socket path from the same key and name functions, so a test can probe or look for
  // the file without holding the claim.
  std::string SocketPath() const {
    return runtime_.Folder() + "/" + InstanceName(InstanceFolderKey(folder_));
  }
};

TEST_F(Instance, ALaterCopyAsksTheFirstOnceAndDoesNotClaim) {
  TInstanceStart first = ClaimWorkingFolder(folder_);
  ASSERT_TRUE(first.Claim);
  EXPECT_FALSE(first.Claim->TakeFrontRequest());

  std::filesystem::create_directory_symlink(folder_, work_.File("link"));
  // Three spellings of one folder, the last through a symbolic link. Each must reach the first
  // claim, so the text of the path can't be what decides.
  for (const std::string& spelling : {folder_, folder_ + "/.", work_.File("link") + "/"}) {
    SCOPED_TRACE(spelling);
    const TInstanceStart later = ClaimWorkingFolder(spelling);
    EXPECT_FALSE(later.Claim);
    EXPECT_TRUE(later.FirstAsked);
    // Taking a request clears it: true once, then false. Each round therefore starts empty, and an
    // earlier spelling can't satisfy a later check.
    EXPECT_TRUE(first.Claim->TakeFrontRequest());
    EXPECT_FALSE(first.Claim->TakeFrontRequest());
  }

  // Another folder is another claim.
  TempDir other;
  const TInstanceStart elsewhere = ClaimWorkingFolder(other.path().string());
  EXPECT_TRUE(elsewhere.Claim);
  EXPECT_FALSE(first.Claim->TakeFrontRequest());
}

TEST_F(Instance, AScanOfRunningObjectsIsNoRequest) {
  TInstanceStart first = ClaimWorkingFolder(folder_);
  ASSERT_TRUE(first.Claim);
  // Probing the socket must leave no request behind, or a mere listing of running objects would
  // look like a later copy being started.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(posix::Answers(SocketPath()));
  EXPECT_FALSE(first.Claim->TakeFrontRequest());
  // A request behind the scans still counts.
  EXPECT_TRUE(ClaimWorkingFolder(folder_).FirstAsked);
  EXPECT_TRUE(first.Claim->TakeFrontRequest());
}

TEST_F(Instance, AnEndedOrKilledCopyLeavesNothingThatBlocks) {
  {
    TInstanceStart ended = ClaimWorkingFolder(folder_);
    ASSERT_TRUE(ended.Claim);
  }
  TInstanceStart after = ClaimWorkingFolder(folder_);
  ASSERT_TRUE(after.Claim);
  // The claim has to be free before the fork; while it is held here, the child would report 'n'.
  after.Claim.reset();

  // The read from this pipe blocks until the child has tried its claim, so the kill can't come too
  // early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    TInstanceStart start = ClaimWorkingFolder(folder_);
    const char answer = start.Claim ? 'y' : 'n';
    (void)!::write(ready[1], &answer, 1);
    ::pause();
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(answer, 'y');
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The killed copy's socket and lock file are still there; neither stops the next copy.
  EXPECT_TRUE(std::filesystem::exists(SocketPath()));
  EXPECT_TRUE(std::filesystem::exists(SocketPath() + ".lock"));
  // A socket file without a living owner must not pass for a first copy: the claim succeeds and
  // nobody counts as asked.
  const TInstanceStart next = ClaimWorkingFolder(folder_);
  EXPECT_TRUE(next.Claim);
  EXPECT_FALSE(next.FirstAsked);
}

TEST_F(Instance, AFolderThatIsNotThereIsAClearError) {
  try {
    ClaimWorkingFolder(work_.File("missing"));
    FAIL() << "expected a failure";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
  }
}

TEST(InstanceName, NamesTheFolderByAHash) {
  const std::string a = InstanceName("/home/user/tv");
  // "Zentrano-" is 9 characters and the hash 16, so the name has 25 whatever the length of the
  // folder path.
  EXPECT_EQ(a.size(), 9u + 16u);
  EXPECT_EQ(a.rfind("Zentrano-", 0), 0u);
  EXPECT_EQ(a, InstanceName("/home/user/tv"));
  EXPECT_NE(a, InstanceName("/home/user/TV"));
}

}  // namespace
}  // namespace zentrano
