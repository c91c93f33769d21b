#pragma once
// Small pictures made at test time, and a check that damaged copies of them fail cleanly.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu::fixtures {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint32_t v);
void Put32(Bytes& b, std::uint32_t v);

// A bitmap file: the info header of `headerSize` bytes (12, 40, 108 or 124), the palette,
// then `pixels` exactly as stored.
struct BmpSpec {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bpp = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<QRgb> palette;
  std::vector<std::uint32_t> masks;  // written after a 40-byte header, or inside a larger one
  Bytes pixels;
};
Bytes MakeBmp(const BmpSpec& spec);

// A picture with a different colour in every pixel, for exact comparisons.
QImage Gradient(int width, int height);

struct JpegOptions {
  int quality = 95;
  bool progressive = false;
  bool grayscale = false;
  bool cmyk = false;  // Adobe CMYK, stored inverted
};
Bytes EncodeJpeg(const QImage& image, const JpegOptions& options = {});

struct GifFrameSpec {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // width * height, rows top-down
  int delayCs = 0;                    // hundredths of a second
  int disposal = 0;
  int transparentIndex = -1;
  bool interlace = false;
};
Bytes EncodeGif(int screenWidth, int screenHeight, const std::vector<QRgb>& palette,
                const std::vector<GifFrameSpec>& frames, int loopCount = -1);

// Decodes every prefix and a series of corrupted copies of `good`: each must decode or raise
// EInvalidGraphic, nothing else. Returns how many of the prefixes decoded.
int ExpectDamageFailsCleanly(const Bytes& good, const std::function<void(ByteSpan)>& decode);

}  // namespace menu::fixtures
