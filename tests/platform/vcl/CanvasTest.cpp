/*
 * Tests a drawing canvas with Windows-style pens, brushes, background modes, regions and text over
 * a Qt image or painter, by drawing onto a Surface and reading pixels back. Surface owns a QImage
 * filled with one colour and a TCanvas attached to it. At converts a pixel to TColor, Painted
 * finds the box of pixels that differ from the fill, and Picture renders an area as characters for
 * failure messages. Tests check exclusive right and bottom edges, pen widths and dash styles,
 * hatch and pattern alignment to device coordinates under an origin, clipping, text against Qt's
 * own rendering, picture copies and a canvas with no surface.
 */
#include "platform/vcl/Canvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <string>
#include <vector>

#include "GuiEnvironment.h"

namespace menu {
namespace {

// An off-screen surface filled with one colour, with a canvas on it.
struct Surface {
  // The defaults give a 32 by 32 white surface in a 32-bit format. A different format is passed
  // only where pixel layouts are compared.
  explicit Surface(int w = 32, int h = 32, TColor fill = clWhite,
                   QImage::Format format = QImage::Format_RGB32)
      : image(w, h, format) {
    image.fill(ToQColor(fill));
    // Attach comes after the fill, so the canvas starts on a uniform background and Painted sees
    // only what the test draws.
    canvas.Attach(&image);
  }
  TColor At(int x, int y) const { return FromQColor(QColor(image.pixel(x, y))); }
  // The bounding box of pixels that differ from `background`.
  TRect Painted(TColor background = clWhite) const {
    // The box starts inverted, from (width, height) to (0, 0), so the first differing pixel
    // replaces both corners. If nothing differs, that inverted box is returned.
    TRect box{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (At(x, y) == background) continue;
        // x + 1 and y + 1 make Right and Bottom exclusive, matching how TRect is used in the
        // expected values.
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
               std::max(box.Bottom, y + 1)};
      }
    }
    return box;
  }
  // Rows of characters, one per pixel, for failure messages.
  std::string Picture(TRect area) const {
    std::string s = "\n";
    for (int y = area.Top; y < area.Bottom; ++y) {
      for (int x = area.Left; x < area.Right; ++x) {
        TColor c = At(x, y);
        // Any colour other than the four listed shows as '?', so a blended or stray colour stands
        // out.
        s += c == clWhite ? '.' : c == clBlack ? '#' : c == clRed ? 'r' : c == clBlue ? 'b' : '?';
      }
      s += '\n';
    }
    return s;
  }
  QImage image;
  TCanvas canvas;
};

TEST(Canvas, RectangleCoversItsBoxWithoutRightAndBottomEdges) {
  Surface s;
  s.canvas.SetBrushColor(clRed);
  // With the default one-pixel black pen, the outline occupies the outer ring of 2..7 by 3..8.
  // Columns 8 and rows 9 stay white.
  s.canvas.Rectangle(2, 3, 8, 9);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      bool inside = x >= 2 && x < 8 && y >= 3 && y < 9;
      bool border = inside && (x == 2 || x == 7 || y == 3 || y == 8);
      TColor expected = border ? clBlack : inside ? clRed : clWhite;
      ASSERT_EQ(s.At(x, y), expected) << x << "," << y << s.Picture(Rect(0, 0, 12, 12));
    }
  }
}

