#pragma once
// The program's one sound output. Every WAV, MIDI and video source feeds this mixer, and the
// mixer feeds one SDL audio device, so that all of them sound together even where the sound
// system opens a single device per process (SDL's dummy driver). Without a device (no sound
// card, or the one device taken by a copy of the MP3 decoder library) the mixer still pulls
// its sources at the pace a sound card would, silently: positions and ends keep their timing
// and nobody sees an error.
//
// Threads: voices render on the mixer's thread (SDL's audio thread or the silent pacer) while
// the mixer is locked. The user-interface thread changes a voice only while holding Lock(),
// so a pass of the mixer never sees half a change.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace menu::media {

// The mixing format: interleaved stereo float frames at 44.1 kHz, handed to the device in
// buffers of 512 frames (11.6 ms), so a new sound is heard at most one buffer after it starts.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;
inline constexpr int kMixBufferFrames = 512;

// A source of sound. Both calls run with the mixer locked.
class MixerVoice {
 public:
  virtual ~MixerVoice() = default;
  // Whether the voice wants frames now (a stopped or paused voice does not).
  virtual bool Active() const = 0;
  // Writes up to `frames` stereo frames into `out` and answers how many it wrote; fewer than
  // asked means that it has nothing more to give for now.
  virtual int Render(float* out, int frames) = 0;
};

class AudioMixer {
 public:
  enum class Output { Device, Silent };
  // `try_device` false: never opens a device and always paces silently.
  explicit AudioMixer(bool try_device = true);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The mixer every media device of the program uses.
  static AudioMixer& Instance();

  // Adds a voice (the output starts on the first one) and takes it out again. A detached
  // voice is never rendered again once Detach returns.
  void Attach(std::shared_ptr<MixerVoice> voice);
  void Detach(const MixerVoice* voice);
  // Hold this while changing anything a voice's Active or Render reads.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
  // Called after a voice became active: without a device and with nothing else sounding, the
  // mixer tries again to get one (at most once a second).
  void Wake();

  // Sees every mixed buffer on the mixer's thread, with the mixer locked (level meters,
  // tests). Null removes it.
  using Monitor = std::function<void(const float* frames, int count)>;
  void SetMonitor(Monitor monitor);

  // What the voices are playing to now.
  Output CurrentOutput() const;
  // Mixing passes so far (each one buffer).
  std::uint64_t Passes() const;

 private:
  static void DeviceCallback(void* user, std::uint8_t* stream, int bytes);
  void Mix(float* out, int frames);
  // Output changes: under output_mutex_, never under mutex_ (closing a device waits for its
  // thread, which may be waiting for mutex_).
  void StartOutputLocked();
  bool OpenDeviceLocked();
  void StartPacerLocked();
  void StopPacerLocked();
  void PacerLoop();

  const bool try_device_;
  mutable std::mutex mutex_;  // voices and the mixing pass
  std::vector<std::shared_ptr<MixerVoice>> voices_;
  std::vector<float> scratch_;
  std::uint64_t passes_ = 0;
  Monitor monitor_;

  mutable std::mutex output_mutex_;
  bool started_ = false;
  bool sdl_audio_ = false;    // the SDL audio subsystem is ours to quit
  std::uint32_t device_ = 0;  // SDL audio device, 0 = none
  std::chrono::steady_clock::time_point last_attempt_{};

  std::thread pacer_;
  std::mutex pacer_mutex_;
  std::condition_variable pacer_wake_;
  bool pacer_stop_ = false;
};

}  // namespace menu::media
