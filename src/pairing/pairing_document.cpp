#include "pairing/pairing_document.h"

#include <optional>

namespace zentrano {

void TPairingDocument::Reset(std::string path) {
  FPath = std::move(path);
  FOriginal.clear();
  FErrorReport.clear();
  FOnDisk.clear();
}

void TPairingDocument::Load(TPairingSession& session, const TEPGIDLookup& sourceExists,
                            const TEPGIDLookup& targetExists) {
  std::optional<TPairingListLoad> load;
  try {
    load = LoadPairingList(FPath, sourceExists, targetExists);
  } catch (...) {
    session.LoadFailed();
    throw;
  }
  if (!load) return;
  session.ApplyLoad(*load);
  FOriginal = std::move(load->Original);
  FErrorReport = std::move(load->ErrorReport);
  FOnDisk = FOriginal;
}

void TPairingDocument::Save(TPairingSession& session) {
  std::vector<std::string> lines = session.BuildCurrent();
  if (session.KeepOldFileOnSave())
    SavePairingListOverUnreadable(FPath, lines);
  else
    WritePairingList(FPath, lines);
  session.Saved();
  FOnDisk = std::move(lines);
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
