// Writes a 16-bit PCM WAV file with a test tone: 440 Hz (or HZ) on the left (or only)
// channel, one and a half times that on the right, at half of full scale, fading in and out
// over 10 ms.
//   make_test_mp3_tone OUT.wav SECONDS RATE CHANNELS [HZ]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s OUT.wav SECONDS RATE CHANNELS [HZ]\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  const int rate = std::atoi(argv[3]);
  const int channels = std::atoi(argv[4]);
  const double base_hz = argc == 6 ? std::atof(argv[5]) : 440.0;
  if (base_hz < 20 || base_hz > 8000 || seconds <= 0 || seconds > 3600 || rate < 8000 ||
      rate > 48000 || channels < 1 || channels > 2) {
    std::fprintf(stderr, "%s: bad arguments\n", argv[0]);
    return 2;
  }
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t data_bytes = frames * channels * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put32(out, 36 + data_bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, data_bytes);
  const double fade = 0.01 * rate;
  for (uint32_t i = 0; i < frames; ++i) {
    const double gain = std::fmin(1.0, std::fmin(i / fade, (frames - i) / fade));
    for (int c = 0; c < channels; ++c) {
      const double hz = c == 0 ? base_hz : 1.5 * base_hz;
      const double v = 0.5 * gain * std::sin(2 * std::numbers::pi * hz * i / rate);
      Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() ||
      std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
