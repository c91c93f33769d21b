#pragma once
// TfcLabel: a windowless label with text effects. The caption is split into lines at "\r\n";
// each line is drawn in up to four passes (drop shadow, the two edges of raised and lowered
// text or the eight-way outline, then the text itself), lines advancing by their height plus
// the line spacing. With AutoSize the label takes the measured size of its text, which grows
// by 2 pixels each way for an outline and by the shadow's offsets for a shadow.
//
// TfcTextOptions and its Shadow are sub-objects, stored under "TextOptions." like a font.
// Other text-effect controls (shaped buttons) use the same options and DrawfcText.

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/CustomLabel.h"

namespace menu {

enum TfcLabelStyle : int { fclsDefault, fclsLowered, fclsRaised, fclsOutline };
enum TfcVAlignment : int { vaTop, vaVCenter, vaBottom };
enum TfcOrientation : int {
  fcoTopLeft,
  fcoTop,
  fcoTopRight,
  fcoRight,
  fcoBottomRight,
  fcoBottom,
  fcoBottomLeft,
  fcoLeft
};
extern const EnumType kfcLabelStyleType;
extern const EnumType kfcVAlignmentType;
extern const EnumType kfcOrientationType;

// A base for the option sub-objects: every setter that changes a value calls OnChange.
class TfcOptionsBase : public TPersistent {
 public:
  std::function<void()> OnChange;

 protected:
  template <class T>
  void Update(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed() {
    if (OnChange) OnChange();
  }
};

class TfcTextShadow : public TfcOptionsBase {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Update(color_, v); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { Update(enabled_, v); }
  std::int32_t XOffset() const { return x_offset_; }
  void SetXOffset(std::int32_t v) { Update(x_offset_, v); }
  std::int32_t YOffset() const { return y_offset_; }
  void SetYOffset(std::int32_t v) { Update(y_offset_, v); }

 private:
  TColor color_ = clBtnShadow;
  bool enabled_ = false;
  std::int32_t x_offset_ = 10;
  std::int32_t y_offset_ = 10;
};

// Extruded (3D block) text: read, kept and written back; nothing here draws it.
class TfcExtrudeEffects : public TfcOptionsBase {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  std::int32_t depth = 10;
  bool enabled = false;
  TColor farColor = clBlack;
  TColor nearColor = clBlack;
  TfcOrientation orientation = fcoBottomRight;
  bool striated = false;
};

class TfcTextOptions : public TfcOptionsBase {
 public:
  TfcTextOptions();
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { Update(alignment_, v); }
  TfcExtrudeEffects* ExtrudeEffects() const { return extrude_.get(); }
  void SetExtrudeEffects(TfcExtrudeEffects* v) { extrude_->Assign(v); }
  TColor HighlightColor() const { return highlight_; }
  void SetHighlightColor(TColor v) { Update(highlight_, v); }
  std::int32_t LineSpacing() const { return line_spacing_; }
  void SetLineSpacing(std::int32_t v) { Update(line_spacing_, v); }
  std::int32_t Orientation() const { return orientation_; }
  void SetOrientation(std::int32_t v) { Update(orientation_, v); }
  TColor OutlineColor() const { return outline_; }
  void SetOutlineColor(TColor v) { Update(outline_, v); }
  TColor ShadeColor() const { return shade_; }
  void SetShadeColor(TColor v) { Update(shade_, v); }
  TfcTextShadow* Shadow() const { return shadow_.get(); }
  void SetShadow(TfcTextShadow* v) { shadow_->Assign(v); }
  TfcLabelStyle Style() const { return style_; }
  void SetStyle(TfcLabelStyle v) { Update(style_, v); }
  TfcVAlignment VAlignment() const { return valignment_; }
  void SetVAlignment(TfcVAlignment v) { Update(valignment_, v); }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool v) { Update(word_wrap_, v); }

 private:
  TAlignment alignment_ = taLeftJustify;
  std::unique_ptr<TfcExtrudeEffects> extrude_;
  TColor highlight_ = clBtnHighlight;
  std::int32_t line_spacing_ = 5;
  std::int32_t orientation_ = 0;
  TColor outline_ = clBlack;
  TColor shade_ = clBtnShadow;
  std::unique_ptr<TfcTextShadow> shadow_;
  TfcLabelStyle style_ = fclsDefault;
  TfcVAlignment valignment_ = vaTop;
  bool word_wrap_ = false;
};

// The lines of a text as drawn: split at "\r\n" (a lone "\n" or "\r" also breaks), and with
// `wrapWidth` > 0 wrapped at spaces so no line is wider (a single long word stays whole).
std::vector<std::string> fcTextLines(std::string_view text, const FontMetricsSpec& font,
                                     int wrapWidth);
// Extra pixels the effects add around the text: left/top margin and total growth.
struct fcTextGrowth {
  int left = 0, top = 0, width = 0, height = 0;
};
fcTextGrowth fcEffectGrowth(const TfcTextOptions& options);
struct fcTextExtent {
  int width = 0, height = 0;
};
// The size of the text block with the effects (what an automatic size takes).
fcTextExtent fcMeasureText(std::string_view text, const FontMetricsSpec& font,
                           const TfcTextOptions& options, int wrapWidth);
// Draws the text with its effects inside `r` (canvas coordinates), placed by the options'
// alignments, with the font's colour for the text itself.
void DrawfcText(TCanvas& canvas, const TRect& r, std::string_view text, const FontMetricsSpec& font,
                const TfcTextOptions& options);

class TfcLabel : public TCustomLabel {
 public:
  explicit TfcLabel(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  void Paint(TCanvas& canvas) override;
  // Takes the measured size of the text when AutoSize is on.
  void AdjustBounds() override;

  TfcTextOptions* TextOptions() const { return text_options_.get(); }
  void SetTextOptions(TfcTextOptions* v) { text_options_->Assign(v); }

 protected:
  void Resize() override;

 private:
  void OptionsChanged();
  bool adjusting_ = false;
  std::unique_ptr<TfcTextOptions> text_options_;
};

}  // namespace menu
