#pragma once
// WAV files made at test time: 16-bit PCM, silent or a 440 Hz tone at 0.3 of full scale.

#include <filesystem>
#include <string>

namespace menu::test {

enum class WavSound { kSilence, kTone };

// The bytes of a WAV file of `ms` milliseconds.
std::string WavBytes(int ms, int rate = 8000, int channels = 1,
                     WavSound sound = WavSound::kSilence);

void WriteWav(const std::filesystem::path& path, int ms, int rate = 8000, int channels = 1,
              WavSound sound = WavSound::kSilence);

}  // namespace menu::test
