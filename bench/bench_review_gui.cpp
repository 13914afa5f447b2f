// The auto-pair review window with 5,000 proposals (needs a display: run under xvfb-run).

#include <benchmark/benchmark.h>

#include <wx/time.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/review_model.h"
#include "dialogs/review_window.h"
#include "model/channel.h"
#include "model/relink.h"
#include "pairing/auto_pair.h"
#include "pairing/auto_pair_review.h"
#include "pairing/guide_marks.h"
#include "pairing/moved_channels_review.h"
#include "realistic_names.h"
#include "step2/auto_pair_review.h"
#include "toolkit_gui.h"

namespace zentrano {
namespace {

constexpr std::size_t k5k = 5000;

struct TProposals {
  std::vector<std::string> SourcePaths, TargetPaths;
  std::vector<TAutoPairing> Pairings;
};

// 5,000 proposals of a run over realistic names, with name paths as the trees give them.
const TProposals& Proposals() {
  static const TProposals proposals = [] {
    TProposals p;
    const std::vector<std::string> sources = bench::SourceNames(10000);
    const std::vector<std::string> targets = bench::TargetNames(10000);
    for (const std::string& n : sources) p.SourcePaths.push_back("Astra 19.2E\\ARD\\" + n);
    for (const std::string& n : targets) p.TargetPaths.push_back("Cable\\Vodafone\\" + n);
    p.Pairings = ProposeAutoPairings(sources, targets, {}, TAutoPairSettings{});
    if (p.Pairings.size() > k5k) p.Pairings.resize(k5k);
    return p;
  }();
  return proposals;
}

// Makes a review window per iteration (`make` answers the review and the window) and
// shows it until every part of its list is painted.
template <typename Make>
void OpenPainted(benchmark::State& state, const Make& make) {
  for (auto _ : state) {
    auto [review, window] = make();
    // The list draws its rows and its header in windows of its own: all must be painted.
    const auto unpainted = std::make_shared<int>(0);
    for (wxWindow* part : window->lvProposals->GetChildren()) {
      ++*unpainted;
      auto seen = std::make_shared<bool>(false);
      part->Bind(wxEVT_PAINT, [unpainted, seen](wxPaintEvent& event) {
        if (!*seen) --*unpainted;
        *seen = true;
        event.Skip();
      });
    }
    window->Show();
    const wxLongLong end = wxGetLocalTimeMillis() + 10000;
    while (*unpainted > 0 && wxGetLocalTimeMillis() < end) {
      window->Update();
      bench::Pump();
    }
    state.PauseTiming();
    if (*unpainted > 0) state.SkipWithError("the list was not painted");
    window->Destroy();
    bench::Pump();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(k5k);
}

// From the proposals to a painted review window: the rows laid out, the window made,
// shown and its list painted.
void BM_AutoPairReviewOpen_5k(benchmark::State& state) {
  if (!bench::StartToolkit()) return state.SkipWithError("no display");
  const TProposals& p = Proposals();
  if (p.Pairings.size() < k5k) return state.SkipWithError("fewer than 5,000 proposals");
  OpenPainted(state, [&p] {
    auto review = std::make_unique<TAutoPairReview>(p.Pairings, p.SourcePaths, p.TargetPaths,
                                                    TAutoPairSettings{});
    auto* window = new TfrmAutoPairReview(*review);
    return std::pair{std::move(review), window};
  });
}
BENCHMARK(BM_AutoPairReviewOpen_5k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The "Moved Channels" review of 5,000 pairings found again after a rescan, from its rows
// (as Step 2 lays them out) to a painted window.
void BM_MovedChannelsReviewOpen_5k(benchmark::State& state) {
  if (!bench::StartToolkit()) return state.SkipWithError("no display");
  const TProposals& p = Proposals();
  if (p.Pairings.size() < k5k) return state.SkipWithError("fewer than 5,000 proposals");
  OpenPainted(state, [&p] {
    std::vector<TReviewItem> rows;
    rows.reserve(k5k);
    for (std::size_t i = 0; i < k5k; ++i) {
      const TAutoPairing& pairing = p.Pairings[i];
      const std::string& source = p.SourcePaths[pairing.Source];
      const std::string& target = p.TargetPaths[pairing.Target];
      rows.push_back({i % 3 == 0,
                      static_cast<int>(i % 3),
                      {RelinkFoundText(static_cast<TRelinkFound>(i % 3), 2),
                       source + "  \u2192  " + target + "    (4295032833 \u2192 8590000129)",
                       source + "  \u2192  " + target + "    (4295100001 \u2192 8590100002)"}});
    }
    auto review = std::make_unique<TReviewModel>(MovedChannelsSpec(true), std::move(rows));
    auto* window = new TfrmReview(*review);
    return std::pair{std::move(review), window};
  });
}
BENCHMARK(BM_MovedChannelsReviewOpen_5k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The "Mark by Guide" review of 5,000 channels of a category (two in five with guide data,
// half of the others with a source), from its rows to a painted window.
void BM_MarkByGuideReviewOpen_5k(benchmark::State& state) {
  if (!bench::StartToolkit()) return state.SkipWithError("no display");
  const std::vector<std::string> names = bench::SourceNames(k5k);
  std::vector<std::unique_ptr<TDVBVChannel>> channels;
  std::vector<TGuideMarkProposal> proposals;
  for (std::size_t i = 0; i < k5k; ++i) {
    auto channel = std::make_unique<TDVBVChannel>();
    channel->rEPGChannelID.ID = static_cast<std::int64_t>(i + 1);
    channel->Root = "Astra 19.2E";
    channel->Category = "Public HDTV";
    channel->Name = names[i % names.size()];
    TGuideMarkProposal p;
    p.Channel = channel.get();
    const bool hasData = i % 5 < 2;
    p.Role = hasData ? sotSource : sotTarget;
    p.EventCount = hasData ? 24 : 0;
    if (hasData) p.OnAirTitle = "Sendung " + std::to_string(i);
    if (!hasData && i % 2 == 0) p.Source = channels[i - 2].get();
    p.Ticked = hasData || p.Source;
    proposals.push_back(std::move(p));
    channels.push_back(std::move(channel));
  }
  OpenPainted(state, [&proposals] {
    auto review = std::make_unique<TReviewModel>(MarkByGuideSpec(), MarkByGuideItems(proposals));
    auto* window = new TfrmReview(*review);
    return std::pair{std::move(review), window};
  });
}
BENCHMARK(BM_MarkByGuideReviewOpen_5k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Sorting the 5,000 rows by the source column and drawing them again.
void BM_AutoPairReviewSort_5k(benchmark::State& state) {
  if (!bench::StartToolkit()) return state.SkipWithError("no display");
  const TProposals& p = Proposals();
  TAutoPairReview review(p.Pairings, p.SourcePaths, p.TargetPaths, TAutoPairSettings{});
  auto* window = new TfrmAutoPairReview(review);
  window->Show();
  bench::Pump();
  for (auto _ : state) {
    window->SortByColumn(TReviewColumn::Source);
    window->Update();
    bench::Pump();
  }
  window->Destroy();
  bench::Pump();
}
BENCHMARK(BM_AutoPairReviewSort_5k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace zentrano
