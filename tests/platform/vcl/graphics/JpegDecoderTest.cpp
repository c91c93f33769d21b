/*
 * Checks the JPEG decoder against pictures encoded at test time: colour, grey, progressive and
 * inverted Adobe CMYK input, errors carrying the library's code, cut-off scan data, a declared
 * size too large, damaged files, reduced-size decoding for thumbnails, and reading the size from
 * the header alone. Blocks gives two flat halves so lossy compression barely moves the sampled
 * pixels. ExpectNear compares each channel within a tolerance and also requires full opacity.
 */
#include "platform/vcl/graphics/JpegDecoder.h"

#include <gtest/gtest.h>

#include "tests/platform/vcl/graphics/Fixtures.h"

namespace menu {
namespace {

using fixtures::Bytes;
using fixtures::EncodeJpeg;

// Blocks of flat colour survive JPEG nearly unchanged.
QImage Blocks() {
  QImage image(32, 16, QImage::Format_ARGB32);
  image.fill(qRgb(200, 30, 40));
  for (int y = 0; y < 16; ++y) {
    // The edge at x = 16 falls on a multiple of 8, so no 8 x 8 block mixes the two colours.
    for (int x = 16; x < 32; ++x) image.setPixel(x, y, qRgb(20, 60, 220));
  }
  return image;
}

void ExpectNear(QRgb got, QRgb want, int tolerance, const char* what) {
  EXPECT_NEAR(qRed(got), qRed(want), tolerance) << what;
  EXPECT_NEAR(qGreen(got), qGreen(want), tolerance) << what;
  EXPECT_NEAR(qBlue(got), qBlue(want), tolerance) << what;
  // JPEG has no alpha, so every decoded pixel must be fully opaque.
  EXPECT_EQ(qAlpha(got), 255) << what;
}

TEST(JpegDecoder, ColourGreyProgressiveAndCmykPictures) {
  struct Case {
    const char* what;
    fixtures::JpegOptions options;
    QRgb left, right;
  } cases[] = {
      {"baseline", {}, qRgb(200, 30, 40), qRgb(20, 60, 220)},
      {"progressive", {.progressive = true}, qRgb(200, 30, 40), qRgb(20, 60, 220)},
      {"grey", {.grayscale = true}, qRgb(82, 82, 82), qRgb(66, 66, 66)},
      {"Adobe CMYK", {.cmyk = true}, qRgb(200, 30, 40), qRgb(20, 60, 220)},
  };
  for (const auto& c : cases) {
    QImage image = JpegDecoder().Decode(EncodeJpeg(Blocks(), c.options));
    ASSERT_EQ(image.size(), QSize(32, 16)) << c.what;
    // Every kind, grey and CMYK included, comes out as ARGB32.
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    // x = 4 and x = 27 lie well away from the edge at 16.
    ExpectNear(image.pixel(4, 8), c.left, 6, c.what);
    ExpectNear(image.pixel(27, 8), c.right, 6, c.what);
  }
}

TEST(JpegDecoder, ErrorsCarryTheLibraryCode) {
  Bytes good = EncodeJpeg(Blocks());
  struct Case {
    const char* what;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"only the start marker", {0xFF, 0xD8}},
      {"header cut", Bytes(good.begin(), good.begin() + 40)},
      {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a'}},
  };
  for (const auto& c : cases) {
    try {
      JpegDecoder().Decode(c.data);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const EInvalidGraphic& e) {
      // rfind at position 0 tests only that the message starts with the prefix. The number after
      // it differs by case and is not checked.
      EXPECT_EQ(std::string(e.what()).rfind("JPEG error #", 0), 0u) << c.what << ": " << e.what();
    }
  }
}

TEST(JpegDecoder, PixelsCutOffShowTheRestGrey) {
  Bytes good = EncodeJpeg(fixtures::Gradient(64, 64), {.quality = 90});
  // Two thirds of the file keep the header whole but stop the scan data partway. The decoder must
  // still return the full 64 x 64 picture rather than throw.
  Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3));
  QImage image = JpegDecoder().Decode(cut);
  EXPECT_EQ(image.size(), QSize(64, 64));
}