TEST(Canvas, FiguresStayInsideTheirBoundingBox) {
  struct Case {
    const char* what;
    void (*draw)(TCanvas&);
    TRect box;
  } cases[] = {
      {"rectangle", [](TCanvas& c) { c.Rectangle(4, 5, 20, 14); }, Rect(4, 5, 20, 14)},
      {"swapped corners", [](TCanvas& c) { c.Rectangle(20, 14, 4, 5); }, Rect(4, 5, 20, 14)},
      {"ellipse", [](TCanvas& c) { c.Ellipse(4, 5, 20, 14); }, Rect(4, 5, 20, 14)},
      {"round rect", [](TCanvas& c) { c.RoundRect(4, 5, 20, 14, 6, 6); }, Rect(4, 5, 20, 14)},
      {"rectangle, no pen: one pixel less right and below",
       [](TCanvas& c) {
         // With no pen, the fill alone covers one pixel less on the right and bottom, giving 19 by
         // 13.
         c.SetPenStyle(psClear);
         c.Rectangle(4, 5, 20, 14);
       },
       Rect(4, 5, 19, 13)},
      {"ellipse, wide pen inside the frame",
       [](TCanvas& c) {
         c.SetPen({clBlack, 5, psInsideFrame});
         c.Ellipse(4, 5, 24, 20);
       },
       Rect(4, 5, 24, 20)},
      {"rectangle, wide pen inside the frame",
       [](TCanvas& c) {
         c.SetPen({clBlack, 4, psInsideFrame});
         // An inside-frame pen of width 4 is drawn inward, so the box stays at the figure's own
         // edges.
         c.Rectangle(4, 5, 24, 20);
       },
       Rect(4, 5, 24, 20)},
      {"rectangle, wide pen centred on the edge",
       [](TCanvas& c) {
         c.SetPen({clBlack, 5, psSolid});
         // A solid pen of width 5 centred on the edge reaches 2 pixels outward: 4 - 2 = 2, 5 - 2 =
         // 3, 24 + 2 = 26 and 20 + 2 = 22.
         c.Rectangle(4, 5, 24, 20);
       },
       Rect(2, 3, 26, 22)},
      {"fill", [](TCanvas& c) { c.FillRect(Rect(4, 5, 20, 14)); }, Rect(4, 5, 20, 14)},
      {"frame", [](TCanvas& c) { c.FrameRect(Rect(4, 5, 20, 14)); }, Rect(4, 5, 20, 14)},
      {"line leaves out its last point",
       [](TCanvas& c) {
         c.MoveTo(4, 5);
         // The line covers x from 4 to 19 and leaves out its end point, so Right is 20. One row
         // gives Bottom 6.
         c.LineTo(20, 5);
       },
       Rect(4, 5, 20, 6)},
      {"polyline leaves out its last point",
       [](TCanvas& c) {
         const TPoint pts[] = {{4, 5}, {19, 5}, {19, 14}};
         // The end point (19, 14) is left out, so the lowest painted row is 13 and the exclusive
         // Bottom is 14.
         c.Polyline(pts);
       },
       Rect(4, 5, 20, 14)},
      {"polygon includes its vertices",
       [](TCanvas& c) {
         const TPoint pts[] = {{4, 5}, {19, 5}, {19, 13}};
         // The vertex (19, 13) is painted, so the exclusive box reaches 20 by 14.
         c.Polygon(pts);
       },
       Rect(4, 5, 20, 14)},
  };
  for (const auto& c : cases) {
    Surface s;
    s.canvas.SetBrushColor(clBlue);
    c.draw(s.canvas);
    EXPECT_EQ(s.Painted(), c.box) << c.what << s.Picture(Rect(0, 0, 28, 24));
  }
}

