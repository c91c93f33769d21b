// The fc buttons: the outline of each shape and the pixels that belong to it, the bevelled
// edges, the key colour, custom point lists, the picture button's faces, what the pointer can
// press through the window masks, and the stored form.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>
#include <functional>

#include "Expect.h"
#include "PanelScene.h"
#include "Wait.h"
#include "WidgetsEnvironment.h"
#include "core/classregistry.h"
#include "core/exceptions.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "platform/vcl/Application.h"
#include "platform/widgets/fcImageBtn.h"
#include "platform/widgets/fcShapeBtn.h"

namespace menu {
namespace {

using Shape = TfcShapeType;
using Turn = TfcShapeOrientation;

// Turns a TColor, system colours such as clBtnFace included, into RGB through ColorToRGB and drops
// alpha, so it compares directly with At.
QRgb Rgb(TColor c) { return ToQColor(ColorToRGB(c)).rgb() & 0xFFFFFF; }
// Keeps only the RGB of a face pixel, ignoring alpha.
QRgb At(const QImage& face, int x, int y) { return face.pixel(x, y) & 0xFFFFFF; }
// A face marks the pixels that belong to the shape with nonzero alpha; everything outside is fully
// transparent.
bool Opaque(const QImage& face, int x, int y) { return qAlpha(face.pixel(x, y)) != 0; }

// Builds an ownerless, parentless button at (0, 0) of the given size, so its face and hit tests
// can be read with no window.
std::unique_ptr<TfcShapeBtn> ShapeButton(Shape shape, Turn turn, int w, int h) {
  auto b = std::make_unique<TfcShapeBtn>(nullptr);
  b->SetShape(shape);
  b->SetOrientation(turn);
  b->SetBounds(0, 0, w, h);
  return b;
}

// One probe point: inside is the expected answer both for HitTest and for the opacity of the face
// at that point.
struct HitCase {
  const char* name;
  Shape shape;
  Turn turn;
  int x, y;
  bool inside;
};

TEST(fcShapeBtn, EachShapeOwnsExactlyItsOutlineOn120By60) {
  // On 120 x 60 the up arrow's head base is row 19 and its shaft spans columns 29 to 90, as the
  // point list in the next test shows. So (28, 50) and (91, 50) fall just outside the shaft, and
  // (62, 0) falls beside the one-pixel tip at 59.
  const HitCase cases[] = {
      {"right arrow tip", Shape::bsArrow, Turn::soRight, 119, 29, true},
      {"right arrow above the tip", Shape::bsArrow, Turn::soRight, 119, 27, false},
      {"right arrow shaft at the left edge", Shape::bsArrow, Turn::soRight, 0, 29, true},
      {"right arrow corner", Shape::bsArrow, Turn::soRight, 0, 0, false},
      {"up arrow tip", Shape::bsArrow, Turn::soUp, 59, 0, true},
      {"up arrow beside the tip", Shape::bsArrow, Turn::soUp, 62, 0, false},
      {"up arrow shaft left edge", Shape::bsArrow, Turn::soUp, 29, 50, true},
      {"up arrow left of the shaft", Shape::bsArrow, Turn::soUp, 28, 50, false},
      {"up arrow shaft right edge", Shape::bsArrow, Turn::soUp, 90, 50, true},
      {"up arrow right of the shaft", Shape::bsArrow, Turn::soUp, 91, 50, false},
      {"up arrow head corner", Shape::bsArrow, Turn::soUp, 0, 19, true},
      {"left arrow tip", Shape::bsArrow, Turn::soLeft, 0, 30, true},
      {"left arrow right corner", Shape::bsArrow, Turn::soLeft, 119, 0, false},
      {"down arrow tip", Shape::bsArrow, Turn::soDown, 61, 59, true},
      {"ellipse corner", Shape::bsEllipse, Turn::soUp, 2, 2, false},
      {"ellipse far corner", Shape::bsEllipse, Turn::soUp, 117, 57, false},
      {"ellipse centre", Shape::bsEllipse, Turn::soUp, 60, 30, true},
      {"ellipse left end", Shape::bsEllipse, Turn::soUp, 1, 30, true},
      {"ellipse right end", Shape::bsEllipse, Turn::soUp, 118, 30, true},
      {"rect corners", Shape::bsRect, Turn::soUp, 0, 0, true},
      {"rect far corner", Shape::bsRect, Turn::soUp, 119, 59, true},
      {"round rect corner", Shape::bsRoundRect, Turn::soUp, 1, 1, false},
      {"round rect top edge", Shape::bsRoundRect, Turn::soUp, 30, 0, true},
      {"triangle apex", Shape::bsTriangle, Turn::soUp, 59, 0, true},
      {"triangle top corner", Shape::bsTriangle, Turn::soUp, 5, 5, false},
      {"triangle base corner", Shape::bsTriangle, Turn::soUp, 119, 59, true},
      {"diamond top", Shape::bsDiamond, Turn::soUp, 59, 0, true},
      {"diamond left", Shape::bsDiamond, Turn::soUp, 0, 29, true},
      {"diamond corner", Shape::bsDiamond, Turn::soUp, 3, 3, false},
      {"diamond turned keeps its box", Shape::bsDiamond, Turn::soRight, 119, 29, true},
  };
  // A new button for each case keeps one case's shape and turn from reaching the next.
  for (const HitCase& c : cases) {
    auto b = ShapeButton(c.shape, c.turn, 120, 60);
    EXPECT_EQ(b->HitTest(c.x, c.y), c.inside) << c.name;
    // What is hit is exactly what is drawn.
    EXPECT_EQ(Opaque(b->FaceImage(), c.x, c.y), c.inside) << c.name;
  }
}

TEST(fcShapeBtn, TheArrowsCornersFollowTheQuarterTurns) {
  auto up = ShapeButton(Shape::bsArrow, Turn::soUp, 120, 60);
  // The points run from the head's left corner through the tip (59, 0), down the shaft's right
  // side and back up its left side, then repeat the first point. That gives 8 entries for 7
  // corners.
  EXPECT_EQ(up->ShapePoints(),
            (std::vector<TPoint>{
                {0, 19}, {59, 0}, {119, 19}, {90, 19}, {90, 59}, {29, 59}, {29, 19}, {0, 19}}));
  auto right = ShapeButton(Shape::bsArrow, Turn::soRight, 120, 60);
  // A quarter turn moves the tip to the middle of the right edge, (119, 29), and the list stays
  // closed.
  EXPECT_EQ(right->ShapePoints()[1], (TPoint{119, 29}));
  EXPECT_EQ(right->ShapePoints().front(), right->ShapePoints().back());
}

TEST(fcShapeBtn, TheFaceKeepsItsColourEvenWhenItIsTheKeyColour) {
  // The colours range from pure ones through a system colour to RGB(254, 0, 0). Each must reach
  // the centre unchanged, while (2, 2), outside the ellipse, stays transparent.
  for (TColor face : {clRed, clBlue, clLime, clBtnFace, RGB(254, 0, 0)}) {
    auto b = ShapeButton(Shape::bsEllipse, Turn::soUp, 120, 60);
    b->SetColor(face);
    QImage img = b->FaceImage();
    EXPECT_TRUE(Opaque(img, 60, 30)) << std::hex << face;
    EXPECT_EQ(At(img, 60, 30), Rgb(face)) << std::hex << face;
    EXPECT_FALSE(Opaque(img, 2, 2)) << std::hex << face;
  }
}

TEST(fcShapeBtn, EdgesAreLightAboveAndLeftDarkBelowAndRightSwappedWhileDown) {
  struct Probe {
    int x, y;
    TColor up, down;
  };
  // A 40 x 20 rectangle: outline and the line one pixel in.
  const Probe rect[] = {{20, 0, clBtnHighlight, clBlack},  {20, 1, cl3DLight, clBtnShadow},
                        {0, 10, clBtnHighlight, clBlack},  {1, 10, cl3DLight, clBtnShadow},
                        {20, 19, clBlack, clBtnHighlight}, {20, 18, clBtnShadow, cl3DLight},
                        {39, 10, clBlack, clBtnHighlight}, {38, 10, clBtnShadow, cl3DLight},
                        {20, 10, clBtnFace, clBtnFace}};
  auto b = ShapeButton(Shape::bsRect, Turn::soUp, 40, 20);
  QImage up = b->FaceImage();
  // Pressing swaps each pair of edge colours: above and left, highlight becomes black and 3D light
  // becomes shadow, and the reverse below and right. The middle (20, 10) stays face colour either
  // way.
  b->SetDown(true);
  QImage down = b->FaceImage();
  for (const Probe& p : rect) {
    EXPECT_EQ(At(up, p.x, p.y), Rgb(p.up)) << p.x << "," << p.y;
    EXPECT_EQ(At(down, p.x, p.y), Rgb(p.down)) << p.x << "," << p.y;
  }
  // An ellipse: the first pixels of the main diagonal are light, the last ones dark.
  auto e = ShapeButton(Shape::bsEllipse, Turn::soUp, 41, 41);
  QImage face = e->FaceImage();
  // Walks the diagonal of the 41 x 41 box inward from both ends until it meets an opaque pixel,
  // since the ellipse leaves the box's corners empty. Those first pixels are the outline, and one
  // step further in is the inner edge line.
  int first = 0, last = 40;
  while (!Opaque(face, first, first)) ++first;
  while (!Opaque(face, last, last)) --last;
  EXPECT_EQ(At(face, first, first), Rgb(clBtnHighlight));
  EXPECT_EQ(At(face, first + 1, first + 1), Rgb(cl3DLight));
  EXPECT_EQ(At(face, last, last), Rgb(clBlack));
  EXPECT_EQ(At(face, last - 1, last - 1), Rgb(clBtnShadow));
}

// Slanted edges: light where the shape lies below a flat edge or right of a steep one, dark
// elsewhere, probed at each edge's middle on the outline and one pixel further in.
TEST(fcShapeBtn, SlantedEdgesOfTrianglesDiamondsAndArrowsTakeTheirBevel) {
  struct Probe {
    int x, y;        // on the outline
    int in_x, in_y;  // one pixel further in
    bool light;
  };
  struct Case {
    const char* name;
    Shape shape;
    int w, h;
    std::vector<Probe> probes;
  } cases[] = {
      {"triangle",
       Shape::bsTriangle,
       41,
       41,
       {{10, 20, 11, 20, true}, {30, 20, 29, 20, false}, {20, 40, 20, 39, false}}},
      {"diamond",
       Shape::bsDiamond,
       61,
       41,
       {{15, 10, 15, 11, true},
        {45, 10, 45, 11, true},
        {45, 30, 45, 29, false},
        {15, 30, 15, 29, false}}},
      {"arrow",
       Shape::bsArrow,
       41,
       91,
       {{10, 15, 11, 15, true},
        {30, 15, 29, 15, false},
        {10, 60, 11, 60, true},
        {30, 60, 29, 60, false},
        {20, 90, 20, 89, false},
        {35, 30, 35, 29, false}}},
  };
  for (const Case& c : cases) {
    auto b = ShapeButton(c.shape, Turn::soUp, c.w, c.h);
    const QImage face = b->FaceImage();
    // For example, on the 41 x 41 triangle, (10, 20) lies on the left slant, a steep edge with the
    // shape to its right, so it is highlight with 3D light at (11, 20). The right slant at (30,
    // 20) has the shape to its left and is dark.
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
      EXPECT_EQ(At(face, p.x, p.y), Rgb(p.light ? clBtnHighlight : clBlack));
      EXPECT_EQ(At(face, p.in_x, p.in_y), Rgb(p.light ? cl3DLight : clBtnShadow));
    }
  }
}

// Keyboard focus belongs to the control layer: a focused button frames its face in BtnFocus
// and draws its edges one pixel further in, and loses both with the focus.
TEST(fcShapeBtn, AFocusedButtonShowsTheFocusInset) {
  PanelScene scene;
  auto* first = new TfcShapeBtn(&scene.form);
  auto* second = new TfcShapeBtn(&scene.form);
  first->SetShape(Shape::bsRect);
  second->SetShape(Shape::bsRect);
  first->SetBounds(10, 10, 40, 20);
  second->SetBounds(60, 10, 40, 20);
  // Only the first button gets a red focus colour, so any red pixel can only come from its frame.
  first->ShadeColors()->SetBtnFocus(clRed);
  first->SetParent(scene.panel);
  second->SetParent(scene.panel);
  scene.form.Show();
  scene.form.Handle()->activateWindow();

  // Events are pumped until the form is active, and after each SetFocus until Focused() agrees, so
  // no check reads a face drawn before the change arrived.
  ASSERT_TRUE(test::PumpUntil([&] { return scene.form.Handle()->isActiveWindow(); }));
  EXPECT_EQ(At(first->FaceImage(), 20, 0), Rgb(clBtnHighlight));  // at rest: no inset
  first->SetFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return first->Focused(); }));
  QImage face = first->FaceImage();
  EXPECT_EQ(At(face, 20, 0), Rgb(clRed));           // the focus frame
  EXPECT_EQ(At(face, 20, 1), Rgb(clBtnHighlight));  // the edges, one pixel further in
  EXPECT_EQ(At(face, 20, 2), Rgb(cl3DLight));
  EXPECT_EQ(At(face, 20, 19), Rgb(clRed));
  EXPECT_EQ(At(face, 20, 18), Rgb(clBlack));
  // Panel point (30, 10) is the middle of the first button's top row: 10 + 20 across, at its top y
  // of 10.
  EXPECT_EQ(PixelAt(scene.Grab(), 30, 10), clRed);  // and on screen
  second->SetFocus();
  ASSERT_TRUE(test::PumpUntil([&] { return second->Focused(); }));
  EXPECT_EQ(At(first->FaceImage(), 20, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(PixelAt(scene.Grab(), 30, 10), ColorToRGB(clBtnHighlight));
}

TEST(fcShapeBtn, AFlatButtonShowsItsEdgesOnlyUnderThePointer) {
  auto b = ShapeButton(Shape::bsRect, Turn::soUp, 40, 20);
  // A flat face shows only the face colour on its outline at rest. MouseEnter and MouseLeave are
  // called directly to bring the edges and take them away.
  b->SetShadeStyle(TfcShadeStyle::fbsFlat);
  EXPECT_EQ(At(b->FaceImage(), 20, 0), Rgb(clBtnFace));
  b->MouseEnter();
  EXPECT_EQ(At(b->FaceImage(), 20, 0), Rgb(clBtnHighlight));
  b->MouseLeave();
  EXPECT_EQ(At(b->FaceImage(), 20, 0), Rgb(clBtnFace));
}

struct Box {
  // The bounds start inverted, so the first match sets all four. A count of 0 means no match, and
  // the bounds stay inverted.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int count = 0;
};
// Scans every pixel and gathers the bounds and count of the opaque ones whose RGB equals the
// colour.
Box Find(const QImage& face, TColor colour) {
  Box b;
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      if (!Opaque(face, x, y) || At(face, x, y) != Rgb(colour)) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
      ++b.count;
    }
  }
  return b;
}

