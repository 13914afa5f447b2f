#pragma once

// The pairing list file of one visit of the pairing window: the lines as read, the load
// report, how a save writes the file and what a save would change. The pairings
// themselves live in the session.

#include <string>
#include <vector>

#include "app/guarded_file.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_session.h"

namespace zentrano {

class TPairingDocument {
 public:
  // Starts a visit on the list at `path`: nothing read yet.
  void Reset(std::string path);
  const std::string& Path() const { return FPath; }

  // Reads, validates and reports the list and gives the session its pairings. Without
  // a file nothing happens. A file that cannot be read leaves the session without
  // pairings (and the old bytes to be kept at the first save), and the error goes on to
  // the caller.
  void Load(TPairingSession& session, const TEPGIDLookup& sourceExists,
            const TEPGIDLookup& targetExists);
  // The file's lines exactly as read; empty without a file.
  const std::vector<std::string>& Original() const { return FOriginal; }
  const std::vector<std::string>& ErrorReport() const { return FErrorReport; }

  // Writes the session's pairings, over an unreadable file after a backup of it, asking
  // `confirm` before overwriting another program's change since the file was read. A
  // failure goes on to the caller and changes nothing, as does the answer No (false);
  // after a save the session is saved and the lines written are what Changes compares
  // with.
  bool Save(TPairingSession& session, const TGuardedFile::TConfirm& confirm);
  // What a save would change in the file as it was read or last saved.
  std::vector<std::string> Changes(const TPairingSession& session) const;

  // The notice after a load with faulty lines.
  static std::string NoticeHeading(const std::string& channelsFileName);
  static std::string NoticeBody();

 private:
  std::string FPath;
  // The file as read, so a save notices another program's change in between.
  TGuardedFile FListFile;
  std::vector<std::string> FOriginal;
  std::vector<std::string> FErrorReport;
  // The file's lines as read or last written.
  std::vector<std::string> FOnDisk;
};

}  // namespace zentrano