// Figures are worked out only for the rows the surface shows: one a million pixels high draws
// what is visible of it exactly, the pen's ring and the fill inside it, at the cost of a small
// one. Its region holds a million rows and is made row by row, in the order regions keep.
TEST(Canvas, AFigureFarLargerThanTheSurfaceDrawsWhatTheSurfaceShows) {
  // kHuge is 1048576 pixels, far beyond the 32 by 32 surface.
  constexpr int kHuge = 1 << 20;
  struct Case {
    const char* what;
    TRect box;
    int pen;
    TPoint ring, fill;  // a pixel of each
  } cases[] = {
      // A wide pen is centred on the edge: ten rows of it above the box, ten inside.
      {"the flat top of an ellipse", Rect(-kHuge, 0, kHuge, 2 * kHuge), 20, {16, 9}, {16, 10}},
      {"the upright side of an ellipse", Rect(0, -kHuge, 2 * kHuge, kHuge), 1, {0, 16}, {1, 16}},
      {"the middle of an ellipse inside the widest pen",
       Rect(-kHuge, -kHuge, kHuge, kHuge),
       kMaxPenWidth,
       {-1, -1},
       {16, 16}},
  };
  // Each case draws with a red brush and a black pen of the case's width. A ring X of -1 means no
  // ring pixel is visible, so only the fill is checked.
  for (const Case& c : cases) {
    Surface s;
    s.canvas.SetBrushColor(clRed);
    s.canvas.SetPen({clBlack, c.pen, psSolid});
    s.canvas.Ellipse(c.box);
    if (c.ring.X >= 0) {
      EXPECT_EQ(s.At(c.ring.X, c.ring.Y), clBlack) << c.what;
    }
    EXPECT_EQ(s.At(c.fill.X, c.fill.Y), clRed) << c.what;
    // The far corner of the surface lies inside each ellipse, so it must be filled.
    EXPECT_EQ(s.At(31, 31), clRed) << c.what;
  }

  const TRegion region = TRegion::Ellipse(Rect(-kHuge, 0, kHuge, 2 * kHuge));
  EXPECT_EQ(region.BoundingRect(), Rect(-kHuge, 0, kHuge, 2 * kHuge));
  EXPECT_TRUE(region.Contains(0, 0));
  // The left end of the middle row is inside the ellipse, while the box's top-left corner and its
  // last pixel are outside.
  EXPECT_TRUE(region.Contains(-kHuge, kHuge));
  EXPECT_FALSE(region.Contains(-kHuge, 0));
  EXPECT_FALSE(region.Contains(kHuge - 1, 2 * kHuge - 1));
}

TEST(Canvas, PenPositionFollowsLinesAndText) {
  Surface s;
  s.canvas.MoveTo(3, 4);
  s.canvas.LineTo(10, 4);
  // After LineTo, the pen position is the end point, even though that point is not painted.
  EXPECT_EQ(s.canvas.PenPos(), Point(10, 4));
  s.canvas.TextOut(2, 2, "Ab");
  // TextOut moves the pen to the end of the text on the same row, as measured by TextWidth.
  EXPECT_EQ(s.canvas.PenPos(), Point(2 + s.canvas.TextWidth("Ab"), 2));
}

TEST(Canvas, StyledPensDashOnePixelLines) {
  struct Case {
    TPenStyle style;
    const char* pattern;  // '#' pen, '.' gap, repeating from the line's start
  } cases[] = {
      {psDash, "##################......"},
      {psDot, "###..."},
      {psDashDot, "#########......###......"},
      {psDashDotDot, "#########...###...###..."},
      {psSolid, "#"},
  };
  for (const auto& c : cases) {
    for (TBkMode mode : {TBkMode::Transparent, TBkMode::Opaque}) {
      Surface s(64, 4);
      // In opaque mode, dash gaps take the brush colour. In transparent mode they keep the white
      // beneath.
      s.canvas.SetBrushColor(clRed);  // the background colour of opaque gaps
      s.canvas.SetBkMode(mode);
      s.canvas.SetPenStyle(c.style);
      s.canvas.MoveTo(0, 1);
      s.canvas.LineTo(60, 1);
      std::string got, want;
      std::string pattern = c.pattern;
      for (int x = 0; x < 60; ++x) {
        TColor px = s.At(x, 1);
        got += px == clBlack ? '#' : px == clRed ? 'r' : px == clWhite ? '.' : '?';
        // The pattern repeats from x = 0. With psDash, for example, x = 20 gives 20 % 24 = 20,
        // which falls in a gap.
        char p = pattern[static_cast<std::size_t>(x) % pattern.size()];
        want += p == '#' ? '#' : mode == TBkMode::Opaque ? 'r' : '.';
      }
      EXPECT_EQ(got, want) << "style " << c.style << (mode == TBkMode::Opaque ? " opaque" : "");
      // The line's end point at x = 60 is not drawn.
      EXPECT_EQ(s.At(60, 1), clWhite);
    }
  }
}

