/*
 * Plays Windows metafile drawing calls onto a transparent premultiplied ARGB32 picture. Player
 * keeps the device context's state, with a stack of saved copies. Mapping builds the
 * logical-to-pixel transform from that state and keeps it in mapping_. While a path is open,
 * drawing calls add device-space figures to path_. Otherwise they go through DrawFigures, which
 * fills through a clipped region and strokes through clipped polylines on canvas_. Each step is
 * charged through Spend, and passing a work, point, saved-state or fill-size limit raises
 * "Metafile is not valid".
 */
#include "platform/vcl/graphics/MetafilePlayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/vcl/graphics/BmpDecoder.h"
#include "platform/vcl/graphics/MetafileDecoder.h"

namespace menu::metafile {
namespace {

// Pixels beyond the picture that a clipped figure may still reach, so that the edges made by
// clipping never show.
constexpr double kGuardMargin = 4;
// Rows times edges that one filled figure may cover (memory of its region).
constexpr std::int64_t kMaxFillEdgeRows = 1ll << 22;
// Polygons up to this many points are combined exactly under the winding rule.
constexpr std::size_t kMaxExactWindingPoints = 4000;
// Text heights are clamped to this many pixels, or to twice the picture's longer side when that is
// smaller (see Text).
constexpr int kMaxFontPixels = 2048;

// Mapped points can become infinite or NaN under extreme transforms; callers drop such points or
// ignore the call.
bool Finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Sutherland-Hodgman against a rectangle: the part of a polygon inside it, which fills the
// same pixels there under either fill rule.
std::vector<QPointF> ClipPolygon(const std::vector<QPointF>& in, const QRectF& box) {
  std::vector<QPointF> points = in;
  // Each pass keeps the polygon's part on one side of one edge. A vertex inside is kept, and a
  // change of side between the previous and the current vertex adds the crossing point, so the
  // result stays one closed ring. For example, a triangle with one corner past the left edge
  // becomes a quadrilateral.
  auto edge = [&](auto inside, auto cross) {
    // Once a pass leaves no points, the later passes stay empty.
    if (points.empty()) return;
    std::vector<QPointF> out;
    out.reserve(points.size() + 4);
    QPointF prev = points.back();
    bool prevIn = inside(prev);
    for (const QPointF& cur : points) {
      bool curIn = inside(cur);
      // A crossing is computed only when the two ends lie on different sides, so the divisor in
      // atX or atY is never zero.
      if (curIn != prevIn) out.push_back(cross(prev, cur));
      if (curIn) out.push_back(cur);
      prev = cur;
      prevIn = curIn;
    }
    points = std::move(out);
  };
  auto atX = [](QPointF a, QPointF b, double x) {
    double t = (x - a.x()) / (b.x() - a.x());
    return QPointF(x, a.y() + t * (b.y() - a.y()));
  };
  auto atY = [](QPointF a, QPointF b, double y) {
    double t = (y - a.y()) / (b.y() - a.y());
    return QPointF(a.x() + t * (b.x() - a.x()), y);
  };
  const double l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
  edge([&](QPointF p) { return p.x() >= l; }, [&](QPointF a, QPointF c) { return atX(a, c, l); });
  edge([&](QPointF p) { return p.x() <= r; }, [&](QPointF a, QPointF c) { return atX(a, c, r); });
  edge([&](QPointF p) { return p.y() >= t; }, [&](QPointF a, QPointF c) { return atY(a, c, t); });
  edge([&](QPointF p) { return p.y() <= b; }, [&](QPointF a, QPointF c) { return atY(a, c, b); });
  return points;
}

// Liang-Barsky: the part of the segment a-b inside the box, if any.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                      box.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this edge either lies wholly outside it (q < 0) or is not limited by
    // it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    // A negative p means the segment enters across this edge, which raises the start. A positive p
    // means it leaves, which lowers the end. For a = (-10, 5), b = (10, 5) and a box spanning x 0
    // to 20, t0 becomes 0.5, so a moves to (0, 5).
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // Both new ends are measured from the original a, so a is overwritten last.
  QPointF start = a + t0 * QPointF(dx, dy);
  b = a + t1 * QPointF(dx, dy);
  a = start;
  return true;
}

TPoint Rounded(QPointF p) { return {qRound(p.x()), qRound(p.y())}; }

QRect RoundedRect(const QRectF& r) {
  QPoint tl(qRound(r.left()), qRound(r.top()));
  QPoint br(qRound(r.right()), qRound(r.bottom()));
  // QRect's right and bottom are inclusive. QRectF(0.4, 0, 9.6, 5) rounds to corners (0, 0) and
  // (10, 5), which gives a 10 x 5 QRect.
  return QRect(tl, br - QPoint(1, 1));  // right and bottom exclusive
}

std::int64_t Area(const QRect& r) {
  // Empty rectangles count as 0 instead of a negative or meaningless product.
  return r.isEmpty() ? 0 : static_cast<std::int64_t>(r.width()) * r.height();
}

// Points of a cubic Bezier curve after p0, enough for the picture not to show the straight parts.
void FlattenBezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, std::vector<QPointF>& out) {
  double length = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
  // The control polygon's length bounds the curve's length, and the steps grow with its square
  // root: a length of 100 gives 15 steps. The length is capped at 1e6 before the square root, and
  // the result is held between 1 and 256.
  int steps = std::clamp(static_cast<int>(std::sqrt(std::min(length, 1e6)) * 1.5), 1, 256);
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    double u = 1 - t;
    // p0 is not repeated because the caller's list already ends with it. The last step has t = 1
    // and lands exactly on p3.
    out.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
}

}  // namespace

