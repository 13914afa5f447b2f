#pragma once

// The pairing list file: which EPG source channel supplies the programme guide of which
// target channels. One line per source: IDs first, then a comment the reader ignores.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/guarded_file.h"
#include "model/channel.h"
#include "model/flat_table.h"

namespace zentrano {

class TChannelManager;

inline constexpr std::string_view PairingListFileName = "VORUzozingList.txt";

// DVBViewer's data folder (which ends with a separator) + the file name.
std::string GetPairingListPath(const std::string& dataFolder);

// ---------------------------------------------------------------------------------------
// Reading

// The lines of the file as read: UTF-8 (a leading byte-order mark skipped), broken at
// CR LF, lone CR or lone LF, a final line break adding no empty line, text ending at a
// NUL. Throws zentrano::Error naming `fileName` when the bytes are not valid UTF-8.
std::vector<std::string> SplitPairingListText(std::string_view bytes, const std::string& fileName);

// The lines of the file at `path`, or nothing when no file is there. Throws
// std::system_error when the file exists but cannot be read, zentrano::Error when it is
// not valid UTF-8; either way before any line is handled.
std::optional<std::vector<std::string>> ReadPairingListFile(const std::string& path);
// The same through `file`, which remembers what it read for a later save.
std::optional<std::vector<std::string>> ReadPairingListFile(TGuardedFile& file);

// The item codes; the values are fixed.
enum class TEpgIdError : std::uint8_t {
  eeOK = 0,
  eeNotFoundInSource = 1,
  eeNotFoundInTarget = 2,
  eeDuplicateSource = 3,
  eeDuplicateTarget = 4,
  eeInvalidInt = 5,
  eeInValidLine = 6,
};
using enum TEpgIdError;

// One parsed line. A line of fewer than two items has SourceEpgIdError eeInValidLine;
// its target arrays then carry only eeOK codes and mean nothing.
struct TFileLineRec {
  std::int64_t SourceEpgId = 0;
  TEpgIdError SourceEpgIdError = eeOK;
  std::vector<std::int64_t> TargetEpgIds;
  std::vector<TEpgIdError> TargetEpgIdsErrors;

  // The source is good and at least one target is.
  bool IsApplicable() const;
};

// The items of a data part read as comma text: quoted items with doubled quotes, blanks
// separating items like commas, a trailing comma giving an empty last item.
void SplitItems(std::string_view dataPart, std::vector<std::string>& items);

// Whether a channel with this EPG ID exists (GetChannelByEPGID answers one).
using TEPGIDLookup = std::function<bool(std::int64_t EPGID)>;
// The lookup of a channel manager, which must outlive it.
TEPGIDLookup LookupIn(const TChannelManager& channels);

// Reads the lines of one load in order, validating each against the source and target
// channels and collecting the load report. The working state (the items, the source and
// target texts seen so far) spans the whole load.
class TPairingListReader {
 public:
  TPairingListReader(TEPGIDLookup sourceExists, TEPGIDLookup targetExists);

  // Reads one line as read from the file: trims it, skips it (answering false) when it
  // is empty or a comment, else cuts off the comment and parses the data part into
  // Rec(), adding the report lines of a faulty line to ErrorReport().
  bool ReadLine(std::string_view line);

  // Parses the current data part into the record, then ReportLine.
  void ParseLine();
  // Adds the report lines for the current record when it has a fault.
  void ReportLine();

  const TFileLineRec& Rec() const { return FRec; }
  // The report lines the last line read added (none for a good or skipped line).
  std::span<const std::string> LineReport() const {
    return std::span<const std::string>(FErrorReport).subspan(FLineReportStart);
  }
  const std::vector<std::string>& ErrorReport() const { return FErrorReport; }
  std::vector<std::string> TakeErrorReport() { return std::move(FErrorReport); }

 private:
  TEpgIdError CheckItem(const std::string& item, std::int64_t& id, FlatTextSet& seen,
                        const TEPGIDLookup& exists, TEpgIdError duplicate, TEpgIdError notFound);

