#pragma once
// A drawing surface with the Windows drawing rules, on QPainter with antialiasing off:
// rectangles and ellipses cover their bounding box without its right and bottom edges, lines
// leave out their last point, pens have the seven Windows styles, brushes are solid, hollow or
// one of six 8 x 8 hatches aligned to the surface origin, clip regions are rectangles, ellipses,
// rounded rectangles, winding or alternate polygons and their combinations, and an 8 x 8
// one-bit pattern can be ANDed into the pixels. The same canvas draws on an image (off screen)
// or through a painter that a widget began.
//
// Coordinates: canvas point (0, 0) is device point Origin() (a windowless control drawing on its
// parent's surface). Clip regions, hatch and pattern alignment are in device coordinates, as
// on Windows.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vcl/Color.h"
#include "platform/vcl/Font.h"
#include "platform/vcl/Geometry.h"

namespace menu {

enum TPenStyle : int { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

enum TBrushStyle : int {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

enum class TBkMode { Transparent, Opaque };
enum class TPolyFillMode { Alternate, Winding };

// A pen this wide covers any screen; a wider one (stored widths may be anything) would only
// move figure edges out of int and cost time growing them.
inline constexpr int kMaxPenWidth = 16384;

struct PenSpec {
  TColor color = clBlack;
  int width = 1;
  TPenStyle style = psSolid;
  bool operator==(const PenSpec&) const = default;
};

struct BrushSpec {
  TColor color = clWhite;
  TBrushStyle style = bsSolid;
  bool operator==(const BrushSpec&) const = default;
  // Giving a hollow brush a colour makes it solid, as the platform's brush does.
  void SetColor(TColor c) {
    color = c;
    if (style == bsClear) style = bsSolid;
  }
};

// One 8 x 8 one-bit pattern: a byte per row, top row first, leftmost pixel in the high bit.
using Pattern8x8 = std::array<std::uint8_t, 8>;

// The hatch of a brush style (bsHorizontal .. bsDiagCross) as a pattern; set bits are lines.
Pattern8x8 HatchPattern(TBrushStyle style);

// A clip region in device coordinates.
class TRegion {
 public:
  enum class Combine { And, Or, Xor, Diff };

  TRegion() = default;
  static TRegion Rect(const TRect& r);
  static TRegion Ellipse(const TRect& r);
  // Corners are quarter ellipses `cornerWidth` wide and `cornerHeight` high.
  static TRegion RoundRect(const TRect& r, int cornerWidth, int cornerHeight);
  // The same, only the rows that `rows` spans: a figure far larger than the place it is drawn
  // in costs no more than that place's rows.
  static TRegion Ellipse(const TRect& r, const TRect& rows);
  static TRegion RoundRect(const TRect& r, int cornerWidth, int cornerHeight, const TRect& rows);
  static TRegion Polygon(std::span<const TPoint> points,
                         TPolyFillMode mode = TPolyFillMode::Winding);

  static TRegion FromQRegion(QRegion region) { return TRegion(std::move(region)); }

  TRegion Combined(const TRegion& other, Combine how) const;
  TRegion Offset(int dx, int dy) const;
  bool Contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
  bool IsEmpty() const { return region_.isEmpty(); }
  TRect BoundingRect() const { return FromQRect(region_.boundingRect()); }
  const QRegion& ToQRegion() const { return region_; }

 private:
  explicit TRegion(QRegion region) : region_(std::move(region)) {}
  QRegion region_;
};

class TCanvas {
 public:
  TCanvas() = default;
  explicit TCanvas(QImage* image) { Attach(image); }
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Draws on an image; the canvas keeps its own painter until Detach.
  void Attach(QImage* image);
  // Draws through a painter that someone else began and ends (a widget's paint event).
  void Attach(QPainter* painter);
  void Detach();
  bool HandleAllocated() const { return painter_ != nullptr; }
  // The painter itself, for drawing the canvas has no call for; the canvas sets its clip again
  // before its own next drawing.
  QPainter* Painter() const {
    clip_applied_ = false;
    return painter_;
  }
  // The image drawn on, when the surface is one.
  QImage* Image() const { return image_; }

  void SetOrigin(TPoint deviceOrigin) { origin_ = deviceOrigin; }
  TPoint Origin() const { return origin_; }

