#pragma once

// Which channels are DVBViewer's favourites. The mark decides only the picture of a
// channel's node, and on Windows each question is a call into DVBViewer's process (more
// than a millisecond a key), so a mark is asked the first time a node shows the channel:
// the rows in sight at once, the other nodes made when the program is idle, in pieces
// that keep the window answering. What is known stays with the channel record.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/channel.h"

namespace zentrano {

// The key DVBViewer's favourites query takes: a + b + SID as a signed 64-bit number,
// where a = TunerType * 2^29 modulo 2^32 (unsigned) and b = column 20 shifted left by
// 16 bits in 32-bit signed arithmetic; then "|" and the channel name. TunerType is that
// of the EPG ID (DVBViewer's tuner type + 1).
std::string FavoritesKey(std::uint8_t TunerType, std::int64_t FavoritesPart, std::uint16_t SID,
                         std::string_view Name);
std::string FavoritesKey(const TDVBVChannel& ch);

class TFavouriteMarks {
 public:
  // DVBViewer's favourites query for many keys: appends one answer per key, in order;
  // on a failure it throws, the answers given so far appended.
  using TAsk =
      std::function<void(const std::vector<std::string>& keys, std::vector<bool>& answers)>;
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  using TDuration = std::chrono::steady_clock::duration;

  // A question holds at most this many keys (a request to DVBViewer stays small).
  static constexpr std::size_t kMaxKeys = 500;
  // The first piece of an idle turn, before the cost of a key is known.
  static constexpr std::size_t kFirstPiece = 4;

  explicit TFavouriteMarks(TAsk ask, TClock clock = &std::chrono::steady_clock::now);

  // Makes the marks of all these channels known, asking for those still unknown now
  // (the rows in sight: they are drawn next). While a question runs, a call into another
  // process can dispatch the window's messages (a paint, an idle turn) that ask again:
  // such a call asks nothing and leaves its channels to the next one.
  void Know(std::span<TDVBVChannel* const> channels);
  // Makes the marks of the first of `wanted` known, asking for about `budget`: pieces
  // sized by what a key cost so far, at least one piece. Returns how many of `wanted`,
  // from its front, are known now.
  std::size_t KnowFirst(std::span<TDVBVChannel* const> wanted, TDuration budget);

  // After a question failed no other is asked: every unknown mark becomes "not a
  // favourite". The failure is given out once, to be shown once.
  bool Failed() const { return FFailed; }
  std::exception_ptr TakeFailure() { return std::exchange(FFailure, nullptr); }

  // Keys asked so far, over all questions.
  std::size_t KeysAsked() const { return FKeysAsked; }

 private:
  // Asks the marks of these channels, all unknown, in questions of kMaxKeys at most.
  void Ask(std::span<TDVBVChannel* const> unknown);

  TAsk FAsk;
  TClock FClock;
  bool FAsking = false;
  bool FFailed = false;
  std::exception_ptr FFailure;
  std::size_t FKeysAsked = 0;
  // What one key cost in the last question; zero before the first.
  TDuration FPerKey{};
};

// The program's favourites: made with DVBViewerServer, gone with it. Null without.
extern std::unique_ptr<TFavouriteMarks> FavouriteMarks;

// The channels of one view whose marks are wanted, in the order the view wanted them,
// each with the view's number for it (to find what shows it when the mark comes in).
class TWantedMarks {
 public:
  // Queued when its mark is unknown; a mark known by its turn is not asked again.
  void Want(TDVBVChannel& channel, std::uint32_t number);
  void Clear();
  bool Empty() const { return FNext == FChannels.size(); }
  // Asks for the next of them for about `budget` (TFavouriteMarks::KnowFirst) and returns
  // the numbers of those now known, in order.
  std::vector<std::uint32_t> AskNext(TFavouriteMarks& marks, TFavouriteMarks::TDuration budget);

 private:
  std::vector<TDVBVChannel*> FChannels;
  std::vector<std::uint32_t> FNumbers;
  std::size_t FNext = 0;
};

}  // namespace zentrano
