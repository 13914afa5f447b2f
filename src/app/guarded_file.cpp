#include "app/guarded_file.h"

#include <cstddef>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/translate.h"

namespace zentrano {

namespace {

// The file as it is now: its stamp, and its bytes when it can be read (the read's
// failure otherwise, to be thrown only if the bytes turn out to be needed).
struct TNow {
  fileio::TFileStamp Stamp;
  std::optional<std::string> Bytes;
  std::optional<std::system_error> ReadError;
};

TNow Look(const std::string& path) {
  TNow now;
  std::string bytes;
  try {
    if (fileio::ReadFileIfExists(path, bytes, &now.Stamp)) now.Bytes = std::move(bytes);
  } catch (const std::system_error& e) {
    now.ReadError = e;
    now.Stamp = fileio::StatFile(path);
  }
  return now;
}

}  // namespace

TGuardedFile::TGuardedFile(std::string path) : FPath(std::move(path)) {}

std::optional<std::string> TGuardedFile::Read() {
  std::string bytes;
  fileio::TFileStamp stamp;
  try {
    const bool exists = fileio::ReadFileIfExists(FPath, bytes, &stamp);
    FStamp = stamp;
    FRead = true;
    if (!exists) return std::nullopt;
    return bytes;
  } catch (const std::system_error&) {
    FStamp = fileio::StatFile(FPath);
    FRead = true;
    throw;
  }
}

bool TGuardedFile::ChangedSinceRead() const {
  return FRead && !FStamp.Unchanged(Look(FPath).Stamp);
}

std::string TGuardedFile::OverwriteQuestion(const std::string& path) {
  std::string question =
      Tr("%s was changed by another program since Zentrano read it. Overwrite it with your "
         "changes?");
  const std::size_t at = question.find("%s");
  if (at != std::string::npos) question.replace(at, 2, path);
  return question;
}

bool TGuardedFile::Save(std::string_view bytes, const TConfirm& confirm, TBackup backup) {
  const TNow now = Look(FPath);
  const bool changed = FRead && !FStamp.Unchanged(now.Stamp);
  if (changed && !confirm(OverwriteQuestion(FPath))) return false;
  if (now.Stamp.Exists && (changed || backup == TBackup::Always)) {
    if (now.Bytes) {
      fileio::WriteFileAtomically(FPath + ".bak", *now.Bytes);
    } else if (changed && now.ReadError) {
      // Another program's version that cannot be kept is not overwritten.
      throw *now.ReadError;
    }
  }
  FStamp = fileio::WriteFileAtomically(FPath, bytes);
  FRead = true;
  return true;
}

}  // namespace zentrano
