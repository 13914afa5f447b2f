// The Step 2 pairing window with 10,000 sources and 10,000 targets (needs a display: run
// under xvfb-run).

#include <benchmark/benchmark.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../tests/model/fake_guide.h"
#include "../tests/test_support.h"
#include "app/form_ini.h"
#include "dialogs/action_list.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_session.h"
#include "pairing/step2_screen.h"
#include "realistic_names.h"
#include "step2/auto_pair_dialog.h"
#include "step2/pairing_window.h"
#include "toolkit_gui.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {
namespace {

constexpr int k10k = 10000;

std::int64_t SourceId(int i) {
  return TEPGChannelID::Make(static_cast<std::uint16_t>(i), 1, 1, 2).ID;
}
std::int64_t TargetId(int i) {
  return TEPGChannelID::Make(static_cast<std::uint16_t>(i), 2, 1, 1).ID;
}

// Providers as they appear as categories; numbered to make 120 of them.
std::string Category(int i) {
  static const char* providers[] = {
      "ARD", "ZDFvision",      "Sky Deutschland", "ORF",         "SRG SSR",   "CANAL+",
      "HD+", "ProSiebenSat.1", "RTL World",       "BetaDigital", "Discovery", "MTV Networks"};
  std::string category = providers[i % 12];
  if (i % 120 >= 12) category.append(" ").append(std::to_string(i % 120 / 12));
  return category;
}

// The program's globals with 10,000 sources (two satellites) and 10,000 targets (cable and
// a third satellite) among all channels, and two data folders: one holding a 10,000-line
// pairing list (source i with target i), one holding none. One for the whole process.
class TStep2Bench {
 public:
  TStep2Bench() {
    StartChannelModel(FDir.File("Zentrano.channels"));
    StartFormIni();
    const std::vector<std::string> sources = bench::SourceNames(k10k);
    const std::vector<std::string> targets = bench::TargetNames(k10k);
    static const char* sourceRoots[] = {"Astra 19.2E", "Hotbird 13.0E"};
    static const char* targetRoots[] = {"Cable", "Astra 23.5E"};
    for (int i = 0; i < k10k; ++i) {
      const auto index = static_cast<std::size_t>(i);
      auto source = std::make_unique<TDVBVChannel>();
      source->rEPGChannelID.ID = SourceId(i);
      source->Root = sourceRoots[i % 2];
      source->Category = Category(i);
      source->Name = sources[index];
      source->SourceOrTarget = sotSource;
      AllChannels->Add(std::move(source));
      auto target = std::make_unique<TDVBVChannel>();
      target->rEPGChannelID.ID = TargetId(i);
      target->Root = targetRoots[i % 2];
      target->Category = Category(i * 7);
      target->Name = targets[index];
      target->SourceOrTarget = sotTarget;
      AllChannels->Add(std::move(target));
    }
    AllChannels->SortChannels();

    std::vector<TSourceWithTargets> pairings;
    for (int i = 0; i < k10k; ++i)
      pairings.push_back({AllChannels->GetChannelByEPGID(SourceId(i)),
                          {AllChannels->GetChannelByEPGID(TargetId(i))}});
    std::filesystem::create_directory(FDir.File("listed"));
    std::filesystem::create_directory(FDir.File("unlisted"));
    WritePairingList(GetPairingListPath(ListedFolder()), BuildPairingLines(pairings));

    // The same list written before a rescan that moved 3,000 of its lines' channels: 1,000
    // sources, 1,000 targets, 1,000 of both.
    std::vector<std::string> moved;
    for (int i = 0; i < k10k; ++i) {
      TDVBVChannel source = *AllChannels->GetChannelByEPGID(SourceId(i));
      TDVBVChannel target = *AllChannels->GetChannelByEPGID(TargetId(i));
      if (i % 10 == 0 || i % 10 == 2) source.rEPGChannelID.SetTID(101);
      if (i % 10 == 1 || i % 10 == 2) target.rEPGChannelID.SetTID(102);
      const TDVBVChannel* targets[] = {&target};
      moved.push_back(WrittenLine(source, targets));
    }
    std::filesystem::create_directory(FDir.File("moved"));
    WritePairingList(GetPairingListPath(MovedFolder()), moved);
  }

  std::string ListedFolder() const { return FDir.File("listed") + "/"; }
  std::string UnlistedFolder() const { return FDir.File("unlisted") + "/"; }
  std::string MovedFolder() const { return FDir.File("moved") + "/"; }