TEST(Canvas, HatchesAreAlignedToTheSurfaceOrigin) {
  for (TBrushStyle style :
       {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross}) {
    for (TBkMode mode : {TBkMode::Transparent, TBkMode::Opaque}) {
      Surface s(40, 40, clWhite);
      // The origin shifts logical coordinates by (3, 5), so FillRect(2, 1, 30, 27) covers device
      // pixels 5..32 by 6..31.
      s.canvas.SetOrigin(Point(3, 5));  // a control at (3, 5) on its parent
      s.canvas.SetBrush({clBlue, style});
      s.canvas.SetBkColor(clRed);
      s.canvas.SetBkMode(mode);
      s.canvas.FillRect(Rect(2, 1, 30, 27));
      Pattern8x8 hatch = HatchPattern(style);
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
          bool inside = x >= 5 && x < 33 && y >= 6 && y < 32;  // device coordinates
          // Hatch rows and bits are indexed by device x and y modulo 8, with the 0x80 bit as the
          // leftmost pixel. The hatch therefore lines up with the surface rather than the shifted
          // origin.
          bool line = (hatch[y % 8] & (0x80 >> (x % 8))) != 0;
          // A hatch line takes the brush colour. A gap takes the background colour only in opaque
          // mode and otherwise stays white.
          TColor expected = !inside                   ? clWhite
                            : line                    ? clBlue
                            : mode == TBkMode::Opaque ? clRed
                                                      : clWhite;
          ASSERT_EQ(s.At(x, y), expected) << "style " << style << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Canvas, HatchedFigureDrawsOnlyLinesAndTheOutline) {
  Surface s;
  s.canvas.SetBrushColor(clBlue);
  s.canvas.SetBrushStyle(bsCross);
  // Choosing a hatch style after the brush colour leaves the background mode transparent, so the
  // gaps between lines are not filled.
  EXPECT_EQ(s.canvas.BkMode(), TBkMode::Transparent);
  s.canvas.Rectangle(0, 0, 20, 20);
  EXPECT_EQ(s.At(0, 10), clBlack);   // outline
  EXPECT_EQ(s.At(4, 3), clBlue);     // vertical hatch line at x = 4
  EXPECT_EQ(s.At(3, 7), clBlue);     // horizontal hatch line at y = 7
  EXPECT_EQ(s.At(3, 3), clWhite);    // gap keeps what lies beneath
  EXPECT_EQ(s.At(20, 10), clWhite);  // exclusive right edge
}

TEST(Canvas, BrushColourMakesAHollowBrushSolidAndSetsTheBackgroundMode) {
  Surface s;
  s.canvas.SetBrushStyle(bsClear);
  EXPECT_EQ(s.canvas.BkMode(), TBkMode::Transparent);
  // Setting a colour on a hollow brush makes it solid, switches the mode to opaque and sets the
  // background colour to the same colour.
  s.canvas.SetBrushColor(clRed);
  EXPECT_EQ(s.canvas.Brush().style, bsSolid);
  EXPECT_EQ(s.canvas.BkMode(), TBkMode::Opaque);
  EXPECT_EQ(s.canvas.BkColor(), clRed);
  s.canvas.SetBrushStyle(bsClear);
  s.canvas.Rectangle(0, 0, 10, 10);
  // Making the brush hollow again leaves the square unfilled, while the pen still draws the
  // outline.
  EXPECT_EQ(s.At(5, 5), clWhite);  // hollow: nothing filled
  EXPECT_EQ(s.At(0, 5), clBlack);
}

TEST(Canvas, PatternIsAndedIntoThePixels) {
  const TColor base = RGB(0xF0, 0x5A, 0xC3);
  const TColor mask = RGB(0x3C, 0xFF, 0x0F);
  // Each channel is ANDed on its own. For red, 0xF0 & 0x3C gives 0x30.
  const TColor anded = RGB(0xF0 & 0x3C, 0x5A & 0xFF, 0xC3 & 0x0F);
  const Pattern8x8 half = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  // Two pixel formats, one 32-bit and one 24-bit, prove the AND works on each channel in both
  // layouts.
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
    Surface s(24, 24, base, format);
    s.canvas.SetOrigin(Point(1, 2));
    // With the origin at (1, 2), the logical rectangle maps to device (2, 3)..(18, 15). The
    // pattern bits are again indexed in device coordinates.
    s.canvas.PatternAnd(Rect(1, 1, 17, 13), half, mask);  // device (2, 3) .. (18, 15)
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        bool inside = x >= 2 && x < 18 && y >= 3 && y < 15;
        bool bit = (half[y % 8] & (0x80 >> (x % 8))) != 0;
        // Only pixels with a set pattern bit are changed. Pixels with clear bits and pixels
        // outside the rectangle keep the base colour.
        ASSERT_EQ(s.At(x, y), inside && bit ? anded : base)
            << x << "," << y << " format " << format;
      }
    }
  }
}

