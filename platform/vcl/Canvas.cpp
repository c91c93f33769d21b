#include "platform/vcl/Canvas.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPolygon>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace menu {
namespace {

// Dash patterns of one-pixel styled pens (on, off, ...), in pixels.
QList<qreal> DashPattern(TPenStyle style) {
  switch (style) {
    case psDash:
      return {18, 6};
    case psDot:
      return {3, 3};
    case psDashDot:
      return {9, 6, 3, 6};
    case psDashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// An 8 x 8 image of a pattern: set bits in `on`, clear bits in `off`.
QImage PatternImage(const Pattern8x8& pattern, QRgb on, QRgb off) {
  QImage image(8, 8, QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < 8; ++x) row[x] = (pattern[y] & (0x80 >> x)) != 0 ? on : off;
  }
  return image;
}

QRgb Opaque(TColor color) { return ToQColor(color).rgba(); }

QPolygon ToQPolygon(std::span<const TPoint> points) {
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const TPoint& p : points) polygon.append(p.ToQPoint());
  return polygon;
}

TRect Normalized(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

Pattern8x8 HatchPattern(TBrushStyle style) {
  switch (style) {
    case bsHorizontal:
      return {0, 0, 0, 0, 0, 0, 0, 0xFF};
    case bsVertical:
      return {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08};
    case bsFDiagonal:  // "\"
      return {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    case bsBDiagonal:  // "/"
      return {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    case bsCross:
      return {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF};
    case bsDiagCross:
      return {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    default:
      return {};
  }
}

// --- geometry shared by regions and figures ---

namespace {

// The rows of a box [L, R) x [T, B) with quarter-ellipse corners `cw` wide and `ch` high (the
// whole box for an ellipse, nothing cut for a rectangle): row i holds the pixels
// [L + Inset(i), R - Inset(i)), worked out from the ellipse equation at pixel centres, so the
// shape is exactly symmetric and fills its box. A row costs the same whatever the box's size.
class RoundedRows {
 public:
  RoundedRows(const TRect& box, int cw, int ch)
      : box_(box),
        rx_(std::clamp(cw, 0, box.Width()) / 2.0),
        ry_(std::clamp(ch, 0, box.Height()) / 2.0) {}

  const TRect& Box() const { return box_; }

  // Pixels cut at each end of row `row` (0 = top); half the width or more leaves none.
  int Inset(int row) const {
    const int i = std::min(row, box_.Height() - 1 - row);  // rows mirror about the middle
    const double yc = i + 0.5;  // distance of the row's centre from the nearer edge
    if (rx_ <= 0 || ry_ <= 0 || yc >= ry_) return 0;
    const double d = (ry_ - yc) / ry_;
    const double dx = rx_ * (1.0 - std::sqrt(std::max(0.0, 1.0 - d * d)));
    return static_cast<int>(std::floor(dx + 0.5));
  }

  // The same for the figure less its outer ring `k` pixels deep: the pixels with a pixel
  // outside within k steps along rows and columns (the ring a pen k wide draws). A pixel stays
  // when, for every m <= k, the row m away towards the nearer edge holds the k - m pixels to
  // either side of it (the rows towards the middle are wider). The insets plus the row number
  // are convex in the row number, so of all those rows only the row itself and the row k away
  // decide.
  int ErodedInset(int row, int k) const {
    const int i = std::min(row, box_.Height() - 1 - row);
    if (i < k) return box_.Width();  // the ring takes the whole row
    return std::max(Inset(i) + k, Inset(i - k));
  }

 private:
  TRect box_;
  double rx_, ry_;
};

// Rows of up to two pixel spans [first, last) made into the rectangles of a region, in the
// Y-X order regions keep: neighbouring rows with the same spans become one band.
class RowBands {
 public:
  using Span = std::pair<int, int>;
  void Row(int y, Span a, Span b = {0, 0}) {
    std::array<Span, 2> spans{};
    int n = 0;
    for (const Span& s : {a, b}) {
      if (s.first < s.second) spans[static_cast<std::size_t>(n++)] = s;
    }
    if (n > 0 && n == count_ && y == bottom_ && spans == spans_) {
      ++bottom_;
      return;
    }
    Flush();
    spans_ = spans;
    count_ = n;
    top_ = y;
    bottom_ = y + 1;
  }
  QRegion Take() {
    Flush();
    QRegion region;
    if (!rects_.empty()) region.setRects(rects_.data(), static_cast<int>(rects_.size()));
    rects_.clear();
    return region;
  }

 private:
  void Flush() {
    for (int i = 0; i < count_; ++i) {
      const Span& s = spans_[static_cast<std::size_t>(i)];
      rects_.emplace_back(s.first, top_, s.second - s.first, bottom_ - top_);
    }
    count_ = 0;
  }
  std::vector<QRect> rects_;
  std::array<Span, 2> spans_{};
  int count_ = 0, top_ = 0, bottom_ = 0;
};

// The rows of `rows` from `first` to `last` (surface rows, within the box), as a region.
QRegion RoundedRegion(const RoundedRows& rows, int first, int last) {
  const TRect& box = rows.Box();
  RowBands bands;
  for (int y = std::max(first, box.Top); y < std::min(last, box.Bottom); ++y) {
    const int inset = rows.Inset(y - box.Top);
    bands.Row(y, {box.Left + inset, box.Right - inset});
  }
  return bands.Take();
}

QRegion RoundedRegion(const TRect& box, int cw, int ch) {
  if (box.IsEmpty()) return {};
  return RoundedRegion(RoundedRows(box, cw, ch), box.Top, box.Bottom);
}

// The pixels of a one-pixel line from `a` to `b`, `b` left out, appended to `out`.
void AppendLinePixels(TPoint a, TPoint b, QPolygon& out) {
  int dx = std::abs(b.X - a.X);
  int dy = std::abs(b.Y - a.Y);
  int sx = a.X < b.X ? 1 : -1;
  int sy = a.Y < b.Y ? 1 : -1;
  int err = dx - dy;
  int x = a.X;
  int y = a.Y;
  while (x != b.X || y != b.Y) {
    out.append(QPoint(x, y));
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

QPointF PixelCentre(const TPoint& p) { return {p.X + 0.5, p.Y + 0.5}; }

TRect Grown(const TRect& r, int by) {
  return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

}  // namespace

// --- TRegion ---

TRegion TRegion::Rect(const TRect& r) {
  if (r.IsEmpty()) return TRegion();
  return TRegion(QRegion(r.ToQRect()));
}

TRegion TRegion::Ellipse(const TRect& r) {
  return TRegion(RoundedRegion(r, r.Width(), r.Height()));
}

TRegion TRegion::RoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  return TRegion(RoundedRegion(r, cornerWidth, cornerHeight));
}

TRegion TRegion::Ellipse(const TRect& r, const TRect& rows) {
  return RoundRect(r, r.Width(), r.Height(), rows);
}

TRegion TRegion::RoundRect(const TRect& r, int cornerWidth, int cornerHeight, const TRect& rows) {
  if (r.IsEmpty()) return TRegion();
  return TRegion(RoundedRegion(RoundedRows(r, cornerWidth, cornerHeight), rows.Top, rows.Bottom));
}

TRegion TRegion::Polygon(std::span<const TPoint> points, TPolyFillMode mode) {
  if (points.size() < 3) return TRegion();
  return TRegion(QRegion(ToQPolygon(points),
                         mode == TPolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill));
}

TRegion TRegion::Combined(const TRegion& other, Combine how) const {
  switch (how) {
    case Combine::And:
      return TRegion(region_.intersected(other.region_));
    case Combine::Or:
      return TRegion(region_.united(other.region_));
    case Combine::Xor:
      return TRegion(region_.xored(other.region_));
    case Combine::Diff:
      return TRegion(region_.subtracted(other.region_));
  }
  return *this;
}

TRegion TRegion::Offset(int dx, int dy) const { return TRegion(region_.translated(dx, dy)); }

// --- TCanvas: surface and tools ---

TCanvas::~TCanvas() { Detach(); }

void TCanvas::Attach(QImage* image) {
  Detach();
  image_ = image;
  ownPainter_ = std::make_unique<QPainter>(image);
  painter_ = ownPainter_.get();
}

void TCanvas::Attach(QPainter* painter) {
  Detach();
  painter_ = painter;
  if (painter->hasClipping()) {
    baseClip_ = painter->transform().map(painter->clipRegion());
  }
}

void TCanvas::Detach() {
  clip_applied_ = false;
  if (ownPainter_) ownPainter_->end();
  ownPainter_.reset();
  painter_ = nullptr;
  image_ = nullptr;
  baseClip_.reset();
}

void TCanvas::SetBrush(const BrushSpec& brush) {
  brush_ = brush;
  bkMode_ = brush_.style == bsSolid ? TBkMode::Opaque : TBkMode::Transparent;
  bkColor_ = brush_.color;
}

void TCanvas::SetBrushColor(TColor c) {
  BrushSpec b = brush_;
  b.SetColor(c);
  SetBrush(b);
}

void TCanvas::SetBrushStyle(TBrushStyle s) {
  BrushSpec b = brush_;
  b.style = s;
  SetBrush(b);
}

void TCanvas::SetFont(const FontMetricsSpec& font) {
  if (font == font_) return;
  font_ = font;
  qfont_.reset();
}

QFont TCanvas::QtFont() const {
  if (!qfont_) qfont_ = font_.ToQFont();
  return *qfont_;
}

void TCanvas::IntersectClipRect(const TRect& canvasRect) {
  TRegion r = TRegion::Rect(canvasRect).Offset(origin_.X, origin_.Y);
  clip_ = clip_ ? clip_->Combined(r, TRegion::Combine::And) : r;
  clip_applied_ = false;
}

void TCanvas::Begin(QPainter::CompositionMode mode) {
  QPainter& p = *painter_;
  // Only what differs is set: each change makes the paint engine update its state.
  if (p.renderHints() & (QPainter::Antialiasing | QPainter::SmoothPixmapTransform)) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  }
  if (!clip_applied_) {
    p.resetTransform();  // the clip is in device pixels
    if (clip_ && baseClip_) {
      p.setClipRegion(clip_->ToQRegion().intersected(*baseClip_));
    } else if (clip_) {
      p.setClipRegion(clip_->ToQRegion());
    } else if (baseClip_) {
      p.setClipRegion(*baseClip_);
    } else {
      p.setClipping(false);
    }
    clip_applied_ = true;
  }
  const QTransform place = QTransform::fromTranslate(origin_.X, origin_.Y);
  if (p.viewTransformEnabled() || !p.worldMatrixEnabled() || p.transform() != place) {
    p.resetTransform();
    p.setTransform(place);
  }
  // Texture brushes follow the transform; this puts their (0, 0) at the device origin.
  const QPointF brush_origin(-origin_.X, -origin_.Y);
  if (p.brushOrigin() != brush_origin) p.setBrushOrigin(brush_origin);
  if (p.compositionMode() != mode) p.setCompositionMode(mode);
  if (p.backgroundMode() != Qt::TransparentMode) p.setBackgroundMode(Qt::TransparentMode);
}

QBrush TCanvas::FillBrush() const {
  switch (brush_.style) {
    case bsClear:
      return Qt::NoBrush;
    case bsSolid:
      return QBrush(ToQColor(brush_.color));
    default: {
      QRgb off = bkMode_ == TBkMode::Opaque ? Opaque(bkColor_) : qRgba(0, 0, 0, 0);
      return QBrush(PatternImage(HatchPattern(brush_.style), Opaque(brush_.color), off));
    }
  }
}

TRect TCanvas::ReachableRect() const {
  const QPaintDevice* device = painter_ != nullptr ? painter_->device() : nullptr;
  if (device == nullptr) return {};
  QRect reach(0, 0, device->width(), device->height());
  if (clip_) reach &= clip_->ToQRegion().boundingRect();
  if (baseClip_) reach &= baseClip_->boundingRect();
  reach.translate(-origin_.X, -origin_.Y);
  return reach.isEmpty() ? TRect{} : FromQRect(reach);
}

bool TCanvas::OpaqueGaps() const {
  return bkMode_ == TBkMode::Opaque && pen_.width <= 1 && pen_.style >= psDash &&
         pen_.style <= psDashDotDot;
}

void TCanvas::FillRegion(const QRegion& region, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return;
  for (const QRect& r : region) painter_->fillRect(r, brush);
}

// One-pixel lines through `points` (closing the loop when asked), each leaving out its last
// point, in the pen's style; the style runs on along the whole line.
void TCanvas::StrokeThinLines(std::span<const TPoint> points, bool closed) {
  QPolygon pixels;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    AppendLinePixels(points[i], points[i + 1], pixels);
  }
  if (closed && points.size() > 1) AppendLinePixels(points.back(), points.front(), pixels);
  if (pixels.isEmpty()) return;
  // One pixel of the canvas: on a scaled surface, as many of the surface's pixels as it covers.
  QPainter& p = *painter_;
  const bool scaled = p.device()->devicePixelRatio() != 1;
  auto plot = [&p, scaled](const QPolygon& at, const QColor& colour) {
    if (!scaled) {
      QPen pen(colour, 1);
      pen.setCosmetic(true);
      p.setPen(pen);
      p.drawPoints(at);
      return;
    }
    for (const QPoint& pixel : at) p.fillRect(QRect(pixel, QSize(1, 1)), colour);
  };
  p.setBrush(Qt::NoBrush);
  const QColor colour = ToQColor(pen_.color);
  QList<qreal> dashes = DashPattern(pen_.style);
  if (dashes.isEmpty()) {
    plot(pixels, colour);
    return;
  }
  QPolygon on, off;
  int period = 0;
  for (qreal d : dashes) period += static_cast<int>(d);
  for (qsizetype i = 0; i < pixels.size(); ++i) {
    int phase = static_cast<int>(i % period);
    bool lit = false;
    for (qsizetype k = 0; k < dashes.size(); ++k) {
      int len = static_cast<int>(dashes[k]);
      if (phase < len) {
        lit = k % 2 == 0;
        break;
      }
      phase -= len;
    }
    (lit ? on : off).append(pixels[i]);
  }
  if (OpaqueGaps() && !off.isEmpty()) plot(off, ToQColor(bkColor_));
  if (!on.isEmpty()) plot(on, colour);
}

// A wide pen along a path through pixel centres: solid, round ends and joins.
void TCanvas::StrokeWide(const QPainterPath& path, bool closed) {
  QPen pen(ToQColor(pen_.color), pen_.width);
  pen.setCapStyle(closed ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_->setBrush(Qt::NoBrush);
  painter_->setPen(pen);
  painter_->drawPath(path);
}

// --- figures ---

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  RoundedFigure(Normalized(x1, y1, x2, y2), 0, 0);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  TRect r = Normalized(x1, y1, x2, y2);
  RoundedFigure(r, r.Width(), r.Height());
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  RoundedFigure(Normalized(x1, y1, x2, y2), std::abs(ClampCoord(x3)), std::abs(ClampCoord(y3)));
}

// Rectangles, ellipses and rounded rectangles, all of them regions of rows: the outline is the
// outer ring of the figure's pixels (a band as wide as the pen), the fill what lies inside.
// Without a pen the figure is one pixel smaller on the right and below, as on Windows.
void TCanvas::RoundedFigure(const TRect& box, int cw, int ch) {
  if (!painter_ || box.IsEmpty()) return;
  Begin();
  // Only the rows the surface shows are made: a figure far larger than the surface costs no
  // more than the surface's rows.
  const TRect reach = ReachableRect();
  const int first = reach.Top, last = reach.Bottom;
  if (pen_.style == psClear) {
    TRect smaller{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
    if (smaller.IsEmpty()) return;
    FillRegion(RoundedRegion(RoundedRows(smaller, cw, ch), first, last), FillBrush());
    return;
  }
  const int w = std::max(1, pen_.width);
  TRect outer = box;
  int grow = 0;
  if (w > 1 && pen_.style != psInsideFrame) {
    grow = w / 2;  // a wide pen is centred on the edge pixels
    outer = Grown(box, grow);
  }
  bool round = cw > 0 && ch > 0;
  bool isEllipse = cw >= box.Width() && ch >= box.Height();
  const RoundedRows rows(outer, round ? (isEllipse ? outer.Width() : cw + 2 * grow) : 0,
                         round ? (isEllipse ? outer.Height() : ch + 2 * grow) : 0);
  // The fill is what lies inside the pen's ring.
  RowBands inside, ring;
  for (int y = std::max(first, outer.Top); y < std::min(last, outer.Bottom); ++y) {
    const int a = rows.Inset(y - outer.Top), b = rows.ErodedInset(y - outer.Top, w);
    const int l = outer.Left, r = outer.Right;
    if (l + b < r - b) {
      inside.Row(y, {l + b, r - b});
      ring.Row(y, {l + a, l + b}, {r - b, r - a});
    } else {
      ring.Row(y, {l + a, r - a});
    }
  }
  FillRegion(inside.Take(), FillBrush());
  if (pen_.style == psSolid || pen_.style == psInsideFrame || w > 1) {
    FillRegion(ring.Take(), QBrush(ToQColor(pen_.color)));
    return;
  }
  // A styled one-pixel pen: rectangles go through the line rasteriser so the style runs
  // round the corners; curved outlines take Qt's dashes along the same outer ring.
  if (!round) {
    const TPoint corners[] = {{box.Left, box.Top},
                              {box.Right - 1, box.Top},
                              {box.Right - 1, box.Bottom - 1},
                              {box.Left, box.Bottom - 1}};
    StrokeThinLines(corners, true);
    return;
  }
  QPainterPath path;
  QRectF centres(box.Left + 0.5, box.Top + 0.5, box.Width() - 1, box.Height() - 1);
  if (isEllipse) {
    path.addEllipse(centres);
  } else {
    path.addRoundedRect(centres, cw / 2.0, ch / 2.0);
  }
  // One pixel wide: on a scaled surface as wide as a pixel of the canvas, not of the surface.
  QPen pen(ToQColor(pen_.color), 1);
  pen.setCosmetic(painter_->device()->devicePixelRatio() == 1);
  pen.setDashPattern(DashPattern(pen_.style));
  painter_->setBrush(Qt::NoBrush);
  if (OpaqueGaps()) {
    QPen gap = pen;
    gap.setStyle(Qt::SolidLine);
    gap.setColor(ToQColor(bkColor_));
    painter_->setPen(gap);
    painter_->drawPath(path);
  }
  painter_->setPen(pen);
  painter_->drawPath(path);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (!painter_ || points.size() < 2) return;
  Begin();
  FillRegion(TRegion::Polygon(points, polyFillMode_).ToQRegion(), FillBrush());
  if (pen_.style == psClear) return;
  if (pen_.width <= 1) {
    StrokeThinLines(points, true);
    return;
  }
  QPolygonF polygon;
  for (const TPoint& pt : points) polygon.append(PixelCentre(pt));
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  StrokeWide(path, true);
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (!painter_ || points.size() < 2 || pen_.style == psClear) return;
  Begin();
  if (pen_.width <= 1) {
    StrokeThinLines(points, false);
    return;
  }
  QPainterPath path;
  path.moveTo(PixelCentre(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(PixelCentre(points[i]));
  StrokeWide(path, false);
}

void TCanvas::LineTo(int x, int y) {
  TPoint from = penPos_;
  penPos_ = {x, y};
  const TPoint points[] = {from, {x, y}};
  Polyline(points);
}

// --- brush-only operations ---

void TCanvas::FillRect(const TRect& r) {
  if (!painter_ || r.IsEmpty() || brush_.style == bsClear) return;
  Begin();
  painter_->fillRect(r.ToQRect(), FillBrush());
}

void TCanvas::FrameRect(const TRect& r) {
  if (!painter_ || r.IsEmpty() || brush_.style == bsClear) return;
  Begin();
  QBrush b = FillBrush();
  QPainter& p = *painter_;
  p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), b);
  p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), b);
  p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), b);
  p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), b);
}

