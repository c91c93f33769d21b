#pragma once
// The custom point lists of shaped buttons: one "X, Y" pair a line, each coordinate an
// expression of whole numbers, WIDTH and HEIGHT (in any case), + - * /, signs and brackets.
// Division truncates towards zero; every partial result stays within +-1000000000 and a
// coordinate within the drawing system's range, +-32767. Anything else is malformed and
// raises kInvalidCustomPoints.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Geometry.h"

namespace menu {

// A custom point list longer than this is malformed.
inline constexpr std::size_t kMaxCustomPoints = 1000;

inline constexpr std::string_view kInvalidCustomPoints =
    "Invalid Custom Points Format.  X and Y Coordinates must be separated by a comma and space.";

// The value of one coordinate expression, WIDTH and HEIGHT standing for `width` and `height`.
int EvaluatePointExpr(std::string_view text, int width, int height);

// The points of a list, one a line, in order: X before the first comma, Y after it.
std::vector<TPoint> ParseCustomPoints(const std::vector<std::string>& lines, int width, int height);

}  // namespace menu