// Every limit and every check on damaged records reports the same metafile message.
void Invalid() { throw EInvalidGraphic(std::string(kInvalidMetafile)); }

// Reads the next 32-bit value and copies its bits into a float, keeping them as they are.
float Params::F32() {
  std::uint32_t bits = U32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Headers of 40 bytes or more have their width skipped and their height read: a positive height
// means rows stored bottom-up. Smaller headers are reported as bottom-up. The pixels themselves
// come from DecodeDib at bitsOffset.
QImage DibImage(ByteSpan dib, std::size_t bitsOffset, bool* bottomUp) {
  Params header(dib);
  const std::uint32_t size = header.U32();
  bool up = true;
  if (size >= 40) {
    header.I32();
    up = header.I32() > 0;
  }
  if (bottomUp != nullptr) *bottomUp = up;
  return DecodeDib(dib, false, kInvalidMetafile, bitsOffset).image;
}

QImage SourcePart(const QImage& image, QRect part) {
  part = part.normalized();
  // A part that is empty or not wholly inside the image falls back to the whole image. A part
  // equal to the image avoids a copy.
  if (part.isEmpty() || !image.rect().contains(part)) return image;
  return part == image.rect() ? image : image.copy(part);
}

TColor AverageColor(const QImage& image) {
  if (image.isNull()) return clGray;
  // The image is made opaque (RGB32) and smoothly scaled to one pixel, whose colour stands for the
  // average. A null image gives grey.
  QImage small = image.convertToFormat(QImage::Format_RGB32)
                     .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return FromQColor(QColor(small.pixel(0, 0)));
}

// Same limits as CheckGraphicSize, but each side is limited by kMaxSide. The picture starts
// transparent, so undrawn areas stay clear.
QImage NewPicture(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) Invalid();
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxGraphicPixels) {
    throw EInvalidGraphic("Picture is too large (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
  }
  QImage picture(static_cast<int>(width), static_cast<int>(height),
                 QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) throw EInvalidGraphic("Not enough memory for the picture");
  picture.fill(Qt::transparent);
  return picture;
}

Player::Player(QImage& picture, const QTransform& outer, QPointF unitsPerMm)
    : image_(picture), outer_(outer), unitsPerMm_(unitsPerMm) {
  // canvas_ stays attached to image_ for the Player's lifetime and is detached in the destructor.
  canvas_.Attach(&image_);
}

Player::~Player() { canvas_.Detach(); }

void Player::Spend(std::int64_t work) {
  // Each call costs at least 1, so records that draw nothing still count towards kMaxWork and a
  // long run of them still ends.
  work_ += std::max<std::int64_t>(work, 1);
  if (work_ > kMaxWork) Invalid();
}

// ---- state