// A 100 x 60 rectangle with a blue caption centred both ways, so the caption's pixels can be told
// apart by colour from the face and the edges.
std::unique_ptr<TfcShapeBtn> CaptionButton() {
  auto b = ShapeButton(Shape::bsRect, Turn::soUp, 100, 60);
  b->SetCaption("W&g");
  b->Font()->SetName("Arial");
  b->Font()->SetHeight(-16);
  b->Font()->SetColor(clBlue);
  b->TextOptions()->SetAlignment(taCenter);
  b->TextOptions()->SetVAlignment(vaVCenter);
  return b;
}

TEST(fcShapeBtn, TheCaptionIsPlacedByItsOptionsAndSinksOnePixelWhilePressed) {
  auto b = CaptionButton();
  QImage up = b->FaceImage();
  Box text = Find(up, clBlue);
  ASSERT_GT(text.count, 20);
  // 49.5 and 29.5 are the middles of columns 0 to 99 and rows 0 to 59. The vertical tolerance is
  // the wider one.
  EXPECT_NEAR((text.left + text.right) / 2.0, 49.5, 2.0);
  EXPECT_NEAR((text.top + text.bottom) / 2.0, 29.5, 4.0);
  b->SetDown(true);
  QImage down = b->FaceImage();
  // Every pixel in x 3 to 95 and y 3 to 55 must match the pixel one step down and right in the
  // pressed face. The 3-pixel margin stays off the edges, which change colour when pressed, and x
  // + 1 and y + 1 stay inside 100 x 60.
  for (int y = 3; y < 56; ++y) {
    for (int x = 3; x < 96; ++x) {
      ASSERT_EQ(At(up, x, y) == Rgb(clBlue), At(down, x + 1, y + 1) == Rgb(clBlue))
          << x << "," << y;
    }
  }
}

