// Memory over time: 1000 page switches through the demo project's pages, with its page music
// and a click sound on every press (WAV, MP3 and MIDI in turn). The figures to read are the
// resident size after a warm-up of 50 switches and its growth over the 1000 that follow.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "PageSwitch.h"

namespace {

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void Put16(std::ofstream& out, std::uint16_t v) { out.put(char(v & 255)).put(char(v >> 8)); }
void Put32(std::ofstream& out, std::uint32_t v) {
  Put16(out, std::uint16_t(v & 0xFFFF));
  Put16(out, std::uint16_t(v >> 16));
}

// A 50 ms click: 16-bit mono PCM at 22050 Hz.
void WriteClickWav(const std::filesystem::path& path) {
  const std::uint32_t frames = 22050 / 20;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  Put32(out, 36 + frames * 2);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, 22050);
  Put32(out, 22050 * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) Put16(out, (i / 25) % 2 ? 8000 : std::uint16_t(-8000));
}

// One note of a quarter second.
void WriteClickMidi(const std::filesystem::path& path) {
  const unsigned char track[] = {0x00, 0x90, 60, 100, 0x81, 0x70, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0};
  std::ofstream out(path, std::ios::binary);
  const unsigned char head[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  out.write(reinterpret_cast<const char*>(head), sizeof head);
  out.write("MTrk", 4);
  const unsigned char length[] = {0, 0, 0, sizeof track};
  out.write(reinterpret_cast<const char*>(length), sizeof length);
  out.write(reinterpret_cast<const char*>(track), sizeof track);
}

void BM_SoakPageSwitchesWithSound(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "menu_bench_soak";
  fs::remove_all(dir);
  fs::copy(DEMO_DIR, dir, fs::copy_options::recursive);
  WriteClickWav(dir / "Pages" / "click.wav");
  WriteClickMidi(dir / "Pages" / "click.mid");
  const char* clicks[] = {"click.wav", "music2.mp3", "click.mid"};

  menu::bench::EnsureApplication();
  menu::Trace trace;
  menu::TMainForm form(nullptr, dir.string(), &trace);
  form.Show();
  QApplication::processEvents();
  std::size_t turn = 0;
  auto one_switch = [&] {
    menu::TControl* way = menu::bench::WayOut(form, turn);
    if (way == nullptr) return false;
    try {
      form.PlayClickSound(clicks[turn % 3]);
    } catch (const std::exception&) {
      // A machine without a sound font plays the other clicks.
    }
    ++turn;
    menu::bench::SwitchMs(form, *way, false);
    return true;
  };
  for (int i = 0; i < 50; ++i) one_switch();
  const double before = ResidentMb();
  double middle = before;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if (!one_switch()) {
        state.SkipWithError("the page has no way out");
        break;
      }
      if (i == 499) middle = ResidentMb();
    }
  }
  const double after = ResidentMb();
  state.counters["rss_mb"] = before;
  state.counters["growth_first_500_mb"] = middle - before;
  state.counters["growth_mb"] = after - before;
  fs::remove_all(dir);
}
BENCHMARK(BM_SoakPageSwitchesWithSound)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