const QTransform& Player::Mapping() {
  // The transform is built once and reused until mapping_ is emptied.
  if (mapping_) return *mapping_;
  const DcState& s = state_;
  double sx = 1, sy = 1;
  // Metric and English modes turn a logical unit into millimetres and then into device units
  // through unitsPerMm_. With unitsPerMm_ of (4, 4), kMmLoMetric gives sx 0.4 and sy -0.4.
  auto metric = [&](double mmPerUnit) {
    sx = unitsPerMm_.x() * mmPerUnit;
    sy = -unitsPerMm_.y() * mmPerUnit;  // these modes count upwards
  };
  switch (s.mapMode) {
    case kMmLoMetric:
      metric(0.1);
      break;
    case kMmHiMetric:
      metric(0.01);
      break;
    case kMmLoEnglish:
      metric(0.254);
      break;
    case kMmHiEnglish:
      metric(0.0254);
      break;
    case kMmTwips:
      metric(25.4 / 1440);
      break;
    case kMmIsotropic:
    case kMmAnisotropic: {
      // Each scale is the viewport extent over the window extent, and a zero window extent leaves
      // that axis at 1. Isotropic keeps both signs but uses the smaller magnitude on both axes, so
      // 2 and -3 become 2 and -2.
      const QPointF w = s.windowExt, v = s.viewportExt;
      sx = w.x() != 0 ? v.x() / w.x() : 1;
      sy = w.y() != 0 ? v.y() / w.y() : 1;
      if (s.mapMode == kMmIsotropic) {
        double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    }
    // Any other mode keeps a scale of 1 on both axes.
    default:
      break;
  }
  // The page transform sends windowOrg to viewportOrg: x' = viewportOrg.x + (x - windowOrg.x) *
  // sx. QTransform maps row vectors, so the product applies world first, then page, then outer_.
  QTransform page(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                  s.viewportOrg.y() - s.windowOrg.y() * sy);
  mapping_ = s.world * page * outer_;
  return *mapping_;
}

bool Player::AxisAligned() {
  const QTransform& m = Mapping();
  // Without rotation or shear terms, logical rectangles stay rectangles in pixels.
  return m.m12() == 0 && m.m21() == 0;
}

double Player::PenPixels() {
  const Pen& pen = state_.pen;
  // Only the low four bits hold the style compared here.
  if ((pen.style & 0xF) == kPsNull) return 0;
  double w = pen.width;
  if (!pen.device) {
    const QTransform& m = Mapping();
    // The determinant's square root is the mapping's mean linear scale. A width of 10 with a 0.25
    // scale on both axes gives 2.5 pixels. Non-finite widths and widths under 1.5 pixels are drawn
    // 1 pixel wide.
    w *= std::sqrt(std::abs(m.m11() * m.m22() - m.m12() * m.m21()));
  }
  if (!std::isfinite(w) || w < 1.5) return 1;
  return std::min(w, 2.0 * kMaxSide);
}

void Player::SaveDc() {
  // The stack is bounded, so a file that saves endlessly is refused instead of growing memory.
  if (saved_.size() >= kMaxSavedStates) Invalid();
  saved_.push_back(state_);
}

void Player::RestoreDc(int n) {
  const auto size = static_cast<std::int64_t>(saved_.size());
  // A negative n counts back from the top, and a positive n is a 1-based depth. With three saves,
  // n = -1 gives keep = 2: saved_[2] becomes the state and two entries remain. Zero or an
  // out-of-range n changes nothing.
  std::int64_t keep = n < 0 ? size + n : static_cast<std::int64_t>(n) - 1;
  if (n == 0 || keep < 0 || keep >= size) return;
  state_ = saved_[static_cast<std::size_t>(keep)];
  saved_.resize(static_cast<std::size_t>(keep));
  // The restored state can hold different mapping values, hence MappingChanged after the swap.
  MappingChanged();
}

// No clip means the whole picture.
QRegion Player::ClipOrPicture() const { return state_.clip ? *state_.clip : QRegion(Picture()); }

QRectF Player::Guard(double pen) const {
  // The picture grown by the pen width plus kGuardMargin on every side. A 100 x 50 picture with
  // pen 2 gives (-6, -6) to (106, 56).
  const double m = pen + kGuardMargin;
  return QRectF(Picture()).adjusted(-m, -m, m, m);
}

void Player::IntersectClip(const QRectF& r) {
  // The mapped rectangle, or its bounding box under rotation, is cut to the band so huge
  // coordinates still round into int, then intersected with the current clip or the whole picture.
  QRegion box(RoundedRect(Mapping().mapRect(r).intersected(Guard(0))));
  state_.clip = ClipOrPicture().intersected(box);
}

void Player::ExcludeClip(const QRectF& r) {
  QRegion box(RoundedRect(Mapping().mapRect(r).intersected(Guard(0))));
  state_.clip = ClipOrPicture().subtracted(box);
}

void Player::CombineClip(const std::vector<QRectF>& rects, int mode) {
  QRegion region;
  // Only outer_ maps these rectangles; the context's mapping is not applied. More than 10000
  // rectangles collapse to their bounding box. Otherwise each is added and charged by the region's
  // current rectangle count, because uniting grows with it.
  if (rects.size() > 10000) {
    QRectF all;
    for (const QRectF& r : rects) all |= r;
    region = QRegion(RoundedRect(outer_.mapRect(all).intersected(Guard(0))));
  } else {
    for (const QRectF& r : rects) {
      Spend(region.rectCount() + 1);
      region += RoundedRect(outer_.mapRect(r).intersected(Guard(0)));
    }
  }
  CombineClip(region, mode);
}

void Player::CombineClip(const QRegion& region, int mode) {
  // Modes 1 to 5 intersect, unite, xor, subtract and replace; other values leave the clip as it
  // is.
  switch (mode) {
    case 1:
      state_.clip = ClipOrPicture().intersected(region);
      break;
    case 2:
      state_.clip = ClipOrPicture().united(region);
      break;
    case 3:
      state_.clip = ClipOrPicture().xored(region);
      break;
    case 4:
      state_.clip = ClipOrPicture().subtracted(region);
      break;
    case 5:
      state_.clip = region;
      break;
    default:
      break;
  }
}

void Player::ApplyTools(bool withPen, bool withBrush) {
  // Copies the context's pen, brush, background, fill mode and clip to canvas_ before each
  // drawing. A false withPen or withBrush makes that tool clear. Pen styles past psInsideFrame
  // other than 8 are drawn solid.
  const DcState& s = state_;
  PenSpec pen;
  pen.color = s.pen.color;
  pen.width = static_cast<int>(std::lround(PenPixels()));
  int style = s.pen.style & 0xF;
  pen.style = !withPen                 ? psClear
              : style <= psInsideFrame ? static_cast<TPenStyle>(style)
              : style == 8             ? psDot  // PS_ALTERNATE
                                       : psSolid;
  canvas_.SetPen(pen);
  BrushSpec brush;
  brush.color = s.brush.color;
  if (!withBrush || s.brush.style == kBsNull) {
    brush.style = bsClear;
  } else if (s.brush.style == kBsHatched) {
    // Hatch indexes are clamped to 0 to 5, so a damaged value still picks one of the six styles
    // counted from bsHorizontal.
    brush.style = static_cast<TBrushStyle>(bsHorizontal + std::clamp(s.brush.hatch, 0, 5));
  } else {
    brush.style = bsSolid;
  }
  canvas_.SetBrush(brush);  // resets the background mode, so that comes after
  canvas_.SetBkMode(s.bkOpaque ? TBkMode::Opaque : TBkMode::Transparent);
  canvas_.SetBkColor(s.bkColor);
  canvas_.SetPolyFillMode(s.winding ? TPolyFillMode::Winding : TPolyFillMode::Alternate);
  if (s.clip) {
    canvas_.SetClipRegion(TRegion::FromQRegion(*s.clip));
  } else {
    canvas_.ClearClipRegion();
  }
}

// ---- lines and figures

void Player::AddToPath(std::vector<QPointF> devicePoints, bool closed) {
  // The points already in path_ plus the new ones are counted against kMaxPathPoints before
  // anything is added.
  std::size_t total = devicePoints.size();
  for (const Figure& f : path_) total += f.points.size();
  if (total > kMaxPathPoints) Invalid();
  Spend(static_cast<std::int64_t>(devicePoints.size()));
  // An open run that starts where the last open figure ends is appended to it without repeating
  // the shared point. This way MoveTo followed by several LineTo calls forms one figure instead of
  // many two-point ones.
  if (!closed && !path_.empty() && !path_.back().closed && !devicePoints.empty() &&
      !path_.back().points.empty() && path_.back().points.back() == devicePoints.front()) {
    Figure& last = path_.back();
    last.points.insert(last.points.end(), devicePoints.begin() + 1, devicePoints.end());
    return;
  }
  path_.push_back({std::move(devicePoints), closed});
}

void Player::MoveTo(QPointF p) {
  state_.position = p;
  // Inside a path, a move starts a one-point figure that the next line joins.
  if (inPath_) AddToPath({Dev(p)}, false);
}

void Player::LineTo(QPointF p) {
  const QPointF points[] = {state_.position, p};
  // The position moves even when the line is dropped or falls outside the picture.
  state_.position = p;
  Polyline(points);
}

void Player::Polyline(std::span<const QPointF> points) {
  std::vector<QPointF> dev;
  dev.reserve(points.size());
  for (const QPointF& p : points) dev.push_back(Dev(p));
  if (inPath_) {
    AddToPath(std::move(dev), false);
    return;
  }
  DrawFigures({{std::move(dev), false}}, false, true);
}

void Player::PolylineTo(std::span<const QPointF> points) {
  if (points.empty()) return;
  // The run starts at the current position and leaves it at the last point given.
  std::vector<QPointF> all{state_.position};
  all.insert(all.end(), points.begin(), points.end());
  state_.position = points.back();
  Polyline(all);
}

void Player::PolyBezier(std::span<const QPointF> points, bool to) {
  // After the start point, points come in threes: two controls and an end. A trailing group of
  // fewer than three is ignored. With to, 7 points given make 8, and the position becomes
  // logical[(8 - 1) / 3 * 3] = logical[6], the last complete end.
  std::vector<QPointF> logical;
  if (to) logical.push_back(state_.position);
  logical.insert(logical.end(), points.begin(), points.end());
  if (logical.empty()) return;
  std::vector<QPointF> dev{Dev(logical[0])};
  for (std::size_t i = 1; i + 2 < logical.size(); i += 3) {
    FlattenBezier(dev.back(), Dev(logical[i]), Dev(logical[i + 1]), Dev(logical[i + 2]), dev);
    // Checked after each curve, because one curve can add up to 256 points.
    if (dev.size() > kMaxPathPoints) Invalid();
  }
  if (to && logical.size() >= 4) state_.position = logical[(logical.size() - 1) / 3 * 3];
  if (inPath_) {
    AddToPath(std::move(dev), false);
    return;
  }
  DrawFigures({{std::move(dev), false}}, false, true);
}

void Player::Polygon(std::span<const QPointF> points) {
  std::vector<std::vector<QPointF>> one(1);
  one[0].assign(points.begin(), points.end());
  PolyPolygon(one);
}

void Player::PolyPolygon(const std::vector<std::vector<QPointF>>& polygons) {
  // All polygons go to DrawFigures together, so the fill rule acts across them and overlaps can
  // cancel.
  std::vector<Figure> figures;
  for (const auto& polygon : polygons) {
    Figure f{{}, true};
    f.points.reserve(polygon.size());
    for (const QPointF& p : polygon) f.points.push_back(Dev(p));
    figures.push_back(std::move(f));
  }
  DrawFigures(std::move(figures), true, true);
}

void Player::PolyPolyline(const std::vector<std::vector<QPointF>>& lines) {
  // Each line is drawn on its own, without joining the next.
  for (const auto& line : lines) Polyline(line);
}

void Player::Rectangle(const QRectF& r) { BoxFigure(r, 0, {}); }

void Player::RoundRect(const QRectF& r, QSizeF corner) { BoxFigure(r, 1, corner); }

void Player::Ellipse(const QRectF& r) { BoxFigure(r, 2, {}); }

// The outline of a rectangle with elliptic corners (an ellipse when the corners take it all),
// in picture pixels.
std::vector<QPointF> Player::EllipsePoints(const QRectF& box, QSizeF corner) {
  // Corner sizes are diameters, halved into radii and capped at half the box; a zero radius gives
  // just the four corners. Each quarter sweeps 90 degrees around its own corner centre, and the
  // minus sign turns the sweep counter-clockwise on screen. The end of one quarter and the start
  // of the next share a straight side.
  const QRectF b = box.normalized();
  const double rx = std::min(std::abs(corner.width()) / 2, b.width() / 2);
  const double ry = std::min(std::abs(corner.height()) / 2, b.height() / 2);
  std::vector<QPointF> points;
  if (rx <= 0 || ry <= 0) {
    for (QPointF p : {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()}) {
      points.push_back(Dev(p));
    }
    return points;
  }
  const QTransform& m = Mapping();
  const double scale = std::sqrt(std::abs(m.m11() * m.m22() - m.m12() * m.m21()));
  const double radius = std::max(rx, ry) * (std::isfinite(scale) ? scale : 1);
  // The steps grow with the square root of the radius in pixels. A radius of 25 units at scale 4
  // is 100 pixels, which gives 20 steps a quarter.
  const int steps = std::clamp(static_cast<int>(std::sqrt(std::min(radius, 1e6)) * 2), 2, 256);
  const QPointF centres[] = {{b.right() - rx, b.top() + ry},
                             {b.left() + rx, b.top() + ry},
                             {b.left() + rx, b.bottom() - ry},
                             {b.right() - rx, b.bottom() - ry}};
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= steps; ++i) {
      double a = (q + static_cast<double>(i) / steps) * std::numbers::pi / 2;
      points.push_back(Dev(centres[q] + QPointF(rx * std::cos(a), -ry * std::sin(a))));
    }
  }
  return points;
}