TEST(Canvas, PolygonClipLetsOnlyTheWindingAreaThrough) {
  // A five-pointed star drawn in one stroke: its centre is inside by the winding rule and
  // outside by the alternate rule.
  const TPoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  for (TPolyFillMode mode : {TPolyFillMode::Winding, TPolyFillMode::Alternate}) {
    Surface s(40, 40);
    // The clip region is given in device coordinates and does not follow the origin. Filling the
    // logical (-4, -4)..(36, 36) therefore covers the whole 40 by 40 device surface.
    s.canvas.SetOrigin(Point(4, 4));  // the clip stays in device coordinates
    TRegion region = TRegion::Polygon(star, mode);
    s.canvas.SetClipRegion(region);
    s.canvas.SetBrushColor(clBlue);
    s.canvas.FillRect(Rect(-4, -4, 36, 36));
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        // Every pixel must be blue exactly where the region contains it, so the clip and Contains
        // agree pixel for pixel.
        ASSERT_EQ(s.At(x, y), region.Contains(x, y) ? clBlue : clWhite) << x << "," << y;
      }
    }
    EXPECT_EQ(s.At(20, 20), mode == TPolyFillMode::Winding ? clBlue : clWhite);
    EXPECT_EQ(s.At(20, 4), clBlue);   // the top arm
    EXPECT_EQ(s.At(5, 30), clWhite);  // between arms
    // Vertices on the right and bottom are outside, as Windows regions have it.
    EXPECT_FALSE(region.Contains(38, 14));
  }
}

TEST(Canvas, RegionShapesAndCombinations) {
  TRegion rect = TRegion::Rect(Rect(0, 0, 20, 10));
  EXPECT_EQ(rect.BoundingRect(), Rect(0, 0, 20, 10));
  // The rectangle region excludes its right column and bottom row.
  EXPECT_TRUE(rect.Contains(19, 9));
  EXPECT_FALSE(rect.Contains(20, 9));
  TRegion ellipse = TRegion::Ellipse(Rect(0, 0, 20, 10));
  EXPECT_TRUE(ellipse.Contains(10, 5));
  EXPECT_FALSE(ellipse.Contains(0, 0));
  EXPECT_EQ(ellipse.BoundingRect(), Rect(0, 0, 20, 10));
  // With 8 by 8 rounded corners, the middle of each edge is inside and the corner pixels are
  // outside.
  TRegion round = TRegion::RoundRect(Rect(0, 0, 20, 10), 8, 8);
  EXPECT_TRUE(round.Contains(10, 0));
  EXPECT_TRUE(round.Contains(0, 5));
  EXPECT_FALSE(round.Contains(0, 0));
  EXPECT_FALSE(round.Contains(19, 9));
  // Diff keeps what lies in the rectangle but not in the ellipse: the four corners.
  TRegion ring = rect.Combined(ellipse, TRegion::Combine::Diff);
  EXPECT_TRUE(ring.Contains(0, 0));
  EXPECT_FALSE(ring.Contains(10, 5));
  // Two regions that do not overlap give an empty intersection.
  EXPECT_TRUE(rect.Combined(TRegion::Rect(Rect(30, 0, 40, 10)), TRegion::Combine::And).IsEmpty());
  // A polygon with no points gives an empty region.
  EXPECT_TRUE(TRegion::Polygon(std::span<const TPoint>{}).IsEmpty());

  // Drawing through an elliptic clip, then without a clip again.
  Surface s;
  s.canvas.SetClipRegion(TRegion::Ellipse(Rect(0, 0, 20, 20)));
  s.canvas.SetBrushColor(clBlue);
  s.canvas.FillRect(Rect(0, 0, 32, 32));
  EXPECT_EQ(s.At(10, 10), clBlue);
  EXPECT_EQ(s.At(1, 1), clWhite);
  EXPECT_EQ(s.At(25, 25), clWhite);
  // After the clip is cleared, drawing reaches pixels the ellipse had cut off.
  s.canvas.ClearClipRegion();
  s.canvas.FillRect(Rect(24, 24, 26, 26));
  EXPECT_EQ(s.At(25, 25), clBlue);
}

