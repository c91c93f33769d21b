// The GIF animator: frames shown in order, each for its own delay, with the disposal its GIF
// gives, looping or stopping after one pass; its settings, pixels and stored form.
#include <gtest/gtest.h>

#include <functional>

#include "Expect.h"
#include "PanelScene.h"
#include "PictureFixtures.h"
#include "Wait.h"
#include "WidgetsEnvironment.h"
#include "core/exceptions.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/vcl/Application.h"
#include "platform/widgets/RxGIFAnimator.h"

namespace menu {
namespace {

using pictures::Bytes;

// Palette entries of the test GIFs.
enum : std::uint8_t { kRed, kBlue, kGreen, kWhite, kHole };
const std::vector<QRgb> kPalette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0),
                                    qRgb(255, 255, 255), qRgb(1, 2, 3)};

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  std::uint8_t colour = kRed;  // every pixel of the frame
  int delayCs = 0;
  int disposal = 0;  // 0 none, 1 keep, 2 restore background, 3 restore previous
  int transparentIndex = -1;
};

// A GIF89a file whose frames each fill their own area with one colour.
Bytes Gif(int width, int height, const std::vector<Frame>& frames) {
  std::vector<pictures::GifFrameSpec> specs;
  for (const Frame& f : frames) {
    specs.push_back({.indices = std::vector<std::uint8_t>(
                         static_cast<std::size_t>(f.width * f.height), f.colour),
                     .delayCs = f.delayCs,
                     .transparentIndex = f.transparentIndex,
                     .disposal = f.disposal,
                     .left = f.left,
                     .top = f.top,
                     .width = f.width,
                     .height = f.height});
  }
  return pictures::GifFile(width, height, kPalette, specs);
}

// Whole-picture frames of the given colours and delays (hundredths of a second).
Bytes Strip(const std::vector<std::pair<std::uint8_t, int>>& frames) {
  std::vector<Frame> specs;
  for (auto [colour, delay] : frames) {
    specs.push_back({.width = 4, .height = 4, .colour = colour, .delayCs = delay});
  }
  return Gif(4, 4, specs);
}

void Load(TRxGIFAnimator& animator, const Bytes& gif) {
  TGIFImage image;
  image.LoadFromBytes(gif);
  animator.SetImage(&image);
}

struct Scene : PanelScene {
  TRxGIFAnimator* animator;
  Scene() {
    form.Show();
    animator = new TRxGIFAnimator(&form);
    animator->SetParent(panel);
    animator->SetBounds(10, 10, 4, 4);
  }
  TColor At(int x, int y) { return PixelAt(Grab(), 10 + x, 10 + y); }
};

TEST(RxGIFAnimator, StartsWithTheDefaultsOfItsKind) {
  TRxGIFAnimator a(nullptr);
  EXPECT_FALSE(a.Animate());
  EXPECT_TRUE(a.Loop());
  EXPECT_TRUE(a.Transparent());
  EXPECT_TRUE(a.AutoSize());
  EXPECT_FALSE(a.Center());
  EXPECT_FALSE(a.Stretch());
  EXPECT_FALSE(a.AsyncDrawing());
  EXPECT_EQ(a.FrameIndex(), 0);
  EXPECT_TRUE(a.Image()->Empty());
  EXPECT_EQ(a.ClassName(), "TRxGIFAnimator");
}

TEST(RxGIFAnimator, PublishesThePropertiesOfItsCounterpart) {
  const char* names[] = {
      "Align",          "Anchors",     "AsyncDrawing", "Animate",     "AutoSize",       "Center",
      "Color",          "Constraints", "DragCursor",   "DragKind",    "DragMode",       "Enabled",
      "FrameIndex",     "Image",       "Loop",         "ParentColor", "ParentShowHint", "PopupMenu",
      "ShowHint",       "Stretch",     "Transparent",  "Visible",     "OnChange",       "OnClick",
      "OnDblClick",     "OnMouseDown", "OnMouseMove",  "OnMouseUp",   "OnStart",        "OnStop",
      "OnFrameChanged", "Left",        "Top",          "Width",       "Height",         "Cursor",
      "Hint",           "ToGo",        "CompStyle"};
  for (const char* name : names) {
    EXPECT_NE(TRxGIFAnimator::StaticClassInfo().FindProp(name), nullptr) << name;
  }
}

