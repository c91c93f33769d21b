/*
 * Implements TManyShape: the enum name tables and class record that expose its properties by name,
 * the range-checked setters, and the painting. Paint first squares or frees a square kind, then
 * works the shape and shadow rectangles out of the outline width, shadow depth and orientation,
 * and paints shadow, surface and outline in that order. One switch on the free-proportion kind
 * chooses both the figure drawn (DrawFigure) and the region that clips fills to it (FigureRegion),
 * and both take polygon corners from FigurePolygon, so fills are clipped to the figure that is
 * drawn. The tool helpers set pen and brush right before each drawing call.
 */
#include "graphics/Gpshape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/arith.h"
#include "platform/vcl/ControlProps.h"
#include "platform/vcl/Shape.h"

namespace menu {

namespace {

// The names follow the values of each enum in Gpshape.h one for one and in the same order, so an
// enum and its table change together.
constexpr std::string_view kGPShapeTypeNames[] = {
    "gstRectangle",     "gstSquare",     "gstRoundRect",   "gstRoundSquare", "gstEllipse",
    "gstCircle",        "gstDiamond",    "gstStar",        "gstPolyGon",     "gstTriangleLeft",
    "gstTriangleRight", "gstTriangleUp", "gstTriangleDown"};
constexpr std::string_view kSurfaceTypeNames[] = {
    "stBrushTransparent", "stBrushOpaque",          "stBrushImage",
    "stGradientFill",     "stBrush50PercentOpaque", "stBrush25PercentOpaque"};
constexpr std::string_view kFillDirectionNames[] = {"gdUp", "gdDown", "gdLeft", "gdRight"};
constexpr std::string_view kShadowOrientNames[] = {"soNone", "soLowerRight", "soUpperRight",
                                                   "soUpperLeft", "soLowerLeft"};
constexpr std::string_view kShadowFillNames[] = {"sfSolid", "sf25Percent", "sf50Percent"};

// Stored sizes may be anything; figures far beyond any screen are drawn at this distance.
constexpr std::int64_t kCoordLimit = 1 << 20;
// Narrows after clamping to plus or minus 2^20 (1'048'576), so the 64-bit sums of the geometry
// code never wrap when cast to int; Coord(5'000'000) gives 1'048'576 and Coord(-3) stays -3.
int Coord(std::int64_t v) { return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

}  // namespace

const EnumType kGPShapeTypeType("TGPShapeType", kGPShapeTypeNames);
const EnumType kSurfaceTypeType("TSurfaceType", kSurfaceTypeNames);
const EnumType kFillDirectionType("TFillDirection", kFillDirectionNames);
const EnumType kShadowOrientType("TShadowOrient", kShadowOrientNames);
const EnumType kShadowFillType("TShadowFill", kShadowFillNames);

// Square kinds keep equal sides: Paint narrows the control to a square for them or, when it is
// aligned, turns them into their free kind.
bool IsSquareKind(TGPShapeType shape) {
  return shape == gstSquare || shape == gstRoundSquare || shape == gstCircle;
}

// Every kind other than the three square ones maps to itself, so the drawing switches need only
// the free kinds; gstCircle gives gstEllipse and gstStar gives gstStar.
TGPShapeType FreeProportionKind(TGPShapeType shape) {
  switch (shape) {
    case gstSquare:
      return gstRectangle;
    case gstRoundSquare:
      return gstRoundRect;
    case gstCircle:
      return gstEllipse;
    default:
      return shape;
  }
}

// The properties as pages name them; only ShadowFill and Shape declare a default, and Align and
// PopupMenu come from the shared property helpers.
const ClassInfo& TManyShape::StaticClassInfo() {
  static const ClassInfo info = [] {
    using S = TManyShape;
    ClassBuilder<S> b("TManyShape", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    b.Color("BackColor", &S::BackColor, &S::SetBackColor);
    b.Enum("FillDirection", kFillDirectionType, &S::FillDirection, &S::SetFillDirection);
    b.Color("ForeColor", &S::ForeColor, &S::SetForeColor);
    b.Color("GradientToColor", &S::GradientToColor, &S::SetGradientToColor);
    b.Object("Image", &S::Image, &S::SetImage);
    b.Int("InVectorPercent", &S::InVectorPercent, &S::SetInVectorPercent);
    b.Color("OutlineColor", &S::OutlineColor, &S::SetOutlineColor);
    b.Enum("OutlineStyle", kPenStyleType, &S::OutlineStyle, &S::SetOutlineStyle);
    b.Int("OutlineWidth", &S::OutlineWidth, &S::SetOutlineWidth);
    b.Enum("Pattern", kBrushStyleType, &S::Pattern, &S::SetPattern);
    props::PopupMenu(b);
    b.Int("RoundPerc", &S::RoundPerc, &S::SetRoundPerc);
    b.Color("ShadowColor", &S::ShadowColor, &S::SetShadowColor);
    b.Int("ShadowDepth", &S::ShadowDepth, &S::SetShadowDepth);
    b.Enum("ShadowOrient", kShadowOrientType, &S::ShadowOrient, &S::SetShadowOrient);
    b.Enum("ShadowFill", kShadowFillType, &S::ShadowFill, &S::SetShadowFill).Default(sfSolid);
    b.Enum("Shape", kGPShapeTypeType, &S::Shape, &S::SetShape).Default(gstRectangle);
    b.Int("StartingAngle", &S::StartingAngle, &S::SetStartingAngle);
    b.Enum("SurfaceType", kSurfaceTypeType, &S::SurfaceType, &S::SetSurfaceType);
    b.Int("Vectors", &S::Vectors, &S::SetVectors);
    b.Event("OnDragDrop", &S::OnDragDrop);
    b.Event("OnDragOver", &S::OnDragOver);
    return b.Build();
  }();
  return info;
}

// A 25x25 control; whenever the picture reports a change, the control is invalidated.
TManyShape::TManyShape(TComponent* owner)
    : TGraphicControl(owner), image_(std::make_unique<TGlyphBitmap>()) {
  SetBounds(0, 0, 25, 25);
  image_->OnChange = [this] { Invalidate(); };
}

// The bitmap outlives this body as a member, so its callback is cleared first and nothing it
// reports while being destroyed reaches this control.
TManyShape::~TManyShape() { image_->OnChange = nullptr; }

// ---- setters

template <class T>
void TManyShape::SetAndRepaint(T& field, T value) {
  if (field == value) return;
  field = value;
  Repaint();
}

template <class T>
void TManyShape::SetAndSchedule(T& field, T value) {
  if (field == value) return;
  field = value;
  Invalidate();
}

void TManyShape::SetBackColor(TColor v) { SetAndRepaint(back_color_, v); }
void TManyShape::SetFillDirection(TFillDirection v) { SetAndRepaint(fill_direction_, v); }
void TManyShape::SetForeColor(TColor v) { SetAndRepaint(fore_color_, v); }
void TManyShape::SetGradientToColor(TColor v) { SetAndRepaint(gradient_to_color_, v); }
void TManyShape::SetOutlineColor(TColor v) { SetAndRepaint(outline_color_, v); }
void TManyShape::SetOutlineStyle(TPenStyle v) { SetAndRepaint(outline_style_, v); }
void TManyShape::SetOutlineWidth(std::int32_t v) { SetAndRepaint(outline_width_, v); }
void TManyShape::SetPattern(TBrushStyle v) { SetAndRepaint(pattern_, v); }
void TManyShape::SetShadowColor(TColor v) { SetAndRepaint(shadow_color_, v); }
void TManyShape::SetShadowFill(TShadowFill v) { SetAndRepaint(shadow_fill_, v); }
void TManyShape::SetSurfaceType(TSurfaceType v) { SetAndRepaint(surface_type_, v); }
// Any value is taken, negative or over 100; Corner turns it into a radius held within kCoordLimit
// either way.
void TManyShape::SetRoundPerc(std::int32_t v) { SetAndSchedule(round_perc_, v); }

// The percent is cut from the outer radius to give the inner one: 0 puts every point on the outer
// radius (a plain polygon), 100 puts the inner points at the centre.
void TManyShape::SetInVectorPercent(std::int32_t v) {
  if (v >= 0 && v <= 100) SetAndSchedule(in_vector_percent_, v);
}

// At most 100 so the 101-point array holds every vector plus the closing point.
void TManyShape::SetVectors(std::int32_t v) {
  if (v >= 3 && v <= 100) SetAndSchedule(vectors_, v);
}

// Degrees, subtracted from each point's angle in CalcStarPoints.
void TManyShape::SetStartingAngle(std::int32_t v) {
  if (v >= 0 && v <= 359) SetAndSchedule(starting_angle_, v);
}

void TManyShape::SetShadowOrient(TShadowOrient v) {
  // The range test also drops numbers that lie outside the enum, such as a stored 7.
  if (v >= soNone && v <= soLowerLeft) SetAndSchedule(shadow_orient_, v);
}

// On a 20x20 control with depth 5 any new depth is taken, even 15; once 15 is in force, no further
// one is taken until width and height both reach 30.
void TManyShape::SetShadowDepth(std::int32_t v) {
  // The depth in force must still fit the control for a new one to be taken.
  if (shadow_depth_ <= Width() / 2 && shadow_depth_ <= Height() / 2) {
    SetAndSchedule(shadow_depth_, v);
  }
}

void TManyShape::SetShape(TGPShapeType v) {
  if (v == shape_) return;
  shape_ = v;
  // Paint turns an aligned square kind into its free kind, so dropping the alignment here is what
  // lets the chosen square kind last.
  if (IsSquareKind(v) && Align() != alNone) SetAlign(alNone);
  // InVectorPercent 0 would put every star point on the outer radius and draw a polygon; each
  // value goes through its checked setter, and gstPolyGon is left as it is.
  if (v == gstStar) {
    if (in_vector_percent_ == 0) SetInVectorPercent(50);
    if (vectors_ < 10) SetVectors(10);
    if (starting_angle_ != 90) SetStartingAngle(90);
  }
  Invalidate();
}

void TManyShape::SetImage(TBitmap* v) {
  // No picture empties the owned bitmap to 0x0, which FillImage then skips; assigning the owned
  // bitmap to itself is ignored.
  if (v == nullptr) {
    image_->SetHeight(0);
    image_->SetWidth(0);
  } else if (v != image_.get()) {
    image_->Assign(v);
  }
}

// ---- geometry

void TManyShape::CalcShapeRects(TRect& shape, TRect& shadow) const {
  // a is half the pen, inset at top and left; r and b are the right and bottom edges less the pen
  // plus one. For 25x25, width 1, depth 5, soLowerRight: a 0, r and b 25, shape {0,0,20,20},
  // shadow {5,5,25,25}.
  const std::int64_t p = outline_width_, d = shadow_depth_;
  const std::int64_t a = p / 2, r = std::int64_t{Width()} - p + 1,
                     b = std::int64_t{Height()} - p + 1;
  auto rect = [](std::int64_t l, std::int64_t t, std::int64_t rr, std::int64_t bb) {
    return TRect{Coord(l), Coord(t), Coord(rr), Coord(bb)};
  };
  TShadowOrient orient = shadow_orient_;
  // Only the side counts for a diamond: soLowerLeft and soUpperLeft give the same rectangles, and
  // so do the two right orientations.
  if (shape_ == gstDiamond && orient != soNone) {
    // A diamond's shadow moves sideways only.
    const bool right = orient == soLowerRight || orient == soUpperRight;
    shape = right ? rect(a, a, r - d, b) : rect(a + d, a, r, b);
    shadow = right ? rect(a + d, a, r, b) : rect(a, a, r - d, b);
    return;
  }
  // Each orientation puts shape and shadow d apart toward opposite corners, so both have the same
  // size, (r - a - d) by (b - a - d).
  switch (orient) {
    case soNone:
      shape = rect(a, a, r, b);
      // An empty shadow; PaintShadow returns before drawing it.
      shadow = TRect{0, 0, 0, 0};
      break;
    case soLowerRight:
      shape = rect(a, a, r - d, b - d);
      shadow = rect(a + d, a + d, r, b);
      break;
    case soUpperRight:
      shape = rect(a, a + d, r - d, b);
      shadow = rect(a + d, a, r, b - d);
      break;
    case soUpperLeft:
      shape = rect(a + d, a + d, r, b);
      shadow = rect(a, a, r - d, b - d);
      break;
    case soLowerLeft:
      shape = rect(a + d, a, r, b - d);
      shadow = rect(a, a + d, r - d, b);
      break;
  }
}

// Even-numbered points lie on the outer radius r and odd ones on r * k, each 360 / n degrees on
// from the last, starting at minus StartingAngle. With 10 vectors and angle 90, point 0 is at -90
// degrees, (cx, cy - r): straight up, as y grows downward.
std::array<TPoint, 101> TManyShape::CalcStarPoints(const TRect& rect, TPoint offset) const {
  std::array<TPoint, 101> points{};
  const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  const int cx = w / 2, cy = h / 2;
  const int r = std::min(cx, cy) - 4;  // negative on tiny controls: the star is mirrored
  const double k = (100.0 - in_vector_percent_) / 100.0;
  // Keeps the loop within the 101 entries whatever vectors_ holds.
  const int n = std::clamp(vectors_, 3, 100);
  for (int i = 0; i <= n; ++i) {
    // The angle is worked out in extended precision and kept as a double.
    const long double degrees = 360.0L / n * i - starting_angle_;
    const double theta = static_cast<double>(degrees * std::numbers::pi_v<long double> / 180.0L);
    const long double rho = i % 2 == 0 ? static_cast<long double>(r) : r * k;
    // Summed in 64 bits and narrowed by Coord, so an offset or a huge rectangle cannot wrap the
    // int.
    const std::int64_t x = std::int64_t{rect.Left} + cx + offset.X +
                           RoundHalfEven(rho * std::cos(static_cast<long double>(theta)));
    const std::int64_t y = std::int64_t{rect.Top} + cy + offset.Y +
                           RoundHalfEven(rho * std::sin(static_cast<long double>(theta)));
    points[static_cast<std::size_t>(i)] = {Coord(x), Coord(y)};
  }
  return points;
}

// The radius is RoundPerc percent of the longer side: a 100x40 control at 25 gives 25, used as
// both corner width and height by RoundRect and its region.
int TManyShape::Corner() const {
  // Cut toward zero, and held to the distance of the other places.
  const double corner = std::trunc(std::max(Width(), Height()) * (round_perc_ / 100.0));
  return static_cast<int>(std::clamp<double>(corner, -kCoordLimit, kCoordLimit));
}

// ---- tools: the brush colour is set before its style

void TManyShape::ShadowTools(TCanvas& canvas) const {
  // The shadow's outline is a 1-pixel solid black pen, whatever the outline properties say.
  canvas.SetBrushColor(shadow_color_);
  canvas.SetBrushStyle(bsSolid);
  canvas.SetPen({.color = clBlack, .width = 1, .style = psSolid});
}

void TManyShape::BackTools(TCanvas& canvas) const {
  canvas.SetBrushColor(back_color_);
  canvas.SetBrushStyle(bsSolid);
  canvas.SetPen({.color = outline_color_, .width = outline_width_, .style = outline_style_});
}

void TManyShape::PatternTools(TCanvas& canvas) const {
  canvas.SetBrushColor(fore_color_);
  canvas.SetBrushStyle(pattern_);
  canvas.SetPen({.color = outline_color_, .width = outline_width_, .style = outline_style_});
}

void TManyShape::OutlineTools(TCanvas& canvas) const {
  // A clear brush leaves what lies inside the figure as it was, so only the pen draws.
  canvas.SetBrushStyle(bsClear);
  canvas.SetPen({.color = outline_color_, .width = outline_width_, .style = outline_style_});
}

// ---- figures

std::size_t TManyShape::FigurePolygon(const TRect& r, std::array<TPoint, 101>& points) const {
  // Right and bottom corners use w - 1 and h - 1 so they lie on the last pixel inside the
  // exclusive rectangle: a diamond on {0,0,20,20} gets (10,0), (19,10), (10,19) and (0,10).
  const int l = r.Left, t = r.Top, w = r.Right - r.Left, h = r.Bottom - r.Top;
  auto put = [&](std::initializer_list<TPoint> corners) {
    std::copy(corners.begin(), corners.end(), points.begin());
    return corners.size();
  };
  switch (shape_) {
    case gstStar:
    case gstPolyGon:
      points = CalcStarPoints(r, {0, 0});
      return static_cast<std::size_t>(vectors_);  // the repeated first point is not drawn
    case gstDiamond:
      return put({{l + w / 2, t}, {l + w - 1, t + h / 2}, {l + w / 2, t + h - 1}, {l, t + h / 2}});
    case gstTriangleLeft:
      return put({{l + w - 1, t}, {l + w - 1, t + h - 1}, {l, t + h / 2}});
    case gstTriangleRight:
      return put({{l, t}, {l + w - 1, t + h / 2}, {l, t + h - 1}});
    case gstTriangleUp:
      return put({{l + w / 2, t}, {l, t + h - 1}, {l + w - 1, t + h - 1}});
    case gstTriangleDown:
      return put({{l, t}, {l + w / 2, t + h - 1}, {l + w - 1, t}});
    default:
      // DrawFigure and FigureRegion handle the rectangle, round and ellipse kinds themselves, so
      // they never reach this case.
      return 0;
  }
}

// Draws with whatever pen and brush the canvas holds, so each caller sets its tools first.
void TManyShape::DrawFigure(TCanvas& canvas, const TRect& r) const {
  switch (FreeProportionKind(shape_)) {
    case gstRectangle:
      canvas.Rectangle(r);
      return;
    case gstRoundRect:
      canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, Corner(), Corner());
      return;
    case gstEllipse:
      canvas.Ellipse(r);
      return;
    default: {
      std::array<TPoint, 101> points{};
      canvas.Polygon(std::span(points.data(), FigurePolygon(r, points)));
    }
  }
}

// Follows DrawFigure's switch case for case, so a fill clipped to this region takes the shape of
// the drawn figure.
TRegion TManyShape::FigureRegion(const TRect& r, const TRect& rows) const {
  switch (FreeProportionKind(shape_)) {
    case gstRectangle:
      return TRegion::Rect(r);
    case gstRoundRect:
      return TRegion::RoundRect(r, Corner(), Corner(), rows);
    case gstEllipse:
      return TRegion::Ellipse(r, rows);
    default: {
      std::array<TPoint, 101> points{};
      return TRegion::Polygon(std::span(points.data(), FigurePolygon(r, points)));
    }
  }
}

template <class Fn>
void TManyShape::Clipped(TCanvas& canvas, const TRegion& region, Fn&& draw) const {
  // Regions are in the coordinates of the parent's surface.
  const std::optional<TRegion> saved = canvas.ClipRegion();
  // The clip is set in the parent's coordinates, so the control-relative region is shifted by the
  // canvas origin first.
  const TRegion placed = region.Offset(canvas.Origin().X, canvas.Origin().Y);
  // Intersecting with the clip in force keeps the figure from widening it.
  canvas.SetClipRegion(saved ? saved->Combined(placed, TRegion::Combine::And) : placed);
  draw();
  // The earlier clip comes back, or none, so later passes draw as before.
  if (saved) {
    canvas.SetClipRegion(*saved);
  } else {
    canvas.ClearClipRegion();
  }
}

void TManyShape::StippleFill(TCanvas& canvas, const TRect& r, const Pattern8x8& pattern,
                             TColor color) const {
  // The stipple is anchored at the parent's origin: the canvas aligns patterns to its device.
  if (FreeProportionKind(shape_) == gstRectangle) {
    // A rectangle needs no clip: PatternAnd already stays within r.
    canvas.PatternAnd(r, pattern, ColorToRGB(color));
    return;
  }
  // Other figures are stippled over their bounding rectangle through a clip of the figure's
  // region, built only over the rows the surface can show.
  Clipped(canvas, FigureRegion(r, canvas.ReachableRect()),
          [&] { canvas.PatternAnd(r, pattern, ColorToRGB(color)); });
}

// Fills the whole control in 256 bands; the caller's clip keeps them inside the figure. gdUp and
// gdLeft put BackColor at the top or left and GradientToColor at the far side; gdDown and gdRight
// reverse that.
void TManyShape::FillGradient(TCanvas& canvas) const {
  const bool vertical = fill_direction_ == gdUp || fill_direction_ == gdDown;
  const bool back_first = fill_direction_ == gdUp || fill_direction_ == gdLeft;
  const TColor from = ColorToRGB(back_first ? back_color_ : gradient_to_color_);
  const TColor to = ColorToRGB(back_first ? gradient_to_color_ : back_color_);
  auto channel = [](TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  const int size = vertical ? Height() : Width();
  canvas.SetPenStyle(psSolid);
  for (int i = 0; i < 256; ++i) {
    TColor band = 0;
    for (int shift : {0, 8, 16}) {
      const int s = channel(from, shift), e = channel(to, shift);
      // Each channel moves from s by MulDiv(i, e - s, 255), which stays between s and e, so band 0
      // is the first colour, band 255 the second, and no channel carries into the next.
      band |= static_cast<TColor>(s + MulDiv(i, e - s, 255)) << shift;
    }
    // Each band ends where the next begins, so together they cover 0 to size without gaps; along a
    // side under 256 pixels some bands are empty.
    const int start = MulDiv(i, size, 256), end = MulDiv(i + 1, size, 256);
    if (start >= end) continue;  // an empty band
    canvas.SetBrush({.color = band, .style = bsSolid});
    canvas.FillRect(vertical ? TRect{0, start, Width(), end} : TRect{start, 0, end, Height()});
  }
}

void TManyShape::FillImage(TCanvas& canvas) const {
  // A picture with no width or height draws nothing, which also keeps the tile steps below above
  // zero.
  if (image_->Width() <= 0 || image_->Height() <= 0) return;
  const QImage tile = image_->Image();
  // The tiles run from the control's corner; only those the surface shows are drawn.
  const TRect reach = canvas.ReachableRect();
  const int tw = tile.width(), th = tile.height();
  const int right = std::min(Width(), reach.Right), bottom = std::min(Height(), reach.Bottom);
  // Start rows and columns are rounded down to a whole tile, so tiles stay anchored at the
  // control's corner: with 32-pixel tiles and a reachable top of 70, drawing starts at 64.
  for (int y = std::max(reach.Top, 0) / th * th; y < bottom; y += th) {
    for (int x = std::max(reach.Left, 0) / tw * tw; x < right; x += tw) canvas.Draw(x, y, tile);
  }
}

// ---- painting

void TManyShape::PaintShadow(TCanvas& canvas, const TRect& shadow) const {
  if (shadow_orient_ == soNone) return;
  // A solid shadow is drawn as the figure with its own pen; the stipples have no outline of their
  // own.
  switch (shadow_fill_) {
    case sfSolid:
      ShadowTools(canvas);
      DrawFigure(canvas, shadow);
      break;
    case sf25Percent:
      StippleFill(canvas, shadow, kQuarterStipple, shadow_color_);
      break;
    case sf50Percent:
      StippleFill(canvas, shadow, kHalfStipple, shadow_color_);
      break;
  }
}

// Transparent draws only the hatch pass; opaque fills with BackColor first and hatches over it;
// picture and gradient are clipped to the figure, and the stipples go through StippleFill with
// BackColor.
void TManyShape::PaintSurface(TCanvas& canvas, const TRect& shape) const {
  const TGPShapeType kind = FreeProportionKind(shape_);
  // The ellipse's pattern pass: the whole control drawn through the ellipse.
  auto pattern_pass = [&] {
    PatternTools(canvas);
    if (kind == gstEllipse) {
      Clipped(canvas, FigureRegion(shape, canvas.ReachableRect()),
              [&] { canvas.Rectangle(0, 0, Width(), Height()); });
      return;
    }
    // Pen and hatch gaps of a rounded rectangle leave what lies beneath.
    if (kind == gstRoundRect && surface_type_ == stBrushTransparent) {
      canvas.SetBkMode(TBkMode::Transparent);
    }
    DrawFigure(canvas, shape);
  };
  switch (surface_type_) {
    case stBrushTransparent:
      pattern_pass();
      break;
    case stBrushOpaque:
      BackTools(canvas);
      DrawFigure(canvas, shape);
      pattern_pass();
      break;
    case stBrushImage:
      Clipped(canvas, FigureRegion(shape, canvas.ReachableRect()), [&] { FillImage(canvas); });
      break;
    case stGradientFill:
      Clipped(canvas, FigureRegion(shape, canvas.ReachableRect()), [&] { FillGradient(canvas); });
      break;
    case stBrush50PercentOpaque:
      StippleFill(canvas, shape, kHalfStipple, back_color_);
      break;
    case stBrush25PercentOpaque:
      StippleFill(canvas, shape, kQuarterStipple, back_color_);
      break;
  }
}

void TManyShape::PaintOutline(TCanvas& canvas, const TRect& shape) const {
  // With a clear brush the outline goes over the surface without filling it; the transparent mode
  // lets styled pen gaps of a round rectangle show the surface.
  OutlineTools(canvas);
  if (FreeProportionKind(shape_) == gstRoundRect) canvas.SetBkMode(TBkMode::Transparent);
  DrawFigure(canvas, shape);
}

void TManyShape::Paint(TCanvas& canvas) {
  if (IsSquareKind(shape_)) {
    if (Align() != alNone) {
      // The kind itself changes without its setter, so no repaint is scheduled and Shape reads the
      // free kind from now on.
      shape_ = FreeProportionKind(shape_);  // no further repaint
    } else if (Height() < Width()) {
      SetBounds(Left(), Top(), Height(), Height());
    }
  }
  TRect shape, shadow;
  CalcShapeRects(shape, shadow);
  // Shadow, surface, outline in this order: the surface covers where the shadow overlaps the
  // figure, and the outline lies on top.
  PaintShadow(canvas, shadow);
  PaintSurface(canvas, shape);
  PaintOutline(canvas, shape);
}

}  // namespace menu