TEST(Canvas, TextIsDrawnInTheFontColourOnTheBackground) {
  Surface s(120, 40);
  FontMetricsSpec font;
  font.name = "Arial";
  font.height = -16;
  font.color = clBlue;
  s.canvas.SetFont(font);
  s.canvas.SetBrushColor(clRed);
  int w = s.canvas.TextWidth("Hello");
  int h = s.canvas.TextHeight("Hello");
  ASSERT_GT(w, 20);
  EXPECT_GE(h, 16);
  s.canvas.TextOut(5, 6, "Hello");
  // With a red brush, TextOut paints a background box exactly TextWidth by TextHeight at (5, 6).
  EXPECT_EQ(s.Painted(), Rect(5, 6, 5 + w, 6 + h));
  int blue = 0;
  for (int y = 6; y < 6 + h; ++y) {
    for (int x = 5; x < 5 + w; ++x) {
      TColor c = s.At(x, y);
      // Text is drawn with no antialiasing, so every pixel in the box is either background or font
      // colour.
      ASSERT_TRUE(c == clRed || c == clBlue) << "no antialiasing expected";
      blue += c == clBlue;
    }
  }
  EXPECT_GT(blue, 20);

  // Hollow brush: only the glyphs.
  Surface t(120, 40);
  t.canvas.SetFont(font);
  t.canvas.SetBrushStyle(bsClear);
  t.canvas.TextOut(5, 6, "Hello");
  // With a hollow brush, only glyph pixels change, so the top-left pixel of the text box stays
  // white.
  TRect glyphs = t.Painted();
  EXPECT_GE(glyphs.Left, 5);
  EXPECT_LE(glyphs.Right, 5 + w + 1);
  EXPECT_EQ(t.At(5, 6), clWhite);

  // Clipped text rectangle: nothing outside it.
  Surface u(120, 40);
  u.canvas.SetFont(font);
  u.canvas.SetBrushColor(clRed);
  u.canvas.TextRect(Rect(10, 8, 30, 20), 5, 6, "Hello");
  // TextRect paints only inside its rectangle even though the text starts at (5, 6).
  EXPECT_EQ(u.Painted(), Rect(10, 8, 30, 20));
  // The clip TextRect used does not stay on the canvas afterwards.
  EXPECT_FALSE(u.canvas.ClipRegion().has_value());
}

