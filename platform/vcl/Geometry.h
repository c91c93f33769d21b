#pragma once
// Points and rectangles as Windows code uses them: a rectangle's right and bottom edges are
// exclusive, so Width = Right - Left.

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>

namespace menu {

// Places, sizes and offsets that come from files are held to +-kMaxCoord before anything is
// worked out with them. It is Qt's largest widget size (QWIDGETSIZE_MAX), so no value that
// can be shown is cut, and a sum of a few of them stays far inside int.
inline constexpr int kMaxCoord = (1 << 24) - 1;
constexpr int ClampCoord(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kMaxCoord, kMaxCoord));
}

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
  QPoint ToQPoint() const { return {X, Y}; }
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TRect&) const = default;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  QRect ToQRect() const { return {Left, Top, Right - Left, Bottom - Top}; }
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) {
  return {left, top, right, bottom};
}
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}
inline TRect FromQRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace menu
