// The shape renderer: geometry, the figures' pixels on an off-screen surface, the setters'
// rules and the square handling during paint.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "WidgetsEnvironment.h"
#include "graphics/Gpshape.h"
#include "graphics/MegaShape.h"
#include "graphics/vdShape.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Geometry.h"

namespace menu {
namespace {

constexpr QRgb kBackground = 0xFFFFFFFF;

// Paints `shape` as its parent would: on a surface of the parent's size, at the control's
// place, clipped to it.
QImage Render(TManyShape& shape, int width = 0, int height = 0, QRgb background = kBackground) {
  QImage image(width > 0 ? width : shape.Left() + shape.Width(),
               height > 0 ? height : shape.Top() + shape.Height(), QImage::Format_RGB32);
  image.fill(background);
  TCanvas canvas(&image);
  canvas.SetOrigin({shape.Left(), shape.Top()});
  canvas.SetClipRegion(TRegion::Rect(TRect{shape.Left(), shape.Top(), shape.Left() + shape.Width(),
                                           shape.Top() + shape.Height()}));
  shape.Paint(canvas);
  canvas.Detach();
  return image;
}

unsigned Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// A shape of the given size that draws no outline, so that surfaces show on their own.
struct Plain {
  TManyShape shape{nullptr};
  Plain(int width, int height) {
    shape.SetBounds(0, 0, width, height);
    shape.SetOutlineStyle(psClear);
  }
};

TEST(ShapeGeometry, TheStarsTenVerticesOnA121By89Control) {
  TManyShape s(nullptr);
  s.SetBounds(0, 0, 121, 89);
  s.SetShape(gstStar);
  TRect shape, shadow;
  s.CalcShapeRects(shape, shadow);
  const auto p = s.CalcStarPoints(shape, {0, 0});
  const std::vector<TPoint> expected = {{60, 4},  {72, 28}, {98, 32}, {79, 50}, {84, 76},
                                        {60, 64}, {36, 76}, {41, 50}, {22, 32}, {48, 28}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(p[i].X, expected[i].X) << i;
    EXPECT_EQ(p[i].Y, expected[i].Y) << i;
  }
  EXPECT_EQ(p[10].X, p[0].X);  // the closing point repeats the first
  EXPECT_EQ(p[10].Y, p[0].Y);
  // Clip regions take the points in the parent's coordinates.
  const auto shifted = s.CalcStarPoints(shape, {7, 3});
  EXPECT_EQ(shifted[1].X, 79);
  EXPECT_EQ(shifted[1].Y, 31);
}

TEST(ShapeGeometry, PolygonsStarsAndTheirInnerPoints) {
  struct Case {
    TGPShapeType kind;
    int vectors, in_vector;
    // The distance of each point from the centre (60, 44): outer 40, inner 40 * k.
    std::vector<double> radii;
  } cases[] = {
      {gstStar, 10, 0, std::vector<double>(10, 40.0)},  // a regular decagon
      {gstPolyGon, 10, 50, {40, 20, 40, 20, 40, 20, 40, 20, 40, 20}},
      {gstPolyGon, 3, 50, {40, 20, 40}},  // two outer points and one inner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vectors);
    TManyShape s(nullptr);
    s.SetBounds(0, 0, 121, 89);
    s.SetShape(c.kind);
    s.SetInVectorPercent(c.in_vector);
    s.SetVectors(c.vectors);
    TRect shape, shadow;
    s.CalcShapeRects(shape, shadow);
    const auto p = s.CalcStarPoints(shape, {0, 0});
    for (std::size_t i = 0; i < c.radii.size(); ++i) {
      EXPECT_NEAR(std::hypot(p[i].X - 60, p[i].Y - 44), c.radii[i], 0.75) << i;
    }
  }
  // gstPolyGon with the star's settings is the star.
  TManyShape star(nullptr), polygon(nullptr);
  star.SetBounds(0, 0, 121, 89);
  polygon.SetBounds(0, 0, 121, 89);
  star.SetShape(gstStar);
  polygon.SetShape(gstPolyGon);
  EXPECT_EQ(Render(star), Render(polygon));
}

TEST(ShapeGeometry, ShapeAndShadowRectanglesByOrientation) {
  struct Case {
    TGPShapeType kind;
    TShadowOrient orient;
    int outline;
    TRect shape, shadow;
  } cases[] = {
      {gstRectangle, soNone, 1, {0, 0, 100, 60}, {0, 0, 0, 0}},
      {gstRectangle, soNone, 4, {2, 2, 97, 57}, {0, 0, 0, 0}},
      {gstRectangle, soLowerRight, 1, {0, 0, 95, 55}, {5, 5, 100, 60}},
      {gstRectangle, soUpperRight, 1, {0, 5, 95, 60}, {5, 0, 100, 55}},
      {gstRectangle, soUpperLeft, 1, {5, 5, 100, 60}, {0, 0, 95, 55}},
      {gstRectangle, soLowerLeft, 1, {5, 0, 100, 55}, {0, 5, 95, 60}},
      // A diamond's shadow goes sideways only.
      {gstDiamond, soLowerRight, 1, {0, 0, 95, 60}, {5, 0, 100, 60}},
      {gstDiamond, soUpperRight, 1, {0, 0, 95, 60}, {5, 0, 100, 60}},
      {gstDiamond, soUpperLeft, 1, {5, 0, 100, 60}, {0, 0, 95, 60}},
      {gstDiamond, soLowerLeft, 1, {5, 0, 100, 60}, {0, 0, 95, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.orient));
    TManyShape s(nullptr);
    s.SetBounds(0, 0, 100, 60);
    s.SetShape(c.kind);
    s.SetShadowOrient(c.orient);
    s.SetOutlineWidth(c.outline);
    TRect shape, shadow;
    s.CalcShapeRects(shape, shadow);
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(shadow, c.shadow);
  }
}

TEST(ShapePixels, AWideOutlineLiesOnTheInsetRectangle) {
  TManyShape s(nullptr);
  s.SetBounds(0, 0, 100, 60);
  s.SetBackColor(clLime);
  s.SetOutlineWidth(4);
  const QImage image = Render(s);
  // The 4-pixel pen is centred on the edges of (2, 2, 97, 57): two pixels either side.
  for (int x : {0, 1, 2, 3, 95, 96, 97, 98}) EXPECT_EQ(Rgb(image, x, 30), 0x000000u) << x;
  EXPECT_EQ(Rgb(image, 4, 30), 0x00FF00u);
  EXPECT_EQ(Rgb(image, 94, 30), 0x00FF00u);
  EXPECT_EQ(Rgb(image, 99, 30), 0xFFFFFFu);
  for (int y : {0, 3, 55, 58}) EXPECT_EQ(Rgb(image, 50, y), 0x000000u) << y;
  EXPECT_EQ(Rgb(image, 50, 54), 0x00FF00u);
  EXPECT_EQ(Rgb(image, 50, 59), 0xFFFFFFu);
}

TEST(ShapePixels, TheShadowIsDrawnFirstAndTheShapeOverIt) {
  TManyShape s(nullptr);
  s.SetBounds(0, 0, 100, 60);
  s.SetBackColor(clLime);
  s.SetShadowColor(clRed);
  s.SetShadowOrient(soLowerRight);
  const QImage image = Render(s);
  EXPECT_EQ(Rgb(image, 99, 59), 0x000000u);  // the shadow's black 1-pixel pen
  EXPECT_EQ(Rgb(image, 97, 57), 0xFF0000u);  // its fill
  EXPECT_EQ(Rgb(image, 94, 30), 0x000000u);  // the shape's outline, over the shadow
  EXPECT_EQ(Rgb(image, 90, 50), 0x00FF00u);  // the shape's surface, over the shadow
  EXPECT_EQ(Rgb(image, 97, 2), 0xFFFFFFu);   // beside both: untouched
  EXPECT_EQ(Rgb(image, 2, 58), 0xFFFFFFu);
}

TEST(ShapePixels, TheGradientsFirstAndLastRows) {
  struct Case {
    TFillDirection direction;
    unsigned first, last;  // the colour of the first and the last row or column
  } cases[] = {{gdUp, 0xFEFEFE, 0x010101},
               {gdDown, 0x010101, 0xFEFEFE},
               {gdLeft, 0xFEFEFE, 0x010101},
               {gdRight, 0x010101, 0xFEFEFE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Plain p(89, 89);  // fewer pixels than bands: band 0 and band 255 are empty
    p.shape.SetSurfaceType(stGradientFill);
    p.shape.SetBackColor(clWhite);
    p.shape.SetGradientToColor(clBlack);
    p.shape.SetFillDirection(c.direction);
    const QImage image = Render(p.shape);
    const bool vertical = c.direction == gdUp || c.direction == gdDown;
    EXPECT_EQ(vertical ? Rgb(image, 40, 0) : Rgb(image, 0, 40), c.first);
    EXPECT_EQ(vertical ? Rgb(image, 40, 88) : Rgb(image, 88, 40), c.last);
  }
  // Taller than 256: band 0 is exactly the start colour, band 255 the end colour.
  Plain tall(10, 300);
  tall.shape.SetSurfaceType(stGradientFill);
  tall.shape.SetBackColor(RGB(200, 10, 30));
  tall.shape.SetGradientToColor(RGB(20, 250, 30));
  const QImage image = Render(tall.shape);
  EXPECT_EQ(Rgb(image, 5, 0), 0xC80A1Eu);
  EXPECT_EQ(Rgb(image, 5, 299), 0x14FA1Eu);
}

TEST(ShapePixels, StipplesAndTheirAnchorAtTheParentsOrigin) {
  for (TColor colour : {clBlack, clWhite}) {
    SCOPED_TRACE(colour);
    Plain p(40, 30);
    p.shape.SetLeft(3);  // the pattern follows the parent, not the control
    p.shape.SetTop(1);
    p.shape.SetSurfaceType(stBrush50PercentOpaque);
    p.shape.SetBackColor(colour);
    const QImage image = Render(p.shape);
    for (int y = 1; y < 31; ++y) {
      for (int x = 3; x < 43; ++x) {
        const bool black = colour == clBlack && (x + y) % 2 == 0;
        ASSERT_EQ(Rgb(image, x, y), black ? 0u : 0xFFFFFFu) << x << "," << y;
      }
    }
  }
  // The quarter stipple: every other pixel of every other row.
  Plain q(16, 16);
  q.shape.SetSurfaceType(stBrush25PercentOpaque);
  q.shape.SetBackColor(clBlack);
  const QImage image = Render(q.shape);
  EXPECT_EQ(Rgb(image, 0, 0), 0u);
  EXPECT_EQ(Rgb(image, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(Rgb(image, 0, 1), 0xFFFFFFu);
  EXPECT_EQ(Rgb(image, 2, 2), 0u);
}

TEST(ShapePixels, ATiledPictureFillsTheFigureFromTheCorner) {
  TBitmap tile(8, 8);
  tile.Canvas().SetBrush({.color = clBlue, .style = bsSolid});
  tile.Canvas().FillRect(TRect{0, 0, 8, 8});
  tile.Canvas().SetPixel(0, 0, clRed);
  tile.Changed();
  Plain p(20, 20);
  p.shape.SetSurfaceType(stBrushImage);
  p.shape.SetImage(&tile);
  const QImage image = Render(p.shape);
  int red = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) red += Rgb(image, x, y) == 0xFF0000u;
  }
  EXPECT_EQ(red, 9);
  for (int y : {0, 8, 16}) {
    for (int x : {0, 8, 16}) EXPECT_EQ(Rgb(image, x, y), 0xFF0000u) << x << "," << y;
  }
  EXPECT_EQ(Rgb(image, 19, 19), 0x0000FFu);

  // Clipped to the figure: an ellipse leaves the corners as they were.
  p.shape.SetShape(gstEllipse);
  EXPECT_EQ(Rgb(Render(p.shape), 0, 0), 0xFFFFFFu);
  // None empties the owned picture, and then nothing is drawn.
  p.shape.SetShape(gstRectangle);
  p.shape.SetImage(nullptr);
  EXPECT_EQ(p.shape.Image()->Width(), 0);
  EXPECT_EQ(Rgb(Render(p.shape), 0, 0), 0xFFFFFFu);
}

TEST(ShapePixels, EveryFigureAndSurfaceStaysInsideTheControl) {
  for (int kind = gstRectangle; kind <= gstTriangleDown; ++kind) {
    for (int surface = stBrushTransparent; surface <= stBrush25PercentOpaque; ++surface) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(surface));
      TManyShape s(nullptr);
      s.SetBounds(10, 10, 60, 40);
      s.SetShape(static_cast<TGPShapeType>(kind));
      s.SetSurfaceType(static_cast<TSurfaceType>(surface));
      s.SetShadowOrient(soLowerLeft);
      s.SetBackColor(clBlack);
      s.SetPattern(bsCross);
      s.SetOutlineWidth(3);
      const QImage image = Render(s, 80, 60);
      int inside = 0;
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
          const bool in = x >= 10 && x < 70 && y >= 10 && y < 50;
          if (!in) {
            ASSERT_EQ(Rgb(image, x, y), 0xFFFFFFu) << x << "," << y;
          }
          inside += in && Rgb(image, x, y) != 0xFFFFFFu;
        }
      }
      EXPECT_GT(inside, 0);
    }
  }
}

