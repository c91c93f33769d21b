/*
 * Checks that decoders are picked by leading bytes and by file extension, and that unknown or
 * cut-short data raises EInvalidGraphic with a fixed message. It also checks that Bitmap24 behaves
 * both as raw blue, green, red rows and as a surface a TCanvas paints on. The key-colour tests key
 * a picture and draw it onto a white surface, to show that keyed pixels leave what lies beneath
 * untouched.
 */
#include "Expect.h"
#include "platform/vcl/graphics/GraphicDecoder.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/graphics/Bitmap24.h"
#include "platform/vcl/graphics/BmpDecoder.h"
#include "platform/vcl/graphics/MetafileDecoder.h"
#include "platform/vcl/graphics/TransparentColor.h"
#include "tests/platform/vcl/graphics/Fixtures.h"

namespace menu {
namespace {

using fixtures::Bytes;

// Each case holds just enough bytes for its signature. The ICO case is only a six-byte header
// (reserved 0, type 1, count 1) and the Metafile case only the placeable key, so recognition here
// rests on the leading bytes alone.
TEST(GraphicDecoders, KindIsFoundBySignatureAndByExtension) {
  QByteArray bmp = EncodeBmp24(fixtures::Gradient(2, 2));
  struct Case {
    Bytes data;
    const char* kind;
  } cases[] = {
      {Bytes(bmp.begin(), bmp.end()), "BMP"},
      {fixtures::EncodeJpeg(fixtures::Gradient(8, 8)), "JPEG"},
      {fixtures::EncodeGif(1, 1, {qRgb(1, 2, 3)}, {{.width = 1, .height = 1, .indices = {0}}}),
       "GIF"},
      {{0, 0, 1, 0, 1, 0}, "ICO"},
      {{0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, "Metafile"},
  };
  for (const auto& c : cases) {
    const GraphicDecoder* d = FindDecoder(c.data);
    ASSERT_NE(d, nullptr) << c.kind;
    EXPECT_EQ(d->Kind(), c.kind);
  }
  // Three bytes match no signature, so no decoder is found and DecodeGraphic reports the unknown
  // format instead of trying one.
  EXPECT_EQ(FindDecoder(Bytes{'x', 'y', 'z'}), nullptr);
  // DecodeGraphic goes through the same lookup, and the 8 x 8 size shows that the whole JPEG
  // picture came back.
  EXPECT_EQ(DecodeGraphic(cases[1].data).size(), QSize(8, 8));
  try {
    DecodeGraphic(Bytes{'x', 'y', 'z'});
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Unknown picture format");
  }
  struct Ext {
    const char* ext;
    const char* kind;
  } exts[] = {{".BMP", "BMP"}, {".jpg", "JPEG"},     {".JPEG", "JPEG"},   {".gif", "GIF"},
              {".ico", "ICO"}, {".wmf", "Metafile"}, {".EMF", "Metafile"}};
  // The list mixes upper and lower case (".BMP", ".jpg", ".EMF"), so the lookup must not depend on
  // case.
  for (const auto& e : exts) {
    ASSERT_NE(FindDecoderByExtension(e.ext), nullptr) << e.ext;
    EXPECT_EQ(FindDecoderByExtension(e.ext)->Kind(), e.kind);
  }
  EXPECT_EQ(FindDecoderByExtension(".png"), nullptr);
}

// The EMF case has record type 1 with " EMF" at byte 40, and the WMF case has type 1, header size
// 9 and version 0x300. Both get past the signature check, so their error comes from the metafile
// decoder rather than from dispatch.
TEST(GraphicDecoders, MetafilesCutShortAfterTheirSignatureAreRefused) {
  Bytes emf(44, 0);
  emf[0] = 1;
  emf[40] = ' ';
  emf[41] = 'E';
  emf[42] = 'M';
  emf[43] = 'F';
  const Bytes wmf = {1, 0, 9, 0, 0, 3, 0, 0};
  const Bytes placeable = {0xD7, 0xCD, 0xC6, 0x9A};
  for (const Bytes& data : {emf, wmf, placeable, Bytes{1, 2, 3}}) {
    try {
      DecodeGraphic(data);
      FAIL();
    } catch (const EInvalidGraphic& e) {
      // Only the three-byte input matches no signature, so it alone gets the dispatch message.
      EXPECT_STREQ(e.what(), data.size() == 3 ? "Unknown picture format" : "Metafile is not valid");
    }
  }
}

TEST(Bitmap24, RowsAreBlueGreenRedBytesPaddedToFour) {
  Bitmap24 b(5, 3);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.BytesPerLine() % 4, 0);
  // Five pixels need 15 bytes, so a row padded to a multiple of four takes at least 16.
  EXPECT_GE(b.BytesPerLine(), 15);
  EXPECT_EQ(b.ScanLine(2)[0], 0);  // new bitmaps are black
  std::uint8_t* row = b.ScanLine(1);
  // Pixel 1 starts at byte 3 because each pixel takes three bytes.
  row[3] = 10;  // pixel 1: blue
  row[4] = 20;  // green
  row[5] = 30;  // red
  EXPECT_EQ(b.ToImage32().pixel(1, 1), qRgb(30, 20, 10));
  // Rows lie BytesPerLine apart, so the padding is part of each row.
  EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), b.BytesPerLine());
  // Row 3 is one past the last of three rows. It and -1 must both throw rather than return a
  // pointer.
  try {
    b.ScanLine(3);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Scan line index out of range");
  }
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidGraphicOperation>(
      [&] { b.ScanLine(-1); }, "Scan line index out of range"));
  // A zero width makes the bitmap empty even though its height is 4.
  b.SetSize(0, 4);
  EXPECT_TRUE(b.Empty());
  // The refused size appears in the message exactly as asked.
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidGraphic>(
      [&] { b.SetSize(100000, 100000); }, "Picture is too large (100000 x 100000)"));
}

