// How soon a click sound starts: the time from PlayClickSound to the first frames of the sound
// handed to the sound output (the media player's position leaves 0 when the mixer takes its
// first buffer). The mixer hands 512-frame buffers (11.6 ms at 44.1 kHz) to SDL, so a WAV
// click should start within 30 ms; "max_ms" is the slowest start of the run. MIDI clicks
// include starting the sequencer; MP3 clicks go through the decoder library's own output and
// its position, which counts what has been heard.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Mp3TestSupport.h"
#include "audio/MPEGPlay.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

void WriteWav(const fs::path& path, int ms) {
  const std::uint32_t rate = 44100, frames = rate * static_cast<std::uint32_t>(ms) / 1000;
  auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
  };
  std::string data(frames * 2, '\0');
  for (std::uint32_t i = 0; i < frames; ++i) data[2 * i + 1] = (i % 100) < 50 ? 0x10 : -0x10;
  std::ofstream(path, std::ios::binary)
      << "RIFF" << le(36 + frames * 2, 4) << "WAVEfmt " << le(16, 4) << le(1, 2) << le(1, 2)
      << le(rate, 4) << le(rate * 2, 4) << le(2, 2) << le(16, 2) << "data" << le(frames * 2, 4)
      << data;
}

void WriteMidi(const fs::path& path) {
  const std::string file = {'M',        'T', 'h', 'd', 0,          0,          0,   6,   0,
                            0,          0,   1,   0,   96,         'M',        'T', 'r', 'k',
                            0,          0,   0,   12,  0,          char(0x90), 60,  100, 0x60,
                            char(0x80), 60,  0,   0,   char(0xFF), 0x2F,       0};
  std::ofstream(path, std::ios::binary) << file;
}

// A project with both decoder copies and the click sounds, and its main window.
class Menu {
 public:
  Menu() {
    dir_ = fs::temp_directory_path() / ("sound_bench_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "Pages/System");
    fs::copy_file(mp3test::LibraryPath(), dir_ / "Pages/mpegdll.dll");
    fs::copy_file(mp3test::LibraryPath(), dir_ / "Pages/System/mpegdll.dll");
    fs::copy_file(mp3test::MediaPath("tone_2s_stereo_44k.mp3"), dir_ / "Pages/a.mp3");
    fs::copy_file(mp3test::MediaPath("tone_2s_stereo_44k.mp3"), dir_ / "Pages/b.mp3");
    WriteWav(dir_ / "Pages/a.wav", 2000);
    WriteWav(dir_ / "Pages/b.wav", 2000);
    WriteMidi(dir_ / "Pages/a.mid");
    WriteMidi(dir_ / "Pages/b.mid");
    form = std::make_unique<menu::TMainForm>(nullptr, dir_.string(), &trace_);
  }
  ~Menu() {
    form.reset();
    fs::remove_all(dir_);
  }
  std::unique_ptr<menu::TMainForm> form;

 private:
  fs::path dir_;
  menu::Trace trace_;
};

Menu& TheMenu() {
  static Menu menu;
  return menu;
}

// Plays `a.EXT` and `b.EXT` in turn (each call stops the one before), timing each start.
void ClickLatency(benchmark::State& state, const std::string& ext,
                  const std::function<bool(menu::TMainForm&)>& started) {
  menu::TMainForm& form = *TheMenu().form;
  double worst = 0;
  int n = 0;
  for (auto _ : state) {
    const std::string name = (n++ % 2 == 0 ? "a" : "b") + ext;
    const auto start = Clock::now();
    form.PlayClickSound(name);
    while (!started(form)) {
      if (Clock::now() - start > std::chrono::seconds(2)) {
        state.SkipWithError("the click sound never started");
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds * 1000);
    // Let the mixer run a few passes, as between two real clicks.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  form.StopClickSound();
  state.counters["max_ms"] = worst;
  // 1 when the mixer fed SDL's device, 0 when it paced silently without one.
  state.counters["sdl_device"] = menu::media::AudioMixer::Instance().CurrentOutput() ==
                                 menu::media::AudioMixer::Output::Device;
}

void BM_WavClick(benchmark::State& state) {
  ClickLatency(state, ".wav", [](menu::TMainForm& f) { return f.MediaPlayer->Position() > 0; });
}
void BM_MidiClick(benchmark::State& state) {
  ClickLatency(state, ".mid", [](menu::TMainForm& f) { return f.MediaPlayer->Position() > 0; });
}
void BM_Mp3Click(benchmark::State& state) {
  ClickLatency(state, ".mp3", [](menu::TMainForm& f) { return f.MPlayer->CurrentPosition() > 0; });
}
BENCHMARK(BM_WavClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_MidiClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Mp3Click)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  // No display or sound card needed: what is measured is the hand-over to SDL.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  menu::Application().SetHeadless(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
