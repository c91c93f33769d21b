// How much faster than real time TMPEGPlayer decodes an MP3 into a PCM file: a 60-second
// stereo tone at 44.1 kHz, opened, played to the end and closed once per iteration. The
// "x_realtime" counter is seconds of sound per second of wall time; it should stay above 200.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "audio/MPEGPlay.h"

namespace {

constexpr double kSoundSeconds = 60.0;

void BM_DecodeMinuteToPcmFile(benchmark::State& state) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("mp3_bench_" + std::to_string(getpid()) + ".pcm"))
          .string();
  menu::TMPEGPlayer player(nullptr);
  player.SetPathToDLL(DECODER_DIR);
  player.LoadDecoder();
  player.SetStreamName(BENCH_MP3);
  player.SetOutFilename(out);
  player.SetOutputDevice(menu::TOutputDevice::pcmfile);
  for (auto _ : state) {
    player.OpenStream();
    player.PlayStream();
    while (!player.Ended()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    player.CloseStream();
  }
  const auto bytes = std::filesystem::file_size(out);
  if (bytes != static_cast<std::uintmax_t>(kSoundSeconds * 44100 * 4)) {
    state.SkipWithError("the PCM file does not hold the whole minute");
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kSoundSeconds * state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  player.UnloadDecoder();
  std::filesystem::remove(out);
}
BENCHMARK(BM_DecodeMinuteToPcmFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the player's position timer is a Qt timer
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
