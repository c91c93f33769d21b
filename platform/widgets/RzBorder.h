#pragma once
// TRzBorder: a windowless frame, an outer and an inner border drawn sunken or raised.

#include "platform/vcl/Controls.h"
#include "platform/widgets/RzBackground.h"

namespace menu {

class TRzBorder : public TGraphicControl {
 public:
  explicit TRzBorder(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TFrameStyle BorderOuter() const { return outer_; }
  void SetBorderOuter(TFrameStyle v);
  TFrameStyle BorderInner() const { return inner_; }
  void SetBorderInner(TFrameStyle v);

  void Paint(TCanvas& canvas) override;

 private:
  TFrameStyle outer_ = fsLowered;
  TFrameStyle inner_ = fsNone;
};

// One bevel of a frame style on `r`, which shrinks by the lines drawn.
void DrawFrameStyle(TCanvas& canvas, TRect& r, TFrameStyle style);

}  // namespace menu
