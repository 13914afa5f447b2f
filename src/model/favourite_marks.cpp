/*
 * Builds the keys of the favourites query, asks it in batches and stores each answer in the
 * channel's own record. Know and KnowFirst both pick out the channels still unknown and pass them
 * to Ask, where the query is called. FAsking shuts out nested calls, FFailed ends the questions
 * after a failure, and FPerKey carries the measured cost from Ask to KnowFirst. A view fills
 * TWantedMarks with Want and drains it through AskNext.
 */
#include "model/favourite_marks.h"

#include <algorithm>
#include <utility>

#include "platform/error.h"
#include "platform/translate.h"

namespace zentrano {

std::unique_ptr<TFavouriteMarks> FavouriteMarks;

std::string FavoritesKey(std::uint8_t TunerType, std::int64_t FavoritesPart, std::uint16_t SID,
                         std::string_view Name) {
  // Unsigned arithmetic drops the bits above 32, so TunerType 8 gives 0 again. With TunerType 2,
  // FavoritesPart 1 and SID 100 the sum is 1073741824 + 65536 + 100 = 1073807460.
  const std::uint32_t a = static_cast<std::uint32_t>(TunerType) << 29;
  // The cast back to signed makes b negative from FavoritesPart 32768 on (-2147483648), which
  // lowers the sum.
  const auto b = static_cast<std::int32_t>(static_cast<std::uint32_t>(FavoritesPart) << 16);
  const std::int64_t k = static_cast<std::int64_t>(a) + b + SID;
  std::string key = std::to_string(k);
  key += '|';
  key += Name;
  return key;
}

std::string FavoritesKey(const TDVBVChannel& ch) {
  return FavoritesKey(ch.rEPGChannelID.TunerType(), ch.FavoritesPart, ch.rEPGChannelID.SID(),
                      ch.Name);
}

TFavouriteMarks::TFavouriteMarks(TAsk ask, TClock clock)
    : FAsk(std::move(ask)), FClock(std::move(clock)) {}

void TFavouriteMarks::Ask(std::span<TDVBVChannel* const> unknown) {
  FAsking = true;
  struct TDone {
    bool& Asking;
    ~TDone() { Asking = false; }
  } done{FAsking};
  for (std::size_t from = 0; from < unknown.size(); from += kMaxKeys) {
    const std::span<TDVBVChannel* const> slice =
        unknown.subspan(from, std::min(kMaxKeys, unknown.size() - from));
    // Also reached by the later slices of the call in which a question failed.
    if (FFailed) {
      for (TDVBVChannel* ch : slice) ch->FavoriteMark = fmNo;
      continue;
    }
    std::vector<std::string> keys;
    keys.reserve(slice.size());
    for (const TDVBVChannel* ch : slice) keys.push_back(FavoritesKey(*ch));
    std::vector<bool> answers;
    const auto start = FClock();
    try {
      FKeysAsked += keys.size();
      FAsk(keys, answers);
      // Thrown inside the try, so a wrong count ends the questions just as a failing query does.
      if (answers.size() != keys.size())
        throw Error(
            FillIn(TrN("DVBViewer's favourites query gave %s answers for %s channel",
                       "DVBViewer's favourites query gave %s answers for %s channels", keys.size()),
                   {PlainNumberText(static_cast<long long>(answers.size())),
                    PlainNumberText(static_cast<long long>(keys.size()))}));
    } catch (...) {
      FFailed = true;
      FFailure = std::current_exception();
    }
    // At least one tick, because KnowFirst divides by this and reads zero as "nothing measured
    // yet".
    FPerKey = std::max(TDuration(1), (FClock() - start) / static_cast<long>(keys.size()));
    // The answers given before a failure count; the rest are not favourites.
    for (std::size_t i = 0; i < slice.size(); ++i)
      slice[i]->FavoriteMark = i < answers.size() && answers[i] ? fmYes : fmNo;
  }
}

void TFavouriteMarks::Know(std::span<TDVBVChannel* const> channels) {
  if (FAsking) return;
  // One channel shown twice (two nodes in sight) is asked once.
  std::vector<TDVBVChannel*> unknown;
  for (TDVBVChannel* ch : channels)
    if (ch->FavoriteMark == fmUnknown &&
        std::find(unknown.begin(), unknown.end(), ch) == unknown.end())
      unknown.push_back(ch);
  Ask(unknown);
}

// The budget is checked between pieces only, so a single slow question can overrun it.
std::size_t TFavouriteMarks::KnowFirst(std::span<TDVBVChannel* const> wanted, TDuration budget) {
  std::size_t next = 0;
  if (FAsking) {
    while (next < wanted.size() && wanted[next]->FavoriteMark != fmUnknown) ++next;
    return next;
  }
  const auto start = FClock();
  std::vector<TDVBVChannel*> piece;
  for (bool first = true;; first = false) {
    while (next < wanted.size() && wanted[next]->FavoriteMark != fmUnknown) ++next;
    if (next == wanted.size()) return next;
    const TDuration left = budget - (FClock() - start);
    if (!first && left <= TDuration::zero()) return next;
    std::size_t size = kFirstPiece;
    // With 20 ms left and 2 ms a key the piece gets 10 channels; a spent budget on the first round
    // still gives 1.
    if (FPerKey > TDuration::zero())
      size = static_cast<std::size_t>(std::clamp<TDuration::rep>(left / FPerKey, 1, kMaxKeys));
    piece.clear();
    // Known channels and repeats are passed over without using up the piece. Ask leaves no mark
    // unknown, so everything before `next` is known afterwards.
    for (; next < wanted.size() && piece.size() < size; ++next)
      if (wanted[next]->FavoriteMark == fmUnknown &&
          std::find(piece.begin(), piece.end(), wanted[next]) == piece.end())
        piece.push_back(wanted[next]);
    Ask(piece);
  }
}

void TWantedMarks::Want(TDVBVChannel& channel, std::uint32_t number) {
  if (channel.FavoriteMark != fmUnknown) return;
  FChannels.push_back(&channel);
  FNumbers.push_back(number);
}

void TWantedMarks::Clear() {
  FChannels.clear();
  FNumbers.clear();
  FNext = 0;
}

std::vector<std::uint32_t> TWantedMarks::AskNext(TFavouriteMarks& marks,
                                                 TFavouriteMarks::TDuration budget) {
  const std::size_t known =
      marks.KnowFirst(std::span<TDVBVChannel* const>(FChannels).subspan(FNext), budget);
  // FNumbers runs parallel to FChannels, so the same range gives the numbers of the channels just
  // passed.
  std::vector<std::uint32_t> numbers(FNumbers.begin() + static_cast<std::ptrdiff_t>(FNext),
                                     FNumbers.begin() + static_cast<std::ptrdiff_t>(FNext + known));
  FNext += known;
  // Storage is released for reuse only once the whole queue is done; until then FNext marks the
  // front.
  if (Empty()) Clear();
  return numbers;
}

}  // namespace zentrano
