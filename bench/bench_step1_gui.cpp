// The Step 1 window's search over 50,000 channels (needs a display: run under xvfb-run).

#include <benchmark/benchmark.h>

#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../tests/dvbviewer/fake_dvbviewer.h"
#include "../tests/test_support.h"
#include "app/form_ini.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_server.h"
#include "large_channel_list.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "step1/main_window.h"
#include "step1/search.h"
#include "toolkit_gui.h"
#include "trees/channel_node_order.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {
namespace {

// The Step 1 window over the 50,000-row channel list (four satellites, the demo list's
// categories), served by an in-memory DVBViewer and imported by its first showing, with
// the program's globals built as start-up builds them. One for the whole process; the
// window is opened again by the start benchmark.
class TStep1Bench {
 public:
  TStep1Bench() {
    testing::WriteBytes(FDir.File("Orphants.txt"), "About orphans.");
    StartFormIni();
    auto fake = std::make_unique<testing::FakeDVBViewer>();
    const bench::TLargeChannelRows rows;
    for (int i = 0; i < bench::kLargeRows; ++i) fake->Rows.push_back(rows.Cells(i));
    StartDVBViewerServer(std::move(fake));
  }

  // Closes the window, if any, and its channels.
  void Close() {
    if (Window) Window->Destroy();
    Window = nullptr;
    bench::Pump();
    StopChannelModel();
  }

  // A new window on a new channel model, as the program starts: the window shown (which
  // imports and fills its trees) until its channel tree has painted; false when it did not.
  bool Open() {
    StartChannelModel(FDir.File("Zentrano.channels"));
    Window = new TfrmMain(FDir.path().string() + "/");
    // The flag outlives this call: the tree paints again later.
    const auto painted = std::make_shared<bool>(false);
    Window->tvLeft->Bind(wxEVT_PAINT, [painted](wxPaintEvent& event) {
      *painted = true;
      event.Skip();
    });
    Window->Show();
    const wxLongLong end = wxGetLocalTimeMillis() + 20000;
    while (!*painted && wxGetLocalTimeMillis() < end) {
      Window->Update();
      bench::Pump();
    }
    return *painted;
  }

  TfrmMain* Window = nullptr;

