#pragma once

// The running-object table of POSIX systems: a per-user folder,
// $XDG_RUNTIME_DIR/running-objects (or /tmp/running-objects-<uid>), mode 0700. A
// running server is a listening Unix socket in it, named by its display name
// (DVBViewer's: "!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}"). A socket nobody answers is
// stale and is not listed.

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/running_objects.h"

namespace zentrano::posix {

// The folder's path; nothing is created or checked.
std::string RunningObjectFolderPath();

// Throws zentrano::Error unless `path` is a folder (not a symbolic link) that belongs
// to this user and that neither its group nor others may write to.
void CheckRunningObjectFolder(const std::string& path);

// Creates the folder (mode 0700) when it is missing, checks it and returns its path.
std::string OpenRunningObjectFolder();

// The socket path of a registration; throws when `displayName` cannot be a file name
// there or the path is too long for a Unix socket.
std::string RegistrationPath(const std::string& folder, std::string_view displayName);

// A socket connected to `path`; empty, with errno set, when the connection fails.
TFd ConnectUnixSocket(const std::string& path);

// True when a server accepts connections at `path`.
bool Answers(const std::string& path);

// A live registration: a listening socket published in the folder under its display
// name. It appears only once it accepts connections, replaces a stale socket of the
// same name, refuses to replace a live one, and is removed again when this object
// goes (unless another server has replaced it meanwhile).
class TRegistration {
 public:
  TRegistration(const std::string& folder, std::string_view displayName);
  ~TRegistration();
  TRegistration(const TRegistration&) = delete;
  TRegistration& operator=(const TRegistration&) = delete;

  int ListenFd() const { return FListen.Get(); }
  const std::string& Path() const { return FPath; }

 private:
  TFd FListen;
  std::string FPath;
  dev_t FDevice = 0;
  ino_t FInode = 0;
};

// The table over one folder (already checked).
class TPosixRunningObjectTable final : public TRunningObjectTable {
 public:
  explicit TPosixRunningObjectTable(std::string folder) : FFolder(std::move(folder)) {}
  std::unique_ptr<TMonikerEnumerator> EnumRunning() override;

 private:
  std::string FFolder;
};

}  // namespace zentrano::posix