// A shape of the largest size a control takes paints what its parent shows: the outline
// along the top of the figure and the surface below it, for the surfaces that clip to the
// figure's region as for those that draw it.
TEST(ShapePixels, AShapeOfTheLargestSizePaintsWhatItsParentShows) {
  for (TSurfaceType surface : {stBrushOpaque, stGradientFill, stBrushImage}) {
    for (TGPShapeType kind : {gstEllipse, gstRoundRect, gstRectangle}) {
      SCOPED_TRACE(testing::Message()
                   << kSurfaceTypeType.Name(surface) << " " << kGPShapeTypeType.Name(kind));
      TManyShape s(nullptr);
      s.SetBounds(-(1 << 19), 0, kMaxCoord, kMaxCoord);
      s.SetShape(kind);
      s.SetSurfaceType(surface);
      s.SetBackColor(clRed);
      s.SetGradientToColor(clRed);
      s.SetOutlineWidth(3);
      TBitmap tile(2, 2);
      tile.Canvas().SetBrushColor(clRed);
      tile.Canvas().FillRect(TRect{0, 0, 2, 2});
      s.SetImage(&tile);
      const QImage image = Render(s, 40, 30);
      EXPECT_EQ(Rgb(image, 20, 1), 0x000000u);  // the outline
      EXPECT_EQ(Rgb(image, 20, 20), 0xFF0000u);
    }
  }
}

