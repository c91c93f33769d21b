// The cross-fade: the mixing step against the per-channel formula, the setters' ranges, how
// Reset builds the two bitmaps from pictures and colours, blends and dissolves step by step,
// the way back, runs started during a run, pointer events, painting and the stored form.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PanelScene.h"
#include "PictureFixtures.h"
#include "Wait.h"
#include "WidgetsEnvironment.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "graphics/HarmFade.h"

namespace menu {
namespace {

// ---- helpers

TColor PixelOf(const Bitmap24& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

int CountPixels(const Bitmap24& bitmap, TColor color) {
  int n = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) n += PixelOf(bitmap, x, y) == color ? 1 : 0;
  }
  return n;
}

bool Uniform(const Bitmap24& bitmap, TColor color) {
  return !bitmap.Empty() && CountPixels(bitmap, color) == bitmap.Width() * bitmap.Height();
}

bool SamePixels(const Bitmap24& a, const Bitmap24& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Image() == b.Image();
}

// One channel of one step: (work * (32 - alpha) + target * alpha) div 32.
int Mixed(int work, int target, int alpha) { return (work * (32 - alpha) + target * alpha) / 32; }

TColor MixedColor(TColor work, TColor target, int alpha) {
  return RGB(Mixed(GetRValue(work), GetRValue(target), alpha),
             Mixed(GetGValue(work), GetGValue(target), alpha),
             Mixed(GetBValue(work), GetBValue(target), alpha));
}

constexpr TColor kLeft = RGB(200, 30, 40);
constexpr TColor kRight = RGB(10, 220, 90);

// A picture holding a bitmap of kLeft on its left half and kRight on its right half.
std::unique_ptr<TPicture> HalvesPicture(int width, int height, TColor left = kLeft,
                                        TColor right = kRight) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TColor c = x < width / 2 ? left : right;
      image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  }
  TBitmap bitmap;
  bitmap.LoadFromBytes(pictures::BmpFile(image));
  auto picture = std::make_unique<TPicture>();
  picture->SetGraphic(&bitmap);
  return picture;
}

// A 4 x 4 blue icon whose top-left pixel is transparent.
std::unique_ptr<TPicture> IconPicture() {
  QImage pixels(4, 4, QImage::Format_ARGB32);
  pixels.fill(qRgba(0, 0, 255, 255));
  pixels.setPixel(0, 0, qRgba(0, 0, 0, 0));
  TIcon icon;
  icon.LoadFromBytes(pictures::IcoFile(pixels));
  auto picture = std::make_unique<TPicture>();
  picture->SetGraphic(&icon);
  return picture;
}

// A metafile of 96 x 48 pixels as pages carry it, without records: it draws nothing.
std::unique_ptr<TPicture> MetafilePicture() {
  const pictures::Bytes file = pictures::EmfFile(2540, 1270);
  pictures::Bytes block;
  pictures::Put32(block, static_cast<std::uint32_t>(file.size() + 4));
  pictures::Append(block, file);
  TMemoryStream data(block);
  TMetafile metafile;
  metafile.ReadData(data);
  auto picture = std::make_unique<TPicture>();
  picture->SetGraphic(&metafile);
  return picture;
}

// A fade that logs its events and every step it shows, with the colour of the top-left pixel
// then on display and, when asked, how many pixels had one colour.
class TWatchedFade : public THarmFade {
 public:
  explicit TWatchedFade(TComponent* owner = nullptr) : THarmFade(owner) {
    OnReset = [this](TPersistent*) { log.push_back("reset"); };
    OnBegin = [this](TPersistent*) { log.push_back("begin"); };
    OnEnd = [this](TPersistent*) { log.push_back("end"); };
  }

  // The log with runs of one entry folded: "reset begin step*33 end".
  std::string Summary() const {
    std::string out;
    for (std::size_t i = 0; i < log.size();) {
      std::size_t j = i;
      while (j < log.size() && log[j] == log[i]) ++j;
      if (!out.empty()) out += ' ';
      out += log[i];
      if (j - i > 1) out += '*' + std::to_string(j - i);
      i = j;
    }
    return out;
  }

