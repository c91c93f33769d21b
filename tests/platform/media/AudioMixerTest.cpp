#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "MediaFixtures.h"
#include "platform/media/AudioMixer.h"

namespace menu::media {
namespace {

using namespace mediatest;
using Clock = std::chrono::steady_clock;

// Counts the frames it is asked for; can be switched off like a paused sound.
class CountingVoice final : public MixerVoice {
 public:
  bool Active() const override { return active; }
  int Render(float* out, int frames) override {
    std::fill(out, out + frames * kMixChannels, 0.1f);
    rendered += frames;
    return frames;
  }
  bool active = true;  // changed under the mixer lock
  std::atomic<std::int64_t> rendered = 0;
};

// The frames a sound card would have taken in `elapsed`, with room for the buffer being filled
// ahead and for a pass that is due.
std::int64_t MostFramesIn(Clock::duration elapsed) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  return us * kMixRate / 1000000 + 3 * kMixBufferFrames;
}

TEST(AudioMixer, WithoutADeviceVoicesAdvanceSilentlyAtTheSoundCardsPace) {
  AudioMixer mixer(false);
  auto voice = std::make_shared<CountingVoice>();
  const auto start = Clock::now();
  mixer.Attach(voice);
  EXPECT_EQ(mixer.CurrentOutput(), AudioMixer::Output::Silent);
  ASSERT_TRUE(WaitUntil([&] { return voice->rendered >= kMixRate / 10; }));
  // Rendering goes on for a while: its pace against the clock is what is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::int64_t rendered = voice->rendered;
  // Never faster than real time.
  EXPECT_LE(rendered, MostFramesIn(Clock::now() - start));
  mixer.Detach(voice.get());
}

TEST(AudioMixer, TheDummyDriversOneDeviceTakenMeansSilentPacing) {
  // Whoever holds the driver's one device (this test, or the program's own mixer), a second
  // mixer cannot open another and must still keep time.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  const SDL_AudioDeviceID taken = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  {
    AudioMixer mixer(true);
    auto voice = std::make_shared<CountingVoice>();
    const auto start = Clock::now();
    mixer.Attach(voice);
    EXPECT_EQ(mixer.CurrentOutput(), AudioMixer::Output::Silent);
    ASSERT_TRUE(WaitUntil([&] { return voice->rendered >= kMixRate / 20; }));
    EXPECT_LE(voice->rendered.load(), MostFramesIn(Clock::now() - start));

    if (taken != 0) {
      // Once the device is free and nothing else sounds, a new sound gets it.
      SDL_CloseAudioDevice(taken);
      // The mixer tries the device again only after a second without one: that is the
      // behaviour, so the wait is its length.
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      mixer.Wake();
      EXPECT_EQ(mixer.CurrentOutput(), AudioMixer::Output::Device);
      const std::int64_t before = voice->rendered;
      ASSERT_TRUE(WaitUntil([&] { return voice->rendered > before + kMixBufferFrames; }));
    }
    mixer.Detach(voice.get());
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(AudioMixer, InactiveAndDetachedVoicesAreNotRendered) {
  AudioMixer mixer(false);
  auto kept = std::make_shared<CountingVoice>();
  auto paused = std::make_shared<CountingVoice>();
  auto gone = std::make_shared<CountingVoice>();
  {
    auto lock = mixer.Lock();
    paused->active = false;
  }
  mixer.Attach(kept);
  mixer.Attach(paused);
  mixer.Attach(gone);
  ASSERT_TRUE(WaitUntil([&] { return gone->rendered > 0; }));
  mixer.Detach(gone.get());
  const std::int64_t last = gone->rendered;
  const std::uint64_t passes = mixer.Passes();
  ASSERT_TRUE(WaitUntil([&] { return mixer.Passes() > passes + 3; }));
  EXPECT_EQ(gone->rendered, last);
  EXPECT_EQ(paused->rendered, 0);
  EXPECT_GT(kept->rendered, 0);
  EXPECT_EQ(gone.use_count(), 1);  // the mixer let go of it
  mixer.Detach(kept.get());
  mixer.Detach(paused.get());
}

}  // namespace
}  // namespace menu::media
