#pragma once
// Pictures drawn with a transparent (key) colour: pixels of that colour are left out of
// drawing and of hit testing. Without a chosen colour the picture's own is used: the colour
// of its bottom-left pixel, as Windows bitmaps take it.

#include <QImage>

#include "platform/vcl/Color.h"

namespace menu {

// The colour of the bottom-left pixel, or clNone for an empty picture.
TColor DefaultTransparentColor(const QImage& picture);

// A 32-bit copy in which every pixel of colour `key` (clNone: the default colour above) is
// fully transparent; pixels that were transparent stay so. `format` is ARGB32 or its
// premultiplied form.
QImage KeyOutColor(const QImage& picture, TColor key,
                   QImage::Format format = QImage::Format_ARGB32);

// Whether the pixel at (x, y) is drawn: inside the picture, not transparent.
bool IsOpaqueAt(const QImage& keyedPicture, int x, int y);

}  // namespace menu
