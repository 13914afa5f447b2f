// Channel trees in a real window (needs a display: run under xvfb-run).

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/treectrl.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "model/channel.h"
#include "model/channel_manager.h"
#include "toolkit_gui.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"
#include "trees/channel_trees.h"

namespace zentrano {
namespace {

using bench::StartToolkit;

// 50,000 channels: 4 roots, 120 categories each, every combination of flags and roles.
void FillManager(TChannelManager& manager) {
  for (int i = 0; i < 50000; ++i) {
    auto ch = std::make_unique<TDVBVChannel>();
    ch->rEPGChannelID.ID = i + 1;
    ch->Root = "Astra " + std::to_string(i % 4) + ".2E";
    ch->Category = "Provider " + std::to_string(i % 120);
    ch->Name = "Channel " + std::to_string(i);
    ch->IsRadio = i & 1;
    ch->IsEncrypted = i & 2;
    ch->SetFavorite(i & 4);
    ch->SourceOrTarget = static_cast<TSourceOrTarget>(i % 3);
    manager.Add(std::move(ch));
  }
  manager.SortChannels();
}

// A shown two-tree window and 50,000 channels for it; the window goes with the fixture.
class TreeBench {
 public:
  TreeBench() {
    FillManager(manager);
    window = new Tfrm2ChannelTrees("bench", "frmBench");
    window->Show();
  }
  ~TreeBench() {
    window->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxTreeCtrlBase& tree() { return *window->tvLeft; }

  TChannelManager manager;
  Tfrm2ChannelTrees* window;
};

void BM_TreeDisplayTreeView50k(benchmark::State& state) {
  if (!StartToolkit()) return state.SkipWithError("no display");
  TreeBench bench;
  for (auto _ : state) DisplayTreeView(bench.manager, bench.tree());
  state.counters["nodes"] = static_cast<double>(bench.tree().GetCount());
}
BENCHMARK(BM_TreeDisplayTreeView50k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TreeFullExpandCollapse50k(benchmark::State& state) {
  if (!StartToolkit()) return state.SkipWithError("no display");
  TreeBench bench;
  DisplayTreeView(bench.manager, bench.tree());
  for (auto _ : state) {
    FullExpandTree(bench.tree());
    FullCollapseTree(bench.tree());
  }
}
BENCHMARK(BM_TreeFullExpandCollapse50k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One category of 20,000 channels, made at once: the start opens the first root with all
// its branches, and each node appended to a branch once walked the nodes before it.
void BM_TreeOneCategory20k(benchmark::State& state) {
  if (!StartToolkit()) return state.SkipWithError("no display");
  TChannelManager manager;
  for (int i = 0; i < 20000; ++i) {
    auto ch = std::make_unique<TDVBVChannel>();
    ch->rEPGChannelID.ID = i + 1;
    ch->Root = "Astra 19.2E";
    ch->Category = "Provider";
    ch->Name = "Channel " + std::to_string(i);
    manager.Add(std::move(ch));
  }
  manager.SortChannels();
  auto* window = new Tfrm2ChannelTrees("bench", "frmBench");
  window->Show();
  for (auto _ : state) DisplayTreeView(manager, *window->tvLeft);
  state.counters["nodes"] = static_cast<double>(window->tvLeft->GetCount());
  window->Destroy();
  wxTheApp->ProcessIdle();
}
BENCHMARK(BM_TreeOneCategory20k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zentrano
