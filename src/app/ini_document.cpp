/*
 * Keeps an INI document as sections and entries in file order, with indexes from folded names to
 * positions. SetText parses text into this structure, and GetFileBytes turns it back into file
 * bytes. Reads go through FindSection and FindEntry, single changes through WriteString. Changes
 * stay in memory until UpdateFile or UpdateFileAsking is called. Comment lines are not stored, so
 * a rewritten file no longer has them.
 */
#include "app/ini_document.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/blanks.h"
#include "platform/file_io.h"
#include "platform/int_parse.h"
#include "platform/lines.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

// A file line holds one entry, so a line break written inside a key or a value (a
// channel name from DVBViewer, say) would be read back as further entries or sections.
std::string OnOneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : FFileName(std::move(fileName)), FFile(FFileName) {
  const std::optional<std::string> bytes = FFile.Read();
  // A missing file is no error: the document starts empty and keeps its file name for a later
  // write.
  if (!bytes) return;
  utf8::CheckFileText(*bytes, FFileName);
  SetText(*bytes);
}

void TMemIniFile::SetText(std::string_view text) {
  Clear();
  // Left in place, the mark would stand before the "[" of a first-line header, which would then
  // not be recognised.
  if (text.starts_with(utf8::kBom)) text.remove_prefix(utf8::kBom.size());
  Section* current = nullptr;
  for (const std::string_view rawLine : SplitLineViews(text)) {
    const std::string_view line = TrimBlanks(rawLine);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      // A repeated header goes on filling the first section of that name. Sections are appended
      // only here, where `current` is renewed too, so it stays valid when FSections grows.
      current = &AddOrGetSection(TrimBlanks(line.substr(1, line.size() - 2)));
      continue;
    }
    // Entries before the first header belong to no section and are dropped.
    if (!current) continue;
    // The first "=" splits, so "a = b=c" gives key "a" and value "b=c"; a line without one becomes
    // a key with an empty value.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      AddEntry(*current, std::string(line), std::string());
    } else {
      AddEntry(*current, std::string(TrimRightBlanks(line.substr(0, eq))),
               std::string(TrimLeftBlanks(line.substr(eq + 1))));
    }
  }
}

void TMemIniFile::Clear() {
  FSections.clear();
  FSectionIndex.clear();
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::string_view name) const {
  const auto it = FSectionIndex.find(text::FoldKey(name));
  return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

TMemIniFile::Section& TMemIniFile::AddOrGetSection(std::string_view name) {
  // The size before the append is the position a new section gets. For a known name nothing is
  // added and the first spelling stays.
  auto [it, inserted] = FSectionIndex.try_emplace(text::FoldKey(name), FSections.size());
  if (inserted) FSections.push_back(Section{std::string(name), {}, {}});
  return FSections[it->second];
}

void TMemIniFile::AddEntry(Section& s, std::string key, std::string value) {
  // try_emplace leaves an existing key alone, so lookups find the first of duplicate keys, though
  // all of them stay in Entries and are written back. This must come before push_back, while
  // size() is still the new entry's position.
  s.Index.try_emplace(text::FoldKey(key), s.Entries.size());
  s.Entries.push_back(Entry{std::move(key), std::move(value)});
}

const TMemIniFile::Entry* TMemIniFile::FindEntry(std::string_view section,
                                                 std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  const auto it = s->Index.find(text::FoldKey(key));
  return it == s->Index.end() ? nullptr : &s->Entries[it->second];
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  Section& s = AddOrGetSection(section);
  // The key is looked up in the form it is stored in; otherwise a key with a line break would miss
  // its earlier entry and be added again.
  std::string oneLineKey = OnOneLine(key);
  const auto it = s.Index.find(text::FoldKey(oneLineKey));
  if (it != s.Index.end()) {
    s.Entries[it->second].Value = OnOneLine(value);
  } else {
    AddEntry(s, std::move(oneLineKey), OnOneLine(value));
  }
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  const Entry* e = FindEntry(section, key);
  // A key that is present with an empty value gives the empty string, not the default.
  return std::string(e ? std::string_view(e->Value) : defaultValue);
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section)) {
    keys.reserve(s->Entries.size());
    for (const Entry& e : s->Entries) keys.push_back(e.Key);
  }
  return keys;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(FSections.size());
  for (const Section& s : FSections) names.push_back(s.Name);
  return names;
}

std::vector<std::string> TMemIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> lines;
  if (const Section* s = FindSection(section)) {
    lines.reserve(s->Entries.size());
    for (const Entry& e : s->Entries) lines.push_back(e.Key + "=" + e.Value);
  }
  return lines;
}

std::int32_t TMemIniFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
  const Entry* e = FindEntry(section, key);
  if (!e) return defaultValue;
  return ParseInt32(e->Value).value_or(defaultValue);
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
  // Any integer but 0 is true; text such as "yes" is no integer and gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> TMemIniFile::GetStrings() const {
  std::vector<std::string> lines;
  for (const Section& s : FSections) {
    lines.push_back("[" + s.Name + "]");
    for (const Entry& e : s.Entries) lines.push_back(e.Key + "=" + e.Value);
    lines.emplace_back();
  }
  return lines;
}

std::string TMemIniFile::GetFileBytes() const {
  std::string bytes(utf8::kBom);
  for (const Section& s : FSections) {
    bytes += '[';
    bytes += s.Name;
    bytes += "]\r\n";
    for (const Entry& e : s.Entries) {
      bytes += e.Key;
      bytes += '=';
      bytes += e.Value;
      bytes += "\r\n";
    }
    bytes += "\r\n";
  }
  return bytes;
}

void TMemIniFile::UpdateFile() const {
  if (FFileName.empty()) return;  // an in-memory document never touches a file
  // Writes without the question that UpdateFileAsking puts through FFile when the file has
  // changed.
  fileio::WriteFileAtomically(FFileName, GetFileBytes());
}

bool TMemIniFile::UpdateFileAsking(const TGuardedFile::TConfirm& confirm) {
  // With no file there is nothing to refuse; false means only that `confirm` answered No.
  if (FFileName.empty()) return true;
  return FFile.Save(GetFileBytes(), confirm);
}

}  // namespace zentrano