TEST(ShapeSquares, ASquareKindTakesTheSmallerSideOrDropsTheAlignment) {
  TManyShape wide(nullptr);
  wide.SetBounds(0, 0, 100, 60);
  wide.SetShape(gstSquare);
  wide.SetBackColor(clLime);
  const QImage image = Render(wide, 100, 60);
  EXPECT_EQ(wide.Width(), 60);
  EXPECT_EQ(Rgb(image, 59, 30), 0x000000u);  // the square's right edge
  EXPECT_EQ(Rgb(image, 70, 30), 0xFFFFFFu);

  TManyShape tall(nullptr);
  tall.SetBounds(0, 0, 60, 100);
  tall.SetShape(gstSquare);
  tall.SetBackColor(clLime);
  const QImage tall_image = Render(tall);
  EXPECT_EQ(tall.Width(), 60);
  EXPECT_EQ(tall.Height(), 100);
  EXPECT_EQ(Rgb(tall_image, 30, 99), 0x000000u);  // the figure fills the whole height
  EXPECT_EQ(Rgb(tall_image, 30, 90), 0x00FF00u);

  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto* circle = new TManyShape(&parent);
  circle->SetParent(&parent);
  circle->SetShape(gstCircle);
  circle->SetAlign(alClient);
  Render(*circle);
  EXPECT_EQ(circle->Shape(), gstEllipse);
  EXPECT_GT(circle->Width(), circle->Height());  // not made square
  // Choosing a square kind takes the alignment away.
  circle->SetShape(gstRoundSquare);
  EXPECT_EQ(circle->Align(), alNone);
}

