#pragma once
// JPEG pictures through libjpeg-turbo, called directly. Library errors come back through an
// error manager that jumps out of the library (it never exits the program) and become
// EInvalidGraphic "JPEG error #N" with the library's message code. Data that ends inside the
// compressed pixels still gives the picture, its missing part grey, as JPEG viewers show it.
// Greyscale, colour and CMYK/YCCK (Adobe) pictures are read.

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

class JpegDecoder final : public GraphicDecoder {
 public:
  std::string_view Kind() const override { return "JPEG"; }
  bool Recognizes(ByteSpan data) const override;
  QImage Decode(ByteSpan data) const override;
};

}  // namespace menu
