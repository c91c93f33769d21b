// Metafiles played onto pictures: the shapes, text and bitmaps of both kinds at known places,
// the picture sizes their headers give, and damaged files refused with a clear message.
#include "Expect.h"
#include "platform/vcl/graphics/MetafileDecoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "GuiEnvironment.h"
#include "tests/platform/vcl/graphics/MetafileBuilder.h"

namespace menu {
namespace {

using metafiles::Bytes;
using metafiles::Emf;
using metafiles::Wmf;

constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kYellow = 0x00FFFF;
constexpr QRgb kNone = 0;  // transparent: nothing drawn there

struct Probe {
  int x, y;
  QRgb rgba;
};

struct DrawCase {
  const char* name;
  std::function<Bytes()> file;
  QSize size;
  std::vector<Probe> probes;
};

QRgb Rgb(std::uint32_t color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
}

// A 200 x 100 WMF drawn in units of a tenth of a pixel (placeable box 2000 x 1000 at 960 a
// inch), so that every coordinate goes through the mapping.
Bytes TenthsWmf(const std::function<void(Wmf&)>& draw) {
  Wmf w;
  // The window is as large as the placeable box, so one unit is one tenth of a pixel: 2000 units
  // at 960 an inch come to 200 pixels at 96 an inch.
  w.SetWindowOrg(0, 0).SetWindowExt(2000, 1000);
  draw(w);
  return w.Placeable(2000, 1000, 960);
}

// A 192 x 96 EMF (frame 5080 x 2540 hundredths of a millimetre) drawn in pixels.
Bytes PixelEmf(const std::function<void(Emf&)>& draw) {
  // The frame is 50.8 x 25.4 mm, which is 2 x 1 inches, and so 192 x 96 pixels at 96 an inch.
  Emf e;
  draw(e);
  return e.File(5080, 2540);
}

class MetafileDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(MetafileDrawing, ShapesAppearAtTheirPlacesInTheirColours) {
  const DrawCase& c = GetParam();
  // The file function is called only now, so the bytes of each case are built when its test runs.
  QImage picture = MetafileDecoder().Decode(c.file());
  // This is an ASSERT so that a wrong size stops the test before the probes read pixels that may
  // lie outside the picture.
  ASSERT_EQ(picture.size(), c.size);
  // A format with alpha is needed because kNone probes expect pixels that were never drawn to stay
  // fully transparent.
  EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
  for (const Probe& p : c.probes) {
    EXPECT_EQ(picture.pixel(p.x, p.y), p.rgba) << "at " << p.x << ", " << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, MetafileDrawing,
    ::testing::Values(
        DrawCase{"WmfFilledRectangle",
                 [] {
                   return TenthsWmf([](Wmf& w) {
                     // Objects are selected by their index in creation order, so 0 is the brush
                     // and 1 is the pen.
                     w.CreateBrush(0, kRed).Select(0).CreatePen(5, 0, 0).Select(1);
                     w.Rectangle(200, 100, 1000, 600);  // pixels 20..99 x 10..59
                   });
                 },
                 {200, 100},
                 {{20, 10, Rgb(kRed)},
                  {98, 58, Rgb(kRed)},
                  {19, 10, kNone},
                  {100, 30, kNone},
                  {150, 80, kNone}}},
        DrawCase{"WmfOutlinedEllipse",
                 [] {
                   return TenthsWmf([](Wmf& w) {
                     w.CreateBrush(0, kYellow).Select(0).CreatePen(0, 0, kBlue).Select(1);
                     // In pixels this is a circle of radius 50 centred on (50, 50). (50, 0) lies
                     // on its outline, while (2, 2) and (97, 97) lie in the corners outside it.
                     w.Ellipse(0, 0, 1000, 1000);
                   });
                 },
                 {200, 100},
                 {{50, 50, Rgb(kYellow)}, {50, 0, Rgb(kBlue)}, {2, 2, kNone}, {97, 97, kNone}}},
        DrawCase{"WmfPolylineAndPenRestoredBySaveDc",
                 [] {
                   return TenthsWmf([](Wmf& w) {
                     // Pen 0 is blue and pen 1 is red. The red pen is selected only between the
                     // save and the restore, so the line must come out blue.
                     w.CreatePen(0, 0, kBlue).CreatePen(0, 0, kRed).Select(0);
                     w.SaveDc().Select(1).RestoreDc(-1);
                     // In pixels the line runs from (0, 50) to (150, 50) and then down to (150,
                     // 90). It is one pixel thick, so row 51 stays clear.
                     w.Polyline({{0, 500}, {1500, 500}, {1500, 900}});
                   });
                 },
                 {200, 100},
                 {{0, 50, Rgb(kBlue)},
                  {149, 50, Rgb(kBlue)},
                  {150, 70, Rgb(kBlue)},
                  {150, 90, kNone},  // the last point is left out
                  {10, 51, kNone}}},
        DrawCase{"WmfPolyPolygonLeavesItsHoleUnderTheAlternateRule",
                 [] {
                   return TenthsWmf([](Wmf& w) {
                     w.CreateBrush(0, kGreen).Select(0).CreatePen(5, 0, 0).Select(1);
                     // The outer square covers pixels 0..99 and the hole covers 30..69. (50, 50)
                     // lies in the hole and (90, 50) lies in the ring.
                     w.PolyPolygon({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
                                    {{300, 300}, {700, 300}, {700, 700}, {300, 700}}});
                   });
                 },
                 {200, 100},
                 {{10, 10, Rgb(kGreen)}, {50, 50, kNone}, {90, 50, Rgb(kGreen)}}},
        DrawCase{"WmfPieAndRoundRect",
                 [] {
                   return TenthsWmf([](Wmf& w) {
                     w.CreateBrush(0, kRed).Select(0).CreatePen(5, 0, 0).Select(1);
                     // The quarter from three o'clock to twelve, counter-clockwise.
                     w.Pie(0, 0, 1000, 1000, 1000, 500, 500, 0);
                     // This covers pixels 120..189 x 20..79 with 20-pixel corner arcs, so the
                     // corner pixel (120, 20) is cut away while the centre (155, 50) is filled.
                     w.RoundRect(1200, 200, 1900, 800, 200, 200);
                   });
                 },
                 {200, 100},
                 {{70, 30, Rgb(kRed)},
                  {30, 30, kNone},
                  {30, 70, kNone},
                  {155, 50, Rgb(kRed)},
                  {120, 20, kNone}}},
        DrawCase{"WmfBitmapStretchedToItsRectangle",
                 [] {
                   return TenthsWmf([](Wmf& w) {
                     // The 2 x 2 bitmap is stretched over pixels 100..199 x 0..99, the right half
                     // of the picture.
                     w.StretchDib(1000, 0, 1000, 1000, metafiles::SolidDib(2, 2, kBlue), 2, 2);
                   });
                 },
                 {200, 100},
                 {{100, 0, Rgb(kBlue)}, {199, 99, Rgb(kBlue)}, {99, 50, kNone}}},
        DrawCase{"WmfYAxisUpWithNegativeExtent",
                 [] {
                   Wmf w;
                   // Pixel y comes out as (y - 100) * 100 / -100, that is 100 - y. Logical rows
                   // 0..50 therefore land on pixel rows 50..100, at the bottom of the picture.
                   w.SetMapMode(8).SetWindowOrg(0, 100).SetWindowExt(100, -100);
                   w.CreateBrush(0, kRed).Select(0);
                   w.Rectangle(0, 0, 50, 50);  // the lower left quarter
                   return w.Placeable(100, 100, 96);
                 },
                 {100, 100},
                 {{10, 90, Rgb(kRed)}, {10, 10, kNone}, {90, 90, kNone}}},
        DrawCase{"EmfRectangleWithStockObjects",
                 [] {
                   return PixelEmf([](Emf& e) {
                     e.Select(0x80000004).Select(0x80000008);  // black brush, no pen
                     // The probe at x 50 sits just past the right edge, and (48, 38) is the last
                     // inside pixel that is probed.
                     e.Rectangle(10, 10, 50, 40);
                   });
                 },
                 {192, 96},
                 {{10, 10, qRgb(0, 0, 0)}, {48, 38, qRgb(0, 0, 0)}, {50, 20, kNone}}},
        DrawCase{"EmfPolygon16AndPolyline32",
                 [] {
                   return PixelEmf([](Emf& e) {
                     e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008);
                     e.Poly(3, {{0, 0}, {60, 0}, {60, 60}, {0, 60}}, true);
                     // A pen 3 pixels wide, centred on row 10, covers rows 10 and 11 but not row
                     // 20.
                     e.CreatePen(2, 0, 3, kBlue).Select(2);
                     e.Poly(4, {{100, 10}, {180, 10}});
                   });
                 },
                 {192, 96},
                 {{30, 30, Rgb(kRed)},
                  {70, 30, kNone},
                  {140, 10, Rgb(kBlue)},
                  {140, 11, Rgb(kBlue)},
                  {140, 20, kNone}}},
        DrawCase{"EmfPathOfCurveFilledAndWorldTransform",
                 [] {
                   return PixelEmf([](Emf& e) {
                     e.CreateBrush(1, 0, kGreen).Select(1).Select(0x80000008);
                     // The path runs right along row 10, bends down to (40, 60), goes back left to
                     // (10, 60) and closes. Both (25, 35) and (45, 35) are inside it.
                     e.BeginPath().MoveTo(10, 10).LineTo(40, 10);
                     e.Poly(5, {{50, 30}, {50, 50}, {40, 60}});  // a bend down to (40, 60)
                     e.LineTo(10, 60).CloseFigure().EndPath().FillPath();
                     // Doubled and moved right: 10..30 becomes 120..160.
                     e.SetWorldTransform(2, 0, 0, 2, 100, 0);
                     e.CreateBrush(2, 0, kBlue).Select(2);
                     e.Rectangle(10, 10, 30, 30);
                   });
                 },
                 {192, 96},
                 {{25, 35, Rgb(kGreen)},
                  {45, 35, Rgb(kGreen)},
                  {60, 35, kNone},
                  {125, 25, Rgb(kBlue)},
                  {158, 58, Rgb(kBlue)},
                  {165, 40, kNone}}},
        DrawCase{"EmfFiguresReachingFarBeyondThePicture",
                 [] {
                   return PixelEmf([](Emf& e) {
                     e.Select(0x80000004).Select(0x80000008);
                     // The circle of radius 20000 centred on the origin covers even the far corner
                     // (191, 95), so every probe in it is black.
                     e.Ellipse(-20000, -20000, 20000, 20000);
                     e.CreatePen(1, 0, 1, kBlue).Select(1);
                     // The line crosses the whole picture along row 20, so the middle probe (96,
                     // 20) shows it over the black fill.
                     e.MoveTo(-50000, 20).LineTo(50000, 20);
                   });
                 },
                 {192, 96},
                 {{0, 0, qRgb(0, 0, 0)}, {191, 95, qRgb(0, 0, 0)}, {96, 20, Rgb(kBlue)}}},
        DrawCase{"EmfMappingWindowOntoViewport",
                 [] {
                   return PixelEmf([](Emf& e) {
                     // 1000 window units map onto 96 pixels, so the ellipse becomes a circle of
                     // diameter 96 centred on (48, 48). (3, 3) lies outside its curve and (100,
                     // 48) lies past its right side.
                     e.SetMapMode(8).SetWindowExt(1000, 1000).SetViewportExt(96, 96);
                     e.CreateBrush(1, 0, kRed).Select(1).Select(0x80000008);
                     e.Ellipse(0, 0, 1000, 1000);
                   });
                 },
                 {192, 96},
                 {{48, 48, Rgb(kRed)}, {3, 3, kNone}, {100, 48, kNone}}},
        DrawCase{"EmfBitmapStretchedToItsRectangle",
                 [] {
                   return PixelEmf([](Emf& e) {
                     // The 3 x 1 bitmap is stretched over pixels 96..191 x 0..95.
                     e.StretchDiBits(96, 0, 96, 96, metafiles::SolidDib(3, 1, kGreen), 3, 1);
                   });
                 },
                 {192, 96},
                 {{96, 0, Rgb(kGreen)}, {191, 95, Rgb(kGreen)}, {95, 50, kNone}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixels of `color` inside and outside a box.
std::pair<int, int> CountColour(const QImage& picture, QRgb color, const QRect& box) {
  int inside = 0, outside = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // Only exact matches are counted, so blended edge pixels of text count neither inside nor
      // outside.
      if (picture.pixel(x, y) != color) continue;
      (box.contains(x, y) ? inside : outside)++;
    }
  }
  return {inside, outside};
}

TEST(MetafileText, TextOfBothKindsAppearsInItsColourWhereItsAlignmentPutsIt) {
  struct Case {
    const char* name;
    Bytes file;
    // Each box is in pixels. For the third case, QRect(100, 60, 81, 31) ends at column 180 and row
    // 90, the reference point itself.
    QRect box;  // where the text may lie
  };
  const Case cases[] = {
      {"wmf text out, top left", TenthsWmf([](Wmf& w) {
         w.CreateFont(-200, 700, "Arial").Select(0).SetTextColor(kGreen).SetBkMode(1);
         // At one tenth of a pixel a unit, the text starts at pixel (10, 10).
         w.TextOut(100, 100, "Hello");
       }),
       QRect(10, 10, 80, 30)},
      {"wmf ext text out, centred on its baseline", TenthsWmf([](Wmf& w) {
         w.CreateFont(-200, 400, "Times New Roman").Select(0).SetTextColor(kBlue);
         // The reference point (1000, 600) is pixel (100, 60), and the box spreads from there to
         // columns 60..139 and rows 35..64.
         w.SetTextAlign(6 | 24).ExtTextOut(1000, 600, "Menu");
       }),
       QRect(60, 35, 80, 30)},
      {"emf wide text, bottom right", PixelEmf([](Emf& e) {
         e.CreateFont(1, -20, 400, u"Arial").Select(1).SetTextColor(kRed).SetBkMode(1);
         e.SetTextAlign(2 | 8).ExtTextOut(180, 90, u"\u041C\u0435\u043D\u044E");  // "Menu"
       }),
       QRect(100, 60, 81, 31)},
  };
  // The colours go with the cases by index, so both arrays must keep the same order.
  const QRgb colours[] = {Rgb(kGreen), Rgb(kBlue), Rgb(kRed)};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    QImage picture = MetafileDecoder().Decode(cases[i].file);
    auto [inside, outside] = CountColour(picture, colours[i], cases[i].box);
    // More than 40 pixels must be in the box, and none may fall outside it.
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
  }
  // An opaque background fills the text's cell in the background colour.
  QImage opaque = MetafileDecoder().Decode(TenthsWmf([](Wmf& w) {
    w.CreateFont(-200, 400, "Arial").Select(0).SetTextColor(kBlue).SetBkColor(kYellow);
    w.SetBkMode(2).TextOut(100, 100, "Hi");
  }));
  // Yellow never appears in the text itself, so more than 40 yellow pixels in the cell show that
  // the background was painted.
  EXPECT_GT(CountColour(opaque, Rgb(kYellow), QRect(10, 10, 40, 30)).first, 40);
}

TEST(MetafileSize, HeadersGiveThePictureSizeAt96PixelsPerInch) {
  struct Case {
    const char* name;
    Bytes file;
    QSize size;
  };
  Wmf plain;
  // The window origin of -10 does not affect the size. Only the 120 x 80 extent does.
  plain.SetWindowOrg(-10, -10).SetWindowExt(120, 80).Rectangle(0, 0, 10, 10);
  const Case cases[] = {
      {"placeable at 1440 units an inch", Wmf().Placeable(1440, 720, 1440), {96, 48}},
      {"placeable at 96 units an inch", Wmf().Placeable(200, 100, 96), {200, 100}},
      {"plain: its window", plain.Plain(), {120, 80}},
      {"enhanced: its frame", Emf().File(5080, 2540), {192, 96}},
      {"enhanced without a frame: its bounds", Emf().File(0, 0, 63, 31), {64, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MetafileDecoder().Decode(c.file).size(), c.size);
  }
}

// ---- Damaged files

struct DamageCase {
  const char* name;
  std::function<Bytes()> file;
  const char* message = "Metafile is not valid";
};

class MetafileDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(MetafileDamage, IsRefusedWithAClearMessage) {
  const DamageCase& c = GetParam();
  try {
    // Decoding must throw. Reaching the next line fails the case, and any exception type other
    // than EInvalidGraphic escapes and fails it too.
    MetafileDecoder().Decode(c.file());
    FAIL() << "decoded";
  } catch (const EInvalidGraphic& e) {
    // The message must match in full, not just as a prefix.
    EXPECT_STREQ(e.what(), c.message);
  }
}

// Takes the bytes by value and cuts the copy down to `size`.
Bytes Truncated(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// Writes `v` little-endian over the four bytes starting at `pos`. pos + 4 must not exceed the size
// of `b`.
Bytes SetAt(Bytes b, std::size_t pos, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    All, MetafileDamage,
    ::testing::Values(
        DamageCase{"PlaceableHeaderCut", [] { return Truncated(Wmf().Placeable(10, 10, 96), 16); }},
        DamageCase{"WmfHeaderCut", [] { return Truncated(Wmf().Placeable(10, 10, 96), 30); }},
        DamageCase{"NotAMetafile", [] { return Bytes{1, 2, 3, 4, 5, 6}; }},
        DamageCase{"WmfRecordOfSizeZero",
                   [] {
                     Bytes zero;
                     // A size field of zero cannot even cover the record's own size and function
                     // fields.
                     metafiles::Put32(zero, 0);
                     metafiles::Put16(zero, 0x041B);
                     return Wmf().Raw(zero).Placeable(10, 10, 96);
                   }},
        DamageCase{"WmfRecordPastTheEnd",
                   [] {
                     Bytes big;
                     // The size, counted in 16-bit words, reaches far beyond the end of the file.
                     metafiles::Put32(big, 100000);
                     metafiles::Put16(big, 0x041B);
                     return Wmf().Raw(big).Placeable(10, 10, 96);
                   }},
        DamageCase{"WmfRecordShorterThanItsParameters",
                   [] {
                     return Wmf().Record(0x041B, {1, 2}).Placeable(10, 10, 96);
                   }},
        DamageCase{"WmfPolygonClaimingMorePointsThanItHolds",
                   [] {
                     // The first value claims 65535 points while only two more values follow.
                     return Wmf().Record(0x0324, {65535, 1, 2}).Placeable(10, 10, 96);
                   }},
        DamageCase{"WmfPolyPolygonClaimingManyPolygons",
                   [] {
                     return Wmf().Record(0x0538, {65535, 3}).Placeable(10, 10, 96);
                   }},
        DamageCase{"PlaceableBoxWithNegativeExtent", [] { return Wmf().Placeable(-10, 10, 96); }},
        DamageCase{"PlainWmfWithoutAWindow", [] { return Wmf().Rectangle(0, 0, 5, 5).Plain(); }},
        DamageCase{"EndlessSaveDc",
                   [] {
                     Wmf w;
                     // Five thousand saves with no restores.
                     for (int i = 0; i < 5000; ++i) w.SaveDc();
                     return w.Placeable(10, 10, 96);
                   }},
        DamageCase{"EmfHeaderCut", [] { return Truncated(Emf().File(2540, 2540), 60); }},
        DamageCase{"EmfLongerThanTheData",
                   [] { return Truncated(Emf().Rectangle(0, 0, 5, 5).File(2540, 2540), 100); }},
        DamageCase{"EmfRecordOfSizeZero",
                   [] {
                     Bytes zero;
                     metafiles::Put32(zero, 43);
                     // This is a record type followed by a size of zero.
                     metafiles::Put32(zero, 0);
                     return Emf().Raw(zero).File(2540, 2540);
                   }},
        DamageCase{"EmfRecordPastTheEnd",
                   [] { return SetAt(Emf().Rectangle(0, 0, 5, 5).File(2540, 2540), 92, 4000); }},
        DamageCase{"EmfMillionPointPolygonInATinyFile",
                   [] {
                     // A point count of one million sits in a record only seven values long.
                     return Emf().Record(3, {0, 0, 0, 0, 1000000, 1, 2}).File(2540, 2540);
                   }},
        DamageCase{
            "EmfPolyPolygonCountsNotAddingUp",
            [] {
              return Emf().Record(8, {0, 0, 0, 0, 1, 1, 3, 0, 0, 1, 1, 2, 2}).File(2540, 2540);
            }},
        DamageCase{"EmfTextPastItsRecord",
                   [] {
                     return Emf()
                         .Record(84, {0, 0, 0, 0, 1, 0, 0, 5, 5, 1000, 76, 0, 0, 0, 0, 0, 0})
                         .File(2540, 2540);
                   }},
        DamageCase{"EmfBitmapOffsetsPastItsRecord",
                   [] {
                     return Emf()
                         .Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 80, 40, 5000, 4, 0, 0x00CC0020,
                                      1, 1})
                         .File(2540, 2540);
                   }},
        DamageCase{"EmfFrameWithNegativeExtent", [] { return Emf().File(-2540, 2540); }},
        DamageCase{"EmfEndlessSaveDc",
                   [] {
                     Emf e;
                     for (int i = 0; i < 5000; ++i) e.SaveDc();
                     return e.File(2540, 2540);
                   }},
        DamageCase{"PictureTooLarge", [] { return Wmf().Placeable(9000, 100, 96); },
                   "Picture is too large (9000 x 100)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Drawing the largest allowed picture over and over runs out of its work, not of time.
TEST(MetafileWork, EndlessFullSizeFillsStopWithAnError) {
  Emf e;
  // This selects a filled brush, so every rectangle paints every pixel.
  e.Select(0x80000004);
  // Each rectangle covers the whole 8000 x 4000 picture, so 200 of them would be 6.4 billion pixel
  // writes.
  for (int i = 0; i < 200; ++i) e.Rectangle(0, 0, 8000, 4000);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidGraphic>(
      [&] { MetafileDecoder().Decode(e.File(211666, 105833)); }, "Metafile is not valid"));
}

// Figures far outside the picture, huge pens and fonts cost no more than the picture shows.
TEST(MetafileWork, HugeCoordinatesPensAndFontsDrawOnlyWhatShows) {
  Emf e;
  // The pen is a million pixels wide and is selected before the ellipse and the line, so both are
  // drawn with it.
  e.CreatePen(1, 0, 1000000, kRed).Select(1).Select(0x80000004);
  e.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  e.MoveTo(-2000000000, 10).LineTo(2000000000, 10);
  e.CreateFont(2, -100000000, 400, u"Arial").Select(2).SetTextColor(kRed).SetBkMode(1);
  e.ExtTextOut(0, 0, u"big");
  QImage picture = MetafileDecoder().Decode(e.File(5080, 2540));
  EXPECT_EQ(picture.size(), QSize(192, 96));
  // The line along row 10, with a band half a million pixels wide on each side, covers the centre
  // pixel. The size check above shows that the huge figures do not change the picture's size.
  EXPECT_EQ(picture.pixel(96, 48), Rgb(kRed));  // inside the pen's band
}

}  // namespace
}  // namespace menu
