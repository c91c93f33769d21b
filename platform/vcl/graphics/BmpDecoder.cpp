/*
 * Decodes Windows bitmap data into 32-bit QImages and writes plain 24-bit .bmp files. Decode
 * checks the "BM" signature, reads the pixel offset from the 14-byte file header and passes the
 * rest to DecodeDib. DecodeDib parses either the 12-byte core header or a 40-to-1024-byte info
 * header, reads the palette and masks, then converts rows through DecodeRle or the uncompressed
 * path. Header fields are read through ByteReader and Need, so a short header ends in
 * EInvalidGraphic with the caller's message. EncodeBmp24 writes one format only: 24 bits,
 * uncompressed, bottom-up.
 */
#include "platform/vcl/graphics/BmpDecoder.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/vcl/graphics/ByteReader.h"

namespace menu {
namespace {

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6
};

// One channel of a bit-field pixel: where it sits and how wide it is.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // The shift is the position of the lowest set bit, and bits counts the run of set bits above it,
  // so a gap in the mask ends the run. Example: 0x03E0 gives shift 5 and bits 5.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1u) == 0) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1u) != 0) ++bits;
  }
  // Scales the channel to 0..255 with rounding; the 64-bit product keeps a 32-bit channel from
  // overflowing. Example: the 5-bit value 16 gives (16*255 + 15) / 31 = 4095 / 31 = 132.
  int Value(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    std::uint32_t v = (pixel & mask) >> shift;
    std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return static_cast<int>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
  }
};

[[noreturn]] void Fail(std::string_view message) { throw EInvalidGraphic(std::string(message)); }

template <typename T>
T Need(std::optional<T> v, std::string_view message) {
  if (!v) Fail(message);
  return *v;
}

// Run-length pixels into an index buffer (width * height, bottom-up rows as stored). Data that
// ends early leaves the rest at index 0, as Windows draws a cut-off bitmap.
std::vector<std::uint8_t> DecodeRle(ByteSpan data, std::size_t pos, int width, int height,
                                    bool four) {
  std::vector<std::uint8_t> idx(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                0);
  ByteReader r(data, pos);
  int x = 0;
  int y = 0;  // stored row, 0 = bottom
  // Pixels outside the image are counted but not stored, so a run or a jump past the edge is
  // dropped.
  auto put = [&](std::uint8_t v) {
    if (x < width && y < height) {
      idx[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
          static_cast<std::size_t>(x)] = v;
    }
    ++x;
  };
  while (y < height) {
    auto count = r.U8();
    auto value = r.U8();
    // A missing byte pair ends decoding, leaving the remaining pixels at index 0.
    if (!count || !value) break;
    if (*count > 0) {
      for (int i = 0; i < *count; ++i) {
        // In RLE4 the value byte holds two indexes used in turn, high nibble first. Example: count
        // 3 with value 0x5A gives 5, A, 5.
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? *value >> 4 : *value & 0x0F) : *value);
      }
      continue;
    }
    if (*value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (*value == 1) {  // end of bitmap
      break;
    } else if (*value == 2) {  // move right and up
      auto dx = r.U8();
      auto dy = r.U8();
      if (!dx || !dy) break;
      // y grows upward here because stored rows run bottom-up.
      x += *dx;
      y += *dy;
    } else {  // literal run of `value` pixels, padded to a 16-bit boundary
      int n = *value;
      // Example: an RLE4 literal of 5 pixels takes 3 bytes, padded to 4; an RLE8 literal of 3
      // pixels also takes 3, padded to 4.
      int bytes = four ? (n + 1) / 2 : n;
      if (!r.Has(static_cast<std::size_t>(bytes))) break;
      for (int i = 0; i < n; ++i) {
        // Literal bytes are read by index straight from data, and the reader only skips past them
        // afterwards; Has has already checked that all of them are there.
        std::uint8_t b = data[r.Pos() + static_cast<std::size_t>(four ? i / 2 : i)];
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
      }
      r.Skip(static_cast<std::size_t>(bytes + (bytes & 1)));
    }
  }
  return idx;
}

}  // namespace

bool BmpDecoder::Recognizes(ByteSpan data) const {
  return data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
}