  // Drawing tools. Changing the brush sets the background mode: opaque for a solid brush
  // (the gaps of styled pens and the cell of text take the brush colour), transparent
  // otherwise; SetBkMode overrides that until the brush changes again.
  const PenSpec& Pen() const { return pen_; }
  // Pens wider than kMaxPenWidth draw as that wide.
  void SetPen(const PenSpec& pen) {
    pen_ = pen;
    pen_.width = std::min(pen.width, kMaxPenWidth);
  }
  void SetPenColor(TColor c) { pen_.color = c; }
  void SetPenWidth(int w) { pen_.width = std::min(w, kMaxPenWidth); }
  void SetPenStyle(TPenStyle s) { pen_.style = s; }
  const BrushSpec& Brush() const { return brush_; }
  void SetBrush(const BrushSpec& brush);
  void SetBrushColor(TColor c);
  void SetBrushStyle(TBrushStyle s);
  const FontMetricsSpec& Font() const { return font_; }
  void SetFont(const FontMetricsSpec& font);
  TBkMode BkMode() const { return bkMode_; }
  void SetBkMode(TBkMode mode) { bkMode_ = mode; }
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor c) { bkColor_ = c; }
  TPolyFillMode PolyFillMode() const { return polyFillMode_; }
  void SetPolyFillMode(TPolyFillMode m) { polyFillMode_ = m; }

  // Clip region in device coordinates; none means the whole surface.
  void SetClipRegion(const TRegion& region) {
    clip_ = region;
    clip_applied_ = false;
  }
  void IntersectClipRect(const TRect& canvasRect);
  void ClearClipRegion() {
    clip_.reset();
    clip_applied_ = false;
  }
  const std::optional<TRegion>& ClipRegion() const { return clip_; }
  // The area of the surface that drawing reaches, within the clip, in canvas coordinates;
  // empty without a surface.
  TRect ReachableRect() const;

  // Figures: outlined with the pen, filled with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // x3 and y3: width and height of the corner ellipses.
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Polygon(std::span<const TPoint> points);
  // Lines; the last point of each is left out.
  void Polyline(std::span<const TPoint> points);
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }

  // Brush only.
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  // Inside the rectangle, every pixel whose pattern bit is 1 becomes (pixel AND colour),
  // channel by channel; the pattern is aligned to the device origin.
  void PatternAnd(const TRect& r, const Pattern8x8& pattern, TColor color);

  // Text (Windows-1251) with its top-left corner at (x, y), in the font colour; the text cell
  // is filled with the background colour in opaque mode. Moves the pen position to its end.
  void TextOut(int x, int y, std::string_view text);
  // Text clipped to the rectangle; unless the brush is hollow the rectangle is filled first.
  void TextRect(const TRect& r, int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;

  // Pictures: transparent pixels of the picture leave the surface as it is.
  void Draw(int x, int y, const QImage& picture);
  void StretchDraw(const TRect& r, const QImage& picture);
  // Copies a part of a picture unscaled or scaled to `dest`.
  void CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect);

  // Single pixels; reading needs an image surface and gives -1 outside it.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

 private:
  // Prepares the painter for canvas coordinates with the current clip.
  void Begin(QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);
  QBrush FillBrush() const;
  bool OpaqueGaps() const;
  void FillRegion(const QRegion& region, const QBrush& brush);
  void StrokeThinLines(std::span<const TPoint> points, bool closed);
  void StrokeWide(const QPainterPath& path, bool closed);
  void RoundedFigure(const TRect& box, int cw, int ch);
  QFont QtFont() const;

  QImage* image_ = nullptr;
  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;
  TPoint origin_;
  PenSpec pen_;
  BrushSpec brush_;
  FontMetricsSpec font_;
  mutable std::optional<QFont> qfont_;
  TBkMode bkMode_ = TBkMode::Opaque;
  TColor bkColor_ = clWhite;
  TPolyFillMode polyFillMode_ = TPolyFillMode::Alternate;
  std::optional<TRegion> clip_;
  std::optional<QRegion> baseClip_;  // the clip of a painter we were given, in device terms
  // The painter holds the clip above: drawing need not set it again (setting a clip region is
  // a good part of the cost of a small drawing).
  mutable bool clip_applied_ = false;
  // The measure of the text drawn last.
  struct TextMemo {
    QString text;
    QFont font;
    int width, ascent, height;
  };
  std::optional<TextMemo> text_memo_;
  TPoint penPos_;
};

}  // namespace menu
