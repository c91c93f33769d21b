#pragma once
// TRzLEDDisplay: its caption as lit segments on a dark face, the way a segment display shows
// digits; letters it has no segments for show as dark cells.

#include "platform/widgets/RzBorder.h"

namespace menu {

class TRzLEDDisplay : public TGraphicControl {
 public:
  explicit TRzLEDDisplay(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TFrameStyle BorderOuter() const { return border_outer_; }
  void SetBorderOuter(TFrameStyle v);
  TColor SegmentColor() const { return segment_color_; }

  void Paint(TCanvas& canvas) override;

 private:
  TFrameStyle border_outer_ = fsLowered;
  TColor segment_color_ = clLime;
};

}  // namespace menu
