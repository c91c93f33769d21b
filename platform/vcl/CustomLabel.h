#pragma once
// What every label shares: a windowless control that shows its caption, sized to its text
// while AutoSize is on, filled with its colour unless Transparent, greyed while disabled.

#include <string>

#include "platform/vcl/Controls.h"

namespace menu {

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* owner);

  void ObjectLoaded() override;
  // Sizes the label to its text when AutoSize is on (not while a page record is read).
  virtual void AdjustBounds() = 0;

  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // The text as drawn: with ShowAccelChar, "&&" becomes "&" and a single "&" is dropped.
  std::string DrawnText() const;

  bool showAccelChar = true;
  TComponent* focusControl = nullptr;

 protected:
  void CaptionChanged() override;
  void FontChanged() override;
  // Whether AdjustBounds sizes the label now: AutoSize on, no page record being read.
  bool AutoSizing() const { return auto_size_ && !HasState(csLoading); }
  // Takes the size of the text; a label aligned to the right keeps its right edge.
  void TakeTextSize(int width, int height, bool keep_right_edge);
  // The background, unless Transparent.
  void PaintBackground(TCanvas& canvas) const;
  // The font as drawn: in the grey of disabled text while the label is disabled.
  FontMetricsSpec DrawnFont() const;

 private:
  bool auto_size_ = true;
  bool transparent_ = false;
};

}  // namespace menu