TEST(fcShapeBtn, AGlyphAboveTheCaptionIsCentredWithoutItsKeyColour) {
  auto b = CaptionButton();
  TBitmap glyph(10, 10);
  glyph.Canvas().SetBrushColor(clLime);
  glyph.Canvas().FillRect(Rect(0, 0, 10, 10));
  glyph.Canvas().SetPixel(0, 9, clFuchsia);  // the key: the bottom-left colour
  glyph.Changed();
  b->SetGlyph(&glyph);
  b->SetLayout(TButtonLayout::blGlyphTop);
  QImage face = b->FaceImage();
  Box g = Find(face, clLime);
  Box text = Find(face, clBlue);
  // 10 x 10 = 100 pixels, less the single key pixel, leaves 99 lime. (100 - 10) / 2 = 45 centres
  // the glyph across columns 45 to 54.
  EXPECT_EQ(g.count, 99);
  EXPECT_EQ(Find(face, clFuchsia).count, 0);
  EXPECT_EQ(g.left, 45);
  EXPECT_EQ(g.right, 54);
  // Glyph, spacing 4, then the caption, the whole block centred in the height.
  EXPECT_LT(g.bottom + 4, text.top + 1);
  EXPECT_NEAR((g.top + text.bottom) / 2.0, 29.5, 4.0);
}

