// Videos through the media player: length and position in frames, playing at real pace,
// pausing, seeking, pictures shown in the display rectangle, and the video's sound.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <atomic>
#include <chrono>

#include "MediaFixtures.h"
#include "VideoFixtures.h"
#include "WidgetsEnvironment.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/VideoDevice.h"
#include "platform/system/Paths.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace menu {
namespace {

using namespace mediatest;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Two seconds at 10 frames a second: red, green, blue, white, five frames each.
class VideoPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir("video");
    VideoSpec mjpeg{.colours = {kRed, kGreen, kBlue, kWhite}, .tone_rate = 22050};
    ASSERT_TRUE(WriteVideo(dir_->File("clip.avi"), mjpeg));
    VideoSpec mpeg4{.codec = AV_CODEC_ID_MPEG4, .colours = {kRed, kGreen, kBlue, kWhite}};
    ASSERT_TRUE(WriteVideo(dir_->File("clip.mp4"), mpeg4));
    WriteBytes(dir_->File("noise.avi"), Bytes(3000, 0x5A));
    WriteBytes(dir_->File("empty.mpg"), Bytes());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  std::unique_ptr<TMediaPlayer> Opened(const std::string& name, TWinControl* display = nullptr,
                                       TRect rect = {}) {
    auto player = std::make_unique<TMediaPlayer>(nullptr);
    player->SetFileName(FileSystemToStored(dir_->File(name)));
    player->SetDisplay(display);
    player->SetDisplayRect(rect);
    player->Open();
    return player;
  }

  static ScratchDir* dir_;
};
ScratchDir* VideoPlayerTest::dir_ = nullptr;

// The colour of a display pixel as shown, its window's children included.
std::uint32_t Shown(TWinControl& display, int x, int y) {
  return display.Handle()->grab().toImage().pixel(x, y) & 0xFFFFFF;
}

// Lossy pictures: each channel within a margin.
bool Near(std::uint32_t a, std::uint32_t b, int margin = 40) {
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(x - y) > margin) return false;
  }
  return true;
}

TEST_F(VideoPlayerTest, OpenReportsTheLengthInFramesAndInMilliseconds) {
  for (const char* file : {"clip.avi", "clip.mp4", "CLIP.AVI"}) {
    SCOPED_TRACE(file);
    auto player = Opened(file);
    EXPECT_EQ(DeviceTypeForFile(file),
              std::string(file).ends_with("mp4") ? dtDigitalVideo : dtAVIVideo);
    EXPECT_EQ(player->TimeFormat(), tfFrames);
    EXPECT_EQ(player->Length(), 20);
    EXPECT_EQ(player->Position(), 0);
    EXPECT_EQ(player->Mode(), mpStopped);
    player->SetTimeFormat(tfMilliseconds);
    EXPECT_NEAR(player->Length(), 2000, 20);
    player->SetTimeFormat(tfSMPTE25);  // not kept
    EXPECT_EQ(player->TimeFormat(), tfMilliseconds);
  }
}

TEST_F(VideoPlayerTest, SoundsStayInMillisecondsAndRefuseFrames) {
  WriteWav(dir_->File("tone.wav"), 300, 44100, 1, WavSound::kTone);
  auto player = Opened("tone.wav");
  EXPECT_EQ(player->TimeFormat(), tfMilliseconds);
  player->SetTimeFormat(tfFrames);
  EXPECT_EQ(player->TimeFormat(), tfMilliseconds);
  EXPECT_EQ(player->Length(), 300);
}

TEST_F(VideoPlayerTest, PlayingRunsToTheEndAtRealPace) {
  for (const char* file : {"clip.avi", "clip.mp4"}) {
    SCOPED_TRACE(file);
    auto player = Opened(file);
    player->Play();
    EXPECT_EQ(player->Mode(), mpPlaying);
    ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 3; }));
    EXPECT_EQ(player->Mode(), mpPlaying);
    ASSERT_TRUE(WaitUntil([&] { return player->Mode() == mpStopped; }));
    EXPECT_EQ(player->Position(), player->Length());
    // AutoRewind: playing at the end starts again. The position is no further than the time
    // since the play allows (10 frames a second), however slowly this runs.
    const auto before = std::chrono::steady_clock::now();
    player->Play();
    EXPECT_EQ(player->Mode(), mpPlaying);
    player->Pause();
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - before);
    EXPECT_LE(player->Position(), ran.count() / 100 + 1);
    EXPECT_LT(player->Position(), player->Length());
  }
}

