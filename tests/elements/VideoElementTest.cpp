// The video element: its layout, the play button and the bar without and with a medium, the
// step timer's rewind mark, and pointer events on its cover.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Wav.h"
#include "WidgetsEnvironment.h"
#include "elements/vdPlayerVideo.h"
#include "platform/media/MediaPlayer.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/Timer.h"

namespace menu {
namespace {

// A silent 8 kHz mono WAV file of `ms` milliseconds (positions in milliseconds).
std::string SilentWav(const std::string& name, int ms) {
  // The process id in the file name keeps test processes running side by side from sharing one
  // temporary file, and `name` tells apart the files of one process.
  const auto path = std::filesystem::temp_directory_path() /
                    ("menu_video_" + std::to_string(::getpid()) + "_" + name);
  test::WriteWav(path, ms);
  return path.string();
}

// A 520 x 420 form holding a borderless 500 x 400 panel. The form is shown before any element is
// made, so every element is laid out inside a visible parent. Each element is created with the
// form as its owner and parented to the panel.
struct Scene {
  TForm form{nullptr};
  TPanel* panel;
  Scene() {
    form.SetBounds(0, 0, 520, 420);
    panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->bevelOuter = bvNone;
    panel->SetBounds(0, 0, 500, 400);
    form.Show();
  }
  // A shown element of the given size, made the way the player makes it.
  TvdPlayerVideo* Video(int width, int height, bool run = true) {
    auto* video = new TvdPlayerVideo(&form);
    video->SetParent(panel);
    video->SetBounds(10, 20, width, height);
    // Layout runs after the size is set, so the cover, button and bar are placed from this width
    // and height. FRun is assigned only afterwards.
    video->LayoutVideo();
    video->FRun = run;
    return video;
  }
};

// A move carries no button, a press holds the left button, and a release names the left button
// with nothing held, as Qt reports a release. sendEvent delivers at once, so a test can check the
// effects on the next line.
void Send(QWidget* w, QEvent::Type type, QPoint at) {
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The expected numbers follow one pattern, traced for 400 x 300: the area is inset 5 on the left,
// top and right and ends 25 above the bottom (275); the 17 x 17 button sits 20 above the bottom
// (280); the bar starts at 26 (5 + 17 + 4) and is the width less 31 (369). The 40 x 40 case leaves
// a bar 9 wide and an area 10 high.
TEST(VideoElement, LayoutFollowsTheElementSize) {
  struct Case {
    int width, height;
    TRect area;  // left, top, right, bottom
    int button_top, bar_width;
  } cases[] = {
      {400, 300, Rect(5, 5, 395, 275), 280, 369},
      {200, 100, Rect(5, 5, 195, 75), 80, 169},
      {40, 40, Rect(5, 5, 35, 15), 20, 9},
  };
  Scene scene;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Made with FRun false and no medium, so the bar stays hidden and the step timer off.
    TvdPlayerVideo* video = scene.Video(c.width, c.height, false);
    EXPECT_EQ(video->VideoArea(), c.area);
    EXPECT_EQ(video->Cover->BoundsRect(), c.area);
    EXPECT_TRUE(video->Cover->Visible());
    EXPECT_EQ(video->PlayButton->BoundsRect(), Bounds(5, c.button_top, 17, 17));
    EXPECT_EQ(video->ProgressBar->Left(), 26);
    EXPECT_EQ(video->ProgressBar->Top(), c.button_top);
    EXPECT_EQ(video->ProgressBar->Width(), c.bar_width);
    EXPECT_FALSE(video->ProgressBar->Visible());
    EXPECT_EQ(video->Caption(), "");
    EXPECT_FALSE(video->MediaPlayer->Visible());
    EXPECT_EQ(video->MediaPlayer->Display(), video);
    EXPECT_FALSE(video->StepTimer->Enabled());
    EXPECT_EQ(video->StepTimer->Interval(), 60);
    EXPECT_EQ(video->ProgressBar->Cursor(), crHandPoint);
    EXPECT_EQ(video->Cover->Brush()->Color(), clBlack);
  }
}

// Even with FRun turned off and a second layout, an element that has never played keeps its cover.
TEST(VideoElement, TheCoverStaysUntilTheFirstPlay) {
  Scene scene;
  TvdPlayerVideo* video = scene.Video(400, 300, true);
  EXPECT_TRUE(video->Cover->Visible());
  video->FRun = false;
  video->LayoutVideo();
  EXPECT_TRUE(video->Cover->Visible());
}

// Glyph builds a bitmap from a two-letter name: "PL" is 9 x 10 and "ST" is 11 x 11. Tests
// elsewhere tell the two apart by width alone.
TEST(VideoElement, GlyphsAreTheirOwnSizeWithTheKeyColourBottomLeft) {
  auto pl = TvdPlayerVideo::Glyph("PL");
  auto st = TvdPlayerVideo::Glyph("ST");
  EXPECT_EQ(pl->Width(), 9);
  EXPECT_EQ(pl->Height(), 10);
  EXPECT_EQ(st->Width(), 11);
  EXPECT_EQ(st->Height(), 11);
  for (TBitmap* glyph : {pl.get(), st.get()}) {
    QImage img = glyph->Image();
    // Masking with 0xFFFFFF drops the alpha byte of the QRgb, leaving only the colour.
    EXPECT_EQ(img.pixel(0, img.height() - 1) & 0xFFFFFF, 0x808000u);  // olive
    EXPECT_EQ(img.pixel(4, 5) & 0xFFFFFF, 0u);                        // black in the middle
  }
  // A name it does not know yields an empty bitmap rather than a null pointer.
  EXPECT_TRUE(TvdPlayerVideo::Glyph("XX")->Empty());
}

TEST(VideoElement, WithoutAFileTheElementStaysCoveredAndTheControlsDoNothing) {
  Scene scene;
  for (bool run : {false, true}) {
    SCOPED_TRACE(run);
    TvdPlayerVideo* video = scene.Video(400, 300, run);
    video->Cover->Show();  // as the player leaves it when the file is missing
    QWidget* w = video->Handle();
    // At (10, 285) in the element's coordinates lies the play button's square (5..21 by 280..296
    // for a 400 x 300 element).
    Send(w, QEvent::MouseButtonPress, QPoint(10, 285));
    Send(w, QEvent::MouseButtonRelease, QPoint(10, 285));
    EXPECT_FALSE(video->Playing());
    EXPECT_EQ(video->PlayButton->Glyph()->Width(), 9);  // still "PL"
    EXPECT_FALSE(video->StepTimer->Enabled());
    EXPECT_TRUE(video->Cover->Visible());
    // A press 100 pixels along the bar would give a nonzero position if a medium were open, so a
    // position of 0 shows the press was ignored.
    video->ProgressBarMouseDown(video->ProgressBar, mbLeft, 0, 100, 5);
    EXPECT_EQ(video->ProgressBar->Position(), 0);
    EXPECT_FALSE(video->StepTimer->Enabled());
  }
}

// The position is x * max / width with the fraction dropped. For example, 199 * 1000 / 200 = 995,
// 3 * 100 / 369 = 0.81 gives 0, 4 * 100 / 369 = 1.08 gives 1, and 150 * 3 / 200 = 2.25 gives 2. A
// zero width and a zero or negative maximum give 0 instead of a division.
TEST(VideoElement, BarPositionIsTheTruncatedShareOfTheWidth) {
  struct Case {
    int x, width, max, position;
  } cases[] = {
      {100, 200, 1000, 500}, {0, 200, 1000, 0}, {199, 200, 1000, 995}, {1, 369, 100, 0},
      {3, 369, 100, 0},      {4, 369, 100, 1},  {368, 369, 100, 99},   {150, 200, 3, 2},
      {10, 0, 1000, 0},      {10, 200, 0, 0},   {10, 200, -5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarPositionAt(c.x, c.width, c.max), c.position)
        << c.x << " " << c.width << " " << c.max;
  }
}

// Each test gets a 400 x 300 element with FRun left true and a 2000 ms silent WAV opened in it.
// TearDown deletes the file after every test.
class VideoWithMedium : public ::testing::Test {
 protected:
  void SetUp() override {
    wav_ = SilentWav("medium.wav", 2000);
    video_ = scene_.Video(400, 300);
    video_->OpenVideo(wav_);
  }
  void TearDown() override { std::filesystem::remove(wav_); }

