/*
 * Holds the label behaviour its subclasses share. Caption, font and load changes each call the
 * subclass's AdjustBounds, so an auto-sized label follows its text. Helpers supply the background
 * fill and the drawn font.
 */
#include "platform/vcl/CustomLabel.h"

namespace menu {

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  control_style_ |= csSetCaption;
  SetBounds(0, 0, 65, 17);
}

std::string TCustomLabel::DrawnText() const {
  return showAccelChar ? StripAccelChars(Caption()) : Caption();
}

void TCustomLabel::SetAutoSize(bool v) {
  if (auto_size_ == v) return;
  auto_size_ = v;
  AdjustBounds();
}

void TCustomLabel::SetTransparent(bool v) {
  if (transparent_ == v) return;
  transparent_ = v;
  Invalidate();
}

void TCustomLabel::CaptionChanged() {
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::ObjectLoaded() {
  TGraphicControl::ObjectLoaded();
  AdjustBounds();
}

// Keeping the right edge moves Left by the change in width: a label at Left 100, Width 65 that
// takes width 40 moves to Left 125 and still ends at 165.
void TCustomLabel::TakeTextSize(int width, int height, bool keep_right_edge) {
  int left = keep_right_edge ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, height);
}

void TCustomLabel::PaintBackground(TCanvas& canvas) const {
  if (transparent_) return;
  canvas.SetBrushColor(Color());
  canvas.SetBrushStyle(bsSolid);
  canvas.FillRect(ClientRect());
}

FontMetricsSpec TCustomLabel::DrawnFont() const {
  FontMetricsSpec spec = Font()->Spec();
  // Only the colour changes while the label is disabled; the face and size stay, so a text size
  // computed from this spec does not change.
  if (!Enabled()) spec.color = clGrayText;
  return spec;
}

}  // namespace menu
