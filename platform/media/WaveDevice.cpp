/*
 * Plays sound files read through libsndfile. OpenWaveDevice checks the file's channels, rate and
 * length, asks for samples scaled to -1..1, and creates an SDL audio stream only when the rate
 * differs from kMixRate. It then hands a WaveSource to MakeAudioDevice. The source reads frames as
 * stereo floats, either straight from the file or through the stream, which it refills
 * kChunkFrames at a time. The source owns both the file and the stream and frees them when
 * destroyed.
 */
#include "platform/media/WaveDevice.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <vector>

#include "platform/system/Paths.h"

namespace menu::media {

namespace {

// Rates outside this range are refused rather than converted.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 64;
// Frames read from the file at a time when the rate is converted.
constexpr int kChunkFrames = 1024;

class WaveSource final : public PcmSource {
 public:
  WaveSource(SNDFILE* file, const SF_INFO& info, SDL_AudioStream* converter)
      : file_(file), info_(info), converter_(converter) {}
  ~WaveSource() override {
    if (converter_ != nullptr) SDL_FreeAudioStream(converter_);
    sf_close(file_);
  }

  int Read(float* out, int frames) override {
    // Without a converter the rates already match, so frames are read straight into out.
    if (converter_ == nullptr) return ReadStereo(out, frames);
    const int frame_bytes = static_cast<int>(sizeof(float)) * kMixChannels;
    int done = 0;
    while (done < frames) {
      // SDL counts bytes; dividing by the frame size gives whole stereo frames.
      const int available = SDL_AudioStreamAvailable(converter_) / frame_bytes;
      if (available > 0) {
        const int n = std::min(available, frames - done);
        const int got = SDL_AudioStreamGet(converter_, out + done * kMixChannels, n * frame_bytes) /
                        frame_bytes;
        if (got <= 0) break;
        done += got;
        continue;
      }
      // Once the stream is flushed and empty, a count below frames tells the caller the sound has
      // ended.
      if (drained_) break;
      chunk_.resize(static_cast<std::size_t>(kChunkFrames) * kMixChannels);
      const int read = ReadStereo(chunk_.data(), kChunkFrames);
      if (read > 0) {
        if (SDL_AudioStreamPut(converter_, chunk_.data(), read * frame_bytes) != 0) break;
      } else {
        // At the end of the file, flushing releases the samples SDL holds back for resampling;
        // drained_ stops further reads from the file.
        SDL_AudioStreamFlush(converter_);
        drained_ = true;
      }
    }
    return done;
  }

  void Seek(std::int32_t ms) override {
    // Milliseconds become file frames, for example 1500 ms at 44100 Hz is frame 66150. Clearing
    // the stream drops samples converted from the old position, and drained_ is reset so reading
    // resumes.
    sf_seek(file_, static_cast<sf_count_t>(ms) * info_.samplerate / 1000, SEEK_SET);
    if (converter_ != nullptr) SDL_AudioStreamClear(converter_);
    drained_ = false;
  }

 private:
  // Frames of the file as stereo: mono on both sides, more channels by their first two.
  int ReadStereo(float* out, int frames) {
    const int channels = info_.channels;
    // A stereo file is read straight into out with no copy.
    if (channels == kMixChannels) return static_cast<int>(sf_readf_float(file_, out, frames));
    raw_.resize(static_cast<std::size_t>(frames) * channels);
    const int got = static_cast<int>(sf_readf_float(file_, raw_.data(), frames));
    for (int i = 0; i < got; ++i) {
      const float* frame = raw_.data() + static_cast<std::size_t>(i) * channels;
      out[2 * i] = frame[0];
      out[2 * i + 1] = channels == 1 ? frame[0] : frame[1];
    }
    // A negative result from libsndfile becomes 0, which Read treats as the end.
    return std::max(got, 0);
  }

  SNDFILE* file_;
  const SF_INFO info_;
  SDL_AudioStream* converter_;  // null when the file already has the mixer's rate
  std::vector<float> raw_, chunk_;
  bool drained_ = false;
};

}  // namespace

std::unique_ptr<TMediaDevice> OpenWaveDevice(const std::string& path, AudioMixer& mixer) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) FailMedium(mcimsg::kNotWave, path, sf_strerror(nullptr));
  // Each failed check closes the file before FailMedium is called.
  auto close_on_failure = [&](std::string_view why) {
    sf_close(file);
    FailMedium(mcimsg::kUnsupportedWave, path, why);
  };
  if (info.channels < 1 || info.channels > kMaxChannels) close_on_failure("channel count");
  if (info.samplerate < kMinRate || info.samplerate > kMaxRate) close_on_failure("sample rate");
  if (info.frames < 0) close_on_failure("length");
  // Float samples keep their scale (-1..1) whatever the file stores.
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

  SDL_AudioStream* converter = nullptr;
  if (info.samplerate != kMixRate) {
    converter = SDL_NewAudioStream(AUDIO_F32SYS, kMixChannels, info.samplerate, AUDIO_F32SYS,
                                   kMixChannels, kMixRate);
    if (converter == nullptr) close_on_failure(SDL_GetError());
  }
  // For example, 132300 frames at 44100 Hz gives 3000 ms; the cap keeps the length within the
  // device's 32-bit milliseconds.
  const std::int64_t length_ms =
      std::min<std::int64_t>(info.frames * 1000 / info.samplerate, INT32_MAX);
  return MakeAudioDevice(std::make_unique<WaveSource>(file, info, converter),
                         static_cast<std::int32_t>(length_ms), mixer);
}

}  // namespace menu::media
