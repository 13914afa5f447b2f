/*
 * Turns the text of a pairing list into pairings and a report of its faulty lines, and turns
 * pairings back into the bytes of such a list. When loading, the bytes are checked and split into
 * lines, TPairingListReader gives each item of a line an error code, and TPairingApplier picks the
 * good targets of the lines it can use. The reader keeps one record that the next parsed line
 * overwrites, so each line is applied before the next is read. When saving, the lines are joined
 * to one byte string that goes out in a single call.
 */
#include "pairing/pairing_list.h"

#include <algorithm>
#include <cstring>

#include "model/channel_manager.h"
#include "pairing/ustrings.h"
#include "platform/blanks.h"
#include "platform/file_io.h"
#include "platform/int_parse.h"
#include "platform/lines.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

// Codes 1 to 32: what the item reader skips between items.
bool IsSkippable(char c) {
  return c != '\0' && IsBlank(c);
}

// Gives the untranslated key; ReportLabel translates it at the time of the report. `source`
// matters for eeInvalidInt alone, since the other codes already tell which side they belong to.
const char* ReportLabelKey(TEpgIdError code, bool source) {
  switch (code) {
    case eeOK:
      return "";
    case eeNotFoundInSource:
      return TrNoop("  EPGID not found in Source channels: ");
    case eeNotFoundInTarget:
      return TrNoop("  EPGID not found in Target channels: ");
    case eeDuplicateSource:
      return TrNoop("  Duplicate Source EPGID: ");
    case eeDuplicateTarget:
      return TrNoop("  Duplicate Target EPGID: ");
    case eeInvalidInt:
      return source ? TrNoop("  Invalid Source EPGID: ") : TrNoop("  Invalid Target EPGID: ");
    case eeInValidLine:
      return TrNoop("  Invalid line.");
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// The report's label, in the user's language.
std::string ReportLabel(TEpgIdError code, bool source) {
  const char* label = ReportLabelKey(code, source);
  return *label ? Tr(label) : std::string();
}

// A name path in the comment of a written line. A line break or NUL inside a name would
// split the line or end the file's text when read back; a blank stands in for it.
std::string CommentText(const TDVBVChannel& ch) {
  std::string s = ch.GetNamePath();
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return s;
}

// Writes the form that the quoted branch of SplitItems undoes: an item with a blank, comma or
// quote is put in quotes and its own quotes are doubled, so Das "Erste" becomes "Das ""Erste""".
void AppendCommaItem(std::string& out, const std::string& item) {
  bool quote = false;
  for (const char c : item) quote |= IsBlank(c) || c == ',' || c == '"';
  if (!quote) {
    out += item;
    return;
  }
  out += '"';
  for (const char c : item) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string GetPairingListPath(const std::string& dataFolder) {
  return dataFolder + std::string(PairingListFileName);
}

// ---------------------------------------------------------------------------------------
// Reading

std::vector<std::string> SplitPairingListText(std::string_view bytes, const std::string& fileName) {
  // The whole text is checked before it is cut at a NUL, so invalid bytes behind the NUL still
  // make the load fail.
  utf8::CheckFileText(bytes, fileName);
  if (bytes.starts_with(utf8::kBom)) bytes.remove_prefix(utf8::kBom.size());
  if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size()))
    bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
  return SplitLines(bytes);
}

std::optional<std::vector<std::string>> ReadPairingListFile(const std::string& path) {
  TGuardedFile file(path);
  return ReadPairingListFile(file);
}

std::optional<std::vector<std::string>> ReadPairingListFile(TGuardedFile& file) {
  const std::optional<std::string> bytes = file.Read();
  if (!bytes) return std::nullopt;
  return SplitPairingListText(*bytes, file.Path());
}

bool TFileLineRec::IsApplicable() const {
  // This test also rejects a line with too few items, whose target codes are all eeOK and would
  // otherwise pass the loop below.
  if (SourceEpgIdError != eeOK) return false;
  for (const TEpgIdError e : TargetEpgIdsErrors)
    if (e == eeOK) return true;
  return false;
}

// Each round takes one item, then the blanks and at most one comma behind it. So 12 34,,56, gives
// five items: 12, 34, an empty one between the two commas, 56, and an empty one for the final
// comma.
void SplitItems(std::string_view dataPart, std::vector<std::string>& items) {
  items.clear();
  // The text ends at a NUL, as a line read from the file always does.
  const std::size_t n = std::min(dataPart.find('\0'), dataPart.size());
  std::size_t p = 0;
  while (p < n && IsSkippable(dataPart[p])) ++p;
  while (p < n) {
    std::string& item = items.emplace_back();
    // A quote counts only at the start of an item; inside an unquoted item it is ordinary text.
    // Text directly behind a closing quote starts a new item, so "1"2 gives 1 and 2.
    if (dataPart[p] == '"') {
      ++p;
      for (;;) {
        const std::size_t q = std::min(dataPart.find('"', p), n);
        item.append(dataPart, p, q - p);
        p = q;
        if (p >= n) break;  // no closing quote: the item runs to the end
        if (p + 1 < n && dataPart[p + 1] == '"') {
          item += '"';  // a doubled quote stands for one
          p += 2;
        } else {
          ++p;  // the closing quote
          break;
        }
      }
    } else {
      // The item is empty when a comma stands here. The loop still advances, because that comma is
      // consumed below.
      const std::size_t start = p;
      while (p < n && !IsBlank(dataPart[p]) && dataPart[p] != ',') ++p;
      item.assign(dataPart, start, p - start);
    }
    while (p < n && IsSkippable(dataPart[p])) ++p;
    if (p < n && dataPart[p] == ',') {
      // A comma as the very last character has no further round to make its empty item, so the
      // item is added here.
      if (p + 1 == n) items.emplace_back();
      ++p;
      while (p < n && IsSkippable(dataPart[p])) ++p;
    }
  }
}

TEPGIDLookup LookupIn(const TChannelManager& channels) {
  return [&channels](std::int64_t id) { return channels.GetChannelByEPGID(id) != nullptr; };
}

TPairingListReader::TPairingListReader(TEPGIDLookup sourceExists, TEPGIDLookup targetExists)
    : FSourceExists(std::move(sourceExists)), FTargetExists(std::move(targetExists)) {}

bool TPairingListReader::ReadLine(std::string_view line) {
  // Set before the line can be skipped, so that LineReport() is empty for a skipped line too.
  // Rec() then still holds the record of an earlier line and must not be used.
  FLineReportStart = FErrorReport.size();
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed.starts_with("//")) return false;
  FTrimmedLine.assign(trimmed);
  // The split works on a copy because ReportLine quotes the whole trimmed line, comment included.
  std::string rest = FTrimmedLine;
  SplitAtSubstring(rest, "//", FDataPart);
  FDataPart.assign(TrimBlanks(FDataPart));
  ParseLine();
  return true;
}

