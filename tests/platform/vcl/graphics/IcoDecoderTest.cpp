/*
 * Builds icon files byte by byte and checks how the ICO decoder turns their entries into images:
 * AND-mask and alpha transparency, which entry becomes the single picture, skipping of broken
 * entries, and clean failure on damaged data. IconDib writes one DIB entry and Png writes an entry
 * stored as a PNG stream. Icon wraps any mix of these in a directory whose offsets add up the
 * sizes of the entries before each one.
 */
#include "Expect.h"
#include "platform/vcl/graphics/IcoDecoder.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "tests/platform/vcl/graphics/Fixtures.h"

namespace menu {
namespace {

using fixtures::Bytes;
using fixtures::Put16;
using fixtures::Put32;

// A DIB as icons hold it: 40-byte header with the doubled height, palette, colour pixels
// (bottom-up), then the AND mask.
Bytes IconDib(int w, int h, int bpp, const std::vector<QRgb>& palette, const Bytes& pixels,
              const Bytes& mask) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  // Icon DIBs stack the colour pixels and the mask, so the height field is twice the picture's
  // height.
  Put32(b, static_cast<std::uint32_t>(2 * h));
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(bpp));
  // Compression through important colours are all zero. These six words bring the header to its 40
  // bytes.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (QRgb c : palette) {
    // Palette entries are blue, green, red and a zero byte.
    b.insert(b.end(), {static_cast<std::uint8_t>(qBlue(c)), static_cast<std::uint8_t>(qGreen(c)),
                       static_cast<std::uint8_t>(qRed(c)), 0});
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  b.insert(b.end(), mask.begin(), mask.end());
  return b;
}

Bytes Icon(const std::vector<std::pair<QSize, Bytes>>& images) {
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(images.size()));
  // Data begins after the 6-byte header and one 16-byte entry per image. With two images the first
  // one starts at 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const auto& [size, data] : images) {
    // Only the low 8 bits are kept, so a side of 256 would be written as 0.
    b.push_back(static_cast<std::uint8_t>(size.width() & 0xFF));
    b.push_back(static_cast<std::uint8_t>(size.height() & 0xFF));
    b.push_back(0);
    b.push_back(0);
    // Every entry claims 1 plane and 32 bits, whatever its data holds.
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, static_cast<std::uint32_t>(data.size()));
    Put32(b, offset);
    offset += static_cast<std::uint32_t>(data.size());
  }
  for (const auto& image : images) b.insert(b.end(), image.second.begin(), image.second.end());
  return b;
}

// 2 x 2, 1 bit: top row red / blue, bottom row blue / red; the mask clears the top right.
Bytes SmallMasked() {
  // Each 1-bit row is padded to four bytes, and the leftmost pixel is the highest bit. Bottom row
  // 0b10 gives blue then red, and top row 0b01 gives red then blue.
  const Bytes pixels = {0b10000000, 0, 0, 0, 0b01000000, 0, 0, 0};  // bottom row first
  // The mask uses the same bottom-up layout. Its one set bit is pixel 1 of the top row.
  const Bytes mask = {0, 0, 0, 0, 0b01000000, 0, 0, 0};
  return IconDib(2, 2, 1, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, pixels, mask);
}

// 32 x 32, 32 bits with alpha: every pixel green at half opacity.
Bytes LargeAlpha() {
  Bytes pixels;
  // Bytes are blue, green, red, alpha.
  for (int i = 0; i < 32 * 32; ++i) pixels.insert(pixels.end(), {0, 255, 0, 128});
  // Every mask bit is set (32 rows of four bytes), so a half-opaque result can only come from the
  // alpha channel.
  return IconDib(32, 32, 32, {}, pixels, Bytes(32 * 4, 0xFF));
}

Bytes Png(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  // The fill is opaque, so the decoded pixel can be compared with a plain qRgb.
  image.fill(qRgba(10, 20, 30, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The PNG is written through a QBuffer into a QByteArray, then copied into Bytes.
  image.save(&buffer, "PNG");
  return Bytes(bytes.begin(), bytes.end());
}

TEST(IcoDecoder, MaskAndAlphaGiveTransparency) {
  std::vector<IconImage> images =
      DecodeIconImages(Icon({{QSize(2, 2), SmallMasked()}, {QSize(32, 32), LargeAlpha()}}));
  ASSERT_EQ(images.size(), 2u);
  const QImage& small = images[0].image;
  EXPECT_EQ(small.pixel(0, 0), qRgb(255, 0, 0));
  // The masked pixel comes out fully transparent, while the others keep their exact palette
  // colours.
  EXPECT_EQ(qAlpha(small.pixel(1, 0)), 0);
  EXPECT_EQ(small.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(small.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(images[1].image.pixel(5, 5), qRgba(0, 255, 0, 128));  // alpha wins over the mask
}

TEST(IcoDecoder, ThePictureIsThe32PixelImageOrTheClosest) {
  Bytes icon = Icon(
      {{QSize(2, 2), SmallMasked()}, {QSize(32, 32), LargeAlpha()}, {QSize(48, 48), Png(48, 48)}});
  EXPECT_TRUE(IcoDecoder().Recognizes(icon));
  // With no 32 x 32 entry, the closest one wins: |48 - 32| = 16 beats |2 - 32| = 30, so the 48 x
  // 48 PNG is chosen.
  EXPECT_EQ(IcoDecoder().Decode(icon).size(), QSize(32, 32));
  EXPECT_EQ(IcoDecoder()
                .Decode(Icon({{QSize(2, 2), SmallMasked()}, {QSize(48, 48), Png(48, 48)}}))
                .size(),
            QSize(48, 48));
  QImage png = IcoDecoder().Decode(Icon({{QSize(48, 48), Png(48, 48)}}));
  // A PNG-only icon keeps its fill colour out to the far corner.
  EXPECT_EQ(png.pixel(47, 47), qRgb(10, 20, 30));
}

TEST(IcoDecoder, ABadImageIsSkippedAndAnIconWithoutGoodOnesIsAnError) {
  Bytes broken = SmallMasked();
  // Byte 14 is the low byte of the bit count in the 40-byte header. Only this entry is dropped,
  // and the 32 x 32 one still decodes.
  broken[14] = 7;  // seven bits a pixel
  EXPECT_EQ(DecodeIconImages(Icon({{QSize(2, 2), broken}, {QSize(32, 32), LargeAlpha()}})).size(),
            1u);
  // With no usable entry left, Decode throws instead of returning an empty image.
  try {
    IcoDecoder().Decode(Icon({{QSize(2, 2), broken}}));
    FAIL() << "decoded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Icon image is not valid");
  }
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidGraphic>(
      [&] {
        // A directory that lists zero entries is refused with the same message.
        IcoDecoder().Decode(Bytes{0, 0, 1, 0, 0, 0});
      },
      "Icon image is not valid"));
}

TEST(IcoDecoder, DamagedFilesFailCleanly) {
  // One DIB entry and one PNG entry, so both decoding paths meet the damaged copies.
  Bytes good = Icon({{QSize(2, 2), SmallMasked()}, {QSize(8, 8), Png(8, 8)}});
  fixtures::ExpectDamageFailsCleanly(good, [](ByteSpan d) { IcoDecoder().Decode(d); });
}

}  // namespace
}  // namespace menu
