#pragma once

// A file the program reads and later writes back (the channel-definition file, the
// pairing list). It remembers what the file was when read, so that a save notices when
// another program (a text editor, a second copy of Zentrano) changed it in between and
// asks before overwriting that change.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace zentrano {

class TGuardedFile {
 public:
  explicit TGuardedFile(std::string path = {});

  const std::string& Path() const { return FPath; }

  // Reads the file: nothing when no file is there. Remembers what it read. When the file
  // is there but cannot be read, remembers what the file system says of it and throws
  // std::system_error as fileio::ReadFile does.
  std::optional<std::string> Read();

  // Whether the file on disk differs from what was read (or last written here). A file
  // that was absent when read and is there now has changed; so has one since removed.
  // False for a file never read.
  bool ChangedSinceRead() const;

  // The question asked before another program's change is overwritten.
  static std::string OverwriteQuestion(const std::string& path);

  // Asked with the question; true is Yes.
  using TConfirm = std::function<bool(const std::string& question)>;

  enum class TBackup : unsigned char {
    OfOtherVersion,  // keep the file's bytes only when another program changed them
    Always,          // keep them in any case, where they can be read (a file that could
                     // not be read when opened: what it held must not be lost unseen)
  };

  // Replaces the file with `bytes` atomically. When the file changed since it was read,
  // first asks `confirm`: on No nothing is written and the answer is false. On Yes the
  // other version is kept as Path() + ".bak" before the file is written. Throws
  // std::system_error when the other version cannot be read or kept, or the file cannot
  // be written; the file then stays as it was, and so does what this remembers.
  bool Save(std::string_view bytes, const TConfirm& confirm,
            TBackup backup = TBackup::OfOtherVersion);

 private:
  std::string FPath;
  bool FRead = false;
  fileio::TFileStamp FStamp;
};

}  // namespace zentrano
