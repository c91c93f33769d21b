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
  // Decodes at the smallest of the library's reduced sizes (1/8 steps) that is still at least
  // `least` on both sides, or at full size when none is smaller: a thumbnail never needs the
  // full picture's pixels. Errors as Decode.
  QImage DecodeAtLeast(ByteSpan data, QSize least) const;
  // The picture's size from its header alone (the data may end after it); empty when the
  // header cannot be read.
  static QSize HeaderSize(ByteSpan data);
};

}  // namespace menu
