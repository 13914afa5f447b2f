// Mark by Guide in the Step 1 window through the stand-in, from the command to the review
// window, on a category of 5,000 and one of 50,000 channels (needs a display: run under
// xvfb-run).

#include <benchmark/benchmark.h>

#if defined(ZENTRANO_STANDIN_PATH)

#include <wx/modalhook.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "../tests/test_support.h"
#include "app/form_ini.h"
#include "dialogs/review_window.h"
#include "dvbviewer/dvbviewer_guide.h"
#include "dvbviewer/dvbviewer_server.h"
#include "large_channel_list.h"
#include "model/load_channels.h"
#include "model/programme_guide.h"
#include "standin_support.h"
#include "step1/main_window.h"
#include "toolkit_gui.h"

namespace zentrano {
namespace {

constexpr int kEvents = 24;

// The channel file: `channels` TV channels in one category, each on a transport stream of
// 1,000; two in five with a day of events (the first on air), and every fifth one named
// as a channel with events but for " HD", so that Mark by Guide proposes sources, targets
// with a source and targets without.
void WriteGuideStep1File(const std::string& path, int channels) {
  std::ifstream demo(ZENTRANO_DEMO_CHANNEL_FILE);
  const nlohmann::json templateRow = nlohmann::json::parse(demo).at("channels").at(0);
  std::ofstream out(path, std::ios::binary);
  out << "{\n\"dataFolder\": \"/tmp/unused/\",\n\"channels\": [\n";
  const auto name = [](int i) {
    return i % 5 == 2 ? "Kanal " + std::to_string(i - 1) : "Kanal " + std::to_string(i) + " HD";
  };
  const auto id = [](int i) {
    const std::int64_t sid = i % 1000 + 1, tid = i / 1000 + 1, nid = 1, tuner = 1;
    return sid + (tid << 16) + (nid << 32) + ((tuner + 1) << 48);
  };
  for (int i = 0; i < channels; ++i) {
    nlohmann::json row = templateRow;
    row[column::Root] = "Bench";
    row[column::Category] = "Viele";
    row[column::Name] = name(i);
    row[column::SID] = i % 1000 + 1;
    row[column::TID] = i / 1000 + 1;
    row[column::NID] = 1;
    out << row.dump() << (i + 1 < channels ? ",\n" : "\n");
  }
  out << "],\n\"guide\": {\n";
  bool first = true;
  for (int i = 0; i < channels; ++i) {
    if (i % 5 >= 2) continue;
    out << (first ? "" : ",\n") << '"' << id(i) << "\": [";
    first = false;
    for (int e = 0; e < kEvents; ++e)
      out << (e ? "," : "") << "{\"start\": " << (e - 1) * 60
          << ", \"minutes\": 60, \"title\": \"Sendung " << e << "\"}";
    out << "]";
  }
  out << "\n}}\n";
}

// Takes the review window as it is about to show and answers Cancel: the time measured
// ends where the user would see the review.
class TReviewCatcher : public wxModalDialogHook {
 public:
  std::size_t Rows = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* review = dynamic_cast<TfrmReview*>(dialog))
      Rows = static_cast<std::size_t>(review->lvProposals->GetItemCount());
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

void BM_MarkByGuideStandinToReview(benchmark::State& state) {
  if (!bench::StartToolkit()) return state.SkipWithError("no display");
  const int channels = static_cast<int>(state.range(0));
  testing::TempDir dir;
  WriteGuideStep1File(dir.File("guide.json"), channels);
  bench::RunningStandin standin(dir.File("guide.json"));
  if (!standin.Ready()) return state.SkipWithError("the stand-in did not start");
  testing::WriteBytes(dir.File("Orphants.txt"), "About orphans.");
  StartChannelModel(dir.File("Zentrano.channels"));
  StartFormIni();
  StartDVBViewerServer();
  auto* window = new TfrmMain(dir.path().string() + "/");
  window->Show();
  bench::Pump();
  // The one category of the one root.
  wxTreeItemIdValue cookie;
  const wxTreeItemId root = window->tvLeft->GetFirstChild(window->tvLeft->GetRootItem(), cookie);
  window->tvLeft->SelectItem(window->tvLeft->GetFirstChild(root, cookie));
  TReviewCatcher catcher;
  catcher.Register();
  for (auto _ : state) {
    // A guide that knows nothing yet, as after the start.
    state.PauseTiming();
    ProgrammeGuide = std::make_unique<TProgrammeGuide>(MakeDVBViewerGuide());
    catcher.Rows = 0;
    state.ResumeTiming();
    window->actMarkByGuideExecute();
  }
  catcher.Unregister();
  state.counters["review_rows"] = static_cast<double>(catcher.Rows);
  if (catcher.Rows != static_cast<std::size_t>(channels))
    state.SkipWithError("the review did not list every channel");
  ProgrammeGuide.reset();
  window->Destroy();
  bench::Pump();
  StopDVBViewerServer();
  StopFormIni();
  StopChannelModel();
}
BENCHMARK(BM_MarkByGuideStandinToReview)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace zentrano

#endif