TEST(RxGIFAnimator, FramesFollowInOrderEachWithItsOwnDelay) {
  TRxGIFAnimator a(nullptr);
  Load(a, Strip({{kRed, 2}, {kBlue, 3}, {kGreen, 0}}));
  ASSERT_EQ(a.FrameCount(), 3);
  std::vector<int> shown;
  std::vector<int> delays;
  a.OnFrameChanged = TNotifyEvent([&](TPersistent*) {
    shown.push_back(a.FrameIndex());
    delays.push_back(a.FrameDelay());
  });
  EXPECT_EQ(a.FrameDelay(), 20);
  a.SetAnimate(true);
  ASSERT_TRUE(test::PumpUntil([&] { return shown.size() >= 4; }));
  a.SetAnimate(false);
  // Looping: after the last frame the first comes again. A frame without a delay stays the
  // time other viewers give it.
  EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(std::vector<int>(delays.begin(), delays.begin() + 4),
            (std::vector<int>{30, kGifDefaultFrameDelayMs, 20, 30}));
}

TEST(RxGIFAnimator, AFrameWithALongDelayStaysOnShow) {
  TRxGIFAnimator a(nullptr);
  Load(a, Strip({{kRed, 1}, {kBlue, 60000}, {kGreen, 1}}));
  a.SetAnimate(true);
  ASSERT_TRUE(test::PumpUntil([&] { return a.FrameIndex() == 1; }));
  // Still on show a while later (far less than its ten minutes): the time is what is checked.
  EXPECT_TRUE(test::PumpHoldsFor([&] { return a.FrameIndex() == 1; }, 300));
  EXPECT_TRUE(a.Animate());
}

TEST(RxGIFAnimator, WithoutLoopItStopsOnTheLastFrameAndStartsOverWhenAskedAgain) {
  TRxGIFAnimator a(nullptr);
  a.SetLoop(false);
  Load(a, Strip({{kRed, 1}, {kBlue, 1}, {kGreen, 1}}));
  std::vector<int> shown;
  int starts = 0, stops = 0;
  a.OnFrameChanged = TNotifyEvent([&](TPersistent*) { shown.push_back(a.FrameIndex()); });
  a.OnStart = TNotifyEvent([&](TPersistent*) { ++starts; });
  a.OnStop = TNotifyEvent([&](TPersistent*) { ++stops; });
  a.SetAnimate(true);
  ASSERT_TRUE(test::PumpUntil([&] { return !a.Animate(); }));
  EXPECT_EQ(shown, (std::vector<int>{1, 2}));
  EXPECT_EQ(a.FrameIndex(), 2);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  // Nothing more comes for a while: the time is what is checked.
  EXPECT_TRUE(test::PumpHoldsFor([&] { return a.FrameIndex() == 2; }, 50));

  shown.clear();
  a.SetAnimate(true);
  ASSERT_TRUE(test::PumpUntil([&] { return !a.Animate(); }));
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
}

TEST(RxGIFAnimator, ASingleFrameNeverAdvances) {
  TRxGIFAnimator a(nullptr);
  Load(a, Strip({{kRed, 1}}));
  int changes = 0;
  a.OnFrameChanged = TNotifyEvent([&](TPersistent*) { ++changes; });
  a.SetAnimate(true);
  // No change for a while: the time is what is checked.
  EXPECT_TRUE(test::PumpHoldsFor([&] { return changes == 0; }, 50));
  EXPECT_TRUE(a.Animate());
  // A second frame arriving later starts the animation that was asked for.
  Load(a, Strip({{kRed, 1}, {kBlue, 1}}));
  EXPECT_TRUE(test::PumpUntil([&] { return changes > 0; }));
}

TEST(RxGIFAnimator, FrameIndexIgnoresValuesOutsideTheFrames) {
  TRxGIFAnimator a(nullptr);
  Load(a, Strip({{kRed, 1}, {kBlue, 1}}));
  a.SetFrameIndex(1);
  EXPECT_EQ(a.FrameIndex(), 1);
  a.SetFrameIndex(2);
  a.SetFrameIndex(-1);
  EXPECT_EQ(a.FrameIndex(), 1);
  // A new image with fewer frames starts from the first.
  Load(a, Strip({{kGreen, 1}}));
  EXPECT_EQ(a.FrameIndex(), 0);
}

