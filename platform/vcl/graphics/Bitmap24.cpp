/*
 * Keeps a 24-bit blue-green-red QImage, converting pictures into it through an opaque RGB32 copy
 * and checking row indexes before handing out row pointers.
 */
#include "platform/vcl/graphics/Bitmap24.h"

namespace menu {
namespace {

[[noreturn]] void ScanLineOutOfRange() {
  throw EInvalidGraphicOperation("Scan line index out of range");
}

}  // namespace

// Fully transparent pixels become black, and every other pixel keeps its colour with alpha forced
// to 255, so partly transparent pixels lose their alpha without blending. The ARGB32 copy gives
// one 32-bit value per pixel to test.
QImage Bitmap24::OpaqueImage(const QImage& picture) {
  if (picture.isNull()) return {};
  CheckGraphicSize(picture.width(), picture.height(), "Bitmap image is not valid");
  if (picture.format() == QImage::Format_RGB32) return picture;  // opaque already
  QImage opaque(picture.size(), QImage::Format_RGB32);
  opaque.fill(Qt::black);
  QImage src = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(opaque.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      out[x] = qAlpha(in[x]) == 0 ? qRgb(0, 0, 0) : (in[x] | 0xFF000000u);
    }
  }
  return opaque;
}

Bitmap24 Bitmap24::FromImage(const QImage& picture) {
  Bitmap24 b;
  if (picture.isNull()) return b;
  b.image_ = OpaqueImage(picture).convertToFormat(QImage::Format_BGR888);
  return b;
}

void Bitmap24::SetSize(int width, int height) {
  // A zero or negative size leaves an empty image rather than raising an error.
  if (width <= 0 || height <= 0) {
    image_ = QImage();
    return;
  }
  CheckGraphicSize(width, height, "Bitmap image is not valid");
  image_ = QImage(width, height, QImage::Format_BGR888);
  // A null QImage after construction means the allocation failed.
  if (image_.isNull()) throw EInvalidGraphic("Not enough memory for the picture");
  image_.fill(Qt::black);
}

std::uint8_t* Bitmap24::ScanLine(int row) {
  if (row < 0 || row >= image_.height()) ScanLineOutOfRange();
  return image_.scanLine(row);
}

const std::uint8_t* Bitmap24::ScanLine(int row) const {
  if (row < 0 || row >= image_.height()) ScanLineOutOfRange();
  return image_.constScanLine(row);
}

}  // namespace menu
