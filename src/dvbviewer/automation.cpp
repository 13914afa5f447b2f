/*
 * Stores a channel list's cells compactly and reads them back as integers or texts, with errors
 * that name the cell. TCellTable packs each cell into 32 bits, a kind above a payload; texts lie
 * in one shared string, and values too large for a payload go to a side list. Cells are appended
 * row by row, and reads go through CellAt, which checks the bounds, or through Rows, which unpacks
 * everything. The client methods at the end answer batch queries by asking for one item at a time.
 */
#include "dvbviewer/automation.h"

#include <stdexcept>

#include "platform/error.h"
#include "platform/int_parse.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

// Strips spaces and tabs only; line breaks stay. The result is a view into the caller's text,
// empty if that holds nothing but blanks.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string ChannelListCellName(std::int32_t row, std::int32_t column) {
  return FillIn(Tr("DVBViewer's channel list: cell [%s, %s]"),
                {std::to_string(row), std::to_string(column)});
}

// A text cell counts as an integer if it parses once trimmed: " 42 " is parsed as "42". The error
// quotes the text untrimmed, and null throws instead of becoming 0.
std::int64_t CellToInteger(const TCell& cell, std::int32_t row, std::int32_t column) {
  if (const auto* n = std::get_if<std::int64_t>(&cell)) return *n;
  if (const auto* s = std::get_if<std::string>(&cell)) {
    if (const auto n = ParseInt64(TrimBlanks(*s))) return *n;
    throw Error(FillIn(Tr("%s holds the text \"%s\", not an integer"),
                       {ChannelListCellName(row, column), *s}));
  }
  throw Error(FillIn(Tr("%s is null, not an integer"), {ChannelListCellName(row, column)}));
}

std::string CellToText(const TCell& cell, std::int32_t row, std::int32_t column) {
  if (const auto* s = std::get_if<std::string>(&cell)) return *s;
  if (const auto* n = std::get_if<std::int64_t>(&cell)) return std::to_string(*n);
  throw Error(FillIn(Tr("%s is null, not a text"), {ChannelListCellName(row, column)}));
}

TCellTable::TCellTable(const std::vector<std::vector<TCell>>& rows, std::int32_t rowCount)
    : FRowCount(rowCount) {
  std::size_t cells = 0;
  // Counted beforehand so that the cell array is allocated once.
  for (const std::vector<TCell>& row : rows) cells += row.size();
  Reserve(cells);
  FRowStarts.reserve(rows.size());
  for (const std::vector<TCell>& row : rows) {
    AddRow();
    for (const TCell& cell : row) AddCell(cell);
  }
}

void TCellTable::AddRow() {
  // Only the start is stored: a row ends where the next one starts, or at the last cell. AddRow
  // must therefore come before the cells of its row, and cells can be added to the last row only.
  FRowStarts.push_back(FCells.size());
}

void TCellTable::AddCell(const TCell& cell) {
  if (const auto* n = std::get_if<std::int64_t>(&cell))
    AddInteger(*n);
  else if (const auto* text = std::get_if<std::string>(&cell))
    AddText(*text);
  else
    AddNull();
}

std::uint32_t TCellTable::Spill(TKind kind, std::int64_t value) {
  // A wide integer's payload is its place; a far text's is its place + 1, as 0 is null.
  const std::size_t payload = FWide.size() + (kind == kOther ? 1 : 0);
  // Checked before the push, so that a throw leaves the side list as it was.
  if (payload > kPayloadMask) throw std::length_error("TCellTable: too many wide cells");
  FWide.push_back(value);
  return (std::uint32_t{kind} << kPayloadBits) | static_cast<std::uint32_t>(payload);
}

void TCellTable::AddInteger(std::int64_t value) {
  // The range of a signed payload: with 30 bits, -536870912 to 536870911. Anything outside goes to
  // the side list.
  constexpr std::int64_t least = -(std::int64_t{1} << (kPayloadBits - 1));
  constexpr std::int64_t most = (std::int64_t{1} << (kPayloadBits - 1)) - 1;
  if (value < least || value > most) {
    FCells.push_back(Spill(kWide, value));
    return;
  }
  // The mask cuts off the upper sign bits, which would otherwise overwrite the kind: -1 is stored
  // as the payload 0x3FFFFFFF.
  FCells.push_back((std::uint32_t{kSmall} << kPayloadBits) |
                   (static_cast<std::uint32_t>(value) & kPayloadMask));
}

void TCellTable::AddText(std::string_view text) {
  const std::size_t offset = FTexts.size();
  std::size_t length = text.size();
  // The length precedes the text in groups of seven bits, lowest first, with the high bit set on
  // all but the last byte. A length of 300 becomes 0xAC 0x02; lengths below 128 take one byte.
  for (; length >= 0x80; length >>= 7) FTexts.push_back(static_cast<char>((length & 0x7F) | 0x80));
  FTexts.push_back(static_cast<char>(length));
  FTexts.append(text);
  // Only the offset where the entry starts must fit the payload; the text itself may run past that
  // limit.
  FCells.push_back(offset <= kPayloadMask
                       ? (std::uint32_t{kText} << kPayloadBits) | static_cast<std::uint32_t>(offset)
                       : Spill(kOther, static_cast<std::int64_t>(offset)));
}

void TCellTable::AddNull() {
  FCells.push_back(std::uint32_t{kOther} << kPayloadBits);
}