TEST(ShapeSetters, OutOfRangeValuesAreIgnored) {
  TManyShape s(nullptr);
  s.SetBounds(0, 0, 100, 100);
  for (int v : {2, 101, -1}) s.SetVectors(v);
  for (int v : {360, -1, 1000}) s.SetStartingAngle(v);
  for (int v : {101, -1}) s.SetInVectorPercent(v);
  s.SetShadowOrient(static_cast<TShadowOrient>(5));
  EXPECT_EQ(s.Vectors(), 10);
  EXPECT_EQ(s.StartingAngle(), 90);
  EXPECT_EQ(s.InVectorPercent(), 50);
  EXPECT_EQ(s.ShadowOrient(), soNone);
  s.SetVectors(3);
  s.SetVectors(100);
  s.SetStartingAngle(0);
  s.SetStartingAngle(359);
  s.SetInVectorPercent(0);
  s.SetInVectorPercent(100);
  EXPECT_EQ(s.Vectors(), 100);
  EXPECT_EQ(s.StartingAngle(), 359);
  EXPECT_EQ(s.InVectorPercent(), 100);
}

TEST(ShapeSetters, ChoosingTheStarMakesItUsable) {
  TManyShape s(nullptr);
  s.SetInVectorPercent(0);
  s.SetVectors(6);
  s.SetStartingAngle(45);
  s.SetShape(gstStar);
  EXPECT_EQ(s.InVectorPercent(), 50);
  EXPECT_EQ(s.Vectors(), 10);
  EXPECT_EQ(s.StartingAngle(), 90);
  // Afterwards the values are free again, and the polygon changes nothing.
  s.SetVectors(5);
  s.SetShape(gstPolyGon);
  EXPECT_EQ(s.Vectors(), 5);
}

