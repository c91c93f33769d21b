/*
 * Declares the published class table for TProgressBar, and implements its setters and its
 * painting. The setters keep Min ≤ Position ≤ Max after every change. Each setter returns early
 * when nothing changes, and otherwise calls Invalidate so Paint runs again. StepIt and StepBy work
 * through SetPosition, so they inherit its clamping. Paint draws a frame and a face, then a
 * highlighted run whose length is Position's share of the range: one bar when Smooth, spaced
 * blocks otherwise.
 */
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/vcl/ControlProps.h"
#include "platform/vcl/ExtCtrls.h"

namespace menu {

namespace {
// Indexed by TProgressBarOrientation, so the order must match the enum's order.
constexpr std::string_view kOrientationNames[] = {"pbHorizontal", "pbVertical"};
constexpr TColor kHighlight = SystemColor(13);  // clHighlight
}  // namespace

const EnumType kProgressBarOrientationType("TProgressBarOrientation", kOrientationNames);

// The lambda runs once, on the first call. Properties go into the table in the order they are
// added here.
const ClassInfo& TProgressBar::StaticClassInfo() {
  static const ClassInfo info = [] {
    using P = TProgressBar;
    ClassBuilder<P> b("TProgressBar", &TWinControl::StaticClassInfo());
    props::Align(b);
    props::Anchors(b);
    b.Int("BorderWidth", &P::BorderWidth, &P::SetBorderWidth).Default(0);
    props::Constraints(b);
    props::Drag(b);
    props::Enabled(b);
    b.Int("Min", &P::Min, &P::SetMin).Default(0);
    b.Int("Max", &P::Max, &P::SetMax).Default(100);
    b.Enum("Orientation", kProgressBarOrientationType, &P::Orientation, &P::SetOrientation)
        .Default(pbHorizontal);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    b.Int("Position", &P::Position, &P::SetPosition).Default(0);
    b.Bool("Smooth", &P::Smooth, &P::SetSmooth).Default(0);
    b.Int("Step", &P::Step, &P::SetStep).Default(10);
    props::ShowHint(b);
    props::TabOrder(b);
    props::TabStop(b);
    props::Visible(b);
    b.Event("OnContextPopup", &P::OnContextPopup);
    b.Event("OnDragDrop", &P::OnDragDrop);
    b.Event("OnDragOver", &P::OnDragOver);
    b.Event("OnEndDock", &P::OnEndDock);
    b.Event("OnEndDrag", &P::OnEndDrag);
    props::FocusEvents(b);
    b.Event("OnMouseDown", &P::OnMouseDown);
    b.Event("OnMouseMove", &P::OnMouseMove);
    b.Event("OnMouseUp", &P::OnMouseUp);
    b.Event("OnStartDock", &P::OnStartDock);
    b.Event("OnStartDrag", &P::OnStartDrag);
    return b.Build();
  }();
  return info;
}

// Every new bar starts at 150 by 16 pixels, before any stored bounds are read.
TProgressBar::TProgressBar(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 150, 16); }

// Negative widths become 0.
void TProgressBar::SetBorderWidth(std::int32_t value) {
  value = std::max(value, 0);
  if (value == border_width_) return;
  border_width_ = value;
  Invalidate();
}

// Raising Min past Max drags Max along. For example, with range 0..100 and Position 50,
// SetMin(120) gives range 120..120 and Position 120.
void TProgressBar::SetMin(std::int32_t value) {
  if (value == min_) return;
  min_ = value;
  if (max_ < min_) max_ = min_;
  position_ = std::clamp(position_, min_, max_);
  Invalidate();
}

// This mirrors SetMin: lowering Max below Min pulls Min down to it, then Position is clamped.
void TProgressBar::SetMax(std::int32_t value) {
  if (value == max_) return;
  max_ = value;
  if (min_ > max_) min_ = max_;
  position_ = std::clamp(position_, min_, max_);
  Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  Invalidate();
}

// The value is clamped before the comparison, so an out-of-range request that clamps to the
// current Position does nothing.
void TProgressBar::SetPosition(std::int32_t value) {
  value = std::clamp(value, min_, max_);
  if (value == position_) return;
  position_ = value;
  Invalidate();
}

void TProgressBar::SetSmooth(bool value) {
  if (value == smooth_) return;
  smooth_ = value;
  Invalidate();
}

// The sum is taken in 64 bits so a large Step cannot overflow. Passing Max wraps to Min: with
// Position 95, Step 10 and Max 100, 105 > 100, so Position becomes Min. A result below Min is
// clamped by SetPosition.
void TProgressBar::StepIt() {
  const std::int64_t next = static_cast<std::int64_t>(position_) + step_;
  SetPosition(next > max_ ? min_ : static_cast<std::int32_t>(next));
}

// Unlike StepIt, this clamps at either end instead of wrapping.
void TProgressBar::StepBy(std::int32_t delta) {
  SetPosition(static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(position_) + delta, min_, max_)));
}

void TProgressBar::Paint(TCanvas& canvas) {
  TRect r = Rect(0, 0, Width(), Height());
  Frame3D(canvas, r, clBtnFace, clBtnFace, border_width_);
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  canvas.SetBrushStyle(bsSolid);
  canvas.SetBrushColor(clBtnFace);
  canvas.FillRect(r);
  const std::int64_t range = static_cast<std::int64_t>(max_) - min_;
  // An empty range, or no room left inside the frames, shows only the face.
  if (range <= 0 || r.Width() <= 0 || r.Height() <= 0) return;
  const std::int64_t done = static_cast<std::int64_t>(position_) - min_;
  const bool across = orientation_ == pbHorizontal;
  const int extent = across ? r.Width() : r.Height();
  // The filled length is proportional and rounds down. For example, range 0..100, Position 25 and
  // extent 148 give 25*148/100 = 37 pixels.
  const int filled = static_cast<int>(done * extent / range);
  canvas.SetBrushColor(kHighlight);
  if (smooth_) {
    // The vertical bar grows upward from the bottom edge.
    canvas.FillRect(across ? Rect(r.Left, r.Top, r.Left + filled, r.Bottom)
                           : Rect(r.Left, r.Bottom - filled, r.Right, r.Bottom));
    return;
  }
  // Blocks two thirds as long as the bar is thick, two pixels apart.
  const int thickness = across ? r.Height() : r.Width();
  // With a bar 14 pixels thick, blocks are 9 long. A block is never shorter than 2.
  const int block = std::max(thickness * 2 / 3, 2);
  // With block 9, blocks start at 0, 11, 22, 33. Every block that starts before `filled` is drawn
  // whole, so the last one can run past `filled`. It is cut only at the bar's end.
  for (int at = 0; at < filled; at += block + 2) {
    const int end = std::min(at + block, extent);
    canvas.FillRect(across ? Rect(r.Left + at, r.Top, r.Left + end, r.Bottom)
                           : Rect(r.Left, r.Bottom - end, r.Right, r.Bottom - at));
  }
}

}  // namespace menu
