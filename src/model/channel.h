#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/live_count.h"

namespace zentrano {

// The 64-bit EPG channel identifier with its views:
// ID = SID + TID * 2^16 + NID * 2^32 + TunerType * 2^48 + Source * 2^56 (two's complement).
struct TEPGChannelID {
  std::int64_t ID = 0;

  constexpr std::uint64_t Bits() const { return static_cast<std::uint64_t>(ID); }
  constexpr std::uint32_t Lo() const { return static_cast<std::uint32_t>(Bits()); }
  constexpr std::uint32_t Hi() const { return static_cast<std::uint32_t>(Bits() >> 32); }
  constexpr std::uint16_t SID() const { return static_cast<std::uint16_t>(Bits()); }
  constexpr std::uint16_t TID() const { return static_cast<std::uint16_t>(Bits() >> 16); }
  constexpr std::uint16_t NID() const { return static_cast<std::uint16_t>(Bits() >> 32); }
  constexpr std::uint8_t TunerType() const { return static_cast<std::uint8_t>(Bits() >> 48); }
  constexpr std::uint8_t Source() const { return static_cast<std::uint8_t>(Bits() >> 56); }

  constexpr void SetLo(std::uint32_t v) { SetField(0, 32, v); }
  constexpr void SetHi(std::uint32_t v) { SetField(32, 32, v); }
  constexpr void SetSID(std::uint16_t v) { SetField(0, 16, v); }
  constexpr void SetTID(std::uint16_t v) { SetField(16, 16, v); }
  constexpr void SetNID(std::uint16_t v) { SetField(32, 16, v); }
  constexpr void SetTunerType(std::uint8_t v) { SetField(48, 8, v); }
  constexpr void SetSource(std::uint8_t v) { SetField(56, 8, v); }

  static constexpr TEPGChannelID Make(std::uint16_t sid, std::uint16_t tid, std::uint16_t nid,
                                      std::uint8_t tunerType, std::uint8_t source = 0) {
    TEPGChannelID id;
    id.SetSID(sid);
    id.SetTID(tid);
    id.SetNID(nid);
    id.SetTunerType(tunerType);
    id.SetSource(source);
    return id;
  }

  friend constexpr bool operator==(const TEPGChannelID&, const TEPGChannelID&) = default;

 private:
  constexpr void SetField(int shift, int width, std::uint64_t v) {
    const std::uint64_t mask = (width == 64 ? ~0ull : ((1ull << width) - 1)) << shift;
    ID = static_cast<std::int64_t>((Bits() & ~mask) | ((v << shift) & mask));
  }
};

// The EPG ID text: signed decimal, no leading zeros, no grouping.
std::string EPGIDToStr(std::int64_t id);

// The role of a channel; the numeric values are stored and shown.
enum class TSourceOrTarget : std::uint8_t { sotNot = 0, sotSource = 1, sotTarget = 2 };
using enum TSourceOrTarget;

// The role a toggle gives: none, source, target, none again.
constexpr TSourceOrTarget NextSourceOrTarget(TSourceOrTarget role) {
  switch (role) {
    case sotNot:
      return sotSource;
    case sotSource:
      return sotTarget;
    default:
      return sotNot;
  }
}

// What is known of whether a channel is one of DVBViewer's favourites: each question is
// a call into DVBViewer, so it is asked only when a node shows the channel
// (model/favourite_marks).
enum class TFavoriteMark : std::uint8_t { fmUnknown = 0, fmNo = 1, fmYes = 2 };
using enum TFavoriteMark;

// One channel.
class TDVBVChannel : public TLiveCount<TDVBVChannel> {
 public:
  TEPGChannelID rEPGChannelID;
  TSourceOrTarget SourceOrTarget = sotNot;
  bool IsEncrypted = false;
  TFavoriteMark FavoriteMark = fmUnknown;
  bool IsRadio = false;
  // Column 20 of DVBViewer's channel list, the part of the favourites key the record
  // does not hold otherwise.
  std::int32_t FavoritesPart = 0;
  std::string Root;
  std::string Name;
  std::string Category;

  // A favourite as far as known: an unknown mark counts as not.
  constexpr bool IsFavorite() const { return FavoriteMark == fmYes; }
  void SetFavorite(bool favorite) { FavoriteMark = favorite ? fmYes : fmNo; }

  // Copies all fields, the favourite mark as far as known, into / from `ch`.
  void CopyTo(TDVBVChannel& ch) const { ch = *this; }
  void CopyFrom(const TDVBVChannel& ch) { ch.CopyTo(*this); }

  std::string GetEPGIDStr() const { return EPGIDToStr(rEPGChannelID.ID); }
  // Root\Category\Name, without escaping or trimming.
  std::string GetNamePath() const { return Root + "\\" + Category + "\\" + Name; }

  friend bool operator==(const TDVBVChannel&, const TDVBVChannel&) = default;
};

// One entry of the EPG-ID index: a copy of the ID and a reference to the channel.
struct TChannelEPGIDSearch {
  std::int64_t EPGID = 0;
  TDVBVChannel* DVBVChannel = nullptr;  // not owned
};

struct TEPGIDComparer {
  // -1, 0 or +1 as Left's EPGID is less than, equal to or greater than Right's.
  int Compare(const TChannelEPGIDSearch& Left, const TChannelEPGIDSearch& Right) const {
    return Left.EPGID < Right.EPGID ? -1 : (Left.EPGID > Right.EPGID ? 1 : 0);
  }
};

// The EPG-ID index: an array filled in any order, sorted once, searched by halving.
// Lookups are valid only after SortChannels.
class TSearcher {
 public:
  void Clear();
  // Appends the entry and returns its position; no sorting, no duplicate check.
  std::size_t AddChannel(const TChannelEPGIDSearch& entry);
  void SortChannels();
  // The channel of the first entry (in sorted order) carrying EPGID, or nullptr.
  TDVBVChannel* GetChannel(std::int64_t EPGID) const;
  std::size_t Count() const { return FEPGIDSearchList.size(); }

 private:
  std::vector<TChannelEPGIDSearch> FEPGIDSearchList;
  TEPGIDComparer FEPGIDComparer;
};

}  // namespace zentrano
