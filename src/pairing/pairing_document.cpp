/*
 * Carries the pairing list between its file and the session, and remembers the lines last read or
 * written so that changes can be listed against them.
 */
#include "pairing/pairing_document.h"

#include <optional>
#include <utility>

namespace zentrano {

void TPairingDocument::Reset(std::string path) {
  FPath = std::move(path);
  FListFile = TGuardedFile(FPath);
  FOriginal.clear();
  FErrorReport.clear();
  FOnDisk.clear();
}

void TPairingDocument::Load(TPairingSession& session, const TEPGIDLookup& sourceExists,
                            const TEPGIDLookup& targetExists) {
  std::optional<TPairingListLoad> load;
  try {
    load = LoadPairingList(FListFile, sourceExists, targetExists);
  } catch (...) {
    // The session has to learn of the failure before the error leaves, because nothing after the
    // rethrow runs.
    session.LoadFailed();
    throw;
  }
  if (!load) return;
  // Applied while the load is still whole; the moves below take its lines away.
  session.ApplyLoad(*load);
  FOriginal = std::move(load->Original);
  FErrorReport = std::move(load->ErrorReport);
  FOnDisk = FOriginal;
}

bool TPairingDocument::Save(TPairingSession& session, const TGuardedFile::TConfirm& confirm) {
  std::vector<std::string> lines = session.BuildCurrent();
  if (!SavePairingList(FListFile, lines, confirm, session.KeepOldFileOnSave())) return false;
  // Reached only after a successful write, so a No or an exception leaves both the session and the
  // compared lines as they were.
  session.Saved();
  FOnDisk = std::move(lines);
  return true;
}

std::vector<std::string> TPairingDocument::Changes(const TPairingSession& session) const {
  return PairingListChanges(FOnDisk, session.BuildCurrent());
}

std::string TPairingDocument::NoticeHeading(const std::string& channelsFileName) {
  return PairingListNoticeHeading(channelsFileName);
}

std::string TPairingDocument::NoticeBody() {
  return PairingListNoticeBody();
}

}  // namespace zentrano
