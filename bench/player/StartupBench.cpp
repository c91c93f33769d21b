// Wall time of a headless start-up of the demo project, up to the picture of its first page.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_HeadlessStartupToFirstPicture(benchmark::State& state) {
  auto shot = std::filesystem::temp_directory_path() / "menu_bench_first_page.png";
  std::string cmd = std::string("QT_QPA_PLATFORM=offscreen ") + PLAYER_BIN + " --headless --shot " +
                    shot.string() + " " + DEMO_DIR + " 2>/dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("the player failed");
  }
  std::filesystem::remove(shot);
}
BENCHMARK(BM_HeadlessStartupToFirstPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
