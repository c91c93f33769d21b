/*
 * Turns pixels of one colour transparent: KeyOutColor converts the picture, takes its bottom-left
 * pixel as the key when none is given, and clears every matching pixel, so IsOpaqueAt can then
 * test a point by its alpha.
 */
#include "platform/vcl/graphics/TransparentColor.h"

namespace menu {

TColor DefaultTransparentColor(const QImage& picture) {
  if (picture.isNull()) return clNone;
  return FromQColor(QColor(picture.pixel(0, picture.height() - 1)));
}

QImage KeyOutColor(const QImage& picture, TColor key, QImage::Format format) {
  QImage out = picture.convertToFormat(format);
  if (out.isNull()) return out;
  if (key == clNone) key = DefaultTransparentColor(out);
  // Only the colour bytes are compared, whatever the alpha; rows are read as QRgb, so `format`
  // must be one of 32 bits a pixel.
  const QRgb rgb = ToQColor(key).rgb() & 0x00FFFFFFu;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if ((row[x] & 0x00FFFFFFu) == rgb) row[x] = 0;
    }
  }
  return out;
}

bool IsOpaqueAt(const QImage& keyedPicture, int x, int y) {
  // Points outside the picture count as transparent.
  return keyedPicture.valid(x, y) && qAlpha(keyedPicture.pixel(x, y)) != 0;
}

}  // namespace menu
