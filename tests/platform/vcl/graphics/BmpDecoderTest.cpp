#include "Expect.h"
#include "platform/vcl/graphics/BmpDecoder.h"

#include <gtest/gtest.h>

#include "tests/platform/vcl/graphics/Fixtures.h"

namespace menu {
namespace {

using fixtures::BmpSpec;
using fixtures::Bytes;
using fixtures::MakeBmp;

QImage Decode(const Bytes& b) {
  SCOPED_TRACE(::testing::Message() << "bitmap of " << b.size() << " bytes");
  return BmpDecoder().Decode(b);
}

// Expected pixels as rows of palette letters.
void ExpectPixels(const QImage& image, const std::vector<std::string>& rows,
                  const std::map<char, QRgb>& colours) {
  ASSERT_EQ(image.format(), QImage::Format_RGB32);  // a bitmap file's pictures are opaque
  ASSERT_EQ(image.height(), static_cast<int>(rows.size()));
  for (int y = 0; y < image.height(); ++y) {
    ASSERT_EQ(image.width(), static_cast<int>(rows[static_cast<std::size_t>(y)].size()));
    for (int x = 0; x < image.width(); ++x) {
      EXPECT_EQ(image.pixel(x, y),
                colours.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]))
          << x << "," << y;
    }
  }
}

const QRgb K = qRgb(0, 0, 0), W = qRgb(255, 255, 255), R = qRgb(255, 0, 0), G = qRgb(0, 255, 0),
           B = qRgb(0, 0, 255);
const std::map<char, QRgb> kColours = {{'k', K}, {'w', W}, {'r', R}, {'g', G}, {'b', B}};

TEST(BmpDecoder, PaletteDepths) {
  // 1 bit, 10 x 2, bottom-up: stored rows are bottom first, each padded to 4 bytes.
  BmpSpec one{.width = 10,
              .height = 2,
              .bpp = 1,
              .palette = {K, W},
              .pixels = {0b10101010, 0b11000000, 0, 0, 0b11110000, 0b00000000, 0, 0}};
  ExpectPixels(Decode(MakeBmp(one)), {"wwwwkkkkkk", "wkwkwkwkww"}, kColours);

  // 4 bits, 3 x 2, top-down.
  BmpSpec four{.width = 3,
               .height = -2,
               .bpp = 4,
               .palette = {K, W, R, G, B},
               .pixels = {0x12, 0x30, 0, 0, 0x44, 0x00, 0, 0}};
  ExpectPixels(Decode(MakeBmp(four)), {"wrg", "bbk"}, kColours);

  // 8 bits with a three-colour palette; index 7 lies past it and shows black.
  BmpSpec eight{.width = 3,
                .height = 1,
                .bpp = 8,
                .colorsUsed = 3,
                .palette = {R, G, B},
                .pixels = {2, 0, 7, 0}};
  ExpectPixels(Decode(MakeBmp(eight)), {"brk"}, kColours);

  // The OS/2 core header: three-byte palette entries, always as many as the depth allows.
  BmpSpec core{.headerSize = 12,
               .width = 2,
               .height = 1,
               .bpp = 1,
               .palette = {G, B},
               .pixels = {0b01000000, 0, 0, 0}};
  ExpectPixels(Decode(MakeBmp(core)), {"gb"}, kColours);
}

TEST(BmpDecoder, TrueColourDepthsAndMasks) {
  // 24 bits, bottom-up, blue-green-red bytes, rows padded.
  BmpSpec rgb{.width = 2,
              .height = 2,
              .bpp = 24,
              .pixels = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0}};
  ExpectPixels(Decode(MakeBmp(rgb)), {"rw", "bg"}, kColours);

  // 32 bits: the fourth byte is ignored, the picture is opaque.
  BmpSpec x32{.width = 2, .height = 1, .bpp = 32, .pixels = {0, 0, 255, 0, 255, 0, 0, 17}};
  ExpectPixels(Decode(MakeBmp(x32)), {"rb"}, kColours);

  // 16 bits 5-5-5 (no masks) and 5-6-5 (bit fields after the header).
  BmpSpec x555{.width = 2, .height = 1, .bpp = 16, .pixels = {0x00, 0x7C, 0x1F, 0x00}};
  ExpectPixels(Decode(MakeBmp(x555)), {"rb"}, kColours);
  BmpSpec x565{.width = 2,
               .height = 1,
               .bpp = 16,
               .compression = 3,
               .masks = {0xF800, 0x07E0, 0x001F},
               .pixels = {0xE0, 0x07, 0xFF, 0xFF}};
  ExpectPixels(Decode(MakeBmp(x565)), {"gw"}, kColours);

  // A version 5 header with its masks inside.
  BmpSpec v5{.headerSize = 124,
             .width = 1,
             .height = 1,
             .bpp = 32,
             .compression = 3,
             .masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0},
             .pixels = {0, 0, 0, 255}};
  ExpectPixels(Decode(MakeBmp(v5)), {"b"}, kColours);
}

