/*
 * Tests for a background control that paints a gradient, lays a picture over it (tiled by default
 * or placed once by image style), can draw a frame, and keeps its settings and pictures in its
 * stored form. Each test builds a Scene, sets the control's bounds and settings, grabs the form's
 * pixels and compares them with expected colours; kPanel marks pixels where the parent panel shows
 * through. The free PaintGradient function is tested on its own with one case per direction.
 */
#include <gtest/gtest.h>

#include "PanelScene.h"
#include "PictureFixtures.h"
#include "WidgetsEnvironment.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/widgets/RzBackground.h"

namespace menu {
namespace {

// A form whose panel holds the background control; the form is shown only after the control is
// parented, so a Grab sees it in place.
struct Scene : PanelScene {
  TRzBackground* background;
  Scene() : PanelScene(120) {
    background = new TRzBackground(&form);
    background->SetParent(panel);
    form.Show();
  }
};

// A 3 x 2 bitmap with a different colour in every pixel.
std::unique_ptr<TPicture> TilePicture() {
  // Pixel (x, y) is RGB(40x + 10, 100y + 5, 7), so all six pixels differ and a tiled copy shows
  // which tile position each screen pixel came from.
  auto picture = std::make_unique<TPicture>();
  TBitmap* bitmap = picture->Bitmap();
  bitmap->SetSize(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) bitmap->Canvas().SetPixel(x, y, RGB(40 * x + 10, 100 * y + 5, 7));
  }
  return picture;
}

TEST(RzBackground, GradientRunsFromTheStartColourOnTopToTheStopColourAtTheBottom) {
  Scene s;
  // The control covers x 10 to 59 and y 5 to 105, so pixels at y 4, y 106 and x 60 lie just
  // outside it and must show the panel.
  s.background->SetBounds(10, 5, 50, 101);
  s.background->SetShowImage(false);
  s.background->SetGradientColorStart(RGB(0, 0, 0));
  s.background->SetGradientColorStop(RGB(200, 100, 50));
  QImage shot = s.Grab();
  struct Row {
    int y;
    TColor color;
  };
  // One band per row, each channel linear and rounded to the nearest (halves away from 0).
  const Row rows[] = {{0, RGB(0, 0, 0)},      {1, RGB(2, 1, 1)},      {2, RGB(4, 2, 1)},
                      {50, RGB(100, 50, 25)}, {99, RGB(198, 99, 50)}, {100, RGB(200, 100, 50)}};
  // Worked example with 101 rows, where row y is y/100 of the way: row 99 gives 198, 99 and 49.5,
  // and 49.5 rounds to 50; row 2 gives 4, 2 and 1.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    EXPECT_EQ(PixelAt(shot, 10, 5 + r.y), r.color);
    EXPECT_EQ(PixelAt(shot, 59, 5 + r.y), r.color);
  }
  EXPECT_EQ(PixelAt(shot, 10, 4), kPanel);
  EXPECT_EQ(PixelAt(shot, 10, 106), kPanel);
  EXPECT_EQ(PixelAt(shot, 60, 50), kPanel);
}

// The expected colours are the system colours turned into RGB, so the middle row is only right if
// the gradient mixes resolved values.
TEST(RzBackground, SystemColoursAreResolvedBeforeMixing) {
  Scene s;
  s.background->SetBounds(0, 0, 10, 3);
  s.background->SetGradientColorStart(clBtnFace);
  s.background->SetGradientColorStop(clWindowText);
  QImage shot = s.Grab();
  const TColor top = ColorToRGB(clBtnFace);
  const TColor bottom = ColorToRGB(clWindowText);
  EXPECT_EQ(PixelAt(shot, 0, 0), top);
  EXPECT_EQ(PixelAt(shot, 0, 2), bottom);
  // With three rows the middle row is halfway; (a + b + 1) / 2 rounds a half upward, so 0 and 255
  // give 128.
  auto mid = [](int a, int b) { return (a + b + 1) / 2; };
  EXPECT_EQ(PixelAt(shot, 0, 1),
            RGB(mid(GetRValue(top), GetRValue(bottom)), mid(GetGValue(top), GetGValue(bottom)),
                mid(GetBValue(top), GetBValue(bottom))));
}

TEST(RzBackground, APictureIsTiledFromTheTopLeftCorner) {
  Scene s;
  s.background->SetBounds(7, 4, 100, 70);
  s.background->SetShowGradient(false);
  auto tile = TilePicture();
  s.background->SetImage(tile.get());
  QImage shot = s.Grab();
  // The width of 100 is not a multiple of 3, so the last column (x 99) starts a new tile at tile
  // column 0; every pixel is checked.
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < 100; ++x) {
      ASSERT_EQ(PixelAt(shot, 7 + x, 4 + y), RGB(40 * (x % 3) + 10, 100 * (y % 2) + 5, 7))
          << x << "," << y;
    }
  }
  EXPECT_EQ(PixelAt(shot, 107, 4), kPanel);
  EXPECT_EQ(PixelAt(shot, 7, 74), kPanel);
}