  std::vector<std::string> log;
  std::vector<TColor> shown;
  std::optional<TColor> counted;  // when set, `counts` gets its pixels at every step
  std::vector<int> counts;
  std::function<void()> on_step;
  int paints = 0;

  void Paint(TCanvas& canvas) override {
    ++paints;
    THarmFade::Paint(canvas);
  }

 protected:
  void ShowStep() override {
    log.push_back("step");
    shown.push_back(PixelOf(Source(), 0, 0));
    if (counted) counts.push_back(CountPixels(Source(), *counted));
    if (on_step) on_step();
    THarmFade::ShowStep();
  }
};

// ---- mixing

TEST(HarmFadeMix, OneChannelAtTheLevelsThatMatter) {
  struct Case {
    int alpha;
    int expected;
  } cases[] = {{16, 150}, {1, 196}, {31, 103}, {32, 100}};
  for (const Case& c : cases) {
    // Every byte of the block is the channel in question, filler bytes included.
    std::vector<std::uint8_t> work(12, 200), target(12, 100), dest(12, 0);
    MixRows(work, target, dest, c.alpha);
    for (std::uint8_t b : dest) EXPECT_EQ(b, c.expected) << "alpha " << c.alpha;
  }
}

TEST(HarmFadeMix, LevelZeroWritesNothing) {
  std::vector<std::uint8_t> work(8, 200), target(8, 100), dest(8, 7);
  MixRows(work, target, dest, 0);
  EXPECT_EQ(dest, std::vector<std::uint8_t>(8, 7));
}

TEST(HarmFadeMix, EqualsThePerChannelFormulaOnAnyData) {
  // Every pair of byte values side by side, then noise of lengths that are no whole number of
  // words, at every level: neighbouring bytes must never leak into each other.
  std::vector<std::vector<std::uint8_t>> works, targets;
  std::vector<std::uint8_t> all_w, all_t;
  for (int w = 0; w < 256; ++w) {
    for (int t = 0; t < 256; ++t) {
      all_w.push_back(static_cast<std::uint8_t>(w));
      all_t.push_back(static_cast<std::uint8_t>(t));
    }
  }
  works.push_back(all_w);
  targets.push_back(all_t);
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t length : {1u, 3u, 4u, 7u, 1923u, 640u * 3u * 4u}) {
    std::vector<std::uint8_t> w(length), t(length);
    for (auto& b : w) b = static_cast<std::uint8_t>(byte(random));
    for (auto& b : t) b = static_cast<std::uint8_t>(byte(random));
    works.push_back(w);
    targets.push_back(t);
  }
  for (std::size_t k = 0; k < works.size(); ++k) {
    for (int alpha = 1; alpha <= 32; ++alpha) {
      std::vector<std::uint8_t> dest(works[k].size());
      MixRows(works[k], targets[k], dest, alpha);
      int wrong = 0;
      for (std::size_t i = 0; i < dest.size(); ++i) {
        wrong += dest[i] != Mixed(works[k][i], targets[k][i], alpha) ? 1 : 0;
      }
      EXPECT_EQ(wrong, 0) << "block " << k << ", alpha " << alpha;
    }
  }
}

// ---- properties

TEST(HarmFadeProperties, ANewControl) {
  TWatchedFade fade;
  EXPECT_EQ(fade.Width(), 75);
  EXPECT_EQ(fade.Height(), 75);
  EXPECT_EQ(fade.ColorFrom(), 0);
  EXPECT_EQ(fade.ColorTo(), 0xFFFFFF);
  EXPECT_EQ(fade.DisolvRate(), 125);
  EXPECT_EQ(fade.BlendRate(), 32);
  EXPECT_TRUE(fade.StretchToFit());
  EXPECT_FALSE(fade.ProcessMsgs());
  EXPECT_FALSE(fade.AutoReverse());
  EXPECT_TRUE(fade.SwapOnReverse());
  EXPECT_EQ(fade.SwapDelay(), 1);
  EXPECT_TRUE(fade.PicFrom()->Empty());
  EXPECT_TRUE(fade.PicTo()->Empty());
  EXPECT_TRUE(fade.ControlStyle() & csOpaque);
  // The first Reset ran through the size change.
  EXPECT_TRUE(Uniform(fade.Source(), clBlack));
  EXPECT_TRUE(Uniform(fade.Target(), clWhite));
  EXPECT_EQ(fade.Source().Width(), 75);
}