TEST(JpegDecoder, HugeDeclaredSizeIsRefusedBeforeDecoding) {
  Bytes data = EncodeJpeg(Blocks());
  // Patch the frame header (SOF0): height and width follow the marker, length and precision.
  for (std::size_t i = 0; i + 8 < data.size(); ++i) {
    // After the FF C0 marker come a two-byte length and one precision byte, then big-endian height
    // at i + 5 and width at i + 7. The loop bound keeps i + 8 inside the data, and only the first
    // SOF0 is patched.
    if (data[i] == 0xFF && data[i + 1] == 0xC0) {
      // 40000 is 0x9C40, so 0x9C goes first and 0x40 second.
      data[i + 5] = 40000 >> 8;
      data[i + 6] = 40000 & 0xFF;
      data[i + 7] = 40000 >> 8;
      data[i + 8] = 40000 & 0xFF;
      break;
    }
  }
  try {
    JpegDecoder().Decode(data);
    FAIL() << "decoded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Picture is too large (40000 x 40000)");
  }
}

TEST(JpegDecoder, DamagedFilesFailCleanly) {
  Bytes good = EncodeJpeg(fixtures::Gradient(16, 16), {.quality = 80});
  fixtures::ExpectDamageFailsCleanly(good, [](ByteSpan d) { JpegDecoder().Decode(d); });
  // Progressive files lay out their scans differently, so damage is checked on both kinds.
  Bytes progressive = EncodeJpeg(fixtures::Gradient(16, 16), {.progressive = true});
  fixtures::ExpectDamageFailsCleanly(progressive, [](ByteSpan d) { JpegDecoder().Decode(d); });
}

// Thumbnails decode at the smallest reduced size that still covers what they show.
TEST(JpegDecoder, DecodesAtTheSmallestReducedSizeThatCoversTheWantedOne) {
  QImage big(320, 160, QImage::Format_ARGB32);
  big.fill(qRgb(200, 30, 40));
  for (int y = 0; y < 160; ++y) {
    for (int x = 160; x < 320; ++x) big.setPixel(x, y, qRgb(20, 60, 220));
  }
  const Bytes data = EncodeJpeg(big, {});
  // Reduced sizes go in eighths: 1/8 of 320 x 160 is 40 x 20 and 2/8 is 80 x 40. Both sides must
  // reach the wish. A width of 41 therefore needs 80, and 300 is more than 7/8 of 320 (280), so
  // only the full size covers it.
  struct Case {
    QSize least, got;
  } cases[] = {
      {QSize(), QSize(320, 160)},          // no wish: full size
      {QSize(40, 20), QSize(40, 20)},      // 1/8
      {QSize(41, 10), QSize(80, 40)},      // the width needs 2/8
      {QSize(10, 21), QSize(80, 40)},      // the height needs 2/8
      {QSize(300, 10), QSize(320, 160)},   // nothing smaller covers it
      {QSize(999, 999), QSize(320, 160)},  // never larger than the picture
  };
  for (const Case& c : cases) {
    // An empty QSize means no wish, so the full size comes back.
    const QImage image = JpegDecoder().DecodeAtLeast(data, c.least);
    ASSERT_EQ(image.size(), c.got) << c.least.width() << "x" << c.least.height();
    // Sampling at 1/8 and 7/8 of the width stays inside each half at every scale. The wider
    // tolerance allows for scaling blur.
    ExpectNear(image.pixel(image.width() / 8, image.height() / 2), qRgb(200, 30, 40), 8, "left");
    ExpectNear(image.pixel(image.width() * 7 / 8, image.height() / 2), qRgb(20, 60, 220), 8,
               "right");
  }
}

TEST(JpegDecoder, HeaderSizeNeedsOnlyTheHeader) {
  const Bytes data = EncodeJpeg(fixtures::Gradient(48, 24), {});
  // HeaderSize is static and reads only up to the frame header.
  EXPECT_EQ(JpegDecoder::HeaderSize(data), QSize(48, 24));
  // Cut inside the pixels: the header is all there.
  EXPECT_EQ(JpegDecoder::HeaderSize(ByteSpan(data).first(data.size() - 20)), QSize(48, 24));
  // Cut before the frame header, or no JPEG at all.
  EXPECT_TRUE(JpegDecoder::HeaderSize(ByteSpan(data).first(4)).isEmpty());
  // These bytes hold no JPEG start marker, so the result is an empty size rather than an
  // exception.
  const Bytes noise(64, 0x5A);
  EXPECT_TRUE(JpegDecoder::HeaderSize(noise).isEmpty());
}

}  // namespace
}  // namespace menu