// Text effects draw one text several times in a row; each text, whatever came before it, looks
// as Qt draws it in that font.
TEST(Canvas, EachTextLooksAsQtDrawsItWhateverWasDrawnBefore) {
  struct Case {
    const char* text;
    const char* font;
    int height;
    bool underline;
  };
  // Identical rows in sequence, then changes of text, size, font and underline, catch any state
  // left behind by the previous TextOut. The last row draws an empty string.
  const Case cases[] = {{"Text 12", "Arial", -14, false},
                        {"Text 12", "Arial", -14, false},
                        {"Text 13", "Arial", -14, false},
                        {"Text 13", "Arial", -20, false},
                        {"Text 13", "Courier New", -20, false},
                        {"Text 13", "Courier New", -20, true},
                        {"\xCC\xE8\xF0 AV", "Times New Roman", -16, false},
                        {"", "Arial", -14, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FontMetricsSpec font;
    font.name = c.font;
    font.height = c.height;
    font.color = clBlack;
    if (c.underline) font.style = 1u << fsUnderline;
    Surface s(140, 40);
    s.canvas.SetFont(font);
    s.canvas.SetBrushStyle(bsClear);
    s.canvas.TextOut(4, 5, c.text);
    QImage expected(140, 40, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(font.ToQFont());
    painter.setPen(Qt::black);
    // The canvas takes y as the top of the text, so the reference draws at the baseline, 5 plus
    // the font's ascent. ToQString converts the same bytes the canvas received, so both sides draw
    // the same characters.
    painter.drawText(QPoint(4, 5 + QFontMetrics(font.ToQFont()).ascent()), ToQString(c.text));
    painter.end();
    EXPECT_EQ(s.image, expected);
  }
}

TEST(Canvas, PicturesAreCopiedAndStretchedPixelForPixel) {
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  picture.setPixel(1, 0, qRgb(0, 0, 255));
  picture.setPixel(0, 1, qRgb(0, 0, 0));
  picture.setPixel(1, 1, qRgba(0, 0, 0, 0));  // transparent
  Surface s;
  // Draw copies the 2 by 2 picture one to one at (3, 4).
  s.canvas.Draw(3, 4, picture);
  EXPECT_EQ(s.At(3, 4), clRed);
  EXPECT_EQ(s.At(4, 4), clBlue);
  EXPECT_EQ(s.At(3, 5), clBlack);
  EXPECT_EQ(s.At(4, 5), clWhite);  // transparent pixel leaves the surface
  // Stretching 2 by 2 to 4 by 4 turns each source pixel into a 2 by 2 block. The transparent block
  // leaves the surface white.
  s.canvas.StretchDraw(Rect(10, 10, 14, 14), picture);
  for (int y = 10; y < 14; ++y) {
    for (int x = 10; x < 14; ++x) {
      TColor expected = y < 12 ? (x < 12 ? clRed : clBlue) : (x < 12 ? clBlack : clWhite);
      EXPECT_EQ(s.At(x, y), expected) << x << "," << y;
    }
  }
  // The box covers the first copy and the stretched one. Its corner (13, 13) is white, but the
  // black and blue blocks still reach column and row 13.
  EXPECT_EQ(s.Painted(), Rect(3, 4, 14, 14));
  // Only source pixel (1, 0), the blue one, is copied to the single pixel (20, 20).
  s.canvas.CopyRect(Rect(20, 20, 21, 21), picture, Rect(1, 0, 2, 1));
  EXPECT_EQ(s.At(20, 20), clBlue);
  EXPECT_EQ(s.canvas.Pixel(20, 20), clBlue);
  // A pixel outside the surface reads as -1.
  EXPECT_EQ(s.canvas.Pixel(-1, 0), -1);
  s.canvas.SetPixel(0, 0, clRed);
  EXPECT_EQ(s.At(0, 0), clRed);
}

TEST(Canvas, DrawsThroughAPainterItWasGivenWithinThatPaintersClip) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    // The painter clips to the left half of the image before the canvas is attached to it.
    painter.setClipRect(QRect(0, 0, 10, 20));
    TCanvas canvas;
    canvas.Attach(&painter);
    canvas.SetBrushColor(clRed);
    canvas.FillRect(Rect(0, 0, 20, 20));
    // The canvas is detached while the painter still exists, before the painter goes out of scope.
    canvas.Detach();
  }
  EXPECT_EQ(FromQColor(QColor(image.pixel(5, 5))), clRed);
  // The right half stays white, so the canvas drew within the painter's clip.
  EXPECT_EQ(FromQColor(QColor(image.pixel(15, 5))), clWhite);
}

TEST(Canvas, NoSurfaceMeansNoDrawingAndNoCrash) {
  // This canvas is never attached. Drawing calls then change nothing and do not crash, Pixel
  // returns -1, and HandleAllocated reports no handle.
  TCanvas canvas;
  canvas.Rectangle(0, 0, 10, 10);
  canvas.TextOut(0, 0, "x");
  canvas.PatternAnd(Rect(0, 0, 8, 8), {}, clBlack);
  EXPECT_EQ(canvas.Pixel(0, 0), -1);
  EXPECT_FALSE(canvas.HandleAllocated());
}

}  // namespace
}  // namespace menu
