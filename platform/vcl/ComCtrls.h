#pragma once
// TProgressBar: a windowed bar that fills from Min to Max up to Position, in blocks or smooth,
// across or upwards.

#include <cstdint>

#include "platform/vcl/Controls.h"

namespace menu {

enum TProgressBarOrientation : int { pbHorizontal, pbVertical };
extern const EnumType kProgressBarOrientationType;

class TProgressBar : public TCustomControl {
 public:
  explicit TProgressBar(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  std::int32_t BorderWidth() const { return border_width_; }
  void SetBorderWidth(std::int32_t value);
  // The range; Position is kept inside it.
  std::int32_t Min() const { return min_; }
  void SetMin(std::int32_t value);
  std::int32_t Max() const { return max_; }
  void SetMax(std::int32_t value);
  TProgressBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressBarOrientation value);
  std::int32_t Position() const { return position_; }
  void SetPosition(std::int32_t value);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool value);
  std::int32_t Step() const { return step_; }
  void SetStep(std::int32_t value) { step_ = value; }

  // Moves Position by Step (StepIt, wrapping to Min past Max) or by `delta`.
  void StepIt();
  void StepBy(std::int32_t delta);

  void Paint(TCanvas& canvas) override;

 private:
  std::int32_t border_width_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 100;
  TProgressBarOrientation orientation_ = pbHorizontal;
  std::int32_t position_ = 0;
  bool smooth_ = false;
  std::int32_t step_ = 10;
};

}  // namespace menu