  Scene scene_;
  std::string wav_;
  TvdPlayerVideo* video_ = nullptr;
};

TEST_F(VideoWithMedium, OpeningShowsTheBarWithTheLengthAndSeeksToOne) {
  EXPECT_EQ(video_->VideoFile(), wav_);
  EXPECT_TRUE(video_->Cover->Visible());  // opened but never played
  EXPECT_TRUE(video_->MediaPlayer->IsOpen());
  EXPECT_TRUE(video_->ProgressBar->Visible());
  // The bar's maximum is the medium's length in milliseconds, here the 2000 of the file.
  EXPECT_EQ(video_->ProgressBar->Max(), 2000);
  EXPECT_EQ(video_->MediaPlayer->Position(), 1);
  EXPECT_EQ(video_->MediaPlayer->DisplayRect(), video_->VideoArea());
}

TEST_F(VideoWithMedium, ThePlayButtonTogglesBetweenPlayingAndPaused) {
  video_->Cover->Show();
  video_->TogglePlay(video_->PlayButton);
  EXPECT_TRUE(video_->Playing());
  EXPECT_EQ(video_->MediaPlayer->Mode(), mpPlaying);
  EXPECT_FALSE(video_->Cover->Visible());
  EXPECT_EQ(video_->PlayButton->Glyph()->Width(), 11);  // "ST"
  EXPECT_TRUE(video_->StepTimer->Enabled());
  video_->TogglePlay(video_->PlayButton);
  EXPECT_FALSE(video_->Playing());
  EXPECT_EQ(video_->MediaPlayer->Mode(), mpPaused);
  EXPECT_EQ(video_->PlayButton->Glyph()->Width(), 9);  // "PL"
  EXPECT_FALSE(video_->StepTimer->Enabled());
  // A third press resumes from the paused mode instead of starting over.
  video_->TogglePlay(video_->PlayButton);  // goes on from the pause
  EXPECT_EQ(video_->MediaPlayer->Mode(), mpPlaying);
  // Once played, laying out again keeps the cover away.
  video_->TogglePlay(video_->PlayButton);
  video_->LayoutVideo();
  EXPECT_FALSE(video_->Cover->Visible());
}

// With width 200 and maximum 1000, a press at x 100 gives 100 * 1000 / 200 = 500. The medium is
// sought to that same position. The step timer is enabled even though nothing plays.
TEST_F(VideoWithMedium, ABarPressSeeksToTheShareOfTheMaximum) {
  video_->ProgressBar->SetMax(1000);
  video_->ProgressBar->SetWidth(200);
  video_->ProgressBarMouseDown(video_->ProgressBar, mbLeft, 0, 100, 5);
  EXPECT_EQ(video_->ProgressBar->Position(), 500);
  EXPECT_EQ(video_->MediaPlayer->Position(), 500);
  EXPECT_EQ(video_->MediaPlayer->Mode(), mpStopped);  // not playing: stays put
  EXPECT_TRUE(video_->StepTimer->Enabled());

  // While playing, the press plays on from there.
  video_->TogglePlay(video_->PlayButton);
  // Playing reset the bar to its laid-out width of 369, so the width is set back to 200. Then x 50
  // gives 50 * 1000 / 200 = 250, and because the medium plays on, its position may already be past
  // 250.
  video_->ProgressBar->SetWidth(200);  // playing laid the element out again
  video_->ProgressBarMouseDown(video_->ProgressBar, mbLeft, 0, 50, 5);
  EXPECT_EQ(video_->ProgressBar->Position(), 250);
  EXPECT_EQ(video_->MediaPlayer->Mode(), mpPlaying);
  EXPECT_GE(video_->MediaPlayer->Position(), 250);
}

// With the 2000 ms medium the mark is 1997. A tick at 1996 or 1998 only copies the position to the
// bar; a tick at exactly 1997 pauses, shows "PL", stops the timer and rewinds the medium to 1.
TEST_F(VideoWithMedium, OnlyAnExactHitOfMaximumMinusThreeRewinds) {
  const std::int32_t max = video_->ProgressBar->Max();
  video_->TogglePlay(video_->PlayButton);
  // Seeking stops the medium, so the ticks below see fixed positions.
  video_->MediaPlayer->SetPosition(max - 4);
  video_->StepTimerTimer(video_->StepTimer);
  EXPECT_EQ(video_->ProgressBar->Position(), max - 4);
  EXPECT_TRUE(video_->Playing());
  // The next tick finds the medium already past the mark: no pause, no rewind.
  video_->MediaPlayer->SetPosition(max - 2);
  video_->StepTimerTimer(video_->StepTimer);
  EXPECT_EQ(video_->ProgressBar->Position(), max - 2);
  EXPECT_TRUE(video_->Playing());
  EXPECT_EQ(video_->MediaPlayer->Position(), max - 2);
  // Exactly on the mark: pause, "PL" and back to position 1.
  video_->MediaPlayer->SetPosition(max - 3);
  video_->StepTimerTimer(video_->StepTimer);
  EXPECT_FALSE(video_->Playing());
  EXPECT_EQ(video_->PlayButton->Glyph()->Width(), 9);
  EXPECT_FALSE(video_->StepTimer->Enabled());
  EXPECT_EQ(video_->MediaPlayer->Position(), 1);
}

// The medium was opened but never played, so the tick must not copy the medium's position over the
// value set by hand.
TEST_F(VideoWithMedium, TicksWhilePausedLeaveTheBar) {
  video_->ProgressBar->SetPosition(123);
  video_->StepTimerTimer(video_->StepTimer);
  EXPECT_EQ(video_->ProgressBar->Position(), 123);
}

// The handlers record each event's kind, sender and coordinates. The order must be move, down, up,
// and each event must name the element itself as sender.
TEST(VideoElement, PointerEventsOnTheCoverReachTheElement) {
  Scene scene;
  TvdPlayerVideo* video = scene.Video(400, 300, false);
  struct Seen {
    std::string what;
    TPersistent* sender;
    int x, y;
  };
  std::vector<Seen> seen;
  video->OnMouseDown = TMouseEvent([&](TPersistent* s, TMouseButton, TShiftState, int x, int y) {
    seen.push_back({"down", s, x, y});
  });
  video->OnMouseMove = TMouseMoveEvent([&](TPersistent* s, TShiftState, int x, int y) {
    seen.push_back({"move", s, x, y});
  });
  video->OnMouseUp = TMouseEvent([&](TPersistent* s, TMouseButton, TShiftState, int x, int y) {
    seen.push_back({"up", s, x, y});
  });
  QWidget* w = video->Handle();
  Send(w, QEvent::MouseMove, QPoint(50, 60));
  Send(w, QEvent::MouseButtonPress, QPoint(50, 60));
  Send(w, QEvent::MouseButtonRelease, QPoint(51, 61));
  ASSERT_EQ(seen.size(), 3u);
  const char* order[] = {"move", "down", "up"};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].what, order[i]);
    EXPECT_EQ(seen[i].sender, video);  // the element, not the cover
  }
  // In the element's own coordinates.
  EXPECT_EQ(seen[1].x, 50);
  EXPECT_EQ(seen[1].y, 60);
}

// For a 200 x 150 element the area is (5, 5) to (195, 125). The first three pixels lie inside it:
// a corner, the far corner and the middle. Pixel (100, 127) lies between the area's bottom (125)
// and the bar's top (130), where the white the element was given shows.
TEST(VideoElement, TheCoverPaintsTheVideoAreaBlack) {
  Scene scene;
  TvdPlayerVideo* video = scene.Video(200, 150, false);
  video->SetColor(clWhite);
  // grab renders the element's widget together with its children, so the cover's paint appears in
  // the picture.
  QImage img = video->Handle()->grab().toImage();
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(194, 124) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(100, 60) & 0xFFFFFF, 0u);
  EXPECT_EQ(img.pixel(100, 127) & 0xFFFFFF, 0xFFFFFFu);  // below the area: the panel
}

}  // namespace
}  // namespace menu
