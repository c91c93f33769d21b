// The slider: layout from its images, the mapping between values and thumb positions, the
// setters' conditions, steps, keys, the ruler press with its repeat, thumb dragging, user
// images in streams, and sizes too small for a track.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

#include "Wait.h"
#include "WidgetsEnvironment.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "graphics/Slider.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

namespace menu {
namespace {

constexpr TSliderOptions kNotSmooth = (1u << soShowFocus) | (1u << soShowPoints);

// A shown form with a slider on it, for input through its windows.
struct SliderOnForm {
  TForm form{nullptr};
  TSlider* slider;
  SliderOnForm() {
    form.SetBounds(0, 0, 308, 227);
    slider = new TSlider(&form);
    slider->SetParent(&form);
    slider->SetLeft(10);
    slider->SetTop(10);
    form.Show();
  }
  void Mouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(slider->Handle(), &e);
  }
};

TEST(SliderLayout, ANewSlidersRulerThumbAndPoints) {
  TSlider s(nullptr);
  EXPECT_EQ(s.Width(), 140);
  EXPECT_EQ(s.Height(), 40);
  EXPECT_EQ(s.Ruler().Width(), 128);
  EXPECT_EQ(s.Ruler().Height(), 10);
  EXPECT_EQ(s.RulerOrigin().X, 6);
  EXPECT_EQ(s.RulerOrigin().Y, 9);
  EXPECT_EQ(s.Thumb()->Width(), 9);
  EXPECT_EQ(s.Thumb()->Height(), 17);
  EXPECT_EQ(s.Thumb()->Left(), 6);
  EXPECT_EQ(s.Thumb()->Top(), 6);
  EXPECT_EQ(s.PointsRect(), (TRect{6, 24, 134, 39}));
  EXPECT_EQ(s.TrackLength(), 119);
  EXPECT_EQ(s.Options(), kAllSliderOptions);
  EXPECT_EQ(s.Thumb()->Cursor(), kSliderHandCursor);

  s.SetValue(50);
  EXPECT_EQ(s.Thumb()->Left(), 66);  // 59.5 rounds to the even 60
  EXPECT_EQ(s.PositionToValue(66), 50);
}

TEST(SliderLayout, TheRulerRepeatsTheMiddleOfItsImage) {
  // A ruler image whose columns are told apart by their colour.
  TBitmap image(10, 10);
  for (int x = 0; x < 10; ++x) {
    image.Canvas().SetBrush({.color = RGB(20 * x, 0, 255 - 20 * x), .style = bsSolid});
    image.Canvas().FillRect(TRect{x, 0, x + 1, 10});
  }
  image.Changed();
  TSlider s(nullptr);
  s.SetImageHRuler(&image);
  ASSERT_EQ(s.Ruler().Width(), 128);
  const QImage ruler = s.Ruler().Image();
  auto column = [&](int x) { return qRed(ruler.pixel(x, 5)) / 20; };
  // The first 8 columns of the image, 19 copies of its 6-column middle, its last 6 columns.
  std::vector<int> expected;
  for (int x = 0; x < 8; ++x) expected.push_back(x);
  for (int i = 1; i < 20; ++i) {
    for (int x = 2; x < 8; ++x) expected.push_back(x);
  }
  for (int x = 4; x < 10; ++x) expected.push_back(x);
  ASSERT_EQ(expected.size(), 128u);
  for (int x = 0; x < 128; ++x) ASSERT_EQ(column(x), expected[static_cast<std::size_t>(x)]) << x;
}

TEST(SliderLayout, SizesTooSmallForATrackKeepTheThumbAtTheStart) {
  for (int width : {30, 21, 12, 5, 0}) {
    SCOPED_TRACE(width);
    TSlider s(nullptr);
    s.SetBounds(0, 0, width, 40);
    s.SetValue(70);
    if (s.TrackLength() <= 0) {
      EXPECT_EQ(s.Thumb()->Left(), 6);
      EXPECT_EQ(s.PositionToValue(50), 0);  // every place means the minimum
    }
    s.StepValue(TSlider::Step::kUp);
    EXPECT_EQ(s.Value(), 80);
  }
  // A vertical slider lower than its thumb.
  TSlider v(nullptr);
  v.SetOrientation(soVertical);
  v.SetBounds(0, 0, 40, 8);
  EXPECT_NO_THROW(v.SetValue(30));
}

TEST(SliderValues, SnappingAndSteps) {
  TSlider s(nullptr);
  s.SetOptions(kNotSmooth);
  s.SetValue(15);
  EXPECT_EQ(s.Value(), 15);  // kept, while the thumb stands where 10 stands
  EXPECT_EQ(s.Thumb()->Left(), s.ValueToPosition(10));

  struct Case {
    int min, value;
    TSlider::Step step;
    int result;
  } cases[] = {
      {5, 5, TSlider::Step::kUp, 10},   // to the next multiple of the increment from 0
      {5, 5, TSlider::Step::kDown, 5},  // -10 is raised to the minimum
      {0, 37, TSlider::Step::kDown, 20}, {0, 37, TSlider::Step::kMax, 100},
      {0, 37, TSlider::Step::kMin, 0},
  };
  for (const Case& c : cases) {
    TSlider t(nullptr);
    t.SetMinValue(c.min);
    t.SetValue(c.value);
    t.StepValue(c.step);
    EXPECT_EQ(t.Value(), c.result) << c.min << " " << c.value;
  }
}

TEST(SliderValues, TheSettersConditions) {
  TSlider s(nullptr);
  s.SetMinValue(95);  // not below MaxValue - Increment
  EXPECT_EQ(s.MinValue(), 0);
  s.SetMaxValue(10);  // not above MinValue + Increment
  EXPECT_EQ(s.MaxValue(), 100);
  s.SetIncrement(0);
  s.SetIncrement(-1);
  EXPECT_EQ(s.Increment(), 10);
  s.SetEdgeSize(5);  // twice 5 is not less than the 10-pixel ruler image
  EXPECT_EQ(s.EdgeSize(), 2);
  s.SetEdgeSize(4);
  EXPECT_EQ(s.EdgeSize(), 4);
  s.SetMinValue(89);
  EXPECT_EQ(s.MinValue(), 89);
  // The range moves, the value does not, until it is set again.
  s.SetValue(50);
  EXPECT_EQ(s.Value(), 89);
}

TEST(SliderInput, KeysStepTheValue) {
  SliderOnForm f;
  TSlider& s = *f.slider;
  s.SetOptions(kNotSmooth);
  s.SetValue(50);
  struct Case {
    TSliderOrientation orientation;
    int key;
    Qt::KeyboardModifiers mods;
    int result;
  } cases[] = {
      {soHorizontal, Qt::Key_Right, Qt::NoModifier, 60},
      {soHorizontal, Qt::Key_Left, Qt::NoModifier, 40},
      {soHorizontal, Qt::Key_Up, Qt::NoModifier, 50},  // not a key of a horizontal slider
      {soHorizontal, Qt::Key_Home, Qt::NoModifier, 0},
      {soHorizontal, Qt::Key_End, Qt::NoModifier, 100},
      {soHorizontal, Qt::Key_Right, Qt::ShiftModifier, 50},
      {soVertical, Qt::Key_Up, Qt::NoModifier, 60},
      {soVertical, Qt::Key_Down, Qt::NoModifier, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.SetOrientation(c.orientation);
    s.SetValue(50);
    f.Key(c.key, c.mods);
    EXPECT_EQ(s.Value(), c.result);
  }
  // Vertically the minimum is at the bottom.
  s.SetOrientation(soVertical);
  s.SetBounds(10, 10, 40, 140);
  s.SetValue(0);
  const int bottom = s.Thumb()->Top();
  s.SetValue(100);
  EXPECT_LT(s.Thumb()->Top(), bottom);
}

TEST(SliderInput, PressingTheRulerStepsUntilTheThumbReachesThePointer) {
  SliderOnForm f;
  TSlider& s = *f.slider;
  s.SetOptions(kNotSmooth);
  std::vector<int> changes;
  s.OnChange = TNotifyEvent([&](TPersistent*) { changes.push_back(s.Value()); }, "Change");
  QWidget* w = s.Handle();
  f.Mouse(w, QEvent::MouseButtonPress, 100, 15, Qt::LeftButton);
  EXPECT_EQ(s.Value(), 10);  // one step at once
  EXPECT_TRUE(s.RepeatRunning());
  EXPECT_TRUE(s.Focused() || !w->isActiveWindow());
  // Then a step every tick, until the thumb covers the pointer at 80.
  ASSERT_TRUE(test::PumpUntil([&] { return s.Value() == 80; }));
  EXPECT_EQ(changes, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
  f.Mouse(w, QEvent::MouseButtonRelease, 100, 15, Qt::NoButton);
  EXPECT_FALSE(s.RepeatRunning());
  // Left of the thumb, down.
  f.Mouse(w, QEvent::MouseButtonPress, 8, 15, Qt::LeftButton);
  f.Mouse(w, QEvent::MouseButtonRelease, 8, 15, Qt::NoButton);
  EXPECT_EQ(s.Value(), 70);
}

TEST(SliderInput, DraggingTheThumb) {
  SliderOnForm f;
  TSlider& s = *f.slider;
  s.SetOptions(kNotSmooth);
  int stops = 0;
  s.OnStopTracking = TNotifyEvent([&](TPersistent*) { ++stops; }, "Stop");
  QWidget* thumb = s.Thumb()->Handle();
  f.Mouse(thumb, QEvent::MouseButtonPress, 4, 8, Qt::LeftButton);
  EXPECT_TRUE(s.Tracking());
  EXPECT_TRUE(s.Thumb()->Down());
  // Move the thumb's left edge to 66: the pointer keeps its place within the thumb.
  f.Mouse(thumb, QEvent::MouseMove, 66 - s.Thumb()->Left() + 4, 8, Qt::LeftButton);
  EXPECT_EQ(s.Value(), 50);
  EXPECT_EQ(s.Thumb()->Left(), 66);
  f.Mouse(thumb, QEvent::MouseMove, 500, 8, Qt::LeftButton);  // beyond the end
  EXPECT_EQ(s.Value(), 100);
  EXPECT_EQ(s.Thumb()->Left(), 6 + s.TrackLength());
  f.Mouse(thumb, QEvent::MouseButtonRelease, 500, 8, Qt::NoButton);
  EXPECT_FALSE(s.Tracking());
  EXPECT_FALSE(s.Thumb()->Down());
  EXPECT_EQ(stops, 1);
}

TEST(SliderStreams, UserImagesAreStoredAndFollowedAfterReading) {
  // No user images: nothing but the defaults comes back.
  {
    TSlider source(nullptr);
    TMemoryStream stream;
    WriteObjectStream(stream, &source);
    stream.SetPosition(0);
    TSlider read(nullptr);
    read.SetBounds(0, 0, 200, 40);
    ReadObjectStream(stream, &read);
    EXPECT_EQ(read.UserImages(), 0);
    EXPECT_EQ(read.Ruler().Width(), read.Width() - 12);
    EXPECT_EQ(read.ImageHRuler()->Width(), 10);
  }
  // A user ruler: stored with its flag, and rebuilt to the control's length after reading.
  TBitmap ruler(14, 6);
  ruler.Canvas().SetBrush({.color = clRed, .style = bsSolid});
  ruler.Canvas().FillRect(TRect{0, 0, 14, 6});
  ruler.Changed();
  TSlider source(nullptr);
  source.SetImageHRuler(&ruler);
  source.SetBounds(0, 0, 300, 40);
  EXPECT_EQ(source.UserImages(), 1u << TSlider::kHRuler);
  TMemoryStream stream;
  WriteObjectStream(stream, &source);
  stream.SetPosition(0);
  TSlider read(nullptr);
  ReadObjectStream(stream, &read);
  EXPECT_EQ(read.UserImages(), 1u << TSlider::kHRuler);
  EXPECT_EQ(read.ImageHRuler()->Width(), 14);
  EXPECT_EQ(read.Width(), 300);
  EXPECT_EQ(read.Ruler().Width(), 288);
  EXPECT_EQ(read.Ruler().Height(), 6);
  // None brings the default back and clears the flag.
  read.SetImageHRuler(nullptr);
  EXPECT_EQ(read.UserImages(), 0);
  EXPECT_EQ(read.ImageHRuler()->Width(), 10);
}

}  // namespace
}  // namespace menu