void Player::BoxFigure(const QRectF& r, int kind, QSizeF corner) {
  // Kind 0 is a rectangle, 1 a rounded rectangle and 2 an ellipse, whose corners span the whole
  // box.
  if (kind == 2) corner = QSizeF(std::abs(r.width()), std::abs(r.height()));
  if (inPath_) {
    AddToPath(EllipsePoints(r, kind == 0 ? QSizeF() : corner), true);
    return;
  }
  if (AxisAligned()) {
    const QPointF a = Dev(r.topLeft()), b = Dev(r.bottomRight());
    if (!Finite(a) || !Finite(b)) return;
    const double pen = PenPixels();
    const QRectF guard = Guard(pen);
    QRectF box = QRectF(a, b).normalized();
    // When the box lies wholly outside the band, nothing is drawn, but the record is still
    // charged.
    if (box.right() < guard.left() || box.left() > guard.right() || box.bottom() < guard.top() ||
        box.top() > guard.bottom()) {
      Spend(1);
      return;
    }
    // A rectangle cut to the band keeps its shape; a cut ellipse or rounded rectangle would not,
    // so those go to polygon outlines when they cross the band.
    if (kind == 0 || guard.contains(box)) {
      box = box.intersected(guard);
      const int l = qRound(box.left()), t = qRound(box.top());
      const int rr = qRound(box.right()), bb = qRound(box.bottom());
      const QTransform& m = Mapping();
      const int cw = qRound(std::abs(corner.width() * m.m11()));
      const int ch = qRound(std::abs(corner.height() * m.m22()));
      // The charge is the visible area plus the box's rows times the pen width, which covers the
      // outline.
      Spend(Area(QRect(l, t, rr - l, bb - t).intersected(Picture())) +
            static_cast<std::int64_t>(bb - t) * static_cast<std::int64_t>(pen + 1));
      ApplyTools(true, true);
      if (kind == 0) {
        canvas_.Rectangle(l, t, rr, bb);
      } else if (kind == 1) {
        canvas_.RoundRect(l, t, rr, bb, cw, ch);
      } else {
        canvas_.Ellipse(l, t, rr, bb);
      }
      return;
    }
  }
  DrawFigures({{EllipsePoints(r, kind == 0 ? QSizeF() : corner), true}}, true, true);
}

