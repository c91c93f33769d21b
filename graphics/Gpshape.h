#pragma once
// TManyShape: a windowless control that paints one of thirteen figures with an optional drop
// shadow, one of six surfaces (hatched or opaque brush, tiled picture, 256-band gradient, half
// or quarter stipple) and an outline. Nothing is cached: every paint works the geometry out
// from the properties and draws shadow, surface and outline on the parent's surface, leaving
// the pixels outside the figures alone.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"

namespace menu {

enum TGPShapeType : int {
  gstRectangle,
  gstSquare,
  gstRoundRect,
  gstRoundSquare,
  gstEllipse,
  gstCircle,
  gstDiamond,
  gstStar,
  gstPolyGon,
  gstTriangleLeft,
  gstTriangleRight,
  gstTriangleUp,
  gstTriangleDown
};
enum TSurfaceType : int {
  stBrushTransparent,
  stBrushOpaque,
  stBrushImage,
  stGradientFill,
  stBrush50PercentOpaque,
  stBrush25PercentOpaque
};
enum TFillDirection : int { gdUp, gdDown, gdLeft, gdRight };
enum TShadowOrient : int { soNone, soLowerRight, soUpperRight, soUpperLeft, soLowerLeft };
enum TShadowFill : int { sfSolid, sf25Percent, sf50Percent };

extern const EnumType kGPShapeTypeType;
extern const EnumType kSurfaceTypeType;
extern const EnumType kFillDirectionType;
extern const EnumType kShadowOrientType;
extern const EnumType kShadowFillType;

// The two stipples: one byte a row, leftmost pixel in the high bit.
inline constexpr Pattern8x8 kHalfStipple = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
inline constexpr Pattern8x8 kQuarterStipple = {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00};

// The square kinds, and the free-proportion kind that stands in for each.
bool IsSquareKind(TGPShapeType shape);
TGPShapeType FreeProportionKind(TGPShapeType shape);

class TManyShape : public TGraphicControl {
 public:
  explicit TManyShape(TComponent* owner);
  ~TManyShape() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Colour and style setters repaint at once; geometry setters schedule a repaint. A value
  // equal to the current one, or out of its range, changes nothing.
  TColor BackColor() const { return back_color_; }
  void SetBackColor(TColor v);
  TFillDirection FillDirection() const { return fill_direction_; }
  void SetFillDirection(TFillDirection v);
  TColor ForeColor() const { return fore_color_; }
  void SetForeColor(TColor v);
  TColor GradientToColor() const { return gradient_to_color_; }
  void SetGradientToColor(TColor v);
  // Assigning copies the bitmap; none empties the owned one.
  TBitmap* Image() const { return image_.get(); }
  void SetImage(TBitmap* v);
  std::int32_t InVectorPercent() const { return in_vector_percent_; }
  void SetInVectorPercent(std::int32_t v);  // 0..100
  TColor OutlineColor() const { return outline_color_; }
  void SetOutlineColor(TColor v);
  TPenStyle OutlineStyle() const { return outline_style_; }
  void SetOutlineStyle(TPenStyle v);
  std::int32_t OutlineWidth() const { return outline_width_; }
  void SetOutlineWidth(std::int32_t v);
  TBrushStyle Pattern() const { return pattern_; }
  void SetPattern(TBrushStyle v);
  std::int32_t RoundPerc() const { return round_perc_; }
  void SetRoundPerc(std::int32_t v);
  TColor ShadowColor() const { return shadow_color_; }
  void SetShadowColor(TColor v);
  // A new depth is taken only while the current one is at most half the width and height.
  std::int32_t ShadowDepth() const { return shadow_depth_; }
  void SetShadowDepth(std::int32_t v);
  TShadowOrient ShadowOrient() const { return shadow_orient_; }
  void SetShadowOrient(TShadowOrient v);  // soNone..soLowerLeft
  TShadowFill ShadowFill() const { return shadow_fill_; }
  void SetShadowFill(TShadowFill v);
  // A square kind drops the alignment; a star gets a usable inner radius, at least ten points
  // and its tip straight up.
  TGPShapeType Shape() const { return shape_; }
  void SetShape(TGPShapeType v);
  std::int32_t StartingAngle() const { return starting_angle_; }
  void SetStartingAngle(std::int32_t v);  // 0..359
  TSurfaceType SurfaceType() const { return surface_type_; }
  void SetSurfaceType(TSurfaceType v);
  std::int32_t Vectors() const { return vectors_; }
  void SetVectors(std::int32_t v);  // 3..100

  void Paint(TCanvas& canvas) override;

  // Geometry, for painting and tests. The shape and shadow rectangles (exclusive right and
  // bottom) by the outline width, shadow depth and orientation.
  void CalcShapeRects(TRect& shape, TRect& shadow) const;
  // Vectors + 1 points of the star or polygon on `r`, shifted by `offset`; the last repeats
  // the first.
  std::array<TPoint, 101> CalcStarPoints(const TRect& r, TPoint offset) const;

 private:
  // The figure on a rectangle, and the region (control coordinates) it covers.
  void DrawFigure(TCanvas& canvas, const TRect& r) const;
  // The corners of the polygon figures (star, polygon, diamond, triangles); 0 for the others.
  std::size_t FigurePolygon(const TRect& r, std::array<TPoint, 101>& points) const;
  // Only the rows of `rows` (the area of the surface drawn on) are made.
  TRegion FigureRegion(const TRect& r, const TRect& rows) const;
  void PaintShadow(TCanvas& canvas, const TRect& shadow) const;
  void PaintSurface(TCanvas& canvas, const TRect& shape) const;
  void PaintOutline(TCanvas& canvas, const TRect& shape) const;
  void StippleFill(TCanvas& canvas, const TRect& r, const Pattern8x8& pattern, TColor color) const;
  void FillGradient(TCanvas& canvas) const;
  void FillImage(TCanvas& canvas) const;
  void ShadowTools(TCanvas& canvas) const;
  void BackTools(TCanvas& canvas) const;
  void PatternTools(TCanvas& canvas) const;
  void OutlineTools(TCanvas& canvas) const;
  // Runs `draw` with the clip set to `region` (in the parent's coordinates) within the clip in
  // force, and puts that clip back.
  template <class Fn>
  void Clipped(TCanvas& canvas, const TRegion& region, Fn&& draw) const;
  int Corner() const;

  template <class T>
  void SetAndRepaint(T& field, T value);
  template <class T>
  void SetAndSchedule(T& field, T value);

  TColor back_color_ = 0xFFFFFF;
  TFillDirection fill_direction_ = gdUp;
  TColor fore_color_ = 0;
  TColor gradient_to_color_ = 0;
  std::unique_ptr<TGlyphBitmap> image_;  // stored as a bitmap property is: size, then the file
  std::int32_t in_vector_percent_ = 50;
  TColor outline_color_ = 0;
  TPenStyle outline_style_ = psSolid;
  std::int32_t outline_width_ = 1;
  TBrushStyle pattern_ = bsClear;
  std::int32_t round_perc_ = 25;
  TColor shadow_color_ = 0;
  std::int32_t shadow_depth_ = 5;
  TShadowOrient shadow_orient_ = soNone;
  TShadowFill shadow_fill_ = sfSolid;
  TGPShapeType shape_ = gstRectangle;
  std::int32_t starting_angle_ = 90;
  TSurfaceType surface_type_ = stBrushOpaque;
  std::int32_t vectors_ = 10;
};

}  // namespace menu
