#pragma once

// The automation client: the few calls the channel import makes of DVBViewer's
// automation server, behind one small interface. Windows reaches the real server
// through COM; other systems reach a server of the same shape through a Unix socket.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/programme_guide.h"

namespace zentrano {

// DVBViewer's automation server class, in the registry form (braces, upper-case hex).
inline constexpr std::string_view DVBViewerClassIdText = "{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}";

// DVBViewer's channel list: a table of variant cells indexed [row, column] from 0,
// together with the row count DVBViewer reported for it.
class TChannelList {
 public:
  virtual ~TChannelList() = default;

  virtual std::int32_t RowCount() const = 0;
  // The cell as an integer or as text. Throws zentrano::Error naming the row and the
  // column when the cell lies outside the array or does not convert.
  virtual std::int64_t Integer(std::int32_t row, std::int32_t column) const = 0;
  virtual std::string Text(std::int32_t row, std::int32_t column) const = 0;
};

// A cell held in memory: null, an integer or a text (UTF-8).
using TCell = std::variant<std::monostate, std::int64_t, std::string>;

// How errors name a cell: "DVBViewer's channel list: cell [row, column]", in the user's
// language.
std::string ChannelListCellName(std::int32_t row, std::int32_t column);

// The conversions of an in-memory cell: integers and texts convert both ways (a text
// when it holds a number in the program's integer grammar, blanks around it allowed);
// null converts to nothing. Errors name the cell by `row` and `column`.
std::int64_t CellToInteger(const TCell& cell, std::int32_t row, std::int32_t column);
std::string CellToText(const TCell& cell, std::int32_t row, std::int32_t column);

// A channel list held in memory; rows may differ in length. A cell costs 4 bytes: most
// cells of a channel list are small integers, kept in the cell itself; a text's bytes go
// to one buffer behind their length, and the rare integer too wide for a cell to a side
// table. A list of 200,000 channels was most of the memory the program needed at its
// start while each cell cost 16 bytes; now it is about a third of what it was.
class TCellTable final : public TChannelList {
 public:
  TCellTable() = default;
  TCellTable(const std::vector<std::vector<TCell>>& rows, std::int32_t rowCount);

  // Building it row by row, as a reader of an answer does: a row, then its cells.
  void AddRow();
  void AddCell(const TCell& cell);
  void AddInteger(std::int64_t value);
  void AddText(std::string_view text);
  void AddNull();
  // The cells of the last row.
  std::size_t LastRowSize() const;
  // Room for this many more cells, when the reader can tell.
  void Reserve(std::size_t cells);
  // Gives back the room beyond what the table holds: the table is kept while the
  // channels are made from it, the room of a growing buffer up to half of it.
  void ShrinkToFit();
  void SetRowCount(std::int32_t rowCount) { FRowCount = rowCount; }

  std::int32_t RowCount() const override { return FRowCount; }
  std::int64_t Integer(std::int32_t row, std::int32_t column) const override;
  std::string Text(std::int32_t row, std::int32_t column) const override;

  // The cells row by row, as they were given.
  std::vector<std::vector<TCell>> Rows() const;

 private:
  // A cell: its kind in the top two bits, its payload in the others.
  enum TKind : std::uint32_t {
    kSmall = 0,  // an integer of 30 bits, two's complement
    kWide = 1,   // an integer: its place in FWide
    kText = 2,   // a text: where its length starts in FTexts
    kOther = 3,  // null when the payload is 0; else a text whose place is in FWide[payload - 1]
  };
  static constexpr int kPayloadBits = 30;
  static constexpr std::uint32_t kPayloadMask = (std::uint32_t{1} << kPayloadBits) - 1;

  std::uint32_t CellAt(std::int32_t row, std::int32_t column) const;
  TCell CellOf(std::uint32_t cell) const;
  // The text of a text cell.
  std::string_view TextOf(std::uint32_t cell) const;
  // A cell whose value goes to FWide.
  std::uint32_t Spill(TKind kind, std::int64_t value);

  std::vector<std::uint32_t> FCells;
  std::vector<std::size_t> FRowStarts;  // the first cell of each row
  std::string FTexts;                   // each text: its length (7 bits a byte), its bytes
  std::vector<std::int64_t> FWide;
  std::int32_t FRowCount = 0;
};

// The client of DVBViewer's automation server. Each call may throw: zentrano::Error
// for a refused call or an answer that makes no sense, std::system_error for a
// failing connection; the message says what was being called and why it failed.
class TDVBViewerClient {
 public:
  virtual ~TDVBViewerClient() = default;

  // DVBViewer's data folder, ending with a path separator.
  virtual std::string GetDataFolder() = 0;
  // The channel list with its row count. Binds the channel collection and then the
  // favourites manager before it reads the list.
  virtual std::unique_ptr<TChannelList> GetChannelList() = 0;
  // True when DVBViewer's favourites know `key` (UTF-8).
  virtual bool IsFavorite(const std::string& key) = 0;
  // Appends to `answers` the answer for each of `keys`, in their order. On an error the
  // answers given so far stay in `answers`. This asks IsFavorite key by key; a client
  // whose server answers many keys at once overrides it.
  virtual void AreFavorites(const std::vector<std::string>& keys, std::vector<bool>& answers);

  // The programme guide's events of the channel with these service and transport stream
  // ids that overlap [from, to) (seconds since 1970 UTC), in DVBViewer's order;
  // std::nullopt when DVBViewer gives no programme guide (no guide manager). This client
  // knows no guide; a client whose server has one overrides it.
  virtual std::optional<TGuideEvents> GetGuide(std::uint16_t sid, std::uint16_t tid,
                                               TGuideTime from, TGuideTime to);
  // The same for many channels (sid, tid): appends one answer per channel, in their order.
  // This asks GetGuide channel by channel; a client whose server answers many at once
  // overrides it.
  virtual void GetGuides(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& channels,
                         TGuideTime from, TGuideTime to,
                         std::vector<std::optional<TGuideEvents>>& answers);
};

// The platform's client. It connects at its first call, not here.
std::unique_ptr<TDVBViewerClient> CreateDVBViewerClient();

}  // namespace zentrano
