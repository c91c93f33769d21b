/*
 * Builds a WAV file in memory: the RIFF header, a 16-byte fmt chunk for 16-bit PCM and a data
 * chunk of silence or a 440 Hz sine, all in little-endian order. WriteWav saves those bytes to a
 * path.
 */
#include "Wav.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace menu::test {

namespace {

// Appends the low `bytes` bytes of v, least significant first; 0x1F40 with 2 gives 40 1F.
void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WavBytes(int ms, int rate, int channels, WavSound sound) {
  // The 64-bit product cannot overflow before the division; 8000 Hz and 250 ms give 2000 frames,
  // and fractions are dropped.
  const auto frames = static_cast<std::uint32_t>(static_cast<std::int64_t>(rate) * ms / 1000);
  const auto block = static_cast<std::uint32_t>(2 * channels);
  const std::uint32_t data = frames * block;
  std::string out = "RIFF";
  // Counts everything after this field: "WAVE" 4, fmt chunk 24, data header 8, plus data, so 36 +
  // data.
  PutLe(out, 36 + data, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, static_cast<std::uint32_t>(channels), 2);
  PutLe(out, static_cast<std::uint32_t>(rate), 4);
  // Bytes per second: 8000 × 2 = 16000 for mono.
  PutLe(out, static_cast<std::uint32_t>(rate) * block, 4);
  PutLe(out, block, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, data, 4);
  out.reserve(out.size() + data);
  for (std::uint32_t i = 0; i < frames; ++i) {
    double v = 0;
    // The peak is 0.3 × 32767, about 9830.
    if (sound == WavSound::kTone) v = 0.3 * std::sin(2 * std::numbers::pi * 440 * i / rate);
    const auto sample = static_cast<std::int16_t>(std::lround(v * 32767));
    // Every channel gets the same sample, interleaved frame by frame.
    for (int c = 0; c < channels; ++c) PutLe(out, static_cast<std::uint16_t>(sample), 2);
  }
  return out;
}

void WriteWav(const std::filesystem::path& path, int ms, int rate, int channels, WavSound sound) {
  const std::string bytes = WavBytes(ms, rate, channels, sound);
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace menu::test