TEST(fcShapeBtn, CustomPointListsTakeExpressionsAndFallBackToARectangle) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<TPoint> points;  // closed; empty: nothing drawn
    bool malformed;
  };
  // WIDTH and HEIGHT give the last column and row, 99 and 49 on 100 x 50, and names match in
  // either case. For example, width/3+HEIGHT-4*2 is 33 + 49 - 8 = 74. Two points enclose nothing;
  // a missing comma, a division by zero, an unknown name or a deep run of signs or brackets is
  // malformed; and the overflowing product ends at 32767.
  const Case cases[] = {
      {{"0, 0", "WIDTH, 0", "WIDTH / 2, HEIGHT"}, {{0, 0}, {99, 0}, {49, 49}, {0, 0}}, false},
      {{"10, 10", "(WIDTH - 10) * 1, 10", "width/3+HEIGHT-4*2, height - 1"},
       {{10, 10}, {89, 10}, {74, 48}, {10, 10}},
       false},
      {{"-5, 0", "WIDTH, -0", "0, HEIGHT"}, {{-5, 0}, {99, 0}, {0, 49}, {-5, 0}}, false},
      {{"0, 0", "WIDTH, HEIGHT"}, {}, false},
      {{"0, 0", "50 50", "0, 49"}, {}, true},
      {{"0, 0", "WIDTH/0, 1", "0, 49"}, {}, true},
      {{"0, 0", "WIDE, 1", "0, 49"}, {}, true},
      {{"0, 0", std::string(100000, '-') + "1, 1", "0, 49"}, {}, true},
      {{"0, 0", std::string(100000, '(') + "1, 1", "0, 49"}, {}, true},
      {{"0, 0", "99999999999 * 99999999999 * (1000000000+1000000000), HEIGHT", "0, HEIGHT"},
       {{0, 0}, {32767, 49}, {0, 49}, {0, 0}},
       false},
  };
  for (const Case& c : cases) {
    auto b = ShapeButton(Shape::bsCustom, Turn::soUp, 100, 50);
    b->PointList()->SetLines(c.lines);
    if (c.malformed) {
      try {
        b->ShapePoints();
        // Reached only if ShapePoints did not throw. The first 20 characters of the bad line
        // identify the case.
        ADD_FAILURE() << c.lines[1].substr(0, 20);
      } catch (const Exception& e) {
        EXPECT_EQ(e.what(), std::string(kInvalidCustomPoints));
      }
      // Drawn and hit as a rectangle; the error is shown once.
      Application().SetHeadless(true);
      // Headless mode and an empty log let the test count the messages that the fallback produces.
      Application().ClearMessageLog();
      EXPECT_EQ(b->EffectiveShape(), Shape::bsRect);
      EXPECT_TRUE(b->HitTest(0, 0));
      EXPECT_TRUE(Opaque(b->FaceImage(), 99, 49));
      b->FaceImage();
      EXPECT_EQ(Application().MessageLog(),
                std::vector<std::string>{std::string(kInvalidCustomPoints)});
    } else {
      EXPECT_EQ(b->ShapePoints(), c.points) << c.lines[1];
      EXPECT_EQ(b->HitTest(30, 10), !c.points.empty()) << c.lines[1];
      // For the in-face triangles, the bottom-right (95, 45) lies outside. The X < 1000 check
      // leaves out the case whose corner overflowed to 32767.
      if (c.points.size() == 4 && c.points[1].X < 1000) {
        EXPECT_FALSE(b->HitTest(95, 45)) << c.lines[1];
      }
    }
  }
}

