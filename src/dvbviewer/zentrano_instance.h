#pragma once

// One Zentrano per working folder. The first copy started on a folder claims it; a later
// copy finds the claim, asks the first copy to come to the front and ends, instead of
// importing the channels a second time and saving over the first copy's files. A claim
// goes with its process however that ends, killed included.
//
// POSIX: a lock file (flock) and a listening socket, both named after the folder, in the
// running-object folder. Windows: a named mutex (the claim) and a named event (the
// request), in the session's namespace.

#include <memory>
#include <string>

namespace zentrano {

class TInstanceClaim {
 public:
  virtual ~TInstanceClaim() = default;
  // Whether a later copy asked this one to come to the front since the last call.
  // Never waits.
  virtual bool TakeFrontRequest() = 0;
};

struct TInstanceStart {
  // Set when this process is the first copy on the folder; it keeps the claim.
  std::unique_ptr<TInstanceClaim> Claim;
  // For a later copy: whether the first copy got the request.
  bool FirstAsked = false;
};

// Claims `folder` for this process, or, when another copy holds it, asks that copy to
// come to the front (waiting a few seconds for a copy that is just starting). Folder
// names that the system takes for the same folder make one claim. Throws
// std::system_error or zentrano::Error when the claim cannot be made or looked for.
TInstanceStart ClaimWorkingFolder(const std::string& folder);

// The folder as the claim names it, the same for every name of the folder. POSIX: its path,
// absolute, links resolved. Windows: its volume's serial number and its file id on it; the
// full path, case folded, for a folder that cannot be opened. Throws std::system_error when
// the folder cannot be found.
std::string InstanceFolderKey(const std::string& folder);

// The name of the claim on a folder key: "Zentrano-" and 16 hexadecimal digits.
std::string InstanceName(const std::string& folderKey);

}  // namespace zentrano