// Frame 1 covers the top-left quarter and is then restored to the background, frame 2 covers
// the bottom-right quarter and is then restored to what was there before it, frame 3 covers
// the top-right quarter.
TEST(RxGIFAnimator, EachFrameShowsTheScreenAsItsDisposalLeavesIt) {
  Scene s;
  Load(*s.animator, Gif(4, 4,
                        {{.width = 4, .height = 4, .colour = kRed, .delayCs = 1, .disposal = 1},
                         {.width = 2, .height = 2, .colour = kBlue, .delayCs = 1, .disposal = 2},
                         {.left = 2,
                          .top = 2,
                          .width = 2,
                          .height = 2,
                          .colour = kGreen,
                          .delayCs = 1,
                          .disposal = 3},
                         {.left = 2, .width = 2, .height = 2, .colour = kWhite, .delayCs = 1}}));
  ASSERT_EQ(s.animator->FrameCount(), 4);
  struct Expect {
    TColor topLeft, bottomRight, topRight, bottomLeft;
  };
  const Expect expected[] = {
      {clRed, clRed, clRed, clRed},
      {clBlue, clRed, clRed, clRed},
      {kPanel, clLime, clRed, clRed},   // the blue quarter went back to the background
      {kPanel, clRed, clWhite, clRed},  // the green quarter went back to red
  };
  // Driven by the animation itself: each frame is looked at while it shows.
  std::vector<Expect> seen;
  auto look = [&] { seen.push_back({s.At(0, 0), s.At(3, 3), s.At(3, 0), s.At(0, 3)}); };
  look();
  s.animator->OnFrameChanged = TNotifyEvent([&](TPersistent*) {
    if (seen.size() < 4) look();
  });
  s.animator->SetAnimate(true);
  ASSERT_TRUE(test::PumpUntil([&] { return seen.size() >= 4; }));
  s.animator->SetAnimate(false);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].topLeft, expected[i].topLeft) << "frame " << i;
    EXPECT_EQ(seen[i].bottomRight, expected[i].bottomRight) << "frame " << i;
    EXPECT_EQ(seen[i].topRight, expected[i].topRight) << "frame " << i;
    EXPECT_EQ(seen[i].bottomLeft, expected[i].bottomLeft) << "frame " << i;
  }
}

TEST(RxGIFAnimator, TransparentPixelsShowThePageOrTheControlsColour) {
  Scene s;
  Load(*s.animator, Gif(4, 4,
                        {{.width = 4, .height = 4, .colour = kHole, .transparentIndex = kHole},
                         {.width = 2, .height = 2, .colour = kBlue}}));
  s.animator->SetFrameIndex(1);
  EXPECT_EQ(s.At(0, 0), clBlue);
  EXPECT_EQ(s.At(3, 3), kPanel);
  s.animator->SetParentColor(false);
  s.animator->SetColor(clYellow);
  s.animator->SetTransparent(false);
  EXPECT_EQ(s.At(0, 0), clBlue);
  EXPECT_EQ(s.At(3, 3), clYellow);
}

TEST(RxGIFAnimator, SizeAndPlacementFollowAutoSizeCenterAndStretch) {
  Scene s;
  s.animator->SetBounds(10, 10, 40, 30);
  Load(*s.animator, Strip({{kBlue, 1}}));
  EXPECT_EQ(s.animator->BoundsRect(), Bounds(10, 10, 4, 4));  // AutoSize takes the image's
  s.animator->SetAutoSize(false);
  s.animator->SetBounds(10, 10, 40, 30);
  EXPECT_EQ(s.animator->DestRect(), Rect(0, 0, 4, 4));
  EXPECT_EQ(s.At(0, 0), clBlue);
  EXPECT_EQ(s.At(4, 4), kPanel);
  s.animator->SetCenter(true);
  EXPECT_EQ(s.animator->DestRect(), Rect(18, 13, 22, 17));
  EXPECT_EQ(s.At(18, 13), clBlue);
  EXPECT_EQ(s.At(0, 0), kPanel);
  s.animator->SetStretch(true);
  EXPECT_EQ(s.animator->DestRect(), Rect(0, 0, 40, 30));
  EXPECT_EQ(s.At(0, 0), clBlue);
  EXPECT_EQ(s.At(39, 29), clBlue);
}

