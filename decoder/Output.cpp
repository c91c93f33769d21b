/*
 * Implements the Output interface three ways, plus its two factories. PcmFileOutput writes
 * little-endian samples to a file and counts them as heard at once. SdlOutput queues samples on an
 * SDL audio device and counts as heard what has left the queue. SilentOutput counts frames as
 * heard by elapsed time. OpenSoundOutput reuses a resting device of the same format; otherwise it
 * opens an SDL device when SDL audio is initialised, and falls back to silence.
 */
#include "Output.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace mpegdll {
namespace {

class PcmFileOutput final : public Output {
 public:
  PcmFileOutput(std::FILE* file, int channels) : file_(file), frame_bytes_(2 * channels) {}
  ~PcmFileOutput() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  bool Write(const uint8_t* data, size_t bytes) override {
    if (file_ == nullptr) return false;
    // On big-endian hosts each 16-bit sample is swapped in a copy, so the file is always
    // little-endian.
    if constexpr (std::endian::native == std::endian::big) {
      swapped_.assign(data, data + bytes);
      for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(swapped_[i], swapped_[i + 1]);
      data = swapped_.data();
    }
    if (std::fwrite(data, 1, bytes, file_) != bytes) return false;
    // written_ is atomic because Heard may be called from another thread. For example, 4096 bytes
    // in stereo add 1024 frames.
    written_ += static_cast<int64_t>(bytes) / frame_bytes_;
    return true;
  }
  // Writing to a file is immediate, so the playing thread never waits for a backlog.
  int64_t Backlog() override { return 0; }
  int64_t Heard() override { return written_.load(); }
  void SetPaused(bool) override {}
  void Discard() override {}
  bool Finish() override {
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_;
  const int frame_bytes_;
  std::atomic<int64_t> written_ = 0;
  std::vector<uint8_t> swapped_;
};

class SdlOutput final : public Output {
 public:
  SdlOutput(SDL_AudioDeviceID device, const SDL_AudioSpec& spec)
      : device_(device),
        rate_(spec.freq),
        channels_(spec.channels),
        frame_bytes_(2 * spec.channels),
        latency_ms_(1000 * spec.samples / spec.freq) {
    // The device starts unpaused, so sound plays as soon as anything is queued.
    SDL_PauseAudioDevice(device_, 0);
  }
  ~SdlOutput() override { SDL_CloseAudioDevice(device_); }

  bool Write(const uint8_t* data, size_t bytes) override {
    // The mutex keeps written_ and the queued size in step, so Heard never sees one updated
    // without the other.
    std::lock_guard lock(mutex_);
    if (SDL_QueueAudio(device_, data, static_cast<Uint32>(bytes)) != 0) return false;
    written_ += static_cast<int64_t>(bytes) / frame_bytes_;
    return true;
  }
  int64_t Backlog() override { return SDL_GetQueuedAudioSize(device_) / frame_bytes_; }
  int64_t Heard() override {
    std::lock_guard lock(mutex_);
    // For example, 10000 frames written with 2000 still queued gives 8000 heard.
    return std::max<int64_t>(0, written_ - SDL_GetQueuedAudioSize(device_) / frame_bytes_);
  }
  void SetPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }
  void Discard() override {
    std::lock_guard lock(mutex_);
    SDL_ClearQueuedAudio(device_);
    // Heard counts from 0 again after a discard, as the interface requires.
    written_ = 0;
  }
  bool Finish() override {
    // The queue is empty; let the device play out its own buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(latency_ms_));
    return true;
  }
  bool Rest() override {
    // The output is paused before it is emptied, so no queued sound plays in between.
    SetPaused(true);
    Discard();
    return true;
  }
  bool Suits(int rate, int channels) const override {
    return rate == rate_ && channels == channels_;
  }

 private:
  const SDL_AudioDeviceID device_;
  const int rate_;
  const int channels_;
  const int frame_bytes_;
  const int latency_ms_;
  std::mutex mutex_;
  int64_t written_ = 0;
};

// Counts sound as heard at the rate a sound card would play it.
class SilentOutput final : public Output {
 public:
  SilentOutput(int rate, int channels) : rate_(rate), frame_bytes_(2 * channels) {}

  bool Write(const uint8_t*, size_t bytes) override {
    std::lock_guard lock(mutex_);
    HeardLocked();  // catches the clock up after an underrun
    written_ += static_cast<int64_t>(bytes) / frame_bytes_;
    return true;
  }
  int64_t Backlog() override {
    std::lock_guard lock(mutex_);
    return written_ - HeardLocked();
  }
  int64_t Heard() override {
    std::lock_guard lock(mutex_);
    return HeardLocked();
  }
  void SetPaused(bool paused) override {
    std::lock_guard lock(mutex_);
    // Catching up before the flag changes counts the time up to the pause and none after it.
    HeardLocked();
    paused_ = paused;
  }
  void Discard() override {
    std::lock_guard lock(mutex_);
    written_ = heard_ = 0;
    // The clock base restarts with the counts, so time before the discard is not heard.
    since_ = Clock::now();
  }
  bool Finish() override { return true; }

 private:
  using Clock = std::chrono::steady_clock;

  // Moves the clock base to now, so that time spent paused or starved is not counted.
  int64_t HeardLocked() {
    const Clock::time_point now = Clock::now();
    if (!paused_) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - since_);
      // For example, 500000 µs at 44100 Hz gain 22050 frames.
      const int64_t gained = elapsed.count() * rate_ / 1000000;
      // When less than one frame has elapsed, since_ is kept so the fraction adds up over calls.
      // When everything written has been heard, the base moves to now, so starved time is not
      // counted later.
      if (gained > 0 || heard_ >= written_) {
        heard_ = std::min(written_, heard_ + gained);
        since_ = now;
      }
    } else {
      since_ = now;
    }
    return heard_;
  }

  const int64_t rate_;
  const int frame_bytes_;
  std::mutex mutex_;
  bool paused_ = false;
  int64_t written_ = 0;
  int64_t heard_ = 0;
  Clock::time_point since_ = Clock::now();
};

}  // namespace

std::unique_ptr<Output> OpenPcmFileOutput(const std::string& path, int channels) {
  if (path.empty()) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return nullptr;
  return std::make_unique<PcmFileOutput>(file, channels);
}

std::unique_ptr<Output> OpenSoundOutput(int rate, int channels, std::unique_ptr<Output> resting) {
  // A suitable resting device is emptied and unpaused and returned as it is.
  if (resting != nullptr && resting->Suits(rate, channels)) {
    resting->Discard();
    resting->SetPaused(false);
    return resting;
  }
  // An unsuitable device is closed before a new one is opened.
  resting.reset();
  // A device is tried only when the caller has initialised SDL audio.
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device takes; the queue keeps our format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) return std::make_unique<SdlOutput>(device, want);
  }
  // With no device, the silent output keeps the timing of play.
  return std::make_unique<SilentOutput>(rate, channels);
}

}  // namespace mpegdll
