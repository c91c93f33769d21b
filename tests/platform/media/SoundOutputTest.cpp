/*
 * Plays WAV files and a MIDI song into a real AudioMixer and checks what the mixer produces.
 * MeasuredMixer installs a monitor that sees every mixed buffer and keeps the peak of each stereo
 * side and a count of buffers holding any sound. A test resets these figures right before the
 * stretch it checks, then waits or holds for a while and reads them. The tests cover sample rates,
 * mono reaching both sides, silence when stopped or paused, seeking, and the summing of two
 * sounds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "MediaFixtures.h"
#include "platform/media/SequencerDevice.h"
#include "platform/media/WaveDevice.h"

namespace menu::media {
namespace {

using namespace mediatest;

// A silent mixer whose every buffer is measured: the loudest sample of each side since the
// last Reset, and the passes that carried any sound at all.
class MeasuredMixer {
 public:
  MeasuredMixer() {
    // Frames arrive interleaved: sample 2i is the left side and 2i+1 the right, for count frames.
    mixer.SetMonitor([this](const float* frames, int count) {
      float left = 0, right = 0;
      for (int i = 0; i < count; ++i) {
        left = std::max(left, std::abs(frames[2 * i]));
        right = std::max(right, std::abs(frames[2 * i + 1]));
      }
      // A buffer counts as sounding if either side has any nonzero sample, so even a faint tail
      // counts.
      if (left > 0 || right > 0) ++sounding_passes;
      Raise(peak_left, left);
      Raise(peak_right, right);
    });
  }
  // The monitor captures this, so it is removed before the members it writes to are destroyed.
  ~MeasuredMixer() { mixer.SetMonitor(nullptr); }
  void Reset() {
    // The figures are cleared while holding the mixer's lock, so a monitor pass that also runs
    // under that lock never sees a half-cleared set.
    auto lock = mixer.Lock();
    peak_left = peak_right = 0;
    sounding_passes = 0;
  }

  AudioMixer mixer{false};
  std::atomic<float> peak_left = 0, peak_right = 0;
  std::atomic<int> sounding_passes = 0;

 private:
  // Only ever raises the stored peak; Reset is the one place it drops.
  static void Raise(std::atomic<float>& peak, float v) {
    if (v > peak) peak = v;
  }
};

class SoundOutputTest : public ::testing::Test {
 protected:
  ScratchDir dir{"output"};
  MeasuredMixer out;
};

TEST_F(SoundOutputTest, WaveSoundsReachBothSidesAtTheirLevel) {
  struct Case {
    int rate, channels;
  } cases[] = {{44100, 1}, {44100, 2}, {22050, 2}, {8000, 1}, {48000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    const std::string path = dir.File("tone.wav");
    // The amplitude is 0.3, so both peaks must land within 10 percent of it whether the file is
    // mono or stereo.
    WriteWav(path, 150, c.rate, c.channels, WavSound::kTone);  // a 440 Hz tone at 0.3
    auto device = OpenWaveDevice(path, out.mixer);
    out.Reset();
    device->Play();
    // The 150 ms tone plays out by itself; the peaks are read only after the device reports it has
    // stopped.
    ASSERT_TRUE(WaitUntil([&] { return device->Mode() == mpStopped; }));
    EXPECT_NEAR(out.peak_left.load(), 0.3f, 0.03f);
    EXPECT_NEAR(out.peak_right.load(), 0.3f, 0.03f);
  }
}

TEST_F(SoundOutputTest, StoppedAndPausedSoundsAreSilent) {
  const std::string path = dir.File("long.wav");
  WriteWav(path, 3000, 44100, 1, WavSound::kTone);
  auto device = OpenWaveDevice(path, out.mixer);
  // Silence for a while is the behaviour checked: open, not playing.
  EXPECT_TRUE(HoldsFor([&] { return out.sounding_passes == 0; }, 40));
  device->Play();
  // More than two sounding buffers shows that sound is flowing steadily, not just one buffer.
  ASSERT_TRUE(WaitUntil([&] { return out.sounding_passes > 2; }));
  device->Pause();
  // The reset follows the pause, so buffers mixed before it cannot spoil the silence check.
  out.Reset();
  EXPECT_TRUE(HoldsFor([&] { return out.sounding_passes == 0; }, 40));
  device->Resume();
  ASSERT_TRUE(WaitUntil([&] { return out.sounding_passes > 2; }));
  device->Stop();
  out.Reset();
  EXPECT_TRUE(HoldsFor([&] { return out.sounding_passes == 0; }, 40));
}

TEST_F(SoundOutputTest, MidiSongsSoundAndStopSharply) {
  const std::string path = dir.File("song.mid");
  WriteBytes(path, OneSecondSong());
  auto device = OpenSequencerDevice(path, out.mixer);
  device->Play();
  ASSERT_TRUE(WaitUntil([&] { return out.peak_left > 0.01f && out.peak_right > 0.01f; }));
  // A seek while sounding cuts the notes and the song goes on from there.
  device->Seek(500);
  out.Reset();
  // Right after the seek nothing may sound, even though the device was playing with notes held.
  EXPECT_TRUE(HoldsFor([&] { return out.sounding_passes == 0; }, 40));
  device->Play();
  ASSERT_TRUE(WaitUntil([&] { return out.peak_left > 0.01f; }));
  device->Stop();
  out.Reset();
  EXPECT_TRUE(HoldsFor([&] { return out.sounding_passes == 0; }, 40));
}

TEST_F(SoundOutputTest, SoundsPlayingTogetherAreAddedUp) {
  const std::string path = dir.File("tone.wav");
  WriteWav(path, 2000, 44100, 2, WavSound::kTone);
  auto first = OpenWaveDevice(path, out.mixer);
  auto second = OpenWaveDevice(path, out.mixer);
  first->Play();
  second->Play();  // started within one buffer of the first: nearly in phase
  ASSERT_TRUE(WaitUntil([&] { return out.sounding_passes > 20; }));
  // Two in-phase tones at 0.3 sum to about 0.6. The lower bound allows for a small phase offset
  // between them, and the upper bound shows that no more than the two are added.
  EXPECT_GT(out.peak_left.load(), 0.45f);
  EXPECT_LE(out.peak_left.load(), 0.61f);
}

}  // namespace
}  // namespace menu::media
