#pragma once
// TShape: a windowless figure (rectangle, square, rounded ones, ellipse, circle) outlined with
// its pen and filled with its brush; and the pen and brush stream classes it owns.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/persistent.h"
#include "platform/vcl/Controls.h"

namespace menu {

enum TPenMode : int {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TShapeType : int { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

extern const EnumType kPenStyleType;
extern const EnumType kPenModeType;
extern const EnumType kBrushStyleType;
extern const EnumType kShapeTypeType;

// A pen as stored: colour, mix mode (carried; drawing always copies), style and width.
class TPen : public TPersistent {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return spec_.color; }
  void SetColor(TColor value);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode value);
  TPenStyle Style() const { return spec_.style; }
  void SetStyle(TPenStyle value);
  std::int32_t Width() const { return spec_.width; }
  void SetWidth(std::int32_t value);
  const PenSpec& Spec() const { return spec_; }

  // Raised after every change.
  std::function<void()> OnChange;

 private:
  void Changed();
  PenSpec spec_;
  TPenMode mode_ = pmCopy;
};

// A brush as stored: colour and style.
class TBrush : public TPersistent {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return spec_.color; }
  // Giving a hollow brush a colour makes it solid.
  void SetColor(TColor value);
  TBrushStyle Style() const { return spec_.style; }
  void SetStyle(TBrushStyle value);
  const BrushSpec& Spec() const { return spec_; }

  std::function<void()> OnChange;

 private:
  void Changed();
  BrushSpec spec_;
};

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* owner);
  ~TShape() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* brush) { brush_->Assign(brush); }
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* pen) { pen_->Assign(pen); }
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType value);

  void Paint(TCanvas& canvas) override;

 private:
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  TShapeType shape_ = stRectangle;
};

}  // namespace menu