void TCanvas::PatternAnd(const TRect& r, const Pattern8x8& pattern, TColor color) {
  if (!painter_ || r.IsEmpty()) return;
  Begin(QPainter::RasterOp_SourceAndDestination);
  // Bits 0 AND white keep the pixel; bits 1 AND the colour.
  QImage tile = PatternImage(pattern, Opaque(color), qRgb(255, 255, 255));
  painter_->fillRect(r.ToQRect(), QBrush(tile));
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// --- text ---

namespace {

// The glyphs of the text drawn last, placed on a baseline at 0: text effects draw one text
// several times in a row in other colours and places, and it is shaped once. Plain fonts only;
// lines and other decorations go the usual way.
class ShapedText {
 public:
  const QList<QGlyphRun>* For(const QString& text, const QFont& font) {
    if (font.underline() || font.strikeOut() || font.overline()) return nullptr;
    if (text.contains(QChar::LineSeparator) || text.contains(QChar::ParagraphSeparator)) {
      return nullptr;
    }
    if (!valid_ || text != text_ || font != font_) {
      QTextLayout layout(text, font);
      layout.setCacheEnabled(true);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      layout.endLayout();
      runs_ = line.isValid() ? line.glyphRuns() : QList<QGlyphRun>();
      const qreal baseline = line.isValid() ? line.y() + line.ascent() : 0;
      for (QGlyphRun& run : runs_) {
        QList<QPointF> at = run.positions();
        for (QPointF& p : at) p.ry() -= baseline;
        run.setPositions(at);
      }
      text_ = text;
      font_ = font;
      valid_ = true;
    }
    return &runs_;
  }

 private:
  bool valid_ = false;
  QString text_;
  QFont font_;
  QList<QGlyphRun> runs_;
};

ShapedText& LastShapedText() {
  static ShapedText shaped;
  return shaped;
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (!painter_) return;
  QString q = ToQString(text);
  QFont font = QtFont();
  // Effects draw one text several times in a row, in other colours and places.
  if (!text_memo_ || text_memo_->text != q || text_memo_->font != font) {
    QFontMetrics m(font);
    text_memo_ = TextMemo{q, font, TextAdvance(font, q), m.ascent(), m.height()};
  }
  const TextMemo& m = *text_memo_;
  Begin();
  QPainter& p = *painter_;
  if (bkMode_ == TBkMode::Opaque) p.fillRect(QRect(x, y, m.width, m.height), ToQColor(bkColor_));
  p.setFont(font);
  p.setPen(ToQColor(font_.color));
  if (const QList<QGlyphRun>* runs = LastShapedText().For(q, font)) {
    for (const QGlyphRun& run : *runs) p.drawGlyphRun(QPointF(x, y + m.ascent), run);
  } else {
    p.drawText(QPoint(x, y + m.ascent), q);
  }
  penPos_ = {x + m.width, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  if (!painter_ || r.IsEmpty()) return;
  std::optional<TRegion> saved = clip_;
  IntersectClipRect(r);
  if (brush_.style != bsClear) {
    Begin();
    painter_->fillRect(r.ToQRect(), ToQColor(bkColor_));
  }
  TBkMode savedMode = bkMode_;
  bkMode_ = TBkMode::Transparent;
  TextOut(x, y, text);
  bkMode_ = savedMode;
  clip_ = saved;
  clip_applied_ = false;
}

int TCanvas::TextWidth(std::string_view text) const {
  return TextAdvance(QtFont(), ToQString(text));
}

int TCanvas::TextHeight(std::string_view /*text*/) const { return QFontMetrics(QtFont()).height(); }

// --- pictures and pixels ---

void TCanvas::Draw(int x, int y, const QImage& picture) {
  if (!painter_ || picture.isNull()) return;
  Begin();
  painter_->drawImage(QPoint(x, y), picture);
}

void TCanvas::StretchDraw(const TRect& r, const QImage& picture) {
  if (!painter_ || picture.isNull() || r.IsEmpty()) return;
  Begin();
  painter_->drawImage(r.ToQRect(), picture);
}

void TCanvas::CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect) {
  if (!painter_ || source.isNull() || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  Begin(QPainter::CompositionMode_Source);
  painter_->drawImage(dest.ToQRect(), source, sourceRect.ToQRect());
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TCanvas::Pixel(int x, int y) const {
  if (image_ == nullptr) return -1;
  int dx = x + origin_.X;
  int dy = y + origin_.Y;
  if (!image_->valid(dx, dy)) return -1;
  return FromQColor(QColor(image_->pixel(dx, dy)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!painter_) return;
  Begin();
  painter_->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

}  // namespace menu
