#include "dvbviewer/automation.h"

#include "platform/error.h"
#include "platform/int_parse.h"

namespace zentrano {

namespace {

std::string CellName(std::int32_t row, std::int32_t column) {
  return "DVBViewer's channel list: cell [" + std::to_string(row) + ", " + std::to_string(column) +
         "]";
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::int64_t CellToInteger(const TCell& cell, std::int32_t row, std::int32_t column) {
  if (const auto* n = std::get_if<std::int64_t>(&cell)) return *n;
  if (const auto* s = std::get_if<std::string>(&cell)) {
    if (const auto n = ParseInt64(TrimBlanks(*s))) return *n;
    throw Error(CellName(row, column) + " holds the text \"" + *s + "\", not an integer");
  }
  throw Error(CellName(row, column) + " is null, not an integer");
}

std::string CellToText(const TCell& cell, std::int32_t row, std::int32_t column) {
  if (const auto* s = std::get_if<std::string>(&cell)) return *s;
  if (const auto* n = std::get_if<std::int64_t>(&cell)) return std::to_string(*n);
  throw Error(CellName(row, column) + " is null, not a text");
}

const TCell& TCellTable::At(std::int32_t row, std::int32_t column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= FRows.size())
    throw Error(CellName(row, column) + " lies outside the array: it has " +
                std::to_string(FRows.size()) + " rows");
  const std::vector<TCell>& cells = FRows[static_cast<std::size_t>(row)];
  if (column < 0 || static_cast<std::size_t>(column) >= cells.size())
    throw Error(CellName(row, column) + " lies outside the array: row " + std::to_string(row) +
                " has " + std::to_string(cells.size()) + " columns");
  return cells[static_cast<std::size_t>(column)];
}

std::int64_t TCellTable::Integer(std::int32_t row, std::int32_t column) const {
  return CellToInteger(At(row, column), row, column);
}

std::string TCellTable::Text(std::int32_t row, std::int32_t column) const {
  return CellToText(At(row, column), row, column);
}

void TDVBViewerClient::AreFavorites(const std::vector<std::string>& keys,
                                    std::vector<bool>& answers) {
  answers.reserve(answers.size() + keys.size());
  for (const std::string& key : keys) answers.push_back(IsFavorite(key));
}

}  // namespace zentrano