TEST_F(VideoPlayerTest, PauseHoldsThePositionAndPauseAgainResumes) {
  auto player = Opened("clip.avi");
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 2; }));
  player->Pause();
  EXPECT_EQ(player->Mode(), mpPaused);
  const std::int32_t held = player->Position();
  // Held for a while: the time is what is checked.
  EXPECT_TRUE(HoldsFor([&] { return player->Position() == held; }, 150));
  player->Pause();
  EXPECT_EQ(player->Mode(), mpPlaying);
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > held; }));
}

TEST_F(VideoPlayerTest, SeekingStopsAtTheFrameAndPlayGoesOnFromThere) {
  auto player = Opened("clip.mp4");
  player->Play();
  player->SetPosition(12);
  EXPECT_EQ(player->Mode(), mpStopped);
  EXPECT_EQ(player->Position(), 12);
  EXPECT_TRUE(HoldsFor([&] { return player->Position() == 12; }, 150));
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > 12; }));
  player->SetPosition(-4);
  EXPECT_EQ(player->Position(), 0);
  player->SetPosition(500);
  EXPECT_EQ(player->Position(), player->Length());
  // Every frame reads back as itself.
  for (int f = 0; f <= 20; ++f) {
    player->SetPosition(f);
    EXPECT_EQ(player->Position(), f);
  }
}

TEST_F(VideoPlayerTest, PicturesAreShownInTheDisplayRectangleOnceThePlayStarts) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 220, 170);
  auto* display = new TPanel(&form);
  display->bevelOuter = bvNone;
  display->SetColor(clSilver);
  display->SetBounds(0, 0, 200, 150);
  display->SetParent(&form);
  form.Show();
  for (const char* file : {"clip.avi", "clip.mp4"}) {
    SCOPED_TRACE(file);
    auto player = Opened(file, display, Bounds(20, 10, 100, 80));
    // Before the first play the display shows its own painting, and goes on showing it.
    EXPECT_TRUE(test::PumpHoldsFor([&] { return Shown(*display, 60, 50) == 0xC0C0C0u; }, 100));
    player->Play();
    ASSERT_TRUE(test::PumpUntil([&] { return Near(Shown(*display, 60, 50), kRed); }));
    EXPECT_EQ(Shown(*display, 150, 50), 0xC0C0C0u);  // outside the rectangle
    EXPECT_EQ(Shown(*display, 10, 50), 0xC0C0C0u);
    EXPECT_TRUE(Near(Shown(*display, 20, 10), kRed));  // its corners
    EXPECT_TRUE(Near(Shown(*display, 119, 89), kRed));
    ASSERT_TRUE(test::PumpUntil([&] { return Near(Shown(*display, 60, 50), kGreen); }));
    // A paused video shows the picture of the frame it seeks to.
    player->Pause();
    player->SetPosition(11);  // blue
    ASSERT_TRUE(test::PumpUntil([&] { return Near(Shown(*display, 60, 50), kBlue); }));
    player->SetPosition(17);  // white
    ASSERT_TRUE(test::PumpUntil([&] { return Near(Shown(*display, 60, 50), kWhite); }));
    // A new rectangle moves the pictures.
    player->SetDisplayRect(Bounds(100, 60, 50, 40));
    ASSERT_TRUE(test::PumpUntil([&] { return Near(Shown(*display, 120, 80), kWhite); }));
    EXPECT_EQ(Shown(*display, 30, 20), 0xC0C0C0u);
    player->Close();
    // Closing takes the pictures away.
    EXPECT_TRUE(test::PumpUntil([&] { return Shown(*display, 120, 80) == 0xC0C0C0u; }));
  }
}

