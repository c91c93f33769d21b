#pragma once
// Windows icons (.ico): a directory of images, each a device-independent bitmap with its
// transparency mask (or 32-bit alpha) or a PNG. The picture shown is the 32 x 32 image with
// the most colours, else the image closest to that size, as Windows picks an icon's image.

#include <vector>

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

inline constexpr std::string_view kInvalidIcon = "Icon image is not valid";

struct IconImage {
  QImage image;  // ARGB32, transparent where the mask says so
  int bitsPerPixel = 0;
};

// Every image of the icon in directory order; images that cannot be read are left out, and
// an icon without a readable image is an error.
std::vector<IconImage> DecodeIconImages(ByteSpan data);

class IcoDecoder final : public GraphicDecoder {
 public:
  std::string_view Kind() const override { return "ICO"; }
  bool Recognizes(ByteSpan data) const override;
  QImage Decode(ByteSpan data) const override;
};

}  // namespace menu
