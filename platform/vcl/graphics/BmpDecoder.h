#pragma once
// Windows bitmaps (.bmp): 1, 4, 8, 16, 24 and 32 bits per pixel, palettes, bit-field masks,
// run-length compression (RLE8, RLE4), bottom-up and top-down rows, the OS/2 core header and
// the later Windows headers. Every offset, count and row is checked against the data.
// Bitmaps are opaque: the fourth byte of 32-bit pixels is ignored, as Windows draws them.

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

inline constexpr std::string_view kInvalidBitmap = "Bitmap image is not valid";

class BmpDecoder final : public GraphicDecoder {
 public:
  std::string_view Kind() const override { return "BMP"; }
  bool Recognizes(ByteSpan data) const override;
  QImage Decode(ByteSpan data) const override;
};

// A device-independent bitmap without the file header: the info header, the palette and the
// pixels (as icons and the clipboard hold them). With `iconHalfHeight` the header's height
// counts the colour image and the transparency mask together, and only the colour half is
// decoded. `alphaUsed` is set when 32-bit pixels carry alpha; the image keeps it then.
struct DibResult {
  QImage image;
  bool alphaUsed = false;
  std::size_t pixelEnd = 0;  // offset just past the colour pixels
};
// `pixelOffset`, when past the palette, is where the pixels begin (the file header's offset).
DibResult DecodeDib(ByteSpan dib, bool iconHalfHeight, std::string_view invalidMessage,
                    std::size_t pixelOffset = 0);

// A 24-bit .bmp file of an image (bottom-up rows, no compression).
QByteArray EncodeBmp24(const QImage& image);

}  // namespace menu