TEST(RzBackground, ThePictureLiesOverTheGradientWhichShowsThroughItsTransparentPixels) {
  Scene s;
  s.background->SetBounds(0, 0, 8, 8);
  s.background->SetGradientColorStart(clRed);
  s.background->SetGradientColorStop(clRed);
  TPicture picture;
  TGIFImage gif;
  // A 2 x 1 GIF whose palette entry 1 is transparent: the left pixel is blue and the right pixel
  // is a hole.
  gif.LoadFromBytes(pictures::GifFile(2, 1, {qRgb(0, 0, 255), qRgb(0, 0, 0)}, {{{0, 1}, 0, 1}}));
  picture.SetGraphic(&gif);
  s.background->SetImage(&picture);
  QImage shot = s.Grab();
  EXPECT_EQ(PixelAt(shot, 0, 0), clBlue);
  EXPECT_EQ(PixelAt(shot, 1, 0), clRed);
  // With the default tiling, (2, 3) repeats the blue left pixel and (7, 7) repeats the hole, so
  // the red gradient shows there.
  EXPECT_EQ(PixelAt(shot, 2, 3), clBlue);
  EXPECT_EQ(PixelAt(shot, 7, 7), clRed);

  s.background->SetShowImage(false);
  EXPECT_EQ(PixelAt(s.Grab(), 0, 0), clRed);
  s.background->SetShowGradient(false);
  EXPECT_EQ(PixelAt(s.Grab(), 0, 0), kPanel);  // nothing shown: the parent shows
}

TEST(RzBackground, SetImageCopiesThePicture) {
  TRzBackground background(nullptr);
  auto tile = TilePicture();
  background.SetImage(tile.get());
  // The control holds its own graphic: resizing the caller's bitmap afterwards leaves the stored
  // width at 3.
  EXPECT_NE(background.Image()->Graphic(), tile->Graphic());
  tile->Bitmap()->SetSize(9, 9);
  EXPECT_EQ(background.Image()->Width(), 3);
}

TEST(RzBackground, OtherImageStylesPlaceThePictureOnce) {
  struct Case {
    TImageStyle style;
    TRect covered;  // in a 20 x 10 control, for a 4 x 2 picture
  };
  // Centre placement: (20 - 4) / 2 = 8 and (10 - 2) / 2 = 4. Fit covers the whole control because
  // the picture's 2:1 shape matches the control's.
  const Case cases[] = {{isClip, Rect(0, 0, 4, 2)},
                        {isCenter, Rect(8, 4, 12, 6)},
                        {isStretch, Rect(0, 0, 20, 10)},
                        {isFit, Rect(0, 0, 20, 10)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // A fresh Scene for each style, so no picture or style carries over from an earlier case.
    Scene s;
    s.background->SetBounds(0, 0, 20, 10);
    s.background->SetShowGradient(false);
    s.background->SetImageStyle(c.style);
    TPicture picture;
    picture.Bitmap()->SetSize(4, 2);
    picture.Bitmap()->Canvas().SetBrushColor(clLime);
    picture.Bitmap()->Canvas().FillRect(Rect(0, 0, 4, 2));
    s.background->SetImage(&picture);
    QImage shot = s.Grab();
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) {
        ASSERT_EQ(PixelAt(shot, x, y), c.covered.Contains({x, y}) ? clLime : kPanel)
            << x << "," << y;
      }
    }
  }
}

TEST(RzBackground, AFlatFrameIsDrawnInTheFrameColour) {
  Scene s;
  s.background->SetBounds(0, 0, 10, 10);
  s.background->SetGradientColorStart(clWhite);
  s.background->SetGradientColorStop(clWhite);
  s.background->SetFrameStyle(fsFlat);
  s.background->SetFrameColor(clBlue);
  QImage shot = s.Grab();
  // The flat frame takes the outermost ring of pixels; (1, 1) is already inside it and shows the
  // white gradient.
  EXPECT_EQ(PixelAt(shot, 0, 0), clBlue);
  EXPECT_EQ(PixelAt(shot, 9, 9), clBlue);
  EXPECT_EQ(PixelAt(shot, 1, 1), clWhite);
}

TEST(RzBackground, InactiveItPaintsNothing) {
  Scene s;
  s.background->SetBounds(0, 0, 10, 10);
  s.background->SetActive(false);
  EXPECT_EQ(PixelAt(s.Grab(), 5, 5), kPanel);
}

struct DirectionCase {
  TGradientDirection direction;
  TPoint at;
  int percent;  // of the way from start to stop, in a 5 x 5 area
};