std::size_t TCellTable::LastRowSize() const {
  return FRowStarts.empty() ? 0 : FCells.size() - FRowStarts.back();
}

void TCellTable::Reserve(std::size_t cells) {
  FCells.reserve(FCells.size() + cells);
}

void TCellTable::ShrinkToFit() {
  FCells.shrink_to_fit();
  FRowStarts.shrink_to_fit();
  FTexts.shrink_to_fit();
  FWide.shrink_to_fit();
}

// Takes only a text cell, near or far: for a null cell, payload - 1 would wrap round. The view
// points into FTexts and lasts only until that string changes, so the callers copy it.
std::string_view TCellTable::TextOf(std::uint32_t cell) const {
  const std::uint32_t payload = cell & kPayloadMask;
  auto at = (cell >> kPayloadBits) == kText ? std::size_t{payload}
                                            : static_cast<std::size_t>(FWide[payload - 1]);
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(FTexts[at++]);
    // Undoes AddText's grouping: 0xAC 0x02 gives 44 + (2 << 7) = 300.
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  return std::string_view(FTexts).substr(at, length);
}

TCell TCellTable::CellOf(std::uint32_t cell) const {
  const std::uint32_t payload = cell & kPayloadMask;
  switch (static_cast<TKind>(cell >> kPayloadBits)) {
    // Shifting left by two drops the kind, and the signed shift back copies the sign down:
    // 0x3FFFFFFF becomes -1 again.
    case kSmall:
      // The payload's top bit is the sign.
      return std::int64_t{static_cast<std::int32_t>(cell << 2) >> 2};
    case kWide:
      return FWide[payload];
    case kText:
      return std::string(TextOf(cell));
    case kOther:
      // Payload 0 is null; any other is a far text's place plus one.
      if (payload != 0) return std::string(TextOf(cell));
      break;
  }
  return std::monostate{};
}

std::uint32_t TCellTable::CellAt(std::int32_t row, std::int32_t column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= FRowStarts.size())
    throw Error(FillIn(TrN("%s lies outside the array: it has %s row",
                           "%s lies outside the array: it has %s rows", FRowStarts.size()),
                       {ChannelListCellName(row, column),
                        PlainNumberText(static_cast<long long>(FRowStarts.size()))}));
  // Rows may differ in length, so the column is checked against its own row. With rows of 3 and 2
  // cells the starts are 0 and 3: cell [1, 1] is FCells[4], and column 2 of row 1 throws.
  const std::size_t start = FRowStarts[static_cast<std::size_t>(row)];
  const std::size_t end = static_cast<std::size_t>(row) + 1 < FRowStarts.size()
                              ? FRowStarts[static_cast<std::size_t>(row) + 1]
                              : FCells.size();
  if (column < 0 || static_cast<std::size_t>(column) >= end - start)
    throw Error(FillIn(TrN("%s lies outside the array: row %s has %s column",
                           "%s lies outside the array: row %s has %s columns", end - start),
                       {ChannelListCellName(row, column), std::to_string(row),
                        PlainNumberText(static_cast<long long>(end - start))}));
  return FCells[start + static_cast<std::size_t>(column)];
}

std::int64_t TCellTable::Integer(std::int32_t row, std::int32_t column) const {
  const std::uint32_t cell = CellAt(row, column);
  // The usual cell, read without making a TCell; the others as CellToInteger reads them.
  if ((cell >> kPayloadBits) == kSmall) return static_cast<std::int32_t>(cell << 2) >> 2;
  return CellToInteger(CellOf(cell), row, column);
}

std::string TCellTable::Text(std::int32_t row, std::int32_t column) const {
  const std::uint32_t cell = CellAt(row, column);
  if ((cell >> kPayloadBits) == kText) return std::string(TextOf(cell));
  // Far texts also come this way, with the same result as near ones; integers become decimal
  // digits and null throws.
  return CellToText(CellOf(cell), row, column);
}

std::vector<std::vector<TCell>> TCellTable::Rows() const {
  std::vector<std::vector<TCell>> rows(FRowStarts.size());
  for (std::size_t r = 0; r < FRowStarts.size(); ++r) {
    // An empty row starts where the next one does, so it comes out as an empty vector and the row
    // numbers hold.
    const std::size_t end = r + 1 < FRowStarts.size() ? FRowStarts[r + 1] : FCells.size();
    for (std::size_t i = FRowStarts[r]; i < end; ++i) rows[r].push_back(CellOf(FCells[i]));
  }
  return rows;
}

void TDVBViewerClient::AreFavorites(const std::vector<std::string>& keys,
                                    std::vector<bool>& answers) {
  // Answers are appended in the order of the keys; what the vector already holds stays.
  answers.reserve(answers.size() + keys.size());
  for (const std::string& key : keys) answers.push_back(IsFavorite(key));
}

std::optional<TGuideEvents> TDVBViewerClient::GetGuide(std::uint16_t, std::uint16_t, TGuideTime,
                                                       TGuideTime) {
  return std::nullopt;
}

void TDVBViewerClient::GetGuides(
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& channels, TGuideTime from,
    TGuideTime to, std::vector<std::optional<TGuideEvents>>& answers) {
  answers.reserve(answers.size() + channels.size());
  // A channel without a guide still gets its nullopt, so the new answers line up with the channels
  // by position.
  for (const auto& [sid, tid] : channels) answers.push_back(GetGuide(sid, tid, from, to));
}

}  // namespace zentrano