void Player::Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
  const QRectF b = box.normalized();
  const QPointF c = b.center();
  const double rx = b.width() / 2, ry = b.height() / 2;
  // start and end only give directions from the centre. The sweep runs counter-clockwise from the
  // first to the second, and equal directions make a full turn because a sweep of zero or less
  // gains 2 pi.
  if (rx <= 0 || ry <= 0) return;
  // Angles on the ellipse of the rays towards the two points, counter-clockwise on screen: the
  // logical y axis is flipped when the mapping turns it upwards.
  const QTransform& m = Mapping();
  const double flip = (m.m11() * m.m22() - m.m12() * m.m21()) < 0 ? -1 : 1;
  auto angle = [&](QPointF p) {
    return std::atan2(-flip * (p.y() - c.y()) / ry, (p.x() - c.x()) / rx);
  };
  const double a0 = angle(start);
  double sweep = angle(end) - a0;
  if (sweep <= 0) sweep += 2 * std::numbers::pi;
  const double scale = std::sqrt(std::abs(m.m11() * m.m22() - m.m12() * m.m21()));
  const double radius = std::max(rx, ry) * (std::isfinite(scale) ? scale : 1);
  // For a half turn (pi) at radius 100 pixels, this gives pi * 10 * 2, that is 62 steps.
  const int steps =
      std::clamp(static_cast<int>(sweep * std::sqrt(std::min(radius, 1e6)) * 2), 2, 1024);
  std::vector<QPointF> points;
  // A pie starts at the centre, so closing the figure draws both radii. The other closed kinds
  // just join the two ends.
  if (kind == ArcKind::Pie) points.push_back(Dev(c));
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + sweep * i / steps;
    points.push_back(Dev(c + QPointF(rx * std::cos(a), -flip * ry * std::sin(a))));
  }
  if (inPath_) {
    AddToPath(std::move(points), kind != ArcKind::Arc);
    return;
  }
  bool closed = kind != ArcKind::Arc;
  DrawFigures({{std::move(points), closed}}, closed, true);
}

void Player::SetPixel(QPointF p, TColor color) {
  if (inPath_) return;
  QPointF d = Dev(p);
  // Ignored inside a path, and only points that land on the picture are set.
  if (!Finite(d) || !QRectF(Picture()).contains(d)) return;
  Spend(1);
  ApplyTools(false, false);
  canvas_.SetPixel(qRound(d.x()), qRound(d.y()), color);
}