// The order of the tests decides the code. An item that does not convert gets ID 0 and is not
// remembered, so its repetition is invalid again, not a duplicate. An item that converts is
// remembered before the lookup, so an unknown ID is reported as not found the first time and as a
// duplicate the second.
TEpgIdError TPairingListReader::CheckItem(const std::string& item, std::int64_t& id,
                                          FlatTextSet& seen, const TEPGIDLookup& exists,
                                          TEpgIdError duplicate, TEpgIdError notFound) {
  const std::optional<std::int64_t> value = ParseInt64(item);
  id = value.value_or(0);
  if (!value) return eeInvalidInt;
  // Converted items are ASCII; the fold only matters for the letters of hex numbers.
  if (!seen.Insert(text::FoldKey(item))) return duplicate;
  if (!exists(id)) return notFound;
  return eeOK;
}

void TPairingListReader::ParseLine() {
  SplitItems(FDataPart, FItems);
  FRec.SourceEpgIdError = eeOK;
  // The target arrays keep the length of the line before. Clearing the codes keeps ReportLine from
  // reporting old faults, and from reading FItems past its end, when the line has too few items.
  for (TEpgIdError& e : FRec.TargetEpgIdsErrors) e = eeOK;
  // A lone 100 ends here, while 100, has two items and goes on with an empty target.
  if (FItems.size() < 2) {
    FRec.SourceEpgIdError = eeInValidLine;
    ReportLine();
    return;
  }
  for (std::string& item : FItems) {
    const std::string_view t = TrimBlanks(item);
    // Only a quoted item can still have blanks at its ends. The copy is made first because `t`
    // points into `item`.
    if (t.size() != item.size()) item = std::string(t);
  }
  FRec.SourceEpgIdError = CheckItem(FItems[0], FRec.SourceEpgId, FSourceSeen, FSourceExists,
                                    eeDuplicateSource, eeNotFoundInSource);
  FRec.TargetEpgIds.resize(FItems.size() - 1);
  FRec.TargetEpgIdsErrors.resize(FItems.size() - 1);
  // Targets are checked even when the source is faulty, and they count as seen. If 5,20 fails for
  // its source, a later 6,20 has a duplicate target.
  for (std::size_t i = 1; i < FItems.size(); ++i) {
    FRec.TargetEpgIdsErrors[i - 1] =
        CheckItem(FItems[i], FRec.TargetEpgIds[i - 1], FTargetSeen, FTargetExists,
                  eeDuplicateTarget, eeNotFoundInTarget);
  }
  ReportLine();
}