TEST(fcShapeBtn, ACustomListWithTooManyPointsIsMalformedAndDrawsAsARectangle) {
  // A zigzag from corner to far corner: with the limit it is a shape, past it a rectangle.
  auto zigzag = [](std::size_t n) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < n; ++i) lines.push_back(i % 2 == 0 ? "0, 0" : "99999, 99999");
    lines.push_back("0, 49");
    return lines;
  };
  Application().SetHeadless(true);
  auto b = ShapeButton(Shape::bsCustom, Turn::soUp, 100, 50);
  b->PointList()->SetLines(zigzag(kMaxCustomPoints - 1));
  EXPECT_EQ(b->ShapePoints().size(), kMaxCustomPoints + 1);
  EXPECT_EQ(b->EffectiveShape(), Shape::bsCustom);
  // The thin zigzag does not own the top-right corner, which the rectangle fallback below does.
  EXPECT_FALSE(b->HitTest(99, 0));

  Application().ClearMessageLog();
  // 20000 points are past the limit and fail with the same format message as a badly written line.
  b->PointList()->SetLines(zigzag(20000));
  EXPECT_TRUE(
      menu::test::ThrowsWithMessage<Exception>([&] { b->ShapePoints(); },
                                               "Invalid Custom Points Format.  X and Y Coordinates "
                                               "must be separated by a comma and space."));
  EXPECT_EQ(b->EffectiveShape(), Shape::bsRect);
  EXPECT_TRUE(b->HitTest(99, 0));
  QImage face = b->FaceImage();
  for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 49}, {99, 49}, {50, 25}}) {
    EXPECT_TRUE(Opaque(face, x, y)) << x << "," << y;
  }
  b->FaceImage();
  EXPECT_EQ(Application().MessageLog(),
            std::vector<std::string>{std::string(kInvalidCustomPoints)});
}

TEST(fcShapeBtn, CornersFarOutsideTheFaceDrawAndHitLikeTheirClampedVersions) {
  // On 100 x 50 corners are drawn within [-100, 200] x [-50, 100].
  struct Case {
    std::vector<std::string> far, clamped;
  };
  const Case cases[] = {
      {{"-99999, -99999", "WIDTH * 1000, 25", "-99999, 99999"},
       {"-100, -50", "200, 25", "-100, 100"}},
      {{"10, 10", "99999, 10", "90, 40", "10, 99999"}, {"10, 10", "200, 10", "90, 40", "10, 100"}},
      {{"99999, 99999", "-99999, -99999", "99999, 99999", "-99999, -99999", "0, 49"},
       {"200, 100", "-100, -50", "200, 100", "-100, -50", "0, 49"}},
  };
  for (const Case& c : cases) {
    auto far = ShapeButton(Shape::bsCustom, Turn::soUp, 100, 50);
    far->PointList()->SetLines(c.far);
    auto clamped = ShapeButton(Shape::bsCustom, Turn::soUp, 100, 50);
    clamped->PointList()->SetLines(c.clamped);
    // Faces, regions and a grid of hit tests (every 9th column and 7th row) must all match the
    // clamped list. For example, WIDTH * 1000 = 99000 behaves like 200. The owned count keeps the
    // grid from passing on two empty shapes.
    QImage a = far->FaceImage(), b = clamped->FaceImage();
    ASSERT_FALSE(a.isNull()) << c.far[0];
    EXPECT_TRUE(a == b) << c.far[0];
    EXPECT_TRUE(far->ShapeRegion() == clamped->ShapeRegion()) << c.far[0];
    int owned = 0;
    for (int y = 0; y < 50; y += 7) {
      for (int x = 0; x < 100; x += 9) {
        EXPECT_EQ(far->HitTest(x, y), clamped->HitTest(x, y)) << c.far[0] << " " << x << "," << y;
        owned += far->HitTest(x, y) ? 1 : 0;
      }
    }
    EXPECT_GT(owned, 0) << c.far[0];
  }
}

