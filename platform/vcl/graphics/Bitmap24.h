#pragma once
// A 24-bit bitmap with row access, as drawing code that works on pixels expects it: three
// bytes a pixel in the order blue, green, red, rows padded to four bytes, ScanLine(0) the top
// row. A canvas can draw on Image() directly.

#include <QImage>
#include <cstdint>

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

class Bitmap24 {
 public:
  Bitmap24() = default;
  Bitmap24(int width, int height) { SetSize(width, height); }
  // A copy of a picture (transparent pixels become black, as a 24-bit bitmap has no alpha).
  static Bitmap24 FromImage(const QImage& picture);
  // The picture as the pixels of a bitmap show it: opaque, black where it was transparent
  // (RGB32). FromImage of it keeps it as it is.
  static QImage OpaqueImage(const QImage& picture);

  // New size; the pixels become black. Negative sizes count as 0; sizes past the picture
  // limits raise EInvalidGraphic.
  void SetSize(int width, int height);
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull(); }
  int BytesPerLine() const { return static_cast<int>(image_.bytesPerLine()); }

  // Row `row` (0 = top); a row outside the bitmap raises EInvalidGraphicOperation
  // "Scan line index out of range".
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;

  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }
  // The pixels as a 32-bit opaque picture.
  QImage ToImage32() const { return image_.convertToFormat(QImage::Format_ARGB32); }

 private:
  QImage image_;  // QImage::Format_BGR888: bytes blue, green, red
};

}  // namespace menu
