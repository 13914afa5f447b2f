#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentrano::fileio {

// Paths are UTF-8 on every platform.

// What a file was at one moment: whether it was there, its size, its time of last change
// and a hash of its bytes. A file another program wrote in between has another stamp.
struct TFileStamp {
  bool Exists = false;
  std::uint64_t Size = 0;
  // The system's own units (nanoseconds on POSIX, 100 ns on Windows).
  std::int64_t Modified = 0;
  // Of the bytes; unknown when they could not be read.
  std::optional<std::uint64_t> Hash;

  // Whether `now` shows the file as it was at this stamp: the same presence, size and
  // time, and the same bytes where both hashes are known.
  bool Unchanged(const TFileStamp& now) const;
};

// The hash a stamp keeps of a file's bytes.
std::uint64_t HashBytes(std::string_view bytes);

bool FileExists(const std::string& path);

// The whole file. Throws std::system_error naming the file when it cannot be read. With
// `stamp`, also what the file was as it was read (taken from the open file).
std::string ReadFile(const std::string& path, TFileStamp* stamp = nullptr);

// Like ReadFile, but a missing file reads as an empty text and answers false (a stamp
// then says it was not there).
bool ReadFileIfExists(const std::string& path, std::string& bytes, TFileStamp* stamp = nullptr);

// The stamp from the file system's entry alone (no hash); Exists false when nothing is
// there. Throws std::system_error when the entry cannot be looked at.
TFileStamp StatFile(const std::string& path);

// Replaces the file with `bytes`: writes a temporary file in the same folder, flushes it
// and renames it over the old one (then flushes the folder where the system allows), so
// a crash, a kill or a full disk never leaves half a file. Through a symbolic link it
// writes the file the link names, whether that file exists yet or not, and the link
// stays. A target that is read-only fails with the system's reason (EACCES) and is left
// untouched, as is a target whose folder is missing. Throws std::system_error. Answers
// the stamp of what it wrote. Before the new bytes take the file's name it removes the
// temporary files that saves of the same file left when their program was killed.
TFileStamp WriteFileAtomically(const std::string& path, std::string_view bytes);

// ----- Temporary files of saves
// A save of "name" writes "name.<process id>-<six characters>.tmp" beside it, and holds
// it while it writes: locked (POSIX) or open without delete sharing (Windows), until the
// file has its final name. The system lets go of it when the process ends, however it
// ends, so a temporary file nobody holds is a leftover, whatever its name's id now names.

// The name of a temporary file of a save of `fileName` by process `pid` (the part
// after the dash as given).
std::string TempFileName(std::string_view fileName, std::uint64_t pid, std::string_view unique);
// The process id in `candidate` when it is the name of a temporary file of a save of
// `fileName`.
std::optional<std::uint64_t> TempFileOwner(std::string_view fileName, std::string_view candidate);

// Removes the temporary files of saves of `path` that no save holds any more; files of
// saves that still run, and files it cannot remove, stay. Answers how many it removed.
std::size_t RemoveTempFilesOfEndedSaves(const std::string& path);

// This process's id, as the names of its temporary files give it.
std::uint64_t CurrentProcessId();

}  // namespace zentrano::fileio