TEST(fcShapeBtn, ALargeEllipseWithACaptionKeepsItsPixels) {
  auto b = ShapeButton(Shape::bsEllipse, Turn::soUp, 1000, 1000);
  b->SetColor(clLime);
  // 400 wide letters are far wider than the face, yet the lime inside and the transparent outside
  // must survive.
  b->SetCaption(std::string(400, 'W'));
  QImage face = b->FaceImage();
  ASSERT_EQ(face.size(), QSize(1000, 1000));
  EXPECT_EQ(At(face, 500, 200), Rgb(clLime));
  EXPECT_EQ(At(face, 500, 900), Rgb(clLime));
  for (auto [x, y] : {std::pair{0, 0}, {999, 0}, {0, 999}, {999, 999}, {80, 80}, {0, 500}}) {
    EXPECT_EQ(Opaque(face, x, y), b->HitTest(x, y)) << x << "," << y;
  }
  // These points lie outside the circle. For example, at row 400 the circle of radius 499.5 begins
  // near x = 10, so (0, 400) is transparent.
  for (auto [x, y] : {std::pair{10, 10}, {920, 80}, {80, 920}, {0, 400}, {999, 600}}) {
    EXPECT_FALSE(Opaque(face, x, y)) << x << "," << y;
  }
  // The caption is drawn on the face.
  bool caption_inside = false;
  for (int x = 0; x < 1000; ++x) {
    if (Opaque(face, x, 500) && At(face, x, 500) != Rgb(clLime)) caption_inside = true;
  }
  EXPECT_TRUE(caption_inside);
}

TEST(fcShapeBtn, TheKeptFaceFollowsColourDefaultPressAndShape) {
  auto b = ShapeButton(Shape::bsRect, Turn::soUp, 40, 20);
  EXPECT_EQ(At(b->FaceImage(), 20, 10), Rgb(clBtnFace));
  b->SetColor(clLime);
  EXPECT_EQ(At(b->FaceImage(), 20, 10), Rgb(clLime));
  EXPECT_EQ(At(b->FaceImage(), 20, 0), Rgb(clBtnHighlight));
  // A default button draws its top outline black instead of highlight.
  b->SetDefault(true);
  EXPECT_EQ(At(b->FaceImage(), 20, 0), Rgb(clBlack));
  b->SetDown(true);
  EXPECT_EQ(At(b->FaceImage(), 20, 19), Rgb(clBlack));
  EXPECT_EQ(At(b->FaceImage(), 20, 18), Rgb(clBtnHighlight));
  // Changing the shape or the bounds also replaces the kept face: the ellipse leaves (0, 0)
  // transparent, and the face grows to 80 x 40.
  b->SetShape(Shape::bsEllipse);
  EXPECT_FALSE(Opaque(b->FaceImage(), 0, 0));
  b->SetBounds(0, 0, 80, 40);
  EXPECT_EQ(b->FaceImage().size(), QSize(80, 40));
}

// Buttons that look alike share one drawn face; whatever one of them changes gives it a face
// of its own and leaves the other's as it was.
TEST(fcShapeBtn, LikeButtonsShareAFaceUntilOneOfThemChanges) {
  struct Change {
    const char* name;
    Shape shape;
    Turn turn;
    std::function<void(TfcShapeBtn&)> change;
  };
  const Change changes[] = {
      {"colour", Shape::bsRect, Turn::soUp, [](TfcShapeBtn& b) { b.SetColor(clLime); }},
      {"size", Shape::bsRect, Turn::soUp, [](TfcShapeBtn& b) { b.SetBounds(0, 0, 40, 21); }},
      {"shape", Shape::bsRect, Turn::soUp, [](TfcShapeBtn& b) { b.SetShape(Shape::bsDiamond); }},
      {"turn", Shape::bsArrow, Turn::soUp, [](TfcShapeBtn& b) { b.SetOrientation(Turn::soDown); }},
      {"corner bias", Shape::bsRoundRect, Turn::soUp,
       [](TfcShapeBtn& b) { b.SetRoundRectBias(8); }},
      {"flat", Shape::bsRect, Turn::soUp,
       [](TfcShapeBtn& b) { b.SetShadeStyle(TfcShadeStyle::fbsFlat); }},
      {"edge colour", Shape::bsRect, Turn::soUp,
       [](TfcShapeBtn& b) { b.ShadeColors()->SetBtnHighlight(clRed); }},
      {"down", Shape::bsRect, Turn::soUp, [](TfcShapeBtn& b) { b.SetDown(true); }},
      {"default", Shape::bsRect, Turn::soUp, [](TfcShapeBtn& b) { b.SetDefault(true); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    auto first = ShapeButton(c.shape, c.turn, 40, 20);
    auto second = ShapeButton(c.shape, c.turn, 40, 20);
    const QImage before = first->FaceImage();
    // Before any change, the second button's face equals the first's.
    ASSERT_EQ(second->FaceImage(), before);
    c.change(*second);
    EXPECT_NE(second->FaceImage(), before);
    // The changed button must get a new face while the first button keeps the old one untouched.
    EXPECT_EQ(first->FaceImage(), before);
    // The outline that the pointer hits is the first button's own.
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) ASSERT_EQ(first->HitTest(x, y), Opaque(before, x, y));
    }
  }
}