TEST(HarmFadeProperties, BlendRateKeepsToOneTo255) {
  struct Case {
    int set, reads;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {180, 180}, {255, 255}, {256, 255}, {300, 255}};
  for (const Case& c : cases) {
    THarmFade fade(nullptr);
    fade.SetBlendRate(c.set);
    EXPECT_EQ(fade.BlendRate(), c.reads) << c.set;
  }
}

TEST(HarmFadeProperties, DisolvRateKeepsToOneToThePixelCountWhenSet) {
  struct Case {
    int width, height, set, reads;
  } cases[] = {
      {75, 75, 0, 1},       {75, 75, -3, 1},     {75, 75, 180, 180}, {75, 75, 5625, 5625},
      {75, 75, 5626, 5625}, {10, 10, 1000, 100}, {10, 10, 100, 100},
  };
  for (const Case& c : cases) {
    THarmFade fade(nullptr);
    fade.SetBounds(0, 0, c.width, c.height);
    fade.SetDisolvRate(c.set);
    EXPECT_EQ(fade.DisolvRate(), c.reads) << c.width << "x" << c.height << " " << c.set;
  }
  // Shrinking afterwards leaves the value alone.
  THarmFade fade(nullptr);
  fade.SetDisolvRate(125);
  fade.SetBounds(0, 0, 5, 4);
  EXPECT_EQ(fade.DisolvRate(), 125);
}

TEST(HarmFadeProperties, ColourAndStretchSettersResetOnlyOnAChange) {
  struct Case {
    const char* name;
    std::function<void(THarmFade&)> same, changed;
  } cases[] = {
      {"ColorFrom", [](THarmFade& f) { f.SetColorFrom(0); },
       [](THarmFade& f) { f.SetColorFrom(clRed); }},
      {"ColorTo", [](THarmFade& f) { f.SetColorTo(0xFFFFFF); },
       [](THarmFade& f) { f.SetColorTo(clRed); }},
      {"StretchToFit", [](THarmFade& f) { f.SetStretchToFit(true); },
       [](THarmFade& f) { f.SetStretchToFit(false); }},
  };
  for (const Case& c : cases) {
    TWatchedFade fade;
    c.same(fade);
    EXPECT_EQ(fade.Summary(), "") << c.name;
    c.changed(fade);
    EXPECT_EQ(fade.Summary(), "reset") << c.name;
  }
  TWatchedFade fade;
  fade.SetColorFrom(clRed);
  fade.SetColorTo(clBlue);
  EXPECT_TRUE(Uniform(fade.Source(), clRed));
  EXPECT_TRUE(Uniform(fade.Target(), clBlue));
}

TEST(HarmFadeProperties, PicturesAreCopiedAndTheirChangesRebuild) {
  TWatchedFade fade;
  auto picture = HalvesPicture(10, 10);
  fade.SetPicFrom(picture.get());
  EXPECT_EQ(fade.Summary(), "reset");
  EXPECT_NE(fade.PicFrom(), picture.get());
  EXPECT_EQ(PixelOf(fade.Source(), 0, 0), kLeft);
  picture->Assign(nullptr);  // the caller's picture is the caller's
  EXPECT_EQ(fade.PicFrom()->Width(), 10);
  // A change made to the owned picture itself rebuilds too.
  fade.log.clear();
  fade.PicFrom()->Bitmap()->SetSize(20, 20);
  EXPECT_EQ(fade.Summary(), "reset");
  fade.SetPicFrom(nullptr);
  EXPECT_TRUE(fade.PicFrom()->Empty());
  EXPECT_TRUE(Uniform(fade.Source(), clBlack));
}