  TEPGIDLookup FSourceExists;
  TEPGIDLookup FTargetExists;
  std::string FTrimmedLine;
  std::string FDataPart;
  std::vector<std::string> FItems;
  // Case folds of the item texts that converted, sources and targets apart.
  FlatTextSet FSourceSeen;
  FlatTextSet FTargetSeen;
  TFileLineRec FRec;
  std::vector<std::string> FErrorReport;
  std::size_t FLineReportStart = 0;
};

// What applying parsed lines pairs, on plain data: every target is paired at most once.
class TPairingApplier {
 public:
  // The targets that an applicable line pairs under its source: its good targets not
  // paired yet, in item order (of two items converting to the same ID the second is
  // ignored). Empty for a line that is not applicable.
  std::vector<std::int64_t> ApplyLine(const TFileLineRec& rec);
  bool IsPaired(std::int64_t targetEpgId) const { return FPaired.Contains(targetEpgId); }

 private:
  FlatIdSet FPaired;
};

// One source with the targets paired under it, in pairing order.
struct TPairingsOfSource {
  std::int64_t SourceEpgId = 0;
  std::vector<std::int64_t> TargetEpgIds;
  friend bool operator==(const TPairingsOfSource&, const TPairingsOfSource&) = default;
};

// A whole load: the lines as read, the report, and the pairings to make in order (a
// source may appear more than once when two lines name it in different ways).
struct TPairingListLoad {
  std::vector<std::string> Original;
  std::vector<std::string> ErrorReport;
  std::vector<TPairingsOfSource> Pairings;
};

// Reads, validates, reports and applies the file at `path`; nothing when no file is
// there. Errors as ReadPairingListFile.
std::optional<TPairingListLoad> LoadPairingList(const std::string& path,
                                                const TEPGIDLookup& sourceExists,
                                                const TEPGIDLookup& targetExists);
std::optional<TPairingListLoad> LoadPairingList(TGuardedFile& file,
                                                const TEPGIDLookup& sourceExists,
                                                const TEPGIDLookup& targetExists);
// The same on lines already read.
TPairingListLoad LoadPairingLines(std::vector<std::string> lines, const TEPGIDLookup& sourceExists,
                                  const TEPGIDLookup& targetExists);

// ---------------------------------------------------------------------------------------
// Writing

// The written line of a source and its paired targets (in pairing order):
//   ID,ID,...  //source name path -> target name paths as comma text
std::string WrittenLine(const TDVBVChannel& source, std::span<const TDVBVChannel* const> targets);

// One source with its paired targets, as the source tree shows them.
struct TSourceWithTargets {
  const TDVBVChannel* Source = nullptr;
  std::vector<const TDVBVChannel*> Targets;
};

// The lines to save: one written line per source that has targets, in the given order.
std::vector<std::string> BuildPairingLines(std::span<const TSourceWithTargets> sources);

// The file's bytes: UTF-8 without byte-order mark, CR LF after every line.
std::string PairingListBytes(std::span<const std::string> lines);

// Replaces (or creates) the file atomically. Throws std::system_error with the system's
// reason; the old file then stays whole.
void WritePairingList(const std::string& path, std::span<const std::string> lines);

// Saves the lines over a list that could not be read when the window opened: its old
// bytes are kept as path + ".bak" first when they can be read now; when they still
// cannot (no permission, locked), there is nothing of the file to keep and the lines
// are written without a backup. Throws when the backup or the list cannot be written.
void SavePairingListOverUnreadable(const std::string& path, std::span<const std::string> lines);

// Saves the lines through `file` (read when the window opened): asks `confirm` before
// overwriting another program's change, as TGuardedFile::Save does, and with
// `overUnreadable` keeps the old bytes as SavePairingListOverUnreadable does. False when
// the answer was No and nothing was written.
bool SavePairingList(TGuardedFile& file, std::span<const std::string> lines,
                     const TGuardedFile::TConfirm& confirm, bool overUnreadable);

}  // namespace zentrano
