// The button element classes: what a page record leaves out, the state images of picture
// buttons, and the faces under real pointer events on a shown scene.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

#include "PanelScene.h"
#include "WidgetsEnvironment.h"
#include "core/classregistry.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "elements/vdButtonClassic.h"
#include "elements/vdButtonImage.h"

namespace menu {
namespace {

// Writes `src` and reads the record back into a new element made by its class name.
template <class T>
std::unique_ptr<T> RoundTrip(T& src) {
  RegisterStreamClasses({&TvdButtonClassic::StaticClassInfo(), &TvdButtonImage::StaticClassInfo()});
  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  std::unique_ptr<TComponent> read(ReadObjectStream(ms, nullptr));
  auto* typed = dynamic_cast<T*>(read.get());
  if (typed != nullptr) read.release();
  return std::unique_ptr<T>(typed);
}

TEST(ButtonElements, AClassicButtonStoredWithoutABiasHasBias25) {
  TvdButtonClassic src(nullptr);
  src.SetName("Button1");
  src.SetShape(TfcShapeType::bsRoundRect);
  src.SetRoundRectBias(0);  // the declared default: not written
  src.Col1 = clRed;
  src.Col2 = clRed;  // the declared default: not written, so the read button keeps 0
  auto read = RoundTrip(src);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ClassName(), "TvdButtonClassic");
  EXPECT_EQ(read->Shape(), TfcShapeType::bsRoundRect);
  EXPECT_EQ(read->RoundRectBias(), 25);
  EXPECT_EQ(read->Color(), clBtnFace);
  EXPECT_EQ(read->ShadeStyle(), TfcShadeStyle::fbsHighlight);
  EXPECT_EQ(read->Col1, clRed);
  EXPECT_EQ(read->Col2, 0);
  // With bias 25 the corner of the box is cut away.
  read->SetBounds(0, 0, 120, 60);
  EXPECT_FALSE(read->HitTest(1, 1));
  EXPECT_TRUE(read->HitTest(60, 0));
}

std::unique_ptr<TBitmap> Solid(int w, int h, TColor colour) {
  auto bmp = std::make_unique<TBitmap>(w, h);
  bmp->Canvas().SetBrushColor(colour);
  bmp->Canvas().FillRect(Rect(0, 0, w, h));
  // A transparent corner pixel, so the bottom-left colour is not the face colour.
  bmp->Canvas().SetPixel(0, h - 1, clWhite);
  bmp->Changed();
  return bmp;
}

TEST(ButtonElements, PictureButtonStateImagesAreCopiesAndAreStored) {
  TvdButtonImage src(nullptr);
  src.SetName("Picture1");
  auto normal = Solid(20, 10, clRed);
  auto hover = Solid(20, 10, clLime);
  src.SetImage(normal.get());
  src.SetImageMove(hover.get());
  src.SetImageTemp(normal.get());
  // Assigned by value: changing the source afterwards leaves the button's images alone.
  hover->SetSize(0, 0);
  EXPECT_EQ(src.ImageMove()->Width(), 20);
  auto read = RoundTrip(src);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ClassName(), "TvdButtonImage");
  EXPECT_EQ(read->TransparentColor(), clNone);
  EXPECT_EQ(read->Color(), clNone);
  ASSERT_EQ(read->ImageMove()->Width(), 20);
  EXPECT_EQ(read->ImageMove()->Image().pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(read->ImageTemp()->Image().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_TRUE(read->ImageDown()->Empty());
}

void Send(QWidget* target, QEvent::Type type, QPoint at) {
  QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

TEST(ButtonElements, APictureButtonWithoutImageDownSinksTwoPixelsWhilePressed) {
  PanelScene scene;
  auto* b = new TvdButtonImage(&scene.form);
  b->SetBounds(10, 10, 40, 20);
  b->SetImage(Solid(40, 20, clRed).get());
  b->SetParent(scene.panel);
  scene.form.Show();
  QImage rest = scene.Grab();
  EXPECT_EQ(PixelAt(rest, 10, 10), clRed);
  EXPECT_EQ(PixelAt(rest, 10, 29), kPanel);  // the transparent corner
  Send(b->Handle(), QEvent::MouseButtonPress, QPoint(20, 10));
  QImage pressed = scene.Grab();
  EXPECT_EQ(PixelAt(pressed, 10, 10), kPanel);
  EXPECT_EQ(PixelAt(pressed, 11, 11), kPanel);
  EXPECT_EQ(PixelAt(pressed, 12, 12), clRed);
  EXPECT_EQ(PixelAt(pressed, 49, 29), clRed);
  Send(b->Handle(), QEvent::MouseButtonRelease, QPoint(20, 10));
  QImage released = scene.Grab();
  EXPECT_EQ(PixelAt(released, 10, 10), clRed);
}

TEST(ButtonElements, AClassicButtonDraggedOffItsFaceComesUp) {
  PanelScene scene;
  auto* b = new TvdButtonClassic(&scene.form);
  b->SetShape(TfcShapeType::bsEllipse);
  b->SetBounds(10, 10, 120, 60);
  b->SetParent(scene.panel);
  scene.form.Show();
  QWidget* w = b->Handle();
  Send(w, QEvent::MouseButtonPress, QPoint(60, 30));
  EXPECT_TRUE(b->DrawnDown());
  Send(w, QEvent::MouseMove, QPoint(1, 1));  // the cut-away corner
  EXPECT_FALSE(b->DrawnDown());
  Send(w, QEvent::MouseMove, QPoint(60, 30));
  EXPECT_TRUE(b->DrawnDown());
  Send(w, QEvent::MouseButtonRelease, QPoint(60, 30));
  EXPECT_FALSE(b->DrawnDown());
}

}  // namespace
}  // namespace menu
