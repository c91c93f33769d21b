// Loading a page of 300 mixed elements (static, hot and multi-line texts, static and hot
// pictures, drawn buttons) into the player's main window, in-process. The loader's own pause
// is part of each load; the figure to read is load_ms_without_wait, which leaves it out.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "BenchPages.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"

namespace {

void BM_LoadPage(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt must not be torn down by static destructors.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  menu::Application().SetHeadless(true);
  auto dir = std::filesystem::temp_directory_path() / "menu_bench_load";
  std::filesystem::create_directories(dir / "Pages");
  std::ofstream(dir / "Pages" / "big.txt") << menu::bench::MixedPageText();
  std::string cmd = std::string(PMPTOOL_BIN) + " build " + (dir / "Pages" / "big.txt").string() +
                    " -o " + (dir / "Pages" / "big.pmp").string();
  if (std::system(cmd.c_str()) != 0) {
    state.SkipWithError("pmptool failed");
    return;
  }
  menu::Trace trace;
  menu::TMainForm form(nullptr, dir.string(), &trace);
  form.Show();  // as on screen: the elements get real widgets and are painted
  std::string page = (dir / "Pages" / "big.pmp").string();
  double total_ms = 0;
  for (auto _ : state) {
    const double waited = menu::Application().WaitedMs();
    auto start = std::chrono::steady_clock::now();
    form.LoadPage(page);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count() -
                (menu::Application().WaitedMs() - waited);
    form.FreeOther();
    if (form.FElements.size() != 300) state.SkipWithError("not every element was built");
  }
  state.counters["load_ms_without_wait"] = total_ms / static_cast<double>(state.iterations());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
