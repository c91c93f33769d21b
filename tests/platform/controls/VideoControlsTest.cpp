// The controls a video element is made of: the speed button, the progress bar and the shape
// (their stored properties, clicks, ranges and pictures).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstring>

#include "PanelScene.h"
#include "WidgetsEnvironment.h"
#include "core/classregistry.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Shape.h"

namespace menu {
namespace {

// Writes the component into a fresh memory stream and returns its bytes as a string, so a test can
// search them with std::string::find.
std::string Stored(TComponent* c) {
  TMemoryStream ms;
  WriteObjectStream(ms, c);
  return std::string(ms.Data().begin(), ms.Data().end());
}

// Writes src, then rewinds the stream to 0 so that the reader starts at the first byte written
// rather than at the end. It then reads into a new ownerless T, which the caller owns.
template <class T>
std::unique_ptr<T> RoundTrip(TComponent* src) {
  TMemoryStream ms;
  WriteObjectStream(ms, src);
  ms.SetPosition(0);
  auto dst = std::make_unique<T>(nullptr);
  ReadObjectStream(ms, dst.get());
  return dst;
}

// Builds a left-button mouse event at a point local to w and delivers it synchronously. A move
// carries no button, and only a press reports the left button as held, so a release arrives with
// no buttons down.
void Send(QWidget* w, QEvent::Type type, QPoint at) {
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST(VideoControls, DefaultsStayOutOfTheStream) {
  struct Case {
    std::unique_ptr<TComponent> control;
    std::vector<const char*> absent;
  };
  // Each case pairs a control with the property names that its untouched defaults must keep out of
  // the written stream.
  Case cases[3];
  cases[0] = {std::make_unique<TSpeedButton>(nullptr),
              {"AllowAllUp", "GroupIndex", "Down", "Flat", "Glyph", "Layout", "Margin", "NumGlyphs",
               "Spacing", "Transparent"}};
  cases[1] = {std::make_unique<TProgressBar>(nullptr),
              {"Min", "Max", "Orientation", "Position", "Smooth", "Step", "BorderWidth"}};
  cases[2] = {
      std::make_unique<TShape>(nullptr),
      {"Brush.Color", "Brush.Style", "Pen.Color", "Pen.Mode", "Pen.Style", "Pen.Width", "Shape"}};
  for (Case& c : cases) {
    c.control->SetName("C");
    const std::string bytes = Stored(c.control.get());
    for (const char* name : c.absent) {
      // Property names are stored with a length byte before them.
      const std::string stored = static_cast<char>(std::strlen(name)) + std::string(name);
      // Each name is sought with one byte holding its length in front of it. For example, "Min"
      // becomes the byte 3 followed by "Min", which cannot match inside "MinWidth" because that
      // name is stored after the byte 8. Not finding the name means the default value was left out
      // of the stream.
      EXPECT_EQ(bytes.find(stored), std::string::npos) << c.control->ClassName() << "." << name;
    }
  }
}

TEST(VideoControls, SpeedButtonPropertiesAndGlyphRoundTrip) {
  TSpeedButton src(nullptr);
  src.SetName("B");
  src.SetFlat(true);
  src.SetTransparent(false);
  src.SetGroupIndex(2);
  src.SetDown(true);
  src.SetAllowAllUp(true);
  src.SetLayout(blGlyphTop);
  src.SetMargin(3);
  src.SetNumGlyphs(2);
  src.SetSpacing(1);
  TBitmap glyph(6, 4);
  glyph.Canvas().SetBrushColor(clRed);
  glyph.Canvas().FillRect(Rect(0, 0, 6, 4));
  // Changed is called after the canvas drawing and before SetGlyph, so the 6 x 4 red fill is what
  // the button takes.
  glyph.Changed();
  src.SetGlyph(&glyph);
  // The glyph reaches the stream under the single binary key "Glyph.Data", not as separate
  // properties.
  EXPECT_NE(Stored(&src).find("Glyph.Data"), std::string::npos);
  auto dst = RoundTrip<TSpeedButton>(&src);
  EXPECT_TRUE(dst->Flat());
  EXPECT_FALSE(dst->Transparent());
  EXPECT_EQ(dst->GroupIndex(), 2);
  EXPECT_TRUE(dst->Down());
  EXPECT_TRUE(dst->AllowAllUp());
  EXPECT_EQ(dst->Layout(), blGlyphTop);
  EXPECT_EQ(dst->Margin(), 3);
  EXPECT_EQ(dst->NumGlyphs(), 2);
  EXPECT_EQ(dst->Spacing(), 1);
  ASSERT_EQ(dst->Glyph()->Width(), 6);
  // Only the low 24 bits are compared, dropping the alpha byte of the QRgb, and the middle pixel
  // (2, 2) must come back red.
  EXPECT_EQ(dst->Glyph()->Image().pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
}

TEST(VideoControls, SpeedButtonClicksOnlyWhenReleasedOverItself) {
  PanelScene scene;
  auto* button = new TSpeedButton(&scene.form);
  button->SetParent(scene.panel);
  button->SetBounds(10, 10, 20, 20);
  int clicks = 0;
  // Starts true so that a handler that never ran cannot pass the later EXPECT_FALSE.
  bool down_in_handler = true;
  button->OnClick = TNotifyEvent([&](TPersistent*) {
    ++clicks;
    down_in_handler = button->Pressed();
  });
  // The events go to the panel's widget, and the button, which covers 10 to 30 on both axes,
  // answers them, so it is driven through its parent.
  QWidget* w = scene.panel->Handle();
  Send(w, QEvent::MouseButtonPress, QPoint(15, 15));
  EXPECT_TRUE(button->Pressed());
  Send(w, QEvent::MouseButtonRelease, QPoint(15, 15));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(down_in_handler);  // up again before its handler runs
  // Pressed inside, dragged out to (80, 80) and released there: no click, and the button comes
  // back up.
  Send(w, QEvent::MouseButtonPress, QPoint(15, 15));
  Send(w, QEvent::MouseMove, QPoint(80, 80));
  Send(w, QEvent::MouseButtonRelease, QPoint(80, 80));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->Pressed());
  // A disabled button ignores both press and release, so the count stays at 1.
  button->SetEnabled(false);
  Send(w, QEvent::MouseButtonPress, QPoint(15, 15));
  Send(w, QEvent::MouseButtonRelease, QPoint(15, 15));
  EXPECT_EQ(clicks, 1);
}

TEST(VideoControls, SpeedButtonDrawsItsGlyphWithoutTheKeyColour) {
  PanelScene scene;
  auto* button = new TSpeedButton(&scene.form);
  button->SetParent(scene.panel);
  button->SetBounds(0, 0, 24, 24);
  // 4 x 4: olive key around a 2 x 2 black middle.
  TBitmap glyph(4, 4);
  glyph.Canvas().SetBrushColor(clOlive);
  glyph.Canvas().FillRect(Rect(0, 0, 4, 4));
  glyph.Canvas().SetBrushColor(clBlack);
  glyph.Canvas().FillRect(Rect(1, 1, 3, 3));
  glyph.Changed();
  button->SetGlyph(&glyph);
  QImage img = scene.Grab();
  // Centred at (10, 10): the middle is black, the key shows the button face.
  EXPECT_EQ(PixelAt(img, 11, 11), clBlack);
  EXPECT_EQ(PixelAt(img, 10, 10), ColorToRGB(clBtnFace));
  // Counts olive over the whole 24 x 24 area, so zero shows that the key was replaced everywhere
  // and not only at the probed pixel.
  int olive = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) olive += PixelAt(img, x, y) == clOlive;
  }
  EXPECT_EQ(olive, 0);
}

TEST(VideoControls, ProgressBarKeepsPositionWithinItsRange) {
  TProgressBar bar(nullptr);
  struct Step {
    int min, max, position;
    int want_min, want_max, want_position;
  } steps[] = {
      {0, 100, 150, 0, 100, 100}, {0, 100, -3, 0, 100, 0},      {10, 100, 5, 10, 100, 10},
      {10, 5, 7, 5, 5, 5},        {0, 1000, 500, 0, 1000, 500},
  };
  // Steps run in order on one bar, calling SetMin, SetMax and then SetPosition. For example, with
  // {10, 5, 7} the min is 10, a max of 5 below it drags the min down to 5, and position 7 is
  // clamped to 5.
  for (const Step& s : steps) {
    bar.SetMin(s.min);
    bar.SetMax(s.max);
    bar.SetPosition(s.position);
    EXPECT_EQ(bar.Min(), s.want_min);
    EXPECT_EQ(bar.Max(), s.want_max);
    EXPECT_EQ(bar.Position(), s.want_position);
  }
  bar.SetMin(0);
  bar.SetMax(30);
  bar.SetStep(20);
  bar.SetPosition(0);
  bar.StepIt();
  EXPECT_EQ(bar.Position(), 20);
  bar.StepIt();  // past the maximum: back to the minimum
  EXPECT_EQ(bar.Position(), 0);
  // Unlike StepIt, StepBy does not wrap: 0 + 100 is clamped to the maximum 30.
  bar.StepBy(100);
  EXPECT_EQ(bar.Position(), 30);
}

TEST(VideoControls, ProgressBarRoundTripsAndFillsItsShare) {
  TProgressBar src(nullptr);
  src.SetName("P");
  src.SetMax(250);
  // A negative minimum checks that signed values come back from the stream.
  src.SetMin(-10);
  src.SetPosition(120);
  src.SetSmooth(true);
  src.SetStep(3);
  src.SetOrientation(pbVertical);
  src.SetBorderWidth(2);
  auto dst = RoundTrip<TProgressBar>(&src);
  EXPECT_EQ(dst->Max(), 250);
  EXPECT_EQ(dst->Min(), -10);
  EXPECT_EQ(dst->Position(), 120);
  EXPECT_TRUE(dst->Smooth());
  EXPECT_EQ(dst->Step(), 3);
  EXPECT_EQ(dst->Orientation(), pbVertical);
  EXPECT_EQ(dst->BorderWidth(), 2);

  PanelScene scene;
  auto* bar = new TProgressBar(&scene.form);
  bar->SetParent(scene.panel);
  bar->SetBounds(0, 0, 102, 16);
  bar->SetSmooth(true);
  bar->SetPosition(50);
  QImage img = bar->Handle()->grab().toImage();
  // At mid-height y = 8, position 50 fills the left part in the highlight colour: x = 10 lies
  // inside it and x = 90 is still button face.
  EXPECT_EQ(PixelAt(img, 10, 8), ColorToRGB(clHighlight));
  EXPECT_EQ(PixelAt(img, 90, 8), ColorToRGB(clBtnFace));
}

TEST(VideoControls, ShapeRoundTripsItsPenAndBrushAndPaintsTheFigure) {
  TShape src(nullptr);
  src.SetName("S");
  src.Brush()->SetColor(clBlack);
  src.Brush()->SetStyle(bsCross);
  src.Pen()->SetColor(clRed);
  src.Pen()->SetWidth(3);
  src.Pen()->SetStyle(psDot);
  src.Pen()->SetMode(pmXor);
  src.SetShape(stCircle);
  auto dst = RoundTrip<TShape>(&src);
  EXPECT_EQ(dst->Brush()->Color(), clBlack);
  EXPECT_EQ(dst->Brush()->Style(), bsCross);
  EXPECT_EQ(dst->Pen()->Color(), clRed);
  EXPECT_EQ(dst->Pen()->Width(), 3);
  EXPECT_EQ(dst->Pen()->Style(), psDot);
  EXPECT_EQ(dst->Pen()->Mode(), pmXor);
  EXPECT_EQ(dst->Shape(), stCircle);

  PanelScene scene;
  auto* rect = new TShape(&scene.form);
  rect->SetParent(scene.panel);
  rect->SetBounds(10, 10, 40, 30);
  rect->Brush()->SetColor(clBlack);
  auto* circle = new TShape(&scene.form);
  circle->SetParent(scene.panel);
  circle->SetBounds(100, 10, 60, 30);
  circle->SetShape(stCircle);
  circle->Brush()->SetColor(clBlue);
  QImage img = scene.Grab();
  EXPECT_EQ(PixelAt(img, 10, 10), clBlack);  // the pen
  EXPECT_EQ(PixelAt(img, 30, 25), clBlack);  // the brush
  EXPECT_EQ(PixelAt(img, 50, 25), kPanel);   // outside
  EXPECT_EQ(PixelAt(img, 130, 25), clBlue);  // the circle's middle: 30 wide, centred
  // The circle's bounding square spans 115 to 145, because a 30-wide circle is centred in the box
  // at 100 to 160. So x = 110 lies left of it, and (116, 10) is the square's corner, outside the
  // circle.
  EXPECT_EQ(PixelAt(img, 110, 25), kPanel);  // beside it
  EXPECT_EQ(PixelAt(img, 116, 10), kPanel);  // its bounding square's corner
}

}  // namespace
}  // namespace menu