TEST(RxGIFAnimator, StoredImageAndSettingsSurviveAWriteAndRead) {
  TRxGIFAnimator written(nullptr);
  written.SetName("Gif1");
  written.SetLoop(false);
  written.SetTransparent(false);
  written.SetCenter(true);
  written.SetAsyncDrawing(true);
  Load(written, Strip({{kRed, 5}, {kBlue, 7}}));
  written.SetFrameIndex(1);
  TMemoryStream stream;
  WriteObjectStream(stream, &written);
  stream.SetPosition(0);

  TRxGIFAnimator read(nullptr);
  ReadObjectStream(stream, &read);
  EXPECT_FALSE(read.Loop());
  EXPECT_FALSE(read.Transparent());
  EXPECT_TRUE(read.Center());
  EXPECT_TRUE(read.AsyncDrawing());
  ASSERT_EQ(read.FrameCount(), 2);
  EXPECT_EQ(read.FrameIndex(), 1);  // stored before the image, kept once it is in
  EXPECT_EQ(read.Image()->FrameDelay(1), 70);
  EXPECT_EQ(read.BoundsRect(), Bounds(0, 0, 4, 4));
}

// An object stream of a TRxGIFAnimator with the given Animate (if any) and "Image.Data".
Bytes AnimatorRecord(const Bytes& data, int animate = -1) {
  TMemoryStream stream;
  {
    TWriter w(stream);
    w.WriteSignature();
    w.WriteStr("TRxGIFAnimator");
    w.WriteStr("Gif1");
    if (animate >= 0) {
      w.WriteStr("Animate");
      w.WriteBoolean(animate != 0);
    }
    w.WriteStr("Image.Data");
    w.WriteBinary(data.data(), data.size());
    w.WriteListEnd();
    w.WriteListEnd();
  }
  Bytes out(static_cast<std::size_t>(stream.Size()));
  stream.SetPosition(0);
  stream.ReadBuffer(out.data(), stream.Size());
  return out;
}

void ReadRecord(const Bytes& record, TRxGIFAnimator& animator) {
  TMemoryStream stream;
  stream.WriteBuffer(record.data(), static_cast<std::int64_t>(record.size()));
  stream.SetPosition(0);
  ReadObjectStream(stream, &animator);
}

TEST(RxGIFAnimator, ImageDataIsReadWithOrWithoutItsSizeAndDamagedDataFails) {
  const Bytes gif = Strip({{kRed, 1}, {kBlue, 1}});
  {
    TRxGIFAnimator a(nullptr);
    ReadRecord(AnimatorRecord(pictures::SizePrefixed(gif)), a);
    EXPECT_EQ(a.FrameCount(), 2);
  }
  {
    TRxGIFAnimator a(nullptr);
    ReadRecord(AnimatorRecord(gif), a);
    EXPECT_EQ(a.FrameCount(), 2);
  }
  {
    TRxGIFAnimator a(nullptr);
    Bytes cut(gif.begin(), gif.begin() + 20);
    EXPECT_TRUE(menu::test::ThrowsWithMessage<Exception>(
        [&] { ReadRecord(AnimatorRecord(pictures::SizePrefixed(cut)), a); },
        "Error reading Gif1.Image.Data: GIF image is not valid"));
    EXPECT_TRUE(a.Image()->Empty());
  }
  {
    TRxGIFAnimator a(nullptr);  // a size far beyond the block
    Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F, 'x'};
    EXPECT_TRUE(menu::test::ThrowsWithMessage<Exception>(
        [&] { ReadRecord(AnimatorRecord(huge), a); },
        "Error reading Gif1.Image.Data: GIF image is not valid"));
    EXPECT_TRUE(a.Image()->Empty());
  }
}

TEST(RxGIFAnimator, AnAnimationSwitchedOnBeforeItsRecordIsReadRunsOnceTheImageIsIn) {
  const Bytes gif = Strip({{kRed, 1}, {kBlue, 1}});
  TRxGIFAnimator a(nullptr);
  a.SetAnimate(true);  // as a page loader does
  ReadRecord(AnimatorRecord(pictures::SizePrefixed(gif)), a);
  EXPECT_TRUE(a.Animate());
  EXPECT_TRUE(test::PumpUntil([&] { return a.FrameIndex() == 1; }));

  TRxGIFAnimator stored(nullptr);  // a stored Animate works alike
  ReadRecord(AnimatorRecord(pictures::SizePrefixed(gif), 1), stored);
  EXPECT_TRUE(test::PumpUntil([&] { return stored.FrameIndex() == 1; }));
}

}  // namespace
}  // namespace menu