// Red runs from 0 to 200 over a 5 x 5 area, so the red channel is twice the percent of the way
// from start to stop. The horizontal kinds vary down the rows, the vertical kinds vary across the
// columns, the centre and box kinds reach the stop colour in the middle, and the diagonals run
// corner to corner.
TEST(Gradient, EachDirectionRunsFromItsStartToItsStop) {
  const DirectionCase cases[] = {
      {gdHorizontalEnd, {3, 0}, 0},    {gdHorizontalEnd, {0, 4}, 100},
      {gdVerticalEnd, {0, 3}, 0},      {gdVerticalEnd, {4, 0}, 100},
      {gdVerticalEnd, {2, 4}, 50},     {gdHorizontalCenter, {0, 0}, 0},
      {gdHorizontalCenter, {0, 4}, 0}, {gdHorizontalCenter, {3, 2}, 100},
      {gdVerticalCenter, {2, 0}, 100}, {gdVerticalCenter, {4, 0}, 0},
      {gdSquareBox, {0, 2}, 0},        {gdSquareBox, {2, 2}, 100},
      {gdSquareBox, {1, 2}, 50},       {gdDiagonalDown, {0, 0}, 0},
      {gdDiagonalDown, {4, 4}, 100},   {gdDiagonalUp, {0, 4}, 0},
      {gdDiagonalUp, {4, 0}, 100},     {gdBigSquareBox, {2, 2}, 100},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(std::string(kGradientDirectionType.Name(c.direction)) + " " +
                 std::to_string(c.at.X) + "," + std::to_string(c.at.Y));
    QImage g = PaintGradient(5, 5, RGB(0, 0, 0), RGB(200, 0, 0), c.direction);
    EXPECT_EQ(qRed(g.pixel(c.at.X, c.at.Y)), 2 * c.percent);
  }
  // A zero-width area gives a null image rather than a painted one.
  EXPECT_TRUE(PaintGradient(0, 5, clRed, clBlue, gdHorizontalEnd).isNull());
  QImage one = PaintGradient(3, 1, clRed, clBlue, gdHorizontalEnd);
  EXPECT_EQ(PixelAt(one, 2, 0), clRed);  // a single row has the start colour
}

TEST(RzBackground, StoredSettingsSurviveAWriteAndRead) {
  TRzBackground written(nullptr);
  written.SetName("Background");
  written.SetGradientColorStart(clGray);
  written.SetGradientColorStop(clSilver);
  written.SetGradientDirection(gdVerticalCenter);
  written.SetShowImage(false);
  written.SetShowTexture(false);
  written.SetImageStyle(isStretch);
  written.SetFrameStyle(fsGroove);
  written.SetAlign(alClient);
  auto tile = TilePicture();
  written.SetImage(tile.get());
  written.SetTexture(tile.get());
  TMemoryStream stream;
  WriteObjectStream(stream, &written);
  // The stored form is scanned as text for the property names under which both pictures are
  // written.
  std::string text(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(text.find("Image.Data"), std::string::npos);
  EXPECT_NE(text.find("Texture.Data"), std::string::npos);
  stream.SetPosition(0);

  TRzBackground read(nullptr);
  ReadObjectStream(stream, &read);
  EXPECT_EQ(read.GradientColorStart(), clGray);
  EXPECT_EQ(read.GradientColorStop(), clSilver);
  EXPECT_EQ(read.GradientDirection(), gdVerticalCenter);
  EXPECT_FALSE(read.ShowImage());
  EXPECT_FALSE(read.ShowTexture());
  // ShowGradient was never changed on the written control, so it reads back with its default of
  // true.
  EXPECT_TRUE(read.ShowGradient());
  EXPECT_EQ(read.ImageStyle(), isStretch);
  EXPECT_EQ(read.FrameStyle(), fsGroove);
  EXPECT_EQ(read.Align(), alClient);
  EXPECT_EQ(read.Image()->Width(), 3);
  EXPECT_EQ(read.Texture()->Height(), 2);
}

TEST(RzBackground, PublishesTheUsualControlProperties) {
  for (const char* name : {"Active",
                           "Align",
                           "Anchors",
                           "Constraints",
                           "DragCursor",
                           "DragKind",
                           "DragMode",
                           "Enabled",
                           "FrameColor",
                           "FrameStyle",
                           "GradientColorStart",
                           "GradientColorStop",
                           "GradientDirection",
                           "Image",
                           "ImageStyle",
                           "ParentShowHint",
                           "PopupMenu",
                           "ShowGradient",
                           "ShowHint",
                           "ShowImage",
                           "ShowTexture",
                           "Texture",
                           "Visible",
                           "OnClick",
                           "OnContextPopup",
                           "OnDblClick",
                           "OnDragDrop",
                           "OnDragOver",
                           "OnEndDock",
                           "OnEndDrag",
                           "OnMouseDown",
                           "OnMouseMove",
                           "OnMouseUp",
                           "OnStartDock",
                           "OnStartDrag"}) {
    // Every listed name must be a property found in the class info.
    EXPECT_NE(TRzBackground::StaticClassInfo().FindProp(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace menu