 private:
  testing::TempDir FDir;
};

TStep2Bench* Step2() {
  if (!bench::StartToolkit()) return nullptr;
  static TStep2Bench* bench = new TStep2Bench;  // lives as long as the toolkit
  return bench;
}

// Shows the window as its modal showing does and waits until both trees are painted.
bool ShowPainted(TfrmPairing& window) {
  // The flags outlive this call: the trees paint again later.
  const auto leftPainted = std::make_shared<bool>(false);
  const auto rightPainted = std::make_shared<bool>(false);
  const auto watch = [](std::shared_ptr<bool> painted) {
    return [painted](wxPaintEvent& event) {
      *painted = true;
      event.Skip();
    };
  };
  window.tvLeft->Bind(wxEVT_PAINT, watch(leftPainted));
  window.tvRight->Bind(wxEVT_PAINT, watch(rightPainted));
  window.FormShow();
  window.Show();
  const wxLongLong end = wxGetLocalTimeMillis() + 10000;
  while (!(*leftPainted && *rightPainted) && wxGetLocalTimeMillis() < end) {
    window.Update();
    bench::Pump();
  }
  return *leftPainted && *rightPainted;
}

void Close(TfrmPairing* window) {
  window->Hide();
  window->FormHide();
  window->Destroy();
  bench::Pump();
}

void BM_PairingWindowOpen_10k(benchmark::State& state) {
  TStep2Bench* step2 = Step2();
  if (!step2) return state.SkipWithError("no display");
  DVBViewerDataFolder = step2->ListedFolder();
  // A guide that answers: opening the window asks it nothing.
  testing::TFakeGuide* guide = nullptr;
  ProgrammeGuide = testing::MakeFakeGuide(guide);
  std::size_t pairings = 0;
  for (auto _ : state) {
    auto* window = new TfrmPairing;
    const bool painted = ShowPainted(*window);
    state.PauseTiming();
    if (!painted) state.SkipWithError("the window was not painted");
    pairings = window->Original.size();
    Close(window);
    state.ResumeTiming();
  }
  state.counters["list_lines"] = static_cast<double>(pairings);
  state.counters["guide_calls"] = static_cast<double>(guide->Calls.size());
  ProgrammeGuide.reset();
}
BENCHMARK(BM_PairingWindowOpen_10k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Answers the notice a faulty list raises once the window is on screen.
class TAnswerDialogs : public wxModalDialogHook {
 protected:
  int Enter(wxDialog*) override { return wxID_OK; }
  void Exit(wxDialog*) override {}
};

// The same opening with a list of which 3,000 lines name channels that moved: the load
// also finds the moved lines, and the window asks whether they propose anything.
void BM_PairingWindowOpenMoved_10k(benchmark::State& state) {
  TStep2Bench* step2 = Step2();
  if (!step2) return state.SkipWithError("no display");
  DVBViewerDataFolder = step2->MovedFolder();
  bool relinkOffered = false;
  TAnswerDialogs notices;
  notices.Register();
  for (auto _ : state) {
    auto* window = new TfrmPairing;
    const bool painted = ShowPainted(*window);
    window->UpdatePairingActions();
    state.PauseTiming();
    if (!painted) state.SkipWithError("the window was not painted");
    relinkOffered = window->actRelink.Enabled;
    Close(window);
    state.ResumeTiming();
  }
  notices.Unregister();
  state.counters["relink_offered"] = relinkOffered ? 1 : 0;
}
BENCHMARK(BM_PairingWindowOpenMoved_10k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Auto pair on a window opened without a pairing list, every criterion the dialog ticks,
// no questions; then both trees expanded and painted, as Auto Pair ends.
void BM_AutoPairWindow_10k(benchmark::State& state) {
  TStep2Bench* step2 = Step2();
  if (!step2) return state.SkipWithError("no display");
  DVBViewerDataFolder = step2->UnlistedFolder();
  std::int32_t done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* window = new TfrmPairing;
    if (!ShowPainted(*window)) state.SkipWithError("the window was not painted");
    auto* criteria = new TfrmAutoPair;
    for (wxCheckBox* ask :
         {criteria->cbAskE, criteria->cbAskF, criteria->cbAskA, criteria->cbAskX, criteria->cbAskD})
      ask->SetValue(false);
    window->Screen()->ResetPairingsDone();
    state.ResumeTiming();

    window->RunAutoPair(*criteria);
    window->actExpandLeft.Execute();
    window->actExpandRight.Execute();
    window->Update();
    bench::Pump();

    state.PauseTiming();
    done = window->FPairingsDone();
    criteria->Destroy();
    Close(window);
    state.ResumeTiming();
  }
  state.counters["pairings"] = static_cast<double>(done);
}
BENCHMARK(BM_AutoPairWindow_10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Paints what changed, as the user would see it.
void Painted(TfrmPairing& window) {
  window.Update();
  bench::Pump();
}

// A filter typed into a box, applied once the pause is over, until the tree is painted;
// then cleared again (the second benchmark). Arg 0: the source tree (10,000 sources with
// their 10,000 pairing nodes), 1: the target tree.
void BM_PairingWindowFilter_10k(benchmark::State& state, bool clear) {
  TStep2Bench* step2 = Step2();
  if (!step2) return state.SkipWithError("no display");
  DVBViewerDataFolder = step2->ListedFolder();
  auto* window = new TfrmPairing;
  if (!ShowPainted(*window)) state.SkipWithError("the window was not painted");
  const bool left = state.range(0) == 0;
  wxTextCtrl* box = left ? window->edtFilterLeft : window->edtFilterRight;
  for (auto _ : state) {
    if (clear) {
      state.PauseTiming();
      box->ChangeValue("sport");
      window->ApplyFilter(left);
      Painted(*window);
      state.ResumeTiming();
      box->ChangeValue("");
    } else {
      box->ChangeValue("sport");
    }
    window->ApplyFilter(left);
    Painted(*window);
    if (!clear) {
      state.PauseTiming();
      box->ChangeValue("");
      window->ApplyFilter(left);
      Painted(*window);
      state.ResumeTiming();
    }
  }
  Close(window);
}
void BM_PairingWindowFilterApply_10k(benchmark::State& state) {
  BM_PairingWindowFilter_10k(state, false);
}
void BM_PairingWindowFilterClear_10k(benchmark::State& state) {
  BM_PairingWindowFilter_10k(state, true);
}
BENCHMARK(BM_PairingWindowFilterApply_10k)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_PairingWindowFilterClear_10k)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// One pair (first arg 0) or one unpair (1) by hand in the window with the 10,000-line
// list (second arg 0), or with the list of which 3,000 lines name moved channels (1), so
// that Re-link is offered and asked about again after the change; trees fully expanded,
// until painted.
void BM_PairingWindowPairOne_10k(benchmark::State& state) {
  TStep2Bench* step2 = Step2();
  if (!step2) return state.SkipWithError("no display");
  const bool moved = state.range(1) == 1;
  DVBViewerDataFolder = moved ? step2->MovedFolder() : step2->ListedFolder();
  TAnswerDialogs notices;
  notices.Register();
  auto* window = new TfrmPairing;
  if (!ShowPainted(*window)) state.SkipWithError("the window was not painted");
  // The notice of the moved lines comes after the first painting.
  bench::Pump();
  window->UpdatePairingActions();
  if (moved && !window->actRelink.Enabled) state.SkipWithError("Re-link is not offered");
  const bool pair = state.range(0) == 0;
  // A target in the middle of the trees, moved between its own source and the one next;
  // in the list with moved lines one whose line did not move.
  const int middle = k10k / 2 + (moved ? 3 : 0);
  const wxTreeItemId target = window->GetTargetNodeByEPGID(TargetId(middle));
  const wxTreeItemId source = window->GetLeftNodeByEPGID(SourceId(middle + 1));
  // In sight, as where a user pairs by hand: the rows that change are drawn.
  window->tvLeft->EnsureVisible(source);
  window->tvRight->EnsureVisible(target);
  Painted(*window);
  const auto unpair = [&] {
    window->UnpairNodes(window->GetLeftNodeByEPGID(TargetId(middle)), target);
  };
  for (auto _ : state) {
    if (pair) {
      state.PauseTiming();
      unpair();
      Painted(*window);
      state.ResumeTiming();
      window->PairNodes(source, target);
      Painted(*window);
    } else {
      unpair();
      Painted(*window);
      state.PauseTiming();
      window->PairNodes(source, target);
      Painted(*window);
      state.ResumeTiming();
    }
  }
  state.counters["relink_offered"] = window->actRelink.Enabled ? 1 : 0;
  Close(window);
  notices.Unregister();
}
BENCHMARK(BM_PairingWindowPairOne_10k)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// Undo (arg 0) and redo (arg 1) of an auto-pair run (all criteria, no questions) in a
// window opened without a list, until painted.
void BM_PairingWindowUndoAutoPair_10k(benchmark::State& state) {
  TStep2Bench* step2 = Step2();
  if (!step2) return state.SkipWithError("no display");
  DVBViewerDataFolder = step2->UnlistedFolder();
  auto* window = new TfrmPairing;
  if (!ShowPainted(*window)) state.SkipWithError("the window was not painted");
  auto* criteria = new TfrmAutoPair;
  for (wxCheckBox* ask :
       {criteria->cbAskE, criteria->cbAskF, criteria->cbAskA, criteria->cbAskX, criteria->cbAskD})
    ask->SetValue(false);
  window->RunAutoPair(*criteria);
  criteria->Destroy();
  window->actExpandLeft.Execute();
  window->actExpandRight.Execute();
  Painted(*window);
  const double pairings = static_cast<double>(window->Session()->PairedCount());
  const bool undo = state.range(0) == 0;
  for (auto _ : state) {
    if (!undo) {
      state.PauseTiming();
      window->actUndoExecute();
      Painted(*window);
      state.ResumeTiming();
    }
    if (undo)
      window->actUndoExecute();
    else
      window->actRedoExecute();
    Painted(*window);
    if (undo) {
      state.PauseTiming();
      window->actRedoExecute();
      Painted(*window);
      state.ResumeTiming();
    }
  }
  state.counters["pairings"] = pairings;
  Close(window);
}
BENCHMARK(BM_PairingWindowUndoAutoPair_10k)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace zentrano
