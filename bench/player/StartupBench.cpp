// Wall time of a headless start-up of the demo project up to the picture of its first page,
// beside the yardstick: a bare Qt program that shows a 640 x 480 window and saves its picture.
// Both run alternately in one benchmark, so the machine's load weighs on both alike; the
// figures to read are player_ms, bare_ms and the ratio player/bare (medians).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "player/Main.h"

namespace {

// Runs `cmd` and answers the milliseconds until it printed a line that starts with "shot ";
// the program's exit is not counted (the player then closes its sound devices, which lets
// each drain first).
double RunMs(const std::string& cmd, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* out = popen(cmd.c_str(), "r");
  if (out == nullptr) {
    ok = false;
    return 0;
  }
  double ms = 0;
  bool shot = false;
  char line[4096];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    if (!shot && std::strncmp(line, "shot ", 5) == 0) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count();
      shot = true;
    }
  }
  ok = pclose(out) == 0 && shot && ok;
  return ms;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_StartupToFirstPictureBesideBareQt(benchmark::State& state) {
  const auto tmp = std::filesystem::temp_directory_path();
  const auto shot = tmp / "menu_bench_first_page.png";
  const auto bare_shot = tmp / "menu_bench_bare_window.png";
  const std::string env = "QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ";
  const std::string player = env + PLAYER_BIN + " --headless --trace --shot " + shot.string() +
                             " " + DEMO_DIR + " 2>/dev/null";
  const std::string bare = env + BARE_BIN + " " + bare_shot.string() + " 2>/dev/null";
  std::vector<double> player_ms, bare_ms;
  bool ok = true;
  // One untimed run of each, so that both find their files in the page cache.
  RunMs(player, ok);
  RunMs(bare, ok);
  for (auto _ : state) {
    player_ms.push_back(RunMs(player, ok));
    bare_ms.push_back(RunMs(bare, ok));
  }
  if (!ok) state.SkipWithError("the player or the bare program failed");
  state.counters["player_ms"] = Median(player_ms);
  state.counters["bare_ms"] = Median(bare_ms);
  state.counters["ratio"] = Median(player_ms) / std::max(Median(bare_ms), 1e-9);
  // Without the page loader's deliberate pause before it builds a page.
  state.counters["ratio_without_pause"] =
      (Median(player_ms) - menu::kClearPauseMs) / std::max(Median(bare_ms), 1e-9);
  std::filesystem::remove(shot);
  std::filesystem::remove(bare_shot);
}
BENCHMARK(BM_StartupToFirstPictureBesideBareQt)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