TEST(HarmFadeProperties, MovingOrResizingRebuilds) {
  struct Case {
    int left, top, width, height;
    const char* log;
  } cases[] = {
      {0, 0, 75, 75, ""},       // no change
      {5, 8, 75, 75, "reset"},  // moved
      {0, 0, 40, 30, "reset"},  // resized
      {3, 3, 40, 30, "reset"},  // both
  };
  for (const Case& c : cases) {
    TWatchedFade fade;
    bool resized_after_reset = false;
    fade.OnResize = [&](TPersistent*) { resized_after_reset = fade.log.size() == 1; };
    fade.SetBounds(c.left, c.top, c.width, c.height);
    EXPECT_EQ(fade.Summary(), c.log) << c.left << "," << c.top << " " << c.width;
    EXPECT_EQ(fade.Source().Width(), c.width);
    if (c.width != 75) {
      EXPECT_TRUE(resized_after_reset);  // the bitmaps are rebuilt first
    }
  }
}

// ---- Reset: how pictures become bitmaps

TEST(HarmFadeReset, EachKindOfGraphicOnItsColour) {
  struct Pixel {
    int x, y;
    TColor color;
  };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TPicture>()> picture;
    bool stretch;
    int width, height;  // of the control and the source afterwards
    std::vector<Pixel> pixels;
  } cases[] = {
      // Icons are composed on the colour, so their transparent parts show it, scaled or not.
      {"icon scaled", IconPicture, true, 8, 8, {{0, 0, clRed}, {1, 1, clRed}, {7, 7, clBlue}}},
      {"icon unscaled", IconPicture, false, 4, 4, {{0, 0, clRed}, {3, 3, clBlue}}},
      // Metafiles lie on the colour (this one draws nothing of its own).
      {"metafile scaled", MetafilePicture, true, 75, 75, {{0, 0, clRed}, {74, 74, clRed}}},
      {"metafile unscaled", MetafilePicture, false, 96, 48, {{0, 0, clRed}, {95, 47, clRed}}},
      {"bitmap scaled",
       [] { return HalvesPicture(10, 10); },
       true,
       8,
       8,
       {{0, 0, kLeft}, {3, 7, kLeft}, {4, 0, kRight}, {7, 7, kRight}}},
      {"bitmap unscaled",
       [] { return HalvesPicture(10, 6); },
       false,
       10,
       6,
       {{0, 0, kLeft}, {4, 5, kLeft}, {5, 0, kRight}, {9, 5, kRight}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THarmFade fade(nullptr);
    if (c.stretch) fade.SetBounds(0, 0, c.width, c.height);
    fade.SetStretchToFit(c.stretch);
    fade.SetColorFrom(clRed);
    auto picture = c.picture();
    fade.SetPicFrom(picture.get());
    EXPECT_EQ(fade.Width(), c.width);
    EXPECT_EQ(fade.Height(), c.height);
    ASSERT_EQ(fade.Source().Width(), c.width);
    ASSERT_EQ(fade.Source().Height(), c.height);
    for (const Pixel& p : c.pixels) EXPECT_EQ(PixelOf(fade.Source(), p.x, p.y), p.color);
    EXPECT_TRUE(Uniform(fade.Target(), clWhite));
  }
}

TEST(HarmFadeReset, WithoutStretchingAPictureSizesTheControl) {
  struct Case {
    const char* name;
    int from_w, from_h, to_w, to_h;  // 0: no picture
    TColor to_left, to_right;        // the halves of the To picture
    int width, height;
    const char* log;  // of assigning the pictures
    // What the two bitmaps show at their corners.
    TColor source_tl, source_br, target_tl, target_br;
  } cases[] = {
      {"To only", 0, 0, 200, 100, kLeft, kRight, 200, 100, "reset*2", clRed, clRed, kLeft, kRight},
      {"From only", 40, 30, 0, 0, 0, 0, 40, 30, "reset*2", kLeft, kRight, clBlue, clBlue},
      {"neither", 0, 0, 0, 0, 0, 0, 75, 75, "", clRed, clRed, clBlue, clBlue},
      // The To picture is scaled to the From picture's size.
      {"both", 40, 30, 10, 10, clYellow, clLime, 40, 30, "reset*3", kLeft, kRight, clYellow,
       clLime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWatchedFade fade;
    fade.SetColorFrom(clRed);
    fade.SetColorTo(clBlue);
    fade.SetStretchToFit(false);
    fade.log.clear();
    // A change of size runs a nested Reset before the outer one ends.
    if (c.from_w > 0) fade.SetPicFrom(HalvesPicture(c.from_w, c.from_h).get());
    if (c.to_w > 0) fade.SetPicTo(HalvesPicture(c.to_w, c.to_h, c.to_left, c.to_right).get());
    EXPECT_EQ(fade.Width(), c.width);
    EXPECT_EQ(fade.Height(), c.height);
    EXPECT_EQ(fade.Summary(), c.log);
    const Bitmap24& s = fade.Source();
    const Bitmap24& t = fade.Target();
    ASSERT_EQ(s.Width(), c.width);
    ASSERT_EQ(s.Height(), c.height);
    ASSERT_EQ(t.Width(), c.width);
    ASSERT_EQ(t.Height(), c.height);
    EXPECT_EQ(PixelOf(s, 0, 0), c.source_tl);
    EXPECT_EQ(PixelOf(s, c.width - 1, c.height - 1), c.source_br);
    EXPECT_EQ(PixelOf(t, 0, 0), c.target_tl);
    EXPECT_EQ(PixelOf(t, c.width - 1, c.height - 1), c.target_br);
  }
}

// ---- blends

TEST(HarmFadeBlend, BothPicturesEmptyFadeFromColourToColour) {
  constexpr TColor from = RGB(10, 200, 40), to = RGB(250, 0, 121);
  for (int rate : {1, 32, 180}) {
    SCOPED_TRACE(rate);
    TWatchedFade fade;
    fade.SetColorFrom(from);
    fade.SetColorTo(to);
    fade.SetBlendRate(rate);
    fade.log.clear();
    fade.Blend();
    EXPECT_EQ(fade.Summary(), "reset begin step*" + std::to_string(rate + 1) + " end");
    ASSERT_EQ(fade.shown.size(), static_cast<std::size_t>(rate + 1));
    for (int i = 0; i <= rate; ++i) {
      EXPECT_EQ(fade.shown[i], MixedColor(from, to, 32 * i / rate)) << "step " << i;
    }
    EXPECT_EQ(fade.shown.front(), from);
    EXPECT_TRUE(Uniform(fade.Source(), to));
    // The properties still name the From side.
    EXPECT_EQ(fade.ColorFrom(), from);
  }
}

TEST(HarmFadeBlend, WithoutStretchingOnlyAToPictureShowsTheColourFirstAndEndsOnThePicture) {
  TWatchedFade fade;
  fade.SetColorFrom(clRed);
  fade.SetStretchToFit(false);
  fade.SetPicTo(HalvesPicture(200, 100).get());
  EXPECT_EQ(fade.Width(), 200);
  EXPECT_EQ(fade.Height(), 100);
  EXPECT_TRUE(Uniform(fade.Source(), clRed));
  fade.Blend();
  EXPECT_EQ(fade.shown.front(), clRed);
  EXPECT_TRUE(SamePixels(fade.Source(), fade.Target()));
  EXPECT_EQ(PixelOf(fade.Source(), 0, 0), kLeft);
  EXPECT_EQ(PixelOf(fade.Source(), 199, 99), kRight);
}

TEST(HarmFadeBlend, AfterABlendAMoveOrResizeShowsTheFromSideAgain) {
  struct Case {
    int left, top, width, height;
  } cases[] = {{0, 0, 60, 40}, {9, 9, 75, 75}};
  for (const Case& c : cases) {
    THarmFade fade(nullptr);
    fade.SetPicFrom(HalvesPicture(10, 10).get());
    fade.Blend();
    EXPECT_TRUE(Uniform(fade.Source(), clWhite));
    fade.SetBounds(c.left, c.top, c.width, c.height);
    EXPECT_EQ(PixelOf(fade.Source(), 0, 0), kLeft) << c.width;
    EXPECT_EQ(PixelOf(fade.Source(), c.width - 1, 0), kRight) << c.width;
  }
}

TEST(HarmFadeBlend, AutoReverseReturnsToTheFromSideAndEndsLast) {
  struct Case {
    bool dissolve;
    int delay;  // seconds; a negative one is no pause
    const char* log;
  } cases[] = {
      {false, 0, "reset begin step*2 reset*3 step*2 reset end"},
      {false, -1, "reset begin step*2 reset*3 step*2 reset end"},
      // 75 x 75 pixels at DisolvRate 125: 125 steps of 45 pixels, then the final repaint.
      {true, 0, "reset begin step*2 reset*3 step*126 reset end"},
      {true, -5, "reset begin step*2 reset*3 step*126 reset end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    TWatchedFade fade;
    fade.SetColorFrom(clRed);
    fade.SetColorTo(clBlue);
    fade.SetBlendRate(1);
    fade.SetAutoReverse(true);
    fade.SetSwapOnReverse(c.dissolve);
    fade.SetSwapDelay(c.delay);
    fade.log.clear();
    fade.Blend();
    EXPECT_EQ(fade.Summary(), c.log);
    // Forth from red to blue, then back from blue to red.
    EXPECT_EQ(fade.shown[0], clRed);
    EXPECT_EQ(fade.shown[1], clBlue);
    EXPECT_EQ(fade.shown.back(), clRed);
    EXPECT_TRUE(Uniform(fade.Source(), clRed));
    EXPECT_TRUE(Uniform(fade.Target(), clBlue));
    EXPECT_EQ(fade.ColorFrom(), clRed);
    EXPECT_EQ(fade.ColorTo(), clBlue);
    EXPECT_FALSE(fade.Running());
  }
}

TEST(HarmFadeBlend, TheWayBackPutsPicturesAndStretchingBack) {
  for (bool dissolve : {false, true}) {
    SCOPED_TRACE(dissolve);
    TWatchedFade fade;
    fade.SetColorFrom(clRed);
    fade.SetStretchToFit(false);
    fade.SetPicTo(HalvesPicture(30, 20).get());
    fade.SetAutoReverse(true);
    fade.SetSwapOnReverse(dissolve);
    fade.SetSwapDelay(0);
    fade.Blend();
    EXPECT_FALSE(fade.StretchToFit());
    EXPECT_TRUE(fade.PicFrom()->Empty());
    EXPECT_EQ(fade.PicTo()->Width(), 30);
    EXPECT_EQ(fade.Width(), 30);
    EXPECT_EQ(fade.Height(), 20);
    EXPECT_TRUE(Uniform(fade.Source(), clRed));
    EXPECT_EQ(PixelOf(fade.Target(), 0, 0), kLeft);
    EXPECT_EQ(fade.log.back(), "end");
  }
}

TEST(HarmFadeBlend, ACallDuringARunIsIgnored) {
  struct Case {
    const char* name;
    std::function<void(THarmFade&)> call;
  } cases[] = {
      {"Blend", [](THarmFade& f) { f.Blend(); }},
      {"ReverseBlend", [](THarmFade& f) { f.ReverseBlend(); }},
      {"ReverseDissolve", [](THarmFade& f) { f.ReverseDissolve(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWatchedFade fade;
    fade.SetBlendRate(4);
    fade.OnBegin = [&](TPersistent*) {
      fade.log.push_back("begin");
      c.call(fade);
    };
    fade.log.clear();
    fade.Blend();
    EXPECT_EQ(fade.Summary(), "reset begin step*5 end");
    EXPECT_TRUE(Uniform(fade.Source(), clWhite));
  }
}

TEST(HarmFadeBlend, EventsHandledBetweenStepsCannotStartASecondRun) {
  TWatchedFade fade;
  fade.SetBlendRate(4);
  fade.SetProcessMsgs(true);
  bool handled = false, running = false;
  // Queued now, handled while the first step processes messages.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        handled = true;
        running = fade.Running();
        fade.Blend();
      },
      Qt::QueuedConnection);
  fade.log.clear();
  fade.Blend();
  EXPECT_TRUE(handled);
  EXPECT_TRUE(running);
  EXPECT_EQ(fade.Summary(), "reset begin step*5 end");
}

// ---- dissolves

TEST(HarmFadeDissolve, PixelsPerStepAndTheRest) {
  struct Case {
    int width, height;    // when DisolvRate is set
    int rate;             // as set
    int run_w, run_h;     // when the dissolve runs
    int per_step, steps;  // then the rest, if any, comes in one more step
  } cases[] = {
      {75, 75, 125, 75, 75, 45, 125},  // the new control: nothing left over
      {10, 10, 7, 10, 10, 14, 7},      // 98 in steps, 2 left over
      {75, 75, 0, 75, 75, 5625, 1},    // rate 1: one step with all pixels
      {10, 10, 1000, 10, 10, 1, 100},  // rate 100: a pixel a step
      {75, 75, 125, 5, 4, 1, 20},      // shrunk below the rate: still a pixel a step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.run_w) + "x" + std::to_string(c.run_h) + " rate " +
                 std::to_string(c.rate));
    TWatchedFade fade;
    fade.SetBounds(0, 0, c.width, c.height);
    fade.SetDisolvRate(c.rate);
    fade.SetBounds(0, 0, c.run_w, c.run_h);
    fade.SetBlendRate(1);
    fade.SetAutoReverse(true);
    fade.SetSwapDelay(0);
    fade.counted = clBlack;  // the From colour, which the dissolve brings back
    fade.Blend();
    // The first two steps are the blend: all black, then none.
    const int pixels = c.run_w * c.run_h;
    ASSERT_EQ(fade.counts.size(), static_cast<std::size_t>(2 + c.steps + 1));
    EXPECT_EQ(fade.counts[0], pixels);
    EXPECT_EQ(fade.counts[1], 0);
    for (int s = 1; s <= c.steps; ++s) {
      EXPECT_EQ(fade.counts[static_cast<std::size_t>(1 + s)], s * c.per_step) << "step " << s;
    }
    EXPECT_EQ(fade.counts.back(), pixels);
    EXPECT_TRUE(Uniform(fade.Source(), clBlack));
    EXPECT_EQ(fade.log.back(), "end");
  }
}

TEST(HarmFadeDissolve, TheOrderHoldsEveryPixelOnce) {
  const auto order = BuildDissolveOrder(7, 5, 42);
  ASSERT_EQ(order.size(), 35u);
  auto sorted = order;
  std::sort(sorted.begin(), sorted.end(), [](const TDissolvePoint& a, const TDissolvePoint& b) {
    return std::pair(a.row, a.col) < std::pair(b.row, b.col);
  });
  for (int i = 0; i < 35; ++i) {
    EXPECT_EQ(sorted[static_cast<std::size_t>(i)], (TDissolvePoint{i / 7, i % 7}));
  }
  EXPECT_NE(order, sorted);  // shuffled
  EXPECT_EQ(BuildDissolveOrder(7, 5, 42), order);
  EXPECT_NE(BuildDissolveOrder(7, 5, 43), order);
  EXPECT_TRUE(BuildDissolveOrder(0, 5, 1).empty());
}

// ---- on a window

TEST(HarmFadeWindow, PaintsTheSourceAndRepaintsEveryStepAtOnce) {
  PanelScene scene;
  scene.form.Show();
  // Painting at once needs a window the platform has put on the screen.
  QWindow* window = scene.form.Handle()->windowHandle();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(test::PumpUntil([&] { return window->isExposed(); }));
  auto* fade = new TWatchedFade(&scene.form);
  fade->SetParent(scene.panel);
  fade->SetBounds(10, 10, 60, 40);
  fade->SetColorFrom(clRed);
  fade->SetColorTo(clBlue);
  QImage shot = scene.Grab();
  EXPECT_EQ(PixelAt(shot, 10, 10), clRed);
  EXPECT_EQ(PixelAt(shot, 69, 49), clRed);
  EXPECT_EQ(PixelAt(shot, 70, 50), kPanel);
  fade->SetBlendRate(4);
  fade->paints = 0;
  fade->Blend();
  EXPECT_GE(fade->paints, 5);  // one per step, without the event loop
  shot = scene.Grab();
  EXPECT_EQ(PixelAt(shot, 10, 10), clBlue);
  EXPECT_EQ(PixelAt(shot, 69, 49), clBlue);
}

TEST(HarmFadeWindow, PressingClicksButRaisesNoPressMoveOrRelease) {
  PanelScene scene;
  scene.form.Show();
  auto* fade = new THarmFade(&scene.form);
  fade->SetParent(scene.panel);
  fade->SetBounds(10, 10, 50, 50);
  std::vector<std::string> log;
  fade->OnClick = [&](TPersistent* s) { log.push_back(s == fade ? "click" : "click?"); };
  fade->OnMouseDown = [&](TPersistent*, TMouseButton, TShiftState, int, int) {
    log.push_back("down");
  };
  fade->OnMouseMove = [&](TPersistent*, TShiftState, int, int) { log.push_back("move"); };
  fade->OnMouseUp = [&](TPersistent*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  fade->OnMouseEnter = [&](TPersistent* s) { log.push_back(s == fade ? "enter" : "enter?"); };
  fade->OnMouseLeave = [&](TPersistent* s) { log.push_back(s == fade ? "leave" : "leave?"); };
  using K = TWinControl::MouseKind;
  scene.panel->DispatchMouse(K::Move, mbLeft, 0, 20, 20);
  scene.panel->DispatchMouse(K::Press, mbLeft, 0, 20, 20);
  scene.panel->DispatchMouse(K::Move, mbLeft, 0, 25, 25);
  scene.panel->DispatchMouse(K::Release, mbLeft, 0, 25, 25);
  scene.panel->DispatchMouse(K::Move, mbLeft, 0, 150, 80);
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "click", "leave"}));
}

// ---- stored form

TEST(HarmFadeStream, OwnPropertiesInStreamOrder) {
  const auto& props = THarmFade::StaticClassInfo().Props();
  const std::size_t inherited = TGraphicControl::StaticClassInfo().Props().size();
  std::vector<std::string> names;
  for (std::size_t i = inherited; i < props.size(); ++i) names.push_back(props[i]->Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "OnClick",        "OnMouseDown", "OnMouseMove",  "OnMouseUp",     "OnMouseEnter",
                "OnMouseLeave",   "PicFrom",     "PicTo",        "ColorFrom",     "ColorTo",
                "DisolvRate",     "BlendRate",   "StretchToFit", "ProcessMsgs",   "OnBegin",
                "OnEnd",          "OnReset",     "AutoReverse",  "SwapOnReverse", "SwapDelay",
                "ParentShowHint", "PopupMenu",   "ShowHint",     "Visible"}));
}