TEST(fcShapeBtn, AHugeButtonFromADamagedPageDrawsNothingAndTakesNoPointer) {
  for (Shape shape : {Shape::bsRect, Shape::bsEllipse}) {
    // At 100000 x 100000 no face is drawn, the image is null, and no point is hit. The picture
    // button behaves the same at 70000.
    auto b = ShapeButton(shape, Turn::soUp, 100000, 100000);
    EXPECT_TRUE(b->FaceImage().isNull());
    EXPECT_FALSE(b->HitTest(10, 10));
  }
  TfcImageBtn picture(nullptr);
  picture.SetBounds(0, 0, 70000, 70000);
  EXPECT_TRUE(picture.FaceImage().isNull());
  EXPECT_FALSE(picture.HitTest(0, 0));
}

TEST(fcShapeBtn, ConstructionDiffersFromTheDeclaredDefaults) {
  RegisterStreamClasses({&TfcShapeBtn::StaticClassInfo()});
  TfcShapeBtn src(nullptr);
  // Construction gives values that differ from the declared defaults. A value set back to its
  // declared default is therefore not written, and the reader keeps its constructed one: 0 reads
  // back as 25, and clWindow reads back as clBtnFace.
  EXPECT_EQ(src.RoundRectBias(), 25);
  EXPECT_EQ(src.Color(), clBtnFace);
  EXPECT_EQ(src.ShadeStyle(), TfcShadeStyle::fbsHighlight);
  src.SetName("Button1");
  src.SetShape(Shape::bsRoundRect);
  src.SetRoundRectBias(0);  // equal to the declared default: never written
  src.SetColor(clWindow);   // likewise
  src.SetShadeStyle(TfcShadeStyle::fbsNormal);
  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  TfcShapeBtn dst(nullptr);
  ReadObjectStream(ms, &dst);
  EXPECT_EQ(dst.Shape(), Shape::bsRoundRect);
  EXPECT_EQ(dst.RoundRectBias(), 25);
  EXPECT_EQ(dst.Color(), clBtnFace);
  // The face style is always stored, even at its first value.
  EXPECT_EQ(dst.ShadeStyle(), TfcShadeStyle::fbsNormal);
}

// ---- picture buttons

constexpr TColor kKey = clWhite;

// A 20 x 10 picture: red, with a 5 x 5 white (transparent) block at the bottom left.
std::unique_ptr<TBitmap> Picture(TColor colour) {
  // The white block covers x 0 to 4 and y 5 to 9, so (1, 8) lies in it and (10, 2) is in the
  // coloured part.
  auto bmp = std::make_unique<TBitmap>(20, 10);
  TCanvas& c = bmp->Canvas();
  c.SetBrushColor(colour);
  c.FillRect(Rect(0, 0, 20, 10));
  c.SetBrushColor(kKey);
  c.FillRect(Rect(0, 5, 5, 10));
  bmp->Changed();
  return bmp;
}

std::unique_ptr<TfcImageBtn> ImageButton() {
  auto b = std::make_unique<TfcImageBtn>(nullptr);
  b->SetBounds(0, 0, 30, 20);
  b->SetImage(Picture(clRed).get());
  return b;
}

TEST(fcImageBtn, ThePressedFaceIsImageDownOrTheNormalOneMovedByTheOffsets) {
  auto b = ImageButton();
  // With no transparent colour set, the picture's own bottom-left colour is the one cut out.
  EXPECT_EQ(b->TransparentColor(), clNone);
  QImage up = b->FaceImage();
  EXPECT_EQ(At(up, 0, 0), Rgb(clRed));
  EXPECT_FALSE(Opaque(up, 1, 8));  // the picture's own bottom-left colour is left out
  // The picture is 20 wide, so column 21 of the 30 x 20 button has nothing drawn.
  EXPECT_FALSE(Opaque(up, 21, 0));
  EXPECT_FALSE(b->HitTest(1, 8));
  EXPECT_TRUE(b->HitTest(10, 2));
  // Pressed with no ImageDown, the normal picture moves: (0, 0) empties while (2, 2) and (21, 11)
  // turn red, which fits a shift of 2 both ways to cover 2 to 21 by 2 to 11.
  b->SetDown(true);
  QImage down = b->FaceImage();
  EXPECT_FALSE(Opaque(down, 0, 0));
  EXPECT_EQ(At(down, 2, 2), Rgb(clRed));
  EXPECT_EQ(At(down, 21, 11), Rgb(clRed));
  EXPECT_FALSE(b->HitTest(0, 0));
  // With ImageDown set, the pressed face is that picture in place: blue at (0, 0), and nothing at
  // (21, 11).
  b->SetImageDown(Picture(clBlue).get());
  down = b->FaceImage();
  EXPECT_EQ(At(down, 0, 0), Rgb(clBlue));
  EXPECT_FALSE(Opaque(down, 21, 11));
}

