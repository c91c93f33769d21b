// Page switches: from the release of a click on a hot element to the new page's first paint,
// without the waits the player makes on purpose (the release waits, the action timer's tick,
// the loader's pause). On the demo project's pages, and between two pages of 300 mixed
// elements. The figures to read are switch_ms (mean) and switch_ms_max; switch_cpu_ms, the
// processor time of a switch, compares builds on a busy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "BenchPages.h"
#include "PageSwitch.h"

namespace {

using menu::bench::SwitchMs;
using menu::bench::WayOut;

void Report(benchmark::State& state, double total, double longest, double cpu,
            std::int64_t switches) {
  const double n = static_cast<double>(std::max<std::int64_t>(switches, 1));
  state.counters["switch_ms"] = total / n;
  state.counters["switch_ms_max"] = longest;
  state.counters["switch_cpu_ms"] = cpu / n;
}

void RunSwitches(benchmark::State& state, const std::string& dir) {
  menu::bench::EnsureApplication();
  menu::Trace trace;
  menu::TMainForm form(nullptr, dir, &trace);
  form.Show();
  QApplication::processEvents();
  // Rounds over the pages untimed, so that fonts, files and the media back ends that a page
  // loads on first use (the video's) are warm: until no new page has come for a while.
  std::set<std::string> seen{form.FPageName};
  for (std::size_t i = 0, quiet = 0; i < 100 && quiet < 12; ++i) {
    menu::TControl* way = WayOut(form, i);
    if (way == nullptr) break;
    SwitchMs(form, *way);
    quiet = seen.insert(form.FPageName).second ? 0 : quiet + 1;
  }
  double total = 0, longest = 0, cpu = 0;
  std::int64_t switches = 0;
  std::size_t turn = 0;
  for (auto _ : state) {
    menu::TControl* way = WayOut(form, turn++);
    if (way == nullptr) {
      state.SkipWithError("the page has no way out");
      break;
    }
    double cpu_ms = 0;
    const double ms = SwitchMs(form, *way, true, &cpu_ms);
    cpu += cpu_ms;
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    longest = std::max(longest, ms);
    ++switches;
  }
  Report(state, total, longest, cpu, switches);
}

void BM_SwitchDemoPages(benchmark::State& state) { RunSwitches(state, DEMO_DIR); }
BENCHMARK(BM_SwitchDemoPages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_SwitchPagesOf300Elements(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "menu_bench_switch";
  std::filesystem::create_directories(dir / "Pages");
  for (const auto& [name, target] : {std::pair{"one", "two"}, std::pair{"two", "one"}}) {
    std::ofstream(dir / "Pages" / (std::string(name) + ".txt"))
        << menu::bench::MixedPageText(name, target);
    const std::string cmd = std::string(PMPTOOL_BIN) + " build " +
                            (dir / "Pages" / (std::string(name) + ".txt")).string() + " -o " +
                            (dir / "Pages" / (std::string(name) + ".pmp")).string();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("pmptool failed");
      return;
    }
  }
  std::ofstream(dir / "Pages" / "data.pll")
      << "[Main]\r\nTitle=Bench\r\nWidth=640\r\nHeight=480\r\n[Pages]\r\nPage0=one\r\n";
  RunSwitches(state, dir.string());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SwitchPagesOf300Elements)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