TEST(HarmFadeStream, DefaultsAreLeftOutAndOtherValuesComeBack) {
  auto round_trip = [](THarmFade& written, THarmFade& read) {
    written.SetName("HF");
    TMemoryStream stream;
    WriteObjectStream(stream, &written);
    stream.SetPosition(0);
    ReadObjectStream(stream, &read);
  };
  auto set_others = [](THarmFade& f) {
    f.SetColorFrom(clRed);
    f.SetColorTo(clBlue);
    f.SetDisolvRate(180);
    f.SetBlendRate(180);
    f.SetStretchToFit(false);
    f.SetProcessMsgs(true);
    f.SetAutoReverse(true);
    f.SetSwapOnReverse(false);
    f.SetSwapDelay(3);
  };
  {
    // Nothing of a new control's own is written: what the reader's control holds stays.
    THarmFade written(nullptr), read(nullptr);
    set_others(read);
    round_trip(written, read);
    EXPECT_EQ(read.ColorFrom(), clRed);
    EXPECT_EQ(read.DisolvRate(), 180);
    EXPECT_EQ(read.SwapDelay(), 3);
    EXPECT_FALSE(read.StretchToFit());
  }
  THarmFade written(nullptr), read(nullptr);
  set_others(written);
  written.SetStretchToFit(true);  // so the control keeps its size for the picture below
  written.SetPicFrom(HalvesPicture(10, 10).get());
  round_trip(written, read);
  EXPECT_EQ(read.ColorFrom(), clRed);
  EXPECT_EQ(read.ColorTo(), clBlue);
  EXPECT_EQ(read.DisolvRate(), 180);
  EXPECT_EQ(read.BlendRate(), 180);
  EXPECT_TRUE(read.StretchToFit());
  EXPECT_TRUE(read.ProcessMsgs());
  EXPECT_TRUE(read.AutoReverse());
  EXPECT_FALSE(read.SwapOnReverse());
  EXPECT_EQ(read.SwapDelay(), 3);
  EXPECT_EQ(read.PicFrom()->Width(), 10);
  EXPECT_EQ(PixelOf(read.Source(), 74, 0), kRight);
}

}  // namespace
}  // namespace menu
