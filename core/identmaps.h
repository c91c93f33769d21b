#pragma once
// The integer types whose values may be stored by name: colours, cursors, font charsets.

#include <cstdint>

#include "core/typeinfo.h"

namespace menu {

extern const IdentMap kColorIdents;    // TColor, 49 names
extern const IdentMap kCursorIdents;   // TCursor, 22 names
extern const IdentMap kCharsetIdents;  // TFontCharset, 18 names

}  // namespace menu
