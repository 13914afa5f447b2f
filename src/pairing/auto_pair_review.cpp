#include "pairing/auto_pair_review.h"

#include <algorithm>
#include <numeric>

#include "platform/text.h"
#include "platform/translate.h"

namespace zentrano {

TAutoPairReview::TAutoPairReview(std::vector<TAutoPairing> proposals,
                                 const std::vector<std::string>& sourcePaths,
                                 const std::vector<std::string>& targetPaths,
                                 const TAutoPairSettings& settings) {
  const TByMatchType<std::string> typeTexts =
      ByMatchType([&](TMatchType type) { return MatchTypeText(type, settings); });
  FRows.reserve(proposals.size());
  for (const TAutoPairing& p : proposals) {
    Row row;
    row.Pairing = p;
    row.Ticked = !settings.Ask[p.MatchType];
    row.Texts[static_cast<int>(TReviewColumn::Type)] = typeTexts[p.MatchType];
    if (p.Source < sourcePaths.size())
      row.Texts[static_cast<int>(TReviewColumn::Source)] = sourcePaths[p.Source];
    if (p.Target < targetPaths.size())
      row.Texts[static_cast<int>(TReviewColumn::Target)] = targetPaths[p.Target];
    FTicked += row.Ticked ? 1 : 0;
    FRows.push_back(std::move(row));
  }
  FOrder.resize(FRows.size());
  std::iota(FOrder.begin(), FOrder.end(), std::size_t{0});
  FRowOf = FOrder;
}

TAutoPairReview::TAutoPairReview(std::vector<TReviewRow> rows) {
  FRows.reserve(rows.size());
  for (TReviewRow& r : rows) {
    Row row;
    row.Pairing = r.Pairing;
    row.Ticked = r.Ticked;
    row.Texts[static_cast<int>(TReviewColumn::Type)] = std::move(r.Type);
    row.Texts[static_cast<int>(TReviewColumn::Source)] = std::move(r.Source);
    row.Texts[static_cast<int>(TReviewColumn::Target)] = std::move(r.Target);
    FTicked += row.Ticked ? 1 : 0;
    FRows.push_back(std::move(row));
  }
  FOrder.resize(FRows.size());
  std::iota(FOrder.begin(), FOrder.end(), std::size_t{0});
  FRowOf = FOrder;
}

const std::string& TAutoPairReview::CellText(std::size_t row, TReviewColumn column) const {
  return At(row).Texts[static_cast<int>(column)];
}

void TAutoPairReview::SetTicked(std::size_t row, bool ticked) {
  Row& r = FRows[FOrder[row]];
  if (r.Ticked == ticked) return;
  r.Ticked = ticked;
  if (ticked)
    ++FTicked;
  else
    --FTicked;
}

void TAutoPairReview::ToggleTicks(const std::vector<std::size_t>& rows) {
  const bool tick =
      std::any_of(rows.begin(), rows.end(), [this](std::size_t row) { return !IsTicked(row); });
  for (const std::size_t row : rows) SetTicked(row, tick);
}

void TAutoPairReview::TickAllOfType(TMatchType matchType) {
  for (std::size_t row = 0; row < FOrder.size(); ++row)
    if (Proposal(row).MatchType == matchType) SetTicked(row, true);
}

std::string TAutoPairReview::CountText() const {
  return FillIn(Tr("%s of %s ticked"), {PlainNumberText(static_cast<long long>(FTicked)),
                                        PlainNumberText(static_cast<long long>(FRows.size()))});
}

void TAutoPairReview::SortBy(TReviewColumn column) {
  FAscending = FSorted && column == FSortColumn ? !FAscending : true;
  FSortColumn = column;
  FSorted = true;
  std::iota(FOrder.begin(), FOrder.end(), std::size_t{0});
  // The sort key of each row; rows alike keep the run's order (a stable sort of FOrder,
  // which starts in it), in either direction.
  std::vector<std::string> keys;
  std::vector<int> numbers(FRows.size());
  if (column == TReviewColumn::Source || column == TReviewColumn::Target) {
    keys.reserve(FRows.size());
    for (const Row& r : FRows) keys.push_back(text::FoldKey(r.Texts[static_cast<int>(column)]));
  } else {
    for (std::size_t i = 0; i < FRows.size(); ++i)
      numbers[i] = column == TReviewColumn::Ticked ? (FRows[i].Ticked ? 0 : 1)
                                                   : static_cast<int>(FRows[i].Pairing.MatchType);
  }
  const auto less = [&](std::size_t a, std::size_t b) {
    if (keys.empty()) return numbers[a] < numbers[b];
    return keys[a] < keys[b];
  };
  if (FAscending)
    std::stable_sort(FOrder.begin(), FOrder.end(), less);
  else
    std::stable_sort(FOrder.begin(), FOrder.end(),
                     [&](std::size_t a, std::size_t b) { return less(b, a); });
  for (std::size_t row = 0; row < FOrder.size(); ++row) FRowOf[FOrder[row]] = row;
}

std::vector<TAutoPairing> TAutoPairReview::RemoveRows(const std::vector<std::size_t>& rows) {
  std::vector<bool> gone(FRows.size(), false);
  for (const std::size_t row : rows)
    if (row < FOrder.size()) gone[FOrder[row]] = true;
  std::vector<TAutoPairing> removed;
  std::vector<std::size_t> newIndex(FRows.size());
  std::vector<Row> kept;
  kept.reserve(FRows.size());
  FTicked = 0;
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    if (gone[i]) {
      removed.push_back(FRows[i].Pairing);
      continue;
    }
    newIndex[i] = kept.size();
    FTicked += FRows[i].Ticked ? 1 : 0;
    kept.push_back(std::move(FRows[i]));
  }
  std::vector<std::size_t> order;
  order.reserve(kept.size());
  for (const std::size_t i : FOrder)
    if (!gone[i]) order.push_back(newIndex[i]);
  FRows = std::move(kept);
  FOrder = std::move(order);
  FRowOf.assign(FRows.size(), 0);
  for (std::size_t row = 0; row < FOrder.size(); ++row) FRowOf[FOrder[row]] = row;
  return removed;
}

std::vector<TAutoPairing> TAutoPairReview::TickedProposals() const {
  std::vector<TAutoPairing> ticked;
  ticked.reserve(FTicked);
  for (const Row& r : FRows)
    if (r.Ticked) ticked.push_back(r.Pairing);
  return ticked;
}

}  // namespace zentrano
