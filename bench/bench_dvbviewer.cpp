// The channel import: from an in-memory automation client, and through the stand-in.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "model/channel_manager.h"

#if defined(ZENTRANO_STANDIN_PATH)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
extern char** environ;
#endif

namespace zentrano {
namespace {

constexpr int kRows = 50000;
constexpr int kIniKeys = 10000;

// Serves one prepared table; the table is shared, not copied, by every import.
class MemoryDVBViewer : public TDVBViewerClient {
 public:
  MemoryDVBViewer() {
    std::vector<std::vector<TCell>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      std::vector<TCell> row(column::Count, TCell{std::int64_t{0}});
      row[column::Root] = std::string(i % 3 ? "Astra 19.2E" : "Hotbird 13.0E");
      row[column::Name] = "Channel " + std::to_string(i) + (i % 4 ? " HD" : "");
      row[column::Category] = "Provider " + std::to_string(i % 150);
      row[column::Flags] = std::int64_t{i % 5 == 0 ? 0x11 : (i % 7 == 0 ? 0x09 : 0x08)};
      row[column::TunerType] = std::int64_t{i % 10 == 0 ? 6 : 1};
      row[column::ServiceAndStream] = std::int64_t{(1000 + i / 20) * 65536 + i % 20000 + 1};
      row[column::Network] = std::int64_t{1 + i / 30000};
      row[column::FavoritesPart] = std::int64_t{1000 + i / 20};
      row[column::TID] = std::int64_t{1000 + i / 20};
      row[column::NID] = std::int64_t{1 + i / 40000};
      row[column::SID] = std::int64_t{i % 60000 + 1};
      rows.push_back(std::move(row));
    }
    FTable = std::make_unique<TCellTable>(std::move(rows), kRows);
    for (int i = 0; i < kRows; i += 50)
      FFavourites.insert(FavoritesKey(2, 1000 + i / 20, static_cast<std::uint16_t>(i % 60000 + 1),
                                      "Channel " + std::to_string(i) + (i % 4 ? " HD" : "")));
  }

  std::string GetDataFolder() override { return "C:\\ProgramData\\DVBViewer\\"; }
  std::unique_ptr<TChannelList> GetChannelList() override {
    struct View : TChannelList {
      const TCellTable& table;
      explicit View(const TCellTable& t) : table(t) {}
      std::int32_t RowCount() const override { return table.RowCount(); }
      std::int64_t Integer(std::int32_t r, std::int32_t c) const override {
        return table.Integer(r, c);
      }
      std::string Text(std::int32_t r, std::int32_t c) const override { return table.Text(r, c); }
    };
    return std::make_unique<View>(*FTable);
  }
  bool IsFavorite(const std::string& key) override { return FFavourites.count(key) > 0; }

 private:
  std::unique_ptr<TCellTable> FTable;
  std::unordered_set<std::string> FFavourites;
};

// A channel-definition document of 10,000 roles, half of them for imported channels.
void FillRoles(TMemIniFile& ini) {
  std::string text = "[Sources]\n";
  for (int i = 0; i < kIniKeys; ++i) {
    if (i == kIniKeys / 2) text += "[Targets]\n";
    const int row = i * 2 + 1;
    const auto id = TEPGChannelID::Make(static_cast<std::uint16_t>(row % 60000 + 1),
                                        static_cast<std::uint16_t>(1000 + row / 20),
                                        static_cast<std::uint16_t>(1 + row / 40000), 2);
    text += EPGIDToStr(i % 2 ? id.ID : id.ID + 7) + "=Root\\Category\\Channel\n";
  }
  ini.SetText(text);
}

void BM_Import_50k(benchmark::State& state) {
  MemoryDVBViewer server;
  TMemIniFile ini;
  FillRoles(ini);
  std::string folder;
  for (auto _ : state) {
    state.PauseTiming();
    auto channels = std::make_unique<TChannelManager>();
    state.ResumeTiming();
    ImportDVBViewerChannels(server, *channels, ini, folder);
    benchmark::DoNotOptimize(channels->ChannelCount());
    state.PauseTiming();
    channels.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Import_50k)->Unit(benchmark::kMillisecond);

#if defined(ZENTRANO_STANDIN_PATH)

// The bundled demo list (590 rows, one favourites query per kept channel) through the
// stand-in's socket: connecting, the three kinds of call, and building the channels.
void BM_Import_StandinDemo(benchmark::State& state) {
  char folderPattern[] = "/tmp/zentrano-bench-XXXXXX";
  if (!::mkdtemp(folderPattern)) return state.SkipWithError("mkdtemp failed");
  const std::string runtime = folderPattern;
  const char* oldRuntime = ::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = oldRuntime ? oldRuntime : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  std::filesystem::create_directory(runtime + "/data");

  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return state.SkipWithError("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string program = ZENTRANO_STANDIN_PATH, file = ZENTRANO_DEMO_CHANNEL_FILE,
              option = "--data-folder", data = runtime + "/data";
  char* argv[] = {program.data(), file.data(), option.data(), data.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string ready;
  char c;
  pollfd p{out[0], POLLIN, 0};
  while (spawned == 0 && ::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
    ready += c;
  ::close(out[0]);

  if (ready != "ready") {
    state.SkipWithError("the stand-in did not start");
  } else {
    TMemIniFile ini;
    std::string folder;
    for (auto _ : state) {
      TChannelManager channels;
      const auto client = CreateDVBViewerClient();
      ImportDVBViewerChannels(*client, channels, ini, folder);
      benchmark::DoNotOptimize(channels.ChannelCount());
    }
  }
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  if (oldRuntime)
    ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
}
BENCHMARK(BM_Import_StandinDemo)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
}  // namespace zentrano