void Player::DrawFigures(std::vector<Figure> figures, bool fill, bool stroke) {
  if (inPath_) {
    for (Figure& f : figures) AddToPath(std::move(f.points), f.closed);
    return;
  }
  std::size_t count = 0;
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (Figure& f : figures) {
    // Non-finite points are dropped before the bounding box is found, so one bad point cannot
    // stretch or poison it.
    std::erase_if(f.points, [](QPointF p) { return !Finite(p); });
    count += f.points.size();
    for (const QPointF& p : f.points) {
      left = std::min(left, p.x());
      right = std::max(right, p.x());
      top = std::min(top, p.y());
      bottom = std::max(bottom, p.y());
    }
  }
  Spend(static_cast<std::int64_t>(count));
  if (count == 0) return;
  const double pen = stroke ? PenPixels() : 0;
  const QRectF guard = Guard(pen);
  // Figures whose joint bounding box misses the band grown by the pen are skipped after being
  // charged.
  if (right < guard.left() || left > guard.right() || bottom < guard.top() ||
      top > guard.bottom()) {
    return;
  }
  // The fill comes before the stroke, so the outline covers the interior's edge. A null brush
  // skips the fill, and a 0-pixel pen skips the stroke.
  if (fill && state_.brush.style != kBsNull) FillFigures(figures);
  if (stroke && pen > 0) StrokeFigures(figures);
}

// The pixels inside the figures by the fill rule, clipped to a band around the picture.
QRegion Player::RegionOf(const std::vector<Figure>& figures) {
  // Each figure is clipped to the band first, so its region stays bounded. edgeRows adds up, for
  // each clipped edge, the rows it spans plus one; a 10 x 20 rectangle counts 1 + 21 + 1 + 21 =
  // 44.
  const QRectF guard = Guard(0);
  std::vector<std::vector<QPointF>> clipped;
  std::size_t total = 0;
  std::int64_t edgeRows = 0;
  for (const Figure& f : figures) {
    if (f.points.size() < 3) continue;
    std::vector<QPointF> c = ClipPolygon(f.points, guard);
    if (c.size() < 3) continue;
    for (std::size_t i = 0; i < c.size(); ++i) {
      edgeRows += static_cast<std::int64_t>(std::abs(c[i].y() - c[(i + 1) % c.size()].y())) + 1;
    }
    total += c.size();
    clipped.push_back(std::move(c));
  }
  if (clipped.empty()) return {};
  if (edgeRows > kMaxFillEdgeRows) Invalid();
  Spend(edgeRows);
  auto toPolygon = [](const std::vector<QPointF>& points) {
    QPolygon q;
    q.reserve(static_cast<qsizetype>(points.size()));
    for (const QPointF& p : points) q.append(QPoint(qRound(p.x()), qRound(p.y())));
    return q;
  };
  // Combining regions costs their rectangles each time.
  QRegion region;
  // Combining regions costs their rectangles each time, so the charge is both regions' rectangle
  // counts.
  auto combine = [&](const QRegion& part, bool unite) {
    Spend(region.rectCount() + part.rectCount());
    region = unite ? region.united(part) : region.xored(part);
  };
  // In alternate mode, xoring each polygon's even-odd region equals the even-odd rule over all of
  // them. A single polygon under winding just takes its own region.
  if (!state_.winding || clipped.size() == 1) {
    const Qt::FillRule rule = state_.winding ? Qt::WindingFill : Qt::OddEvenFill;
    for (const auto& c : clipped) combine(QRegion(toPolygon(c), rule), false);
  } else if (total <= kMaxExactWindingPoints) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const auto& c : clipped) {
      path.addPolygon(QPolygonF(QList<QPointF>(c.begin(), c.end())));
      path.closeSubpath();
    }
    for (const QPolygonF& p : path.simplified().toSubpathPolygons()) {
      combine(QRegion(p.toPolygon(), Qt::OddEvenFill), false);
    }
  } else {
    // Past kMaxExactWindingPoints, each polygon is filled by winding on its own and the results
    // are united.
    for (const auto& c : clipped) combine(QRegion(toPolygon(c), Qt::WindingFill), true);
  }
  return region;
}

void Player::FillFigures(const std::vector<Figure>& figures) {
  // The region is cut to the current clip first. ApplyTools sets the context's clip, and
  // SetClipRegion then replaces it with this region, so canvas_ fills a single rectangle.
  const QRegion region = RegionOf(figures).intersected(ClipOrPicture());
  if (region.isEmpty()) return;
  Spend(Area(region.boundingRect()));
  ApplyTools(false, true);
  canvas_.SetClipRegion(TRegion::FromQRegion(region));
  canvas_.FillRect(FromQRect(region.boundingRect()));
}

void Player::StrokeFigures(const std::vector<Figure>& figures) {
  const double pen = PenPixels();
  const QRectF guard = Guard(pen);
  ApplyTools(true, false);
  for (const Figure& f : figures) {
    std::vector<QPointF> points = f.points;
    // Closed figures repeat their first point, so the closing side is stroked too.
    if (f.closed && points.size() > 1) points.push_back(points.front());
    std::vector<TPoint> run;
    double length = 0;
    auto flush = [&] {
      if (run.size() > 1) {
        // A run costs its longest-axis length times the pen width, counted as at least 4.
        Spend(static_cast<std::int64_t>(length * std::max(pen, 4.0)) + 1);
        canvas_.Polyline(run);
      }
      run.clear();
      length = 0;
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      QPointF a = points[i], b = points[i + 1];
      // Segments wholly inside the band skip ClipSegment, so their ends stay exactly as given.
      const bool whole = guard.contains(a) && guard.contains(b);
      if (!whole && !ClipSegment(a, b, guard)) {
        flush();
        continue;
      }
      const TPoint ta = Rounded(a), tb = Rounded(b);
      // A new run starts when this segment's start was moved by clipping or does not continue the
      // previous run. Clipped pieces therefore never join across the outside.
      if (run.empty() || !(run.back() == ta) || !(a == points[i])) {
        flush();
        run.push_back(ta);
      }
      run.push_back(tb);
      length += std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
      // A segment whose end was cut ends the run there.
      if (!(b == points[i + 1])) flush();
    }
    flush();
  }
}

