#include "dvbviewer/automation.h"

#include "platform/error.h"
#include "platform/int_parse.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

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
  for (const std::vector<TCell>& row : rows) cells += row.size();
  Reserve(cells);
  FRowStarts.reserve(rows.size());
  for (const std::vector<TCell>& row : rows) {
    AddRow();
    for (const TCell& cell : row) AddCell(cell);
  }
}

void TCellTable::AddRow() {
  FRowStarts.push_back(FSlots.size());
}

void TCellTable::AddCell(const TCell& cell) {
  TSlot slot;
  if (const auto* n = std::get_if<std::int64_t>(&cell)) {
    slot.Kind = TKind::Integer;
    slot.Value = *n;
  } else if (const auto* text = std::get_if<std::string>(&cell)) {
    slot.Kind = TKind::Text;
    slot.Value = static_cast<std::int64_t>(FTexts.size());
    slot.Length = static_cast<std::uint32_t>(text->size());
    FTexts += *text;
  }
  FSlots.push_back(slot);
}

std::size_t TCellTable::LastRowSize() const {
  return FRowStarts.empty() ? 0 : FSlots.size() - FRowStarts.back();
}

void TCellTable::Reserve(std::size_t cells) {
  FSlots.reserve(FSlots.size() + cells);
}

TCell TCellTable::CellOf(const TSlot& slot) const {
  switch (slot.Kind) {
    case TKind::Integer:
      return slot.Value;
    case TKind::Text:
      return FTexts.substr(static_cast<std::size_t>(slot.Value), slot.Length);
    case TKind::Null:
      break;
  }
  return std::monostate{};
}

TCell TCellTable::At(std::int32_t row, std::int32_t column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= FRowStarts.size())
    throw Error(FillIn(TrN("%s lies outside the array: it has %s row",
                           "%s lies outside the array: it has %s rows", FRowStarts.size()),
                       {ChannelListCellName(row, column),
                        PlainNumberText(static_cast<long long>(FRowStarts.size()))}));
  const std::size_t start = FRowStarts[static_cast<std::size_t>(row)];
  const std::size_t end = static_cast<std::size_t>(row) + 1 < FRowStarts.size()
                              ? FRowStarts[static_cast<std::size_t>(row) + 1]
                              : FSlots.size();
  if (column < 0 || static_cast<std::size_t>(column) >= end - start)
    throw Error(FillIn(TrN("%s lies outside the array: row %s has %s column",
                           "%s lies outside the array: row %s has %s columns", end - start),
                       {ChannelListCellName(row, column), std::to_string(row),
                        PlainNumberText(static_cast<long long>(end - start))}));
  return CellOf(FSlots[start + static_cast<std::size_t>(column)]);
}

std::int64_t TCellTable::Integer(std::int32_t row, std::int32_t column) const {
  return CellToInteger(At(row, column), row, column);
}

std::string TCellTable::Text(std::int32_t row, std::int32_t column) const {
  return CellToText(At(row, column), row, column);
}

std::vector<std::vector<TCell>> TCellTable::Rows() const {
  std::vector<std::vector<TCell>> rows(FRowStarts.size());
  for (std::size_t r = 0; r < FRowStarts.size(); ++r) {
    const std::size_t end = r + 1 < FRowStarts.size() ? FRowStarts[r + 1] : FSlots.size();
    for (std::size_t i = FRowStarts[r]; i < end; ++i) rows[r].push_back(CellOf(FSlots[i]));
  }
  return rows;
}

void TDVBViewerClient::AreFavorites(const std::vector<std::string>& keys,
                                    std::vector<bool>& answers) {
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
  for (const auto& [sid, tid] : channels) answers.push_back(GetGuide(sid, tid, from, to));
}

}  // namespace zentrano
