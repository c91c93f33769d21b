// The cross-fade's mixing step on 640 x 480 pictures: whole rows taken as 32-bit words with two
// bytes to a multiplication, beside the plain loop that works byte by byte. Both report
// megapixels per second ("Mpx/s"; aim: 1000 or more for the word loop, at least three times
// the plain one). A whole blend of a 640 x 480 control (33 steps, no window to paint) is
// timed as well.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "graphics/HarmFade.h"

namespace menu {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Three 24-bit pictures of noise, rows padded to four bytes as the control's bitmaps are.
struct Pictures {
  std::vector<std::uint8_t> work, target, dest;
  Pictures() {
    const std::size_t line = (kWidth * 3 + 3) / 4 * 4;
    const std::size_t bytes = line * kHeight;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto* block : {&work, &target, &dest}) {
      block->resize(bytes);
      for (auto& b : *block) b = static_cast<std::uint8_t>(byte(random));
    }
  }
};

void Report(benchmark::State& state) {
  const double pixels = double{kWidth} * kHeight * static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(pixels));
  state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}

void BM_MixRowsWords(benchmark::State& state) {
  Pictures p;
  int alpha = 1;
  for (auto _ : state) {
    MixRows(p.work, p.target, p.dest, alpha);
    benchmark::DoNotOptimize(p.dest.data());
    benchmark::ClobberMemory();
    alpha = alpha % 31 + 1;  // 1 .. 31: every level that mixes
  }
  Report(state);
}

// The same step, channel by channel (unsigned, so that div 32 is a shift here too).
void PlainMix(std::span<const std::uint8_t> work, std::span<const std::uint8_t> target,
              std::span<std::uint8_t> dest, int alpha) {
  const auto a = static_cast<unsigned>(alpha), keep = 32 - a;
  for (std::size_t i = 0; i < dest.size(); ++i) {
    dest[i] = static_cast<std::uint8_t>((work[i] * keep + target[i] * a) / 32);
  }
}

void BM_MixRowsPlain(benchmark::State& state) {
  Pictures p;
  int alpha = 1;
  for (auto _ : state) {
    PlainMix(p.work, p.target, p.dest, alpha);
    benchmark::DoNotOptimize(p.dest.data());
    benchmark::ClobberMemory();
    alpha = alpha % 31 + 1;
  }
  Report(state);
}

void BM_WholeBlend(benchmark::State& state) {
  THarmFade fade(nullptr);
  fade.SetBounds(0, 0, kWidth, kHeight);
  fade.SetColorFrom(0x203040);
  fade.SetColorTo(0xF0E0D0);
  for (auto _ : state) fade.Blend();
}

BENCHMARK(BM_MixRowsWords);
BENCHMARK(BM_MixRowsPlain);
BENCHMARK(BM_WholeBlend)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace menu