DibResult DecodeDib(ByteSpan dib, bool iconHalfHeight, std::string_view bad,
                    std::size_t pixelOffset) {
  ByteReader r(dib);
  const std::uint32_t headerSize = Need(r.U32(), bad);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bpp = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  // A 12-byte header is the OS/2 core format, with 16-bit width and height and no compression or
  // colour count.
  bool core = headerSize == 12;
  if (core) {
    width = Need(r.U16(), bad);
    height = Need(r.U16(), bad);
    Need(r.U16(), bad);  // planes
    bpp = Need(r.U16(), bad);
  } else if (headerSize >= 40 && headerSize <= 1024) {
    width = Need(r.I32(), bad);
    height = Need(r.I32(), bad);
    Need(r.U16(), bad);  // planes
    bpp = Need(r.U16(), bad);
    compression = Need(r.U32(), bad);
    Need(r.U32(), bad);  // image size
    Need(r.U32(), bad);  // resolution
    Need(r.U32(), bad);
    colorsUsed = Need(r.U32(), bad);
    Need(r.U32(), bad);  // important colours
    // Headers of 52 bytes or more carry the three colour masks, and those of 56 or more carry the
    // alpha mask as well.
    if (headerSize >= 52) {
      for (std::size_t i = 0; i < (headerSize >= 56 ? 4u : 3u); ++i) masks[i] = Need(r.U32(), bad);
    }
    // Skipping up to headerSize passes over any fields beyond the ones read, and fails when the
    // data is shorter than the header claims.
    if (!r.Skip(headerSize - static_cast<std::uint32_t>(r.Pos()))) Fail(bad);
    // With the 40-byte header the masks follow it, before the palette.
    if (headerSize == 40 && (compression == kBitFields || compression == kAlphaBitFields)) {
      for (std::size_t i = 0; i < (compression == kAlphaBitFields ? 4u : 3u); ++i) {
        masks[i] = Need(r.U32(), bad);
      }
    }
  } else {
    Fail(bad);
  }

  const bool topDown = height < 0;
  if (topDown) height = -height;
  // Example: an icon of 32x32 stores height 64, which becomes 32.
  if (iconHalfHeight) height /= 2;
  CheckGraphicSize(width, height, bad);
  const bool rle = compression == kRle8 || compression == kRle4;
  const bool fields = compression == kBitFields || compression == kAlphaBitFields;
  if (!(compression == kRgb || (compression == kRle8 && bpp == 8) ||
        (compression == kRle4 && bpp == 4) || (fields && (bpp == 16 || bpp == 32)))) {
    Fail(bad);
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Fail(bad);
  if (rle && topDown) Fail(bad);

  // Palette.
  std::vector<QRgb> palette;
  if (bpp <= 8) {
    std::uint32_t max = 1u << bpp;
    // Example: 8 bits with colorsUsed 16 reads 16 entries and pads the table to 256 with black, so
    // every index from 0 to 255 can be looked up.
    std::uint32_t count = colorsUsed == 0 || colorsUsed > max ? max : colorsUsed;
    const std::size_t entry = core ? 3 : 4;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!r.Has(entry)) break;  // a short palette: the missing entries are black
      std::uint8_t b = *r.U8(), g = *r.U8(), rd = *r.U8();
      if (!core) r.Skip(1);
      palette.push_back(qRgb(rd, g, b));
    }
    palette.resize(max, qRgb(0, 0, 0));
  }
  // Uncompressed 16-bit pixels use five bits each for red, green and blue.
  if (!fields && bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  DibResult result;
  result.image = NewGraphicImage(w, h);
  // Pixels follow the palette unless the file says where they are (a stored offset that
  // points into the header or the palette is wrong and ignored).
  std::size_t pixelStart = r.Pos();
  if (pixelOffset > pixelStart && pixelOffset < dib.size()) pixelStart = pixelOffset;

  if (rle) {
    std::vector<std::uint8_t> idx = DecodeRle(dib, pixelStart, w, h, compression == kRle4);
    for (int y = 0; y < h; ++y) {
      // Index rows are stored bottom-up, so stored row y goes to image row h-1-y.
      auto* out = reinterpret_cast<QRgb*>(result.image.scanLine(h - 1 - y));
      const std::uint8_t* in =
          idx.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x) out[x] = palette[in[x]];
    }
    result.pixelEnd = dib.size();
    return result;
  }

  // Example: width 10 at 24 bits is 240 bits, so the stride is (240 + 31) / 32 * 4 = 32 bytes
  // while the last row needs only 30.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bpp + 31) / 32) * 4;
  const std::uint64_t lastRow = (static_cast<std::uint64_t>(w) * bpp + 7) / 8;
  // The last row may lack its padding; anything shorter is a damaged file.
  if (dib.size() - pixelStart < stride * static_cast<std::uint64_t>(h - 1) + lastRow) Fail(bad);
  result.pixelEnd = pixelStart + static_cast<std::size_t>(stride * static_cast<std::uint64_t>(h));

  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = dib.data() + pixelStart + stride * static_cast<std::uint64_t>(y);
    auto* out = reinterpret_cast<QRgb*>(result.image.scanLine(topDown ? y : h - 1 - y));
    for (int x = 0; x < w; ++x) {
      switch (bpp) {
        case 1:
          // At one bit a pixel, the highest bit is the leftmost pixel.
          out[x] = palette[(in[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          out[x] = palette[(in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
          break;
        case 8:
          out[x] = palette[in[x]];
          break;
        case 16: {
          std::uint32_t p = static_cast<std::uint32_t>(in[2 * x] | (in[2 * x + 1] << 8));
          out[x] = qRgb(red.Value(p), green.Value(p), blue.Value(p));
          break;
        }
        case 24:
          out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
          break;
        case 32: {
          const std::uint8_t* px = in + 4 * x;
          std::uint32_t p = static_cast<std::uint32_t>(px[0]) | (px[1] << 8) | (px[2] << 16) |
                            (static_cast<std::uint32_t>(px[3]) << 24);
          // Without bit fields the fourth byte only counts toward alphaUsed, and the colour comes
          // out opaque from qRgb. For icons the alpha is written into the pixel, and with bit
          // fields but no alpha mask it is 0.
          int a = px[3];
          if (fields) {
            out[x] = qRgba(red.Value(p), green.Value(p), blue.Value(p), 255);
            a = alpha.bits > 0 ? alpha.Value(p) : 0;
          } else {
            out[x] = qRgb(px[2], px[1], px[0]);
          }
          if (a != 0) anyAlpha = true;
          if (iconHalfHeight) out[x] = (out[x] & 0x00FFFFFFu) | (static_cast<QRgb>(a) << 24);
          break;
        }
      }
    }
  }
  result.alphaUsed = bpp == 32 && anyAlpha;
  if (iconHalfHeight && !result.alphaUsed && bpp == 32) {
    // No alpha in the pixels after all: opaque, the icon's mask decides.
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<QRgb*>(result.image.scanLine(y));
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
  }
  return result;
}

QImage BmpDecoder::Decode(ByteSpan data) const {
  ByteReader r(data);
  // Skip(10) passes the signature, the file size and the reserved fields, so the next read is the
  // pixel offset.
  if (!Recognizes(data) || !r.Skip(10)) Fail(kInvalidBitmap);
  const std::uint32_t offBits = Need(r.U32(), kInvalidBitmap);
  // The file header's offset counts from the start of the file, so 14 is taken off to make it
  // relative to the DIB; an offset below 14 becomes 0, which DecodeDib ignores.
  QImage image =
      DecodeDib(data.subspan(14), false, kInvalidBitmap, offBits >= 14 ? offBits - 14 : 0).image;
  // Every pixel of a bitmap file is opaque (only an icon's may not be): said so, the picture
  // is painted and kept without looking at the alpha of each pixel.
  image.reinterpretAsFormat(QImage::Format_RGB32);
  return image;
}

QByteArray EncodeBmp24(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  // Example: width 3 is 72 bits, so the stride is (72 + 31) / 32 * 4 = 12, giving 9 pixel bytes
  // and 3 zero bytes a row.
  const std::uint32_t stride = static_cast<std::uint32_t>(((w * 24 + 31) / 32) * 4);
  const std::uint32_t pixels = stride * static_cast<std::uint32_t>(h);
  QByteArray out;
  auto u16 = [&](std::uint32_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out.append("BM");
  // The file size is both headers plus the padded pixel rows, and the pixels start right after the
  // headers.
  u32(14 + 40 + pixels);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(static_cast<std::uint32_t>(w));
  u32(static_cast<std::uint32_t>(h));
  u16(1);
  u16(24);
  u32(kRgb);
  u32(pixels);
  u32(3780);  // 96 pixels per inch
  u32(3780);
  u32(0);
  u32(0);
  // Rows go out bottom first, matching the positive height written above, with each pixel as blue,
  // green, red.
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      out.append(static_cast<char>(qBlue(row[x])));
      out.append(static_cast<char>(qGreen(row[x])));
      out.append(static_cast<char>(qRed(row[x])));
    }
    for (int pad = w * 3; pad < static_cast<int>(stride); ++pad) out.append('\0');
  }
  return out;
}

}  // namespace menu