TEST(ShapeSetters, TheShadowDepthRule) {
  struct Case {
    int width, height;
    std::vector<int> depths;  // assigned in turn
    int result;
  } cases[] = {
      {9, 100, {3}, 5},         // narrower than 10: 5 > 9 div 2, nothing taken
      {100, 9, {12}, 5},        // lower than 10
      {100, 100, {70, 3}, 70},  // 70 is taken; then it is more than half: no new depth
      {100, 100, {50, 7}, 7},   // 50 is exactly half: still free
      {100, 100, {-4, 9}, 9},   // the new value itself has no range
  };
  for (const Case& c : cases) {
    TManyShape s(nullptr);
    s.SetBounds(0, 0, c.width, c.height);
    for (int d : c.depths) s.SetShadowDepth(d);
    EXPECT_EQ(s.ShadowDepth(), c.result) << c.width << "x" << c.height;
  }
}

TEST(ShapeClasses, NewShapesAndTheirStoredNames) {
  TvdShape s(nullptr);
  EXPECT_EQ(s.ClassName(), "TvdShape");
  EXPECT_EQ(s.Width(), 25);
  EXPECT_EQ(s.Height(), 25);
  EXPECT_EQ(s.BackColor(), 0xFFFFFF);
  EXPECT_EQ(s.SurfaceType(), stBrushOpaque);
  EXPECT_EQ(s.Pattern(), bsClear);

  // A shape's reference to another control goes with that control.
  TPanel owner(nullptr);
  auto* mega = new TMegaShape(&owner);
  auto* other = new TPanel(&owner);
  mega->SetMegaParent(other);
  EXPECT_EQ(mega->MegaParent(), other);
  delete other;
  EXPECT_EQ(mega->MegaParent(), nullptr);
}

}  // namespace
}  // namespace menu