 private:
  testing::TempDir FDir;
};

TStep1Bench* Step1() {
  if (!bench::StartToolkit()) return nullptr;
  static TStep1Bench* bench = new TStep1Bench;  // lives as long as the toolkit
  return bench;
}

TfrmMain* Step1Window() {
  TStep1Bench* step1 = Step1();
  if (step1 && !step1->Window) step1->Open();
  return step1 ? step1->Window : nullptr;
}

// The start with a running DVBViewer: from the channel model's start to a painted Step 1
// window, the import of 50,000 rows (in-memory automation) and the tree filling included.
void BM_Step1Start_50k(benchmark::State& state) {
  TStep1Bench* step1 = Step1();
  if (!step1) return state.SkipWithError("no display");
  for (auto _ : state) {
    state.PauseTiming();
    step1->Close();
    state.ResumeTiming();
    if (!step1->Open()) state.SkipWithError("the window was not painted");
  }
  state.counters["channels"] = static_cast<double>(AllChannels->ChannelCount());
}
BENCHMARK(BM_Step1Start_50k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The search dialog on the window, a name that matches nothing typed, the first node
// selected: every search walks the whole tree.
class TSearchBench {
 public:
  explicit TSearchBench(TfrmMain& main) : Dialog(new TfrmSearch(main)), FMain(main) {
    Dialog->DetachEditsChange();
    Dialog->edtChannelName->SetValue("no such channel anywhere");
    Dialog->AttachEditsChange();
    wxTreeItemIdValue cookie;
    First = main.tvLeft->GetFirstChild(main.tvLeft->GetRootItem(), cookie);
    main.tvLeft->SelectItem(First);
  }
  ~TSearchBench() { Dialog->Destroy(); }
  std::size_t Nodes() const { return FMain.tvLeft->GetCount(); }

  TfrmSearch* Dialog;
  wxTreeItemId First;

 private:
  TfrmMain& FMain;
};

void BM_SearchDoSearchNoMatch_50k(benchmark::State& state) {
  TfrmMain* main = Step1Window();
  if (!main) return state.SkipWithError("no display");
  TSearchBench search(*main);
  for (auto _ : state)
    if (search.Dialog->DoSearch(search.First, true, true)) state.SkipWithError("found one");
  state.counters["nodes"] = static_cast<double>(search.Nodes());
}
BENCHMARK(BM_SearchDoSearchNoMatch_50k)->Unit(benchmark::kMillisecond);

void BM_SearchUpdateButtons_50k(benchmark::State& state) {
  TfrmMain* main = Step1Window();
  if (!main) return state.SkipWithError("no display");
  TSearchBench search(*main);
  for (auto _ : state) search.Dialog->UpdateButtons();
}
BENCHMARK(BM_SearchUpdateButtons_50k)->Unit(benchmark::kMillisecond);

// One step as a typed letter makes it: the search from the top, then the buttons.
void BM_SearchStep_50k(benchmark::State& state) {
  TfrmMain* main = Step1Window();
  if (!main) return state.SkipWithError("no display");
  TSearchBench search(*main);
  for (auto _ : state) search.Dialog->EditsChange();
  if (search.Dialog->ValidSearch) state.SkipWithError("found one");
}
BENCHMARK(BM_SearchStep_50k)->Unit(benchmark::kMillisecond);

// One keystroke in the name box as the user makes it: the dialog's key hook (its buttons'
// two walks), then the text change (a search from the top and the buttons again). The
// text alternates between two that match nothing, so every walk goes through the tree.
void BM_SearchKeystroke_50k(benchmark::State& state) {
  TfrmMain* main = Step1Window();
  if (!main) return state.SkipWithError("no display");
  TSearchBench search(*main);
  const wxString texts[] = {"no such channel anywhere", "no such channel anywherex"};
  std::size_t typed = 0;
  for (auto _ : state) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'X';
    key.SetEventObject(search.Dialog);
    search.Dialog->GetEventHandler()->ProcessEvent(key);
    search.Dialog->edtChannelName->SetValue(texts[++typed % 2]);
  }
  if (search.Dialog->ValidSearch) state.SkipWithError("found one");
}
BENCHMARK(BM_SearchKeystroke_50k)->Unit(benchmark::kMillisecond);

// The smallest root or category holding at least 5,000 channels.
wxTreeItemId NodeOfAtLeast5000(const TfrmMain& main, std::size_t& channels) {
  wxTreeItemId best;
  channels = 0;
  const wxTreeCtrlBase& tree = *main.tvLeft;
  wxTreeItemIdValue rootCookie;
  for (wxTreeItemId root = tree.GetFirstChild(tree.GetRootItem(), rootCookie); root.IsOk();
       root = tree.GetNextChild(tree.GetRootItem(), rootCookie)) {
    std::vector<wxTreeItemId> nodes{root};
    wxTreeItemIdValue cookie;
    for (wxTreeItemId category = tree.GetFirstChild(root, cookie); category.IsOk();
         category = tree.GetNextChild(root, cookie))
      nodes.push_back(category);
    for (const wxTreeItemId& node : nodes) {
      const std::size_t n = main.ChannelNodes().ChannelsBelow(node).size();
      if (n >= 5000 && (!best.IsOk() || n < channels)) best = node, channels = n;
    }
  }
  return best;
}

// Marking every channel below a node as target, and the undo of it, each until the tree
// has painted the new pictures.
void MarkOrUndo(benchmark::State& state, bool timeUndo) {
  TfrmMain* main = Step1Window();
  if (!main) return state.SkipWithError("no display");
  std::size_t channels = 0;
  const wxTreeItemId node = NodeOfAtLeast5000(*main, channels);
  if (!node.IsOk()) return state.SkipWithError("no node with 5,000 channels");
  main->tvLeft->SelectItem(node);
  main->tvLeft->EnsureVisible(node);
  for (auto _ : state) {
    if (timeUndo) state.PauseTiming();
    main->MarkChannelsBelow(node, sotTarget);
    main->tvLeft->Update();
    if (timeUndo)
      state.ResumeTiming();
    else
      state.PauseTiming();
    main->actUndoExecute();
    main->tvLeft->Update();
    if (!timeUndo) state.ResumeTiming();
  }
  state.counters["channels"] = static_cast<double>(channels);
}

void BM_Step1MarkAllBelow_50k(benchmark::State& state) {
  MarkOrUndo(state, false);
}
BENCHMARK(BM_Step1MarkAllBelow_50k)->Unit(benchmark::kMillisecond);

void BM_Step1UndoMarkAllBelow_50k(benchmark::State& state) {
  MarkOrUndo(state, true);
}
BENCHMARK(BM_Step1UndoMarkAllBelow_50k)->Unit(benchmark::kMillisecond);

// The tree filling of the window's first showing on its own, over the imported channels.
void BM_Step1DisplayTreeView_50k(benchmark::State& state) {
  TfrmMain* main = Step1Window();
  if (!main) return state.SkipWithError("no display");
  for (auto _ : state) DisplayTreeView(*AllChannels, *main->tvLeft);
  state.counters["nodes"] = static_cast<double>(main->tvLeft->GetCount());
  // The window's own index of the nodes knows the nodes of its first showing only: the
  // benchmarks after this one get a window of their own.
  Step1()->Close();
  Step1()->Open();
}
BENCHMARK(BM_Step1DisplayTreeView_50k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Clear All over 50,000 channels that all have a role, from the answer Yes until the tree
// has painted the new pictures.
void BM_Step1ClearAll_50k(benchmark::State& state) {
  TfrmMain* main = Step1Window();
  if (!main) return state.SkipWithError("no display");
  std::vector<wxTreeItemId> roots;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId root = main->tvLeft->GetFirstChild(main->tvLeft->GetRootItem(), cookie);
       root.IsOk(); root = main->tvLeft->GetNextChild(main->tvLeft->GetRootItem(), cookie))
    roots.push_back(root);
  for (auto _ : state) {
    state.PauseTiming();
    for (const wxTreeItemId& root : roots) main->MarkChannelsBelow(root, sotTarget);
    main->tvLeft->Update();
    state.ResumeTiming();
    main->ClearAllMarks();
    main->tvLeft->Update();
  }
  state.counters["channels"] = static_cast<double>(AllChannels->ChannelCount());
}
BENCHMARK(BM_Step1ClearAll_50k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zentrano
