#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/guarded_file.h"
#include "platform/live_count.h"

namespace zentrano {

// An INI document held wholly in memory. Sections and keys keep their order and are
// looked up without regard to letter case (hashed on their case folds). Created with a
// file name, it loads that file at once when it exists; nothing is written until
// UpdateFile. Files are UTF-8; a file that is not valid UTF-8 is refused, since the
// program rewrites these files and must not replace what it cannot read.
class TMemIniFile : public TLiveCount<TMemIniFile> {
 public:
  // An in-memory document that never touches a file.
  TMemIniFile() = default;
  // Loads `fileName` when it exists (a missing file gives an empty document). Throws
  // std::system_error when the file exists but cannot be read, zentrano::Error when it
  // is not valid UTF-8 (naming the file and the byte offset).
  explicit TMemIniFile(std::string fileName);

  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return FFileName; }

  // Replaces the content with the parsed text (no BOM handling beyond skipping one).
  void SetText(std::string_view text);

  void Clear();
  // Line breaks in the key or the value become blanks: an entry is one line of the file.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSectionValues(std::string_view section) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // The lines UpdateFile writes (without line ends and without the byte-order mark).
  std::vector<std::string> GetStrings() const;
  // The bytes UpdateFile writes: BOM, then every line followed by CR LF.
  std::string GetFileBytes() const;

  // Replaces the file atomically. On failure (read-only or locked file, missing folder)
  // throws std::system_error; the old file and this document stay as they were.
  void UpdateFile() const;
  // The same for a file the user may also edit elsewhere: when another program changed
  // it since it was loaded (or last written so), asks `confirm` first, as
  // TGuardedFile::Save does; false when the answer was No and nothing was written.
  bool UpdateFileAsking(const TGuardedFile::TConfirm& confirm);

 private:
  struct Entry {
    std::string Key;
    std::string Value;
  };
  struct Section {
    std::string Name;
    std::vector<Entry> Entries;
    // Fold of a key -> position of its first entry.
    std::unordered_map<std::string, std::size_t> Index;
  };

  const Section* FindSection(std::string_view name) const;
  Section& AddOrGetSection(std::string_view name);
  const Entry* FindEntry(std::string_view section, std::string_view key) const;
  static void AddEntry(Section& s, std::string key, std::string value);

  std::string FFileName;
  TGuardedFile FFile;
  std::vector<Section> FSections;
  std::unordered_map<std::string, std::size_t> FSectionIndex;
};

}  // namespace zentrano