TEST_F(VideoPlayerTest, TheDisplayMayGoFirst) {
  auto* display = new TPanel(nullptr);
  display->SetBounds(0, 0, 100, 100);
  display->HandleNeeded();
  auto player = Opened("clip.avi", display);
  player->Play();
  ASSERT_TRUE(test::PumpUntil([&] { return player->Position() >= 1; }));
  delete display;
  EXPECT_EQ(player->Display(), nullptr);
  // It goes on playing, without a display, for a while: the time is what is checked.
  EXPECT_TRUE(test::PumpHoldsFor([&] { return player->Mode() == mpPlaying; }, 100));
}

TEST_F(VideoPlayerTest, FilesThatAreNoVideosRaiseAClearError) {
  for (const char* file : {"noise.avi", "empty.mpg"}) {
    SCOPED_TRACE(file);
    TMediaPlayer player(nullptr);
    player.SetFileName(FileSystemToStored(dir_->File(file)));
    try {
      player.Open();
      FAIL() << "opened";
    } catch (const EMCIDeviceError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a video file that can be played"),
                std::string::npos)
          << e.what();
    }
    EXPECT_FALSE(player.IsOpen());
  }
}

TEST_F(VideoPlayerTest, TheVideosSoundGoesThroughTheMixerOnlyWhilePlaying) {
  media::AudioMixer mixer(false);
  std::atomic<float> peak = 0;
  mixer.SetMonitor([&](const float* frames, int count) {
    for (int i = 0; i < 2 * count; ++i) peak = std::max<float>(peak, std::abs(frames[i]));
  });
  MediaOpenRequest request;
  request.path = dir_->File("clip.avi");
  auto device = media::OpenVideoDevice(request, mixer);
  EXPECT_TRUE(HoldsFor([&] { return peak == 0.0f; }, 100));  // stopped: silent
  device->Play();
  ASSERT_TRUE(WaitUntil([&] { return peak > 0.3f; }));
  device->Pause();
  // Sound the mixer had taken before the pause may still arrive; then a stretch of silence
  // comes, and silence it stays.
  ASSERT_TRUE(WaitUntil([&] {
    peak = 0;
    return HoldsFor([&] { return peak == 0.0f; }, 60);
  }));
  EXPECT_TRUE(HoldsFor([&] { return peak == 0.0f; }, 100));
  mixer.SetMonitor(nullptr);
}

// Pictures decoded ahead are kept at the shown size but never larger than the video's own
// (64 x 48): a huge display rectangle costs no more memory than the video itself.
TEST_F(VideoPlayerTest, QueuedPicturesAreNeverLargerThanTheVideo) {
  struct Case {
    TRect rect;
    QSize queued;
  } cases[] = {
      {Bounds(0, 0, 100000, 100000), QSize(64, 48)},
      {Bounds(0, 0, 640, 480), QSize(64, 48)},
      {Bounds(10, 10, 32, 24), QSize(32, 24)},
      {Bounds(0, 0, 300, 20), QSize(64, 20)},
  };
  media::AudioMixer mixer(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.Width());
    MediaOpenRequest request;
    request.path = dir_->File("clip.avi");
    request.display_rect = c.rect;
    auto device = media::OpenVideoDevice(request, mixer);
    ASSERT_TRUE(WaitUntil([&] { return !media::LastQueuedPictureSize(*device).isEmpty(); }));
    EXPECT_EQ(media::LastQueuedPictureSize(*device), c.queued);
    // A rectangle that grows later brings pictures of the video's own size, no larger.
    device->SetDisplayRect(Bounds(0, 0, 50000, 50000));
    device->Seek(10);
    EXPECT_TRUE(WaitUntil([&] { return media::LastQueuedPictureSize(*device) == QSize(64, 48); }));
  }
}

TEST_F(VideoPlayerTest, AVideoWithoutSoundKeepsItsPaceWithoutAnyMixer) {
  // The MPEG-4 clip has no sound; its clock is the system's.
  auto player = Opened("clip.mp4");
  player->SetTimeFormat(tfMilliseconds);
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Mode() == mpStopped; }));
  EXPECT_EQ(player->Position(), player->Length());
}

}  // namespace
}  // namespace menu