TEST(BmpDecoder, RunLengthCompression) {
  // RLE8 4 x 3: a run, an absolute run, a move, end of bitmap (unset pixels take index 0).
  BmpSpec rle8{.width = 4,
               .height = 3,
               .bpp = 8,
               .compression = 1,
               .palette = {K, R, G, B},
               .pixels = {3, 1, 1, 2, 0, 0,          // bottom row: r r r g
                          0, 3, 3, 2, 1, 0, 0, 0,    // absolute: b g r (padded), end of line
                          0, 2, 2, 0, 1, 3, 0, 1}};  // move 2 right, then b, end
  ExpectPixels(Decode(MakeBmp(rle8)), {"kkbk", "bgrk", "rrrg"}, kColours);
  // RLE4 alternates the two nibbles of a run.
  BmpSpec rle4{.width = 5,
               .height = 1,
               .bpp = 4,
               .compression = 2,
               .palette = {K, R, G, B},
               .pixels = {5, 0x12, 0, 1}};
  ExpectPixels(Decode(MakeBmp(rle4)), {"rgrgr"}, kColours);
}

TEST(BmpDecoder, EncodedBitmapsReadBackExactly) {
  for (QSize size : {QSize(1, 1), QSize(3, 2), QSize(17, 5)}) {
    QImage original = fixtures::Gradient(size.width(), size.height());
    QByteArray file = EncodeBmp24(original);
    QImage back =
        BmpDecoder().Decode(ByteSpan(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                     static_cast<std::size_t>(file.size())));
    EXPECT_EQ(back, original.convertToFormat(QImage::Format_RGB32))
        << size.width() << "x" << size.height();
  }
}

TEST(BmpDecoder, WrongHeadersAreRejected) {
  struct Case {
    const char* what;
    BmpSpec spec;
    std::string message;
  } cases[] = {
      {"no width", {.width = 0, .height = 1, .pixels = {0, 0, 0, 0}}, "Bitmap image is not valid"},
      {"huge",
       {.width = 0x7FFFFFFF, .height = 0x7FFFFFFF},
       "Picture is too large (2147483647 x 2147483647)"},
      {"wide", {.width = 100000, .height = 1}, "Picture is too large (100000 x 1)"},
      {"seven bits",
       {.width = 1, .height = 1, .bpp = 7, .pixels = {0, 0, 0, 0}},
       "Bitmap image is not valid"},
      {"embedded JPEG",
       {.width = 1, .height = 1, .compression = 4, .pixels = {0, 0, 0, 0}},
       "Bitmap image is not valid"},
      {"top-down RLE",
       {.width = 1, .height = -1, .bpp = 8, .compression = 1, .pixels = {0, 1}},
       "Bitmap image is not valid"},
      {"pixels cut short",
       {.width = 4, .height = 4, .bpp = 24, .pixels = Bytes(40, 0)},
       "Bitmap image is not valid"},
  };
  for (const auto& c : cases) {
    try {
      Decode(MakeBmp(c.spec));
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.what(), c.message) << c.what;
    }
  }
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidGraphic>(
      [&] {
        Decode({'B', 'M'});
      },
      "Bitmap image is not valid"));
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidGraphic>([&] { Decode({}); },
                                                             "Bitmap image is not valid"));
  // The last row may lack its padding.
  BmpSpec unpadded{.width = 1, .height = 2, .bpp = 24, .pixels = {0, 0, 255, 0, 255, 0, 0}};
  ExpectPixels(Decode(MakeBmp(unpadded)), {"b", "r"}, kColours);
}

TEST(BmpDecoder, DamagedFilesFailCleanly) {
  BmpSpec pal{
      .width = 9, .height = 7, .bpp = 4, .palette = {K, W, R, G, B}, .pixels = Bytes(28, 0x12)};
  BmpSpec rle{.width = 6,
              .height = 5,
              .bpp = 8,
              .compression = 1,
              .palette = {K, R, G, B},
              .pixels = {6, 1, 0, 0, 0, 4, 1, 2, 3, 1, 0, 2, 1, 1, 3, 2, 0, 1}};
  QByteArray rgb = EncodeBmp24(fixtures::Gradient(7, 5));
  for (const Bytes& good : {MakeBmp(pal), MakeBmp(rle), Bytes(rgb.begin(), rgb.end())}) {
    fixtures::ExpectDamageFailsCleanly(good, [](ByteSpan d) { BmpDecoder().Decode(d); });
  }
}

}  // namespace
}  // namespace menu