void TPairingListReader::ReportLine() {
  bool faulty = FRec.SourceEpgIdError != eeOK;
  for (const TEpgIdError e : FRec.TargetEpgIdsErrors) faulty |= e != eeOK;
  if (!faulty) return;
  // The line comes first, then one entry per fault. Faults show the item's text, not its number,
  // so an item that did not convert appears as written.
  FErrorReport.push_back(FTrimmedLine);
  if (FRec.SourceEpgIdError == eeInValidLine) {
    FErrorReport.emplace_back(ReportLabel(eeInValidLine, true));
  } else if (FRec.SourceEpgIdError != eeOK) {
    FErrorReport.push_back(ReportLabel(FRec.SourceEpgIdError, true) + FItems[0]);
  }
  for (std::size_t i = 0; i < FRec.TargetEpgIdsErrors.size(); ++i) {
    const TEpgIdError e = FRec.TargetEpgIdsErrors[i];
    if (e != eeOK) FErrorReport.push_back(ReportLabel(e, false) + FItems[i + 1]);
  }
}

std::vector<std::int64_t> TPairingApplier::ApplyLine(const TFileLineRec& rec) {
  std::vector<std::int64_t> targets;
  if (!rec.IsApplicable()) return targets;
  for (std::size_t i = 0; i < rec.TargetEpgIds.size(); ++i) {
    // The code is tested first so that a faulty target is not marked as paired. Insert then stops
    // an ID written in two ways, which the reader's comparison of texts lets through.
    if (rec.TargetEpgIdsErrors[i] == eeOK && FPaired.Insert(rec.TargetEpgIds[i]))
      targets.push_back(rec.TargetEpgIds[i]);
  }
  return targets;
}

TPairingListLoad LoadPairingLines(std::vector<std::string> lines, const TEPGIDLookup& sourceExists,
                                  const TEPGIDLookup& targetExists) {
  TPairingListLoad load;
  TPairingListReader reader(sourceExists, targetExists);
  TPairingApplier applier;
  for (const std::string& line : lines) {
    if (!reader.ReadLine(line)) continue;
    std::vector<std::int64_t> targets = applier.ApplyLine(reader.Rec());
    // An applicable line can still pair nothing, when its good targets were all paired by earlier
    // items.
    if (!targets.empty())
      load.Pairings.push_back(TPairingsOfSource{reader.Rec().SourceEpgId, std::move(targets)});
  }
  // Moved only now, because the loop above reads from `lines`.
  load.Original = std::move(lines);
  load.ErrorReport = reader.TakeErrorReport();
  return load;
}

std::optional<TPairingListLoad> LoadPairingList(const std::string& path,
                                                const TEPGIDLookup& sourceExists,
                                                const TEPGIDLookup& targetExists) {
  TGuardedFile file(path);
  return LoadPairingList(file, sourceExists, targetExists);
}

std::optional<TPairingListLoad> LoadPairingList(TGuardedFile& file,
                                                const TEPGIDLookup& sourceExists,
                                                const TEPGIDLookup& targetExists) {
  std::optional<std::vector<std::string>> lines = ReadPairingListFile(file);
  if (!lines) return std::nullopt;
  return LoadPairingLines(std::move(*lines), sourceExists, targetExists);
}

// ---------------------------------------------------------------------------------------
// Writing

std::string WrittenLine(const TDVBVChannel& source, std::span<const TDVBVChannel* const> targets) {
  std::string line = source.GetEPGIDStr();
  for (const TDVBVChannel* t : targets) {
    line += ',';
    line += t->GetEPGIDStr();
  }
  line += "  //";
  line += CommentText(source);
  line += " -> ";
  bool first = true;
  for (const TDVBVChannel* t : targets) {
    if (!first) line += ',';
    first = false;
    // Line breaks are replaced before the quoting is decided, so a name that held one is written
    // in quotes.
    AppendCommaItem(line, CommentText(*t));
  }
  return line;
}

std::vector<std::string> BuildPairingLines(std::span<const TSourceWithTargets> sources) {
  std::vector<std::string> lines;
  for (const TSourceWithTargets& s : sources) {
    // Without targets the line would hold a single ID, which ParseLine rejects as an invalid line.
    if (!s.Targets.empty()) lines.push_back(WrittenLine(*s.Source, s.Targets));
  }
  return lines;
}

std::string PairingListBytes(std::span<const std::string> lines) {
  std::size_t size = 0;
  // The 2 is for CR LF: lines of 3 and 5 bytes need 12.
  for (const std::string& l : lines) size += l.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& l : lines) {
    bytes += l;
    bytes += "\r\n";
  }
  return bytes;
}

void WritePairingList(const std::string& path, std::span<const std::string> lines) {
  fileio::WriteFileAtomically(path, PairingListBytes(lines));
}

void SavePairingListOverUnreadable(const std::string& path, std::span<const std::string> lines) {
  // Never read, so nothing to compare with: no question.
  TGuardedFile file(path);
  SavePairingList(file, lines, nullptr, true);
}

bool SavePairingList(TGuardedFile& file, std::span<const std::string> lines,
                     const TGuardedFile::TConfirm& confirm, bool overUnreadable) {
  return file.Save(
      PairingListBytes(lines), confirm,
      overUnreadable ? TGuardedFile::TBackup::Always : TGuardedFile::TBackup::OfOtherVersion);
}

}  // namespace zentrano
