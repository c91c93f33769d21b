#pragma once
// A button whose face is a filled shape with bevelled edges: one of the fixed shapes, or a
// polygon from a custom point list (fcPointExpr.h).

#include <memory>
#include <string>
#include <vector>

#include "core/stringlist.h"
#include "platform/widgets/fcCustomBitBtn.h"
#include "platform/widgets/fcPointExpr.h"

namespace menu {

// Scoped, so that their stored names (bsRect, soUp ...) clash with nothing else in the tree.
enum class TfcShapeType : int {
  bsRoundRect,
  bsEllipse,
  bsTriangle,
  bsArrow,
  bsDiamond,
  bsRect,
  bsStar,
  bsTrapezoid,
  bsCustom
};
enum class TfcShapeOrientation : int { soLeft, soRight, soUp, soDown };

extern const EnumType kfcShapeTypeType;
extern const EnumType kfcShapeOrientationType;

class TfcShapeBtn : public TfcCustomBitBtn {
 public:
  explicit TfcShapeBtn(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TfcShapeType Shape() const { return shape_; }
  void SetShape(TfcShapeType v);
  TfcShapeOrientation Orientation() const { return orientation_; }
  void SetOrientation(TfcShapeOrientation v);
  std::int32_t RoundRectBias() const { return round_rect_bias_; }
  void SetRoundRectBias(std::int32_t v);
  TStrings* PointList() const { return point_list_.get(); }
  void SetPointList(TStrings* v) { point_list_->Assign(v); }

  // The outline's corners of a polygon shape, turned by Orientation and closed by repeating
  // the first one; empty for the curved shapes and for a custom list of two points or fewer.
  // A malformed custom list raises kInvalidCustomPoints.
  std::vector<TPoint> ShapePoints() const;
  // The shape as drawn: a malformed custom list falls back to bsRect.
  TfcShapeType EffectiveShape() const;

 protected:
  QImage DrawFace(bool down) const override;

 private:
  std::vector<TPoint> PolygonPoints(TfcShapeType shape) const;
  // Fills the shape on `image` (client size) in `face` with the canvas's rules.
  void FillShape(QImage& image, TfcShapeType shape, const std::vector<TPoint>& points,
                 TColor face) const;

  TfcShapeType shape_ = TfcShapeType::bsRect;
  TfcShapeOrientation orientation_ = TfcShapeOrientation::soUp;
  std::int32_t round_rect_bias_ = 0;
  std::unique_ptr<TStringList> point_list_;
  mutable std::string reported_;  // the custom list whose error was shown already
};

}  // namespace menu