// ---- paths

void Player::BeginPath() {
  // Any earlier unfinished path is discarded.
  path_.clear();
  inPath_ = true;
}

void Player::AbortPath() {
  path_.clear();
  inPath_ = false;
}

void Player::CloseFigure() {
  // Only a figure with more than one point can be closed.
  if (inPath_ && !path_.empty() && path_.back().points.size() > 1) path_.back().closed = true;
}

void Player::FillPath() {
  // Works only once the path is no longer open. All figures are closed, handed to DrawFigures, and
  // path_ is left empty.
  if (inPath_) return;
  for (Figure& f : path_) f.closed = true;
  DrawFigures(std::exchange(path_, {}), true, false);
}

void Player::StrokePath() {
  if (inPath_) return;
  DrawFigures(std::exchange(path_, {}), false, true);
}

void Player::StrokeAndFillPath() {
  if (inPath_) return;
  for (Figure& f : path_) f.closed = true;
  DrawFigures(std::exchange(path_, {}), true, true);
}

void Player::SelectClipPath(int mode) {
  // The path's region alone, without the current clip, is combined with the clip by mode; the path
  // is consumed.
  if (inPath_) return;
  std::vector<Figure> figures = std::exchange(path_, {});
  for (Figure& f : figures) f.closed = true;
  const QRegion region = RegionOf(figures);
  CombineClip(region, mode);
}

// ---- text and bitmaps

void Player::Text(QPointF ref, const QString& text, std::span<const double> dx,
                  std::uint32_t options, const std::optional<QRectF>& rect) {
  if (inPath_) return;
  const DcState& s = state_;
  // Bit 1 of textAlign makes the text start at the current position and move it afterwards.
  const bool updateCp = (s.textAlign & 1) != 0;
  const QTransform& m = Mapping();
  const QPointF origin = Dev(updateCp ? s.position : ref);
  if (!Finite(origin)) return;
  // Clamped to plus or minus 1e7, so qRound stays within int.
  const QPoint at(qRound(std::clamp(origin.x(), -1e7, 1e7)),
                  qRound(std::clamp(origin.y(), -1e7, 1e7)));
  // The lengths of the mapping's axis vectors scale the font's height and width.
  const double sx = std::hypot(m.m11(), m.m12());
  const double sy = std::hypot(m.m21(), m.m22());

  const Font& f = s.font;
  double height = f.device ? f.height : f.height * sy;
  if (!std::isfinite(height)) return;
  const double limit =
      std::min<double>(kMaxFontPixels, 2.0 * std::max(image_.width(), image_.height()));
  height = std::clamp(height, -limit, limit);
  FontMetricsSpec spec;
  spec.name = FromQString(f.face.isEmpty() ? QStringLiteral("Arial") : f.face);
  // A zero height stays 0, and any nonzero height under one pixel becomes 1 with its sign kept. So
  // 0.4 gives 1, -0.3 gives -1, and 12.6 gives 13.
  spec.height = f.height == 0 ? 0 : (std::abs(height) < 1 ? (height < 0 ? -1 : 1) : qRound(height));
  spec.style =
      (f.weight >= 600 ? FontStyles({fsBold}) : 0) | (f.italic ? FontStyles({fsItalic}) : 0) |
      (f.underline ? FontStyles({fsUnderline}) : 0) | (f.strikeOut ? FontStyles({fsStrikeOut}) : 0);
  QFont font = spec.ToQFont();
  if (f.width != 0) {
    const double want = std::abs(f.device ? f.width : f.width * sx);
    const double normal = QFontMetricsF(font).averageCharWidth();
    if (normal > 0 && std::isfinite(want)) {
      // The stretch is a percentage of the font's normal width: a wanted width of 5 against a
      // normal of 10 gives 50.
      font.setStretch(std::clamp(static_cast<int>(want * 100 / normal), 1, 4000));
    }
  }
  const QFontMetricsF metrics(font);
  const double em = metrics.height();
  // Each character costs a quarter of em squared plus one: em 20 gives 101.
  Spend(static_cast<std::int64_t>(text.size()) * (static_cast<std::int64_t>(em * em) / 4 + 1));

  // Where each character starts along the baseline.
  std::vector<double> starts;
  double width = 0;
  // Per-character advances are used only when there is one for each UTF-16 unit. They are logical
  // values, scaled by sx.
  const bool spaced = !dx.empty() && dx.size() >= static_cast<std::size_t>(text.size());
  if (spaced) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      starts.push_back(width);
      width += dx[static_cast<std::size_t>(i)] * sx;
    }
  } else {
    width = metrics.horizontalAdvance(text);
  }
  // Mask 6 sets x0: 2 ends the text at the point, 6 centres it, and any other value starts it
  // there. Mask 24 sets base, the baseline's offset: 24 is on the point, 8 puts the descent above
  // it, and any other value puts the ascent below.
  const int horizontal = s.textAlign & 6;
  const int vertical = s.textAlign & 24;
  const double x0 = horizontal == 2 ? -width : horizontal == 6 ? -width / 2 : 0;
  const double base = vertical == 24 ? 0 : vertical == 8 ? -metrics.descent() : metrics.ascent();

  QRegion clip = ClipOrPicture();
  QPainter& p = *canvas_.Painter();
  // The painter is saved and reset so text is placed in pixels without anti-aliasing, then
  // restored after.
  p.save();
  p.resetTransform();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (rect) {
    const QRect box = RoundedRect(m.mapRect(*rect).intersected(Guard(0)));
    // The opaque rectangle is clipped only by the existing clip, before kEtoClipped narrows it for
    // the text.
    if ((options & kEtoOpaque) != 0) {
      p.setClipRegion(clip);
      p.fillRect(box, ToQColor(s.bkColor));
    }
    if ((options & kEtoClipped) != 0) clip = clip.intersected(box);
  }
  p.setClipRegion(clip);
  p.translate(at);
  // Escapement counts tenths of a degree counter-clockwise, and Qt rotates clockwise on a y-down
  // screen, hence the minus.
  if (f.escapement != 0) p.rotate(-f.escapement / 10.0);
  if (s.bkOpaque) {
    p.fillRect(QRectF(std::min(x0, x0 + width), base - metrics.ascent(), std::abs(width),
                      metrics.ascent() + metrics.descent()),
               ToQColor(s.bkColor));
  }
  p.setFont(font);
  p.setPen(ToQColor(s.textColor));
  if (spaced) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      // A surrogate pair is drawn together at its first unit's start, and the second unit's
      // advance is skipped.
      qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      p.drawText(QPointF(x0 + starts[static_cast<std::size_t>(i)], base), text.mid(i, n));
      i += n - 1;
    }
  } else {
    p.drawText(QPointF(x0, base), text);
  }
  p.restore();
  // The new position is the reference moved by the text width (backwards for mask 2, not at all
  // for mask 6), mapped back to logical units. A non-invertible mapping leaves the position where
  // it was.
  if (updateCp && m.isInvertible()) {
    const double advance = horizontal == 2 ? -width : horizontal == 6 ? 0 : width;
    state_.position = m.inverted().map(QPointF(at) + QPointF(advance, 0));
  }
}

