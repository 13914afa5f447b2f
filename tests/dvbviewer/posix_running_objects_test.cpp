/*
 * Checks how running objects are published as Unix sockets in a per-user folder, and how the
 * listing, the running check and the client find them there. The fixture redirects the runtime
 * folder, and the tests then plant live registrations, dead sockets, plain files or badly
 * protected folders in it. A registration answers for as long as its object lives, so scopes
 * decide what is running at each check. Expected failures are caught as Error and recognised by a
 * part of their message.
 */
#include "dvbviewer/posix/running_objects_posix.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dvbviewer/posix/dvbviewer_posix.h"
#include "dvbviewer/posix/wire.h"
#include "dvbviewer/posix_support.h"
#include "dvbviewer/presence.h"
#include "dvbviewer/running_objects.h"
#include "platform/error.h"
#include "platform/utf8.h"
#include "test_support.h"

namespace zentrano {
namespace {

namespace fs = std::filesystem;
using posix::TRegistration;

// A socket file nobody listens on any more, as a crashed server leaves it.
void MakeStaleSocket(const std::string& path) {
  // bind creates the file and close does not remove it, so the path still exists while a
  // connection to it is refused.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the last byte is never written, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

void MakeFolder(const std::string& path, mode_t mode) {
  // mkdir applies the umask: under 022 a requested 0777 would become 0755 and the folder would not
  // be writable by others. chmod sets the mode exactly.
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

std::vector<std::string> Listed() {
  std::vector<std::string> names;
  const auto monikers = OpenRunningObjectTable()->EnumRunning();
  while (const auto name = monikers->Next()) names.push_back(utf8::FromUtf16(*name));
  // Sorted so that the comparisons don't depend on the order in which the table yields its names.
  std::sort(names.begin(), names.end());
  return names;
}

class PosixRunningObjects : public ::testing::Test {
 protected:
  // Only the parent folder is set up here. The running-object folder itself is left to each test,
  // which lets some of them create it in a bad state.
  testing::PrivateRuntimeDir runtime_;
  const std::string dvbviewer_ = std::string(wire::kDVBViewerDisplayName);
};

TEST_F(PosixRunningObjects, TheFolderIsCreatedPrivateAndListsOnlyAnsweringSockets) {
  const std::string folder = posix::OpenRunningObjectFolder();
  EXPECT_EQ(folder, runtime_.Folder());
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const TRegistration live(folder, "!{LIVE}");
  MakeStaleSocket(folder + "/!{STALE}");
  testing::WriteBytes(folder + "/!{FILE}", "not a socket");
  // Renaming a bound socket file keeps its listener, so this one would still answer; the leading
  // dot is what must keep it out of the list.
  const TRegistration hidden(folder, "other");
  fs::rename(folder + "/other", folder + "/.hidden");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"!{LIVE}"}));
}

TEST_F(PosixRunningObjects, DVBViewerIsRunningWhileItsSocketAnswers) {
  const std::string folder = posix::OpenRunningObjectFolder();
  MakeStaleSocket(folder + "/" + dvbviewer_);
  EXPECT_FALSE(IsDVBViewerRunning());
  {
    const TRegistration registration(folder, dvbviewer_);  // replaces the stale socket
    EXPECT_TRUE(IsDVBViewerRunning());
    EXPECT_EQ(Listed(), (std::vector<std::string>{dvbviewer_}));
    // A name with a live owner can't be taken over. The failed attempt must also leave the first
    // socket in place, which the check after the catch confirms.
    try {
      const TRegistration second(folder, dvbviewer_);
      ADD_FAILURE() << "a live registration was replaced";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("already registered"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(IsDVBViewerRunning());
  }
  // symlink_status does not follow links, so even a dangling link left under the name would count
  // as still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/" + dvbviewer_)));
  EXPECT_FALSE(IsDVBViewerRunning());
}

TEST_F(PosixRunningObjects, TheClientSaysWhenNothingAnswers) {
  posix::TDVBViewer client;
  const std::string folder = posix::OpenRunningObjectFolder();
  // First no socket at all, then one that refuses. Both must give the same message, and the client
  // is reused, so one failure must not spoil the next call.
  for (const bool stale : {false, true}) {
    if (stale) MakeStaleSocket(folder + "/" + dvbviewer_);
    try {
      client.GetDataFolder();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("DVBViewer is not running"), std::string::npos)
          << e.what();
    }
  }
}

TEST_F(PosixRunningObjects, UnsafeFoldersAreRefusedWithTheReason) {
  const std::string folder = runtime_.Folder();
  const fs::path elsewhere = fs::path(runtime_.Path()) / "elsewhere";
  fs::create_directory(elsewhere);
  // The link's target is private and would pass by itself, which leaves the link as the only
  // reason to refuse.
  fs::permissions(elsewhere, fs::perms::owner_all);
  // Mode 0730 gives nothing to users outside the group, so that case is refused only if the
  // group's write bit counts too.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"world-writable", [&] { MakeFolder(folder, 0777); },
       "other users may write to it (mode 0777)"},
      {"group-writable", [&] { MakeFolder(folder, 0730); },
       "other users may write to it (mode 0730)"},
      {"symbolic link", [&] { fs::create_directory_symlink(elsewhere, folder); },
       "it is a symbolic link"},
      {"file", [&] { testing::WriteBytes(folder, ""); }, "it is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left. For a symbolic link this removes the link and not its
    // target.
    fs::remove_all(folder);
    c.make();
    // The listing and the client reach the folder by separate calls, and both must refuse it with
    // the same reason.
    for (auto attempt : {std::function<void()>([] { OpenRunningObjectTable(); }),
                         std::function<void()>([] { posix::TDVBViewer().GetDataFolder(); })}) {
      try {
        attempt();
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        const std::string message = e.what();
        EXPECT_NE(
            message.find("Refusing the running-object folder \"" + folder + "\": " + c.reason),
            std::string::npos)
            << message;
      }
    }
  }
}

TEST_F(PosixRunningObjects, AFolderOfAnotherUserIsRefused) {
  std::string folder = "/";  // root's, when the tests do not run as root
  // Root owns "/", so under root a folder has to be made and given away to get a foreign owner.
  if (::geteuid() == 0) {
    folder = runtime_.Folder();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  }
  try {
    posix::CheckRunningObjectFolder(folder);
    ADD_FAILURE() << "accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("it belongs to another user"), std::string::npos)
        << e.what();
  }
}

TEST(PosixRunningObjectFolder, FollowsXdgRuntimeDirElseTmp) {
  testing::PrivateRuntimeDir runtime;  // restores the variable afterwards
  // The user id in the name keeps the users of the shared /tmp apart: user 1000 gets
  // /tmp/running-objects-1000.
  const std::string fallback = "/tmp/running-objects-" + std::to_string(::geteuid());
  const struct {
    const char* value;
    std::string folder;
  } cases[] = {
      {"/run/user/1000", "/run/user/1000/running-objects"},
      {"/run/user/1000/", "/run/user/1000/running-objects"},
      {"relative/dir", fallback},
      {"", fallback},
      {nullptr, fallback},
  };
  // A trailing slash must not be doubled, and a relative, empty or unset value leads to the
  // fallback. A null value stands for unset, which is distinct from empty.
  for (const auto& c : cases) {
    if (c.value)
      ::setenv("XDG_RUNTIME_DIR", c.value, 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    // A null char pointer must not be streamed, hence the substitute word.
    EXPECT_EQ(posix::RunningObjectFolderPath(), c.folder) << (c.value ? c.value : "unset");
  }
}

}  // namespace
}  // namespace zentrano