TEST(Bitmap24, CanvasDrawsOnItAndPicturesCopyIn) {
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgb(1, 2, 3));
  picture.setPixel(1, 0, qRgba(9, 9, 9, 0));
  // FromImage drops alpha: the opaque pixel keeps its channels, stored blue first (3) and red last
  // (1), and the fully transparent one arrives as black.
  Bitmap24 b = Bitmap24::FromImage(picture);
  EXPECT_EQ(b.ScanLine(0)[0], 3);
  EXPECT_EQ(b.ScanLine(0)[2], 1);
  EXPECT_EQ(b.ScanLine(0)[3], 0);  // transparent became black
  Bitmap24 c(4, 4);
  {
    // The canvas lives in its own block, so it is gone before the rows are read back.
    TCanvas canvas(&c.Image());
    canvas.SetBrushColor(clRed);
    canvas.FillRect(Rect(1, 1, 3, 3));
  }
  // FillRect(1, 1, 3, 3) covers pixels 1 and 2 of rows 1 and 2. The red byte of pixel 1 sits at
  // offset 3 + 2. Row 3 stays black, so the right and bottom edges are excluded.
  EXPECT_EQ(c.ScanLine(1)[3 + 2], 255);  // red byte of pixel (1, 1)
  EXPECT_EQ(c.ScanLine(1)[3 + 0], 0);
  EXPECT_EQ(c.ScanLine(3)[3 + 2], 0);
}

}  // namespace
}  // namespace menu

namespace menu {
namespace {

TEST(TransparentColor, KeyColourIsLeftOutOfDrawingAndHitTesting) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 255));  // magenta, also the bottom-left pixel
  picture.setPixel(1, 0, qRgb(0, 128, 0));
  picture.setPixel(2, 0, qRgb(0, 0, 255));
  EXPECT_EQ(DefaultTransparentColor(picture), clFuchsia);
  EXPECT_EQ(DefaultTransparentColor(QImage()), clNone);

  // With clNone the default key is used, so the magenta pixel at (0, 0) is left out and the green
  // one stays opaque.
  QImage automatic = KeyOutColor(picture, clNone);
  EXPECT_FALSE(IsOpaqueAt(automatic, 0, 0));
  EXPECT_TRUE(IsOpaqueAt(automatic, 1, 0));
  // A point outside the picture counts as not opaque, so callers doing hit tests need no separate
  // bounds check.
  EXPECT_FALSE(IsOpaqueAt(automatic, 3, 0));  // outside

  // A chosen key replaces the default: magenta now stays and only the blue pixel at (2, 0) is left
  // out.
  QImage chosen = KeyOutColor(picture, clBlue);
  EXPECT_TRUE(IsOpaqueAt(chosen, 0, 0));
  EXPECT_FALSE(IsOpaqueAt(chosen, 2, 0));

  // Drawn on a canvas, the left-out pixels keep what lies beneath.
  QImage surface(3, 2, QImage::Format_RGB32);
  surface.fill(Qt::white);
  {
    TCanvas canvas(&surface);
    canvas.Draw(0, 0, automatic);
  }
  // (0, 0) keeps the white beneath it, while (1, 0) shows the picture's green.
  EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(surface.pixel(1, 0), qRgb(0, 128, 0));
}

}  // namespace
}  // namespace menu