void Player::Bitmap(const QRectF& dest, const QImage& image, std::uint32_t rop) {
  if (inPath_ || image.isNull()) return;
  const QPointF a = Dev(dest.topLeft()), b = Dev(dest.bottomRight());
  if (!Finite(a) || !Finite(b) || a.x() == b.x() || a.y() == b.y()) return;
  // Negative extents mirror the image, so the copy below always runs left to right and top to
  // bottom.
  QImage picture = image.mirrored(b.x() < a.x(), b.y() < a.y());
  const QRectF target = QRectF(a, b).normalized();
  const QRectF visible = target.intersected(QRectF(Picture()));
  Spend(static_cast<std::int64_t>(image.width()) * image.height() +
        static_cast<std::int64_t>(visible.width() * visible.height()));
  if (visible.isEmpty()) return;
  // Only the visible part of the target is drawn, from the matching part of the source. A
  // 100-pixel image in a 200-pixel target with its left 50 pixels off the picture takes source x
  // 25, width 75.
  const double kx = picture.width() / target.width(), ky = picture.height() / target.height();
  const QRectF source((visible.left() - target.left()) * kx, (visible.top() - target.top()) * ky,
                      visible.width() * kx, visible.height() * ky);
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  // Other raster operations draw the source over the destination.
  switch (rop) {
    case 0x008800C6:  // SRCAND
      mode = QPainter::RasterOp_SourceAndDestination;
      break;
    case 0x00EE0086:  // SRCPAINT
      mode = QPainter::RasterOp_SourceOrDestination;
      break;
    case 0x00660046:  // SRCINVERT
      mode = QPainter::RasterOp_SourceXorDestination;
      break;
    case 0x00330008:  // NOTSRCCOPY
      mode = QPainter::RasterOp_NotSource;
      break;
    default:
      break;
  }
  QPainter& p = *canvas_.Painter();
  p.save();
  p.resetTransform();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setClipRegion(ClipOrPicture());
  p.setCompositionMode(mode);
  p.drawImage(visible, picture, source);
  p.restore();
}

void Player::PatBlt(const QRectF& dest, std::uint32_t rop) {
  if (inPath_) return;
  const QPointF a = Dev(dest.topLeft()), b = Dev(dest.bottomRight());
  if (!Finite(a) || !Finite(b)) return;
  const QRect box = RoundedRect(QRectF(a, b).normalized().intersected(Guard(0)));
  const QRect visible = box.intersected(Picture());
  if (visible.isEmpty()) return;
  Spend(Area(visible));
  const Brush saved = state_.brush;
  // Only PATCOPY, BLACKNESS and WHITENESS draw. The last two swap in a solid black or white brush
  // for this fill.
  if (rop == 0x00000042) {  // BLACKNESS
    state_.brush = {kBsSolid, clBlack, 0};
  } else if (rop == 0x00FF0062) {  // WHITENESS
    state_.brush = {kBsSolid, clWhite, 0};
  } else if (rop != 0x00F00021) {  // anything but PATCOPY works on the pixels beneath
    return;
  }
  ApplyTools(false, true);
  canvas_.FillRect(FromQRect(box));
  // Puts back the context's brush, so the swapped colour does not stay in the state.
  state_.brush = saved;
}

}  // namespace menu::metafile