TEST(fcImageBtn, ARaisedFaceStandsOnItsShadowAndSinksIntoItWhenPressed) {
  auto b = ImageButton();
  b->SetShadeStyle(TfcShadeStyle::fbsRaised);
  QImage up = b->FaceImage();
  EXPECT_EQ(At(up, 0, 0), Rgb(clRed));
  // The raised face stands on a black shadow down and to the right. Pressing sinks the picture, so
  // (0, 0) stops being hit while the shadow's corner still is.
  EXPECT_EQ(At(up, 21, 11), Rgb(clBlack));  // the shadow
  EXPECT_TRUE(b->HitTest(21, 11));
  b->SetDown(true);
  EXPECT_FALSE(b->HitTest(0, 0));
  EXPECT_TRUE(b->HitTest(21, 11));
}

TEST(fcImageBtn, AFixedTransparentColourAndAnEmptyPicture) {
  auto b = ImageButton();
  // A fixed transparent colour replaces the bottom-left rule: red drops out and the white block
  // becomes part of the button.
  b->SetTransparentColor(clRed);
  EXPECT_FALSE(b->HitTest(10, 2));
  EXPECT_TRUE(b->HitTest(1, 8));
  TfcImageBtn empty(nullptr);
  empty.SetBounds(0, 0, 30, 20);
  // An empty picture draws a dash-dot frame around a button-face fill, and the whole area takes
  // the pointer.
  QImage face = empty.FaceImage();
  EXPECT_EQ(At(face, 0, 0), Rgb(clBlack));  // the dash-dot frame starts with a dash
  EXPECT_EQ(At(face, 10, 10), Rgb(clBtnFace));
  EXPECT_TRUE(empty.HitTest(10, 10));
}

TEST(fcImageBtn, ImagesAreStoredAsBitmapFilesAndReadBack) {
  RegisterStreamClasses({&TfcImageBtn::StaticClassInfo()});
  TfcImageBtn src(nullptr);
  src.SetName("Picture1");
  src.SetImage(Picture(clRed).get());
  src.SetImageMove(Picture(clLime).get());
  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  TfcImageBtn dst(nullptr);
  ReadObjectStream(ms, &dst);
  ASSERT_EQ(dst.Image()->Width(), 20);
  EXPECT_EQ(dst.Image()->Image().pixel(10, 2) & 0xFFFFFF, Rgb(clRed));
  EXPECT_EQ(dst.ImageMove()->Image().pixel(10, 2) & 0xFFFFFF, Rgb(clLime));
  // Images never set stay empty after reading.
  EXPECT_TRUE(dst.ImageDown()->Empty());
  EXPECT_TRUE(dst.ImageTemp()->Empty());
}

// ---- the pointer through the window masks

// Sends a press and a release at a panel point to whatever window the pointer would reach.
QWidget* PressAt(TPanel& panel, int x, int y) {
  QWidget* scene = panel.Handle();
  // childAt skips pixels cut away by a child's window mask, so a point outside the ellipse
  // resolves to the panel; with no child there, the panel takes the event itself.
  QWidget* target = scene->childAt(x, y);
  if (target == nullptr) target = scene;
  QPointF local = target->mapFrom(scene, QPoint(x, y));
  QMouseEvent down(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &down);
  return target;
}

TEST(fcShapeBtn, PressingOutsideTheShapeReachesWhatLiesBeneath) {
  PanelScene scene;
  auto* b = new TfcShapeBtn(&scene.form);
  b->SetShape(Shape::bsEllipse);
  b->SetBounds(10, 10, 120, 60);
  b->SetColor(clLime);
  b->SetParent(scene.panel);
  scene.form.Show();
  int presses = 0;
  b->OnMouseDown =
      TMouseEvent([&](TPersistent*, TMouseButton, TShiftState, int, int) { ++presses; });
  // The corner of the bounds, outside the ellipse, goes to the panel.
  EXPECT_EQ(PressAt(*scene.panel, 12, 12), scene.panel->Handle());
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(b->DrawnDown());
  QImage shot = scene.Grab();
  EXPECT_EQ(PixelAt(shot, 12, 12), kPanel);  // the page shows through the cut-away corner
  EXPECT_EQ(PixelAt(shot, 70, 40), clLime);
  // The middle presses the button.
  EXPECT_EQ(PressAt(*scene.panel, 70, 40), b->Handle());
  EXPECT_EQ(presses, 1);
  // DrawnDown confirms that the press reached the button's drawing as well as its handler.
  EXPECT_TRUE(b->DrawnDown());
}

}  // namespace
}  // namespace menu
