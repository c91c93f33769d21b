/*
 * Plays a PcmSource through a shared AudioMixer behind the TMediaDevice interface. PcmVoice is the
 * part the mixer renders: it counts the frames handed out against an end frame derived from the
 * length, and keeps a Stopped, Playing or Paused state. AudioDevice is the control side: it takes
 * the mixer lock around each call on the voice, and wakes the mixer after a start so rendering
 * picks up. The voice is attached in the constructor and detached in the destructor.
 */
#include "platform/media/AudioDevice.h"

#include <algorithm>

namespace menu::media {

namespace {

// Rounded up, so that a position set in milliseconds reads back the same.
std::int64_t MsToFrames(std::int64_t ms) { return (ms * kMixRate + 999) / 1000; }
std::int32_t FramesToMs(std::int64_t frames) {
  return static_cast<std::int32_t>(frames * 1000 / kMixRate);
}

// The part the mixer renders. Every member is read and written with the mixer locked.
class PcmVoice final : public MixerVoice {
 public:
  enum class State { Stopped, Playing, Paused };

  PcmVoice(std::unique_ptr<PcmSource> source, std::int32_t length_ms)
      : source_(std::move(source)), length_ms_(length_ms), end_frame_(MsToFrames(length_ms)) {}

  bool Active() const override { return state_ == State::Playing; }

  int Render(float* out, int frames) override {
    // wanted is capped at the frames left before end_frame_, and the source's answer is clamped to
    // [0, wanted], so frame_ never passes end_frame_ and a negative read counts as nothing.
    const int wanted = static_cast<int>(std::min<std::int64_t>(frames, end_frame_ - frame_));
    const int got = wanted > 0 ? std::clamp(source_->Read(out, wanted), 0, wanted) : 0;
    frame_ += got;
    // The medium ends with its length, or earlier when the decoder runs dry.
    if (got < frames) {
      frame_ = end_frame_;
      state_ = State::Stopped;
      source_->Silence();
    }
    return got;
  }

  State state() const { return state_; }
  bool AtEnd() const { return frame_ >= end_frame_; }
  // At the end this reports exactly length_ms_ rather than a converted frame count, which rounding
  // could make differ.
  std::int32_t Position() const { return AtEnd() ? length_ms_ : FramesToMs(frame_); }
  std::int32_t Length() const { return length_ms_; }

  void Start() { state_ = State::Playing; }
  void Halt(State state) {
    // The source is silenced only when a playing voice is stopped; a pause leaves the source as it
    // is.
    if (state_ == State::Playing && state == State::Stopped) source_->Silence();
    state_ = state;
  }
  void MoveTo(std::int32_t ms) {
    // Seeking always leaves the voice stopped. A seek to -5 goes to 0; one past the length goes to
    // the end, where AtEnd holds and Play does nothing.
    ms = std::clamp(ms, 0, length_ms_);
    state_ = State::Stopped;
    source_->Silence();
    source_->Seek(ms);
    // The end gets end_frame_ itself, so AtEnd holds exactly there whatever the rounding of
    // MsToFrames.
    frame_ = ms == length_ms_ ? end_frame_ : MsToFrames(ms);
  }

 private:
  std::unique_ptr<PcmSource> source_;
  const std::int32_t length_ms_;
  const std::int64_t end_frame_;
  std::int64_t frame_ = 0;  // frames handed to the mixer since the start of the medium
  State state_ = State::Stopped;
};

class AudioDevice final : public TMediaDevice {
 public:
  AudioDevice(std::unique_ptr<PcmSource> source, std::int32_t length_ms, AudioMixer& mixer)
      : mixer_(mixer), voice_(std::make_shared<PcmVoice>(std::move(source), length_ms)) {
    mixer_.Attach(voice_);
  }
  ~AudioDevice() override { mixer_.Detach(voice_.get()); }

  void Play() override {
    {
      auto lock = mixer_.Lock();
      // Play at the end is ignored, so the caller must Seek back first. A voice already playing
      // returns early without another Wake.
      if (voice_->AtEnd() || voice_->state() == PcmVoice::State::Playing) return;
      voice_->Start();
    }
    // Wake runs after the lock's scope has closed.
    mixer_.Wake();
  }
  void Pause() override {
    auto lock = mixer_.Lock();
    if (voice_->state() == PcmVoice::State::Playing) voice_->Halt(PcmVoice::State::Paused);
  }
  void Resume() override {
    {
      auto lock = mixer_.Lock();
      // Only a paused voice resumes; a stopped one needs Play.
      if (voice_->state() != PcmVoice::State::Paused) return;
      voice_->Start();
    }
    mixer_.Wake();
  }
  void Stop() override {
    auto lock = mixer_.Lock();
    voice_->Halt(PcmVoice::State::Stopped);
  }
  void Seek(std::int32_t ms) override {
    auto lock = mixer_.Lock();
    voice_->MoveTo(ms);
  }
  std::int32_t Position() const override {
    auto lock = mixer_.Lock();
    return voice_->Position();
  }
  // length_ms_ is const, so no lock is taken.
  std::int32_t Length() const override { return voice_->Length(); }
  TMPModes Mode() const override {
    auto lock = mixer_.Lock();
    switch (voice_->state()) {
      case PcmVoice::State::Playing:
        return mpPlaying;
      case PcmVoice::State::Paused:
        return mpPaused;
      case PcmVoice::State::Stopped:
        break;
    }
    return mpStopped;
  }

 private:
  AudioMixer& mixer_;
  std::shared_ptr<PcmVoice> voice_;
};

}  // namespace

std::unique_ptr<TMediaDevice> MakeAudioDevice(std::unique_ptr<PcmSource> source,
                                              std::int32_t length_ms, AudioMixer& mixer) {
  // A negative length becomes 0, which makes end_frame_ 0: the voice is at its end from the start
  // and Play does nothing until a Seek.
  return std::make_unique<AudioDevice>(std::move(source), std::max(length_ms, 0), mixer);
}

}  // namespace menu::media
