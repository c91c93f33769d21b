#pragma once
// Colours for the control layer: system colours (core/colors.h) resolve through one fixed
// table of the classic Windows default colours, so pages look the same everywhere.

#include <QColor>
#include <cstdint>

#include "core/colors.h"

namespace menu {

// The red, green and blue of system colour `index` (the low byte of a system colour value);
// an index outside the table gives black, as Windows does.
TColor SysColor(int index);

// A system colour resolved to red, green and blue; every other value is returned unchanged
// (clNone and clDefault included, so callers test for them first).
TColor ColorToRGB(TColor color);

// The resolved colour for Qt, opaque; clNone gives a fully transparent colour.
QColor ToQColor(TColor color);
// An opaque Qt colour as a TColor.
TColor FromQColor(const QColor& color);

}  // namespace menu
