#pragma once
// The video device's class, shared by its two sources: VideoDevice.cpp (opening, the clock and
// the commands, showing pictures, the sound for the mixer) and VideoWorker.cpp (the worker
// thread that decodes ahead). See VideoDevice.h.

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/media/AudioMixer.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaDevice.h"
#include "platform/media/VideoSurface.h"
#include "platform/vcl/Controls.h"

namespace menu::media::video {

using Clock = std::chrono::steady_clock;

// Pictures larger than this on either side are refused; shown pictures are never larger.
inline constexpr int kMaxSide = 8192;
inline constexpr int kMaxShownSide = 4096;
// How far the worker decodes ahead: pictures, and sound in mixer frames. Queued pictures are
// never larger than the video's own size; together they stay within kPictureBudget bytes,
// though at least kMinFrames are always allowed.
inline constexpr std::size_t kWantFrames = 8;
inline constexpr std::size_t kMaxFrames = 16;
inline constexpr std::size_t kMinFrames = 2;
inline constexpr std::int64_t kPictureBudget = std::int64_t{64} << 20;
inline constexpr std::int64_t kWantAudio = kMixRate / 2;
inline constexpr std::int64_t kMaxAudio = kMixRate * 4;
// Sound further than this from the clock is dropped (late) or waited for (early).
inline constexpr std::int64_t kAudioSlack = kMixRate / 10;
// How often the user-interface thread looks for a picture due.
inline constexpr int kPresentIntervalMs = 10;

struct Picture {
  std::int64_t ms;
  QImage image;
};

class VideoDevice;

// The video's sound in the mixer; its state belongs to the device.
class VideoVoice final : public MixerVoice {
 public:
  explicit VideoVoice(VideoDevice& device) : device_(device) {}
  bool Active() const override;
  int Render(float* out, int frames) override;

 private:
  VideoDevice& device_;
};

class VideoDevice final : public TMediaDevice {
 public:
  VideoDevice(const MediaOpenRequest& request, AudioMixer& mixer);
  ~VideoDevice() override;

  void Play() override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  void Seek(std::int32_t ms) override;
  std::int32_t Position() const override;
  std::int32_t Length() const override { return length_ms_; }
  TMPModes Mode() const override;
  double FrameRate() const override { return frame_rate_; }
  QSize LastQueuedSize() const {
    std::lock_guard lock(m_);
    return last_queued_;
  }
  void SetDisplay(TWinControl* display) override;
  void SetDisplayRect(const TRect& rect) override;

  // For the voice, with the mixer locked.
  bool SoundActive();
  int RenderSound(float* out, int frames);

 private:
  enum class State { Stopped, Playing, Paused };

  void OpenFile(const std::string& path);
  void OpenAudio(const std::string& path);
  void Run();
  bool WantMoreLocked() const;
  std::size_t AllowedFramesLocked() const;
  void DecodeVideo(AVFrame* frame, std::uint64_t generation, std::optional<std::int64_t>& skip,
                   FramePtr& held);
  void DeliverPicture(const AVFrame* frame, std::uint64_t generation);
  void DecodeAudio(AVFrame* frame, std::uint64_t generation, std::int64_t skip_frame);
  void Drain(AVFrame* frame, std::uint64_t generation, std::optional<std::int64_t>& skip,
             FramePtr& held);
  std::int64_t TimestampMs(const AVFrame* frame, const AVStream* stream) const;

  // The clock, with m_ held.
  std::int64_t ClockLocked() const;
  void Present();
  void PlaceSurface();

  AudioMixer& mixer_;
  std::shared_ptr<VideoVoice> voice_;

  // Decoding: set up on open, then used by the worker only.
  FormatPtr format_;
  CodecPtr video_codec_, audio_codec_;
  SwrPtr resampler_;
  SwsPtr scaler_;
  int video_index_ = -1, audio_index_ = -1;
  std::int64_t start_ms_ = 0;
  std::int32_t length_ms_ = 0;
  double frame_rate_ = 0;
  int native_w_ = 0, native_h_ = 0;

  // Shared between the threads.
  mutable std::mutex m_;
  std::condition_variable wake_;
  bool quit_ = false;
  bool seek_pending_ = false;
  std::int64_t seek_ms_ = 0;
  std::uint64_t generation_ = 0;  // counts seeks; output of an older round is dropped
  bool eof_ = false;
  std::deque<Picture> pictures_;
  std::deque<float> sound_;       // stereo frames at the mixer's rate
  std::int64_t sound_front_ = 0;  // mixer frame (from the start of the medium) of sound_[0]
  bool show_next_ = true;         // show the next picture whatever the clock says (after a seek)
  int shown_w_ = 0, shown_h_ = 0;
  QSize last_queued_;  // the size of the last picture queued
  // The clock: stands at base_ms_ unless playing, then runs from started_.
  mutable State state_ = State::Stopped;
  mutable std::int64_t base_ms_ = 0;
  Clock::time_point started_{};

  // User-interface thread only.
  TWinControl* display_ = nullptr;
  TRect display_rect_{};
  QPointer<VideoSurface> surface_;
  QImage last_picture_;
  bool played_ = false;
  std::unique_ptr<QTimer> present_timer_;

  std::thread worker_;
};

}  // namespace menu::media::video
