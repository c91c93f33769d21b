#pragma once
// The fc buttons: windowed buttons whose face is a shape (TfcShapeBtn) or a bitmap
// (TfcImageBtn), with a glyph and a caption drawn with the label text effects.
//
// Only the face belongs to a button: what lies outside the shape, or in the transparent
// colour of a bitmap, is cut away. The cut-away parts are taken out of the button's window
// (a widget mask), so the page shows through them and the pointer there reaches whatever lies
// beneath; HitTest answers the same question for the same pixels.
//
// A button is drawn down while the pointer holds it pressed over its face, or while its Down
// setting is on; the face knows whether the pointer is over it (flat buttons show their edges
// only then).

#include <QImage>
#include <QRegion>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/widgets/fcButtonSettings.h"

namespace menu {

// The common base: caption, glyph, edges, pressed and hover states, the cut-away face.
class TfcCustomBitBtn : public TCustomControl {
 public:
  explicit TfcCustomBitBtn(TComponent* owner);
  ~TfcCustomBitBtn() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool v) { allow_all_up_ = v; }
  bool Down() const { return down_; }
  void SetDown(bool v);
  std::int32_t GroupIndex() const { return group_index_; }
  void SetGroupIndex(std::int32_t v) { group_index_ = v; }
  TColor DitherColor() const { return dither_color_; }
  void SetDitherColor(TColor v);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v) { glyph_->Assign(v); }
  std::int32_t NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(std::int32_t v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v);
  std::int32_t Margin() const { return margin_; }
  void SetMargin(std::int32_t v);
  std::int32_t Spacing() const { return spacing_; }
  void SetSpacing(std::int32_t v);
  TfcShadeStyle ShadeStyle() const { return shade_style_; }
  void SetShadeStyle(TfcShadeStyle v);
  TfcShadeColors* ShadeColors() const { return shade_colors_.get(); }
  void SetShadeColors(TfcShadeColors* v) { shade_colors_->Assign(v); }
  TfcOffsets* Offsets() const { return offsets_.get(); }
  void SetOffsets(TfcOffsets* v) { offsets_->Assign(v); }
  TfcTextOptions* TextOptions() const { return text_options_.get(); }
  void SetTextOptions(TfcTextOptions* v) { text_options_->Assign(v); }
  bool IsDefault() const { return default_; }
  void SetDefault(bool v);

  // Carried settings: read, kept and written back.
  bool cancel = false;
  TBitBtnKind kind = TBitBtnKind::bkCustom;
  std::int32_t modalResult = 0;
  bool parentClipping = true;
  TButtonStyle style = TButtonStyle::bsAutoDetect;
  // The window regions stored by the authoring side; ours are made from the face instead.
  std::vector<std::uint8_t> regionData, downRegionData;

  // True while the face is drawn pressed: held down by the pointer over it, or Down.
  bool DrawnDown() const { return down_ || (pressing_ && pointer_inside_); }
  // True while the pointer is over the face.
  bool MouseInControl() const { return mouse_in_; }
  // The face as drawn, of the client size; alpha 0 where it is cut away.
  QImage FaceImage() const;
  // The pixels that belong to the button in its present state (client coordinates).
  const QRegion& ShapeRegion() const;
  bool HitTest(int x, int y) const override;

  void PaintWindow(TCanvas& canvas) override;
  void SetBounds(int left, int top, int width, int height) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DefineExtraProperties(TFiler& filer) override;
  void ObjectLoaded() override;

 protected:
  void FocusChanged(bool focused) override;
  // The face before the caption (ARGB, alpha 0 where cut away) of a button drawn down or not.
  virtual QImage DrawFace(bool down) const = 0;
  // Whether the shape differs while the button is drawn down.
  virtual bool ShapeFollowsDown() const { return false; }
  // The face changed its outline: the cut-away parts are made anew and the button repaints.
  void ShapeChanged();
  // Drops the faces and the outline made so far.
  void ForgetShape();
  // Draws the glyph and the caption on the face.
  void DrawCaption(TCanvas& canvas, bool down) const;
  void WidgetCreated() override;
  void CaptionChanged() override { Invalidate(); }
  void FontChanged() override;
  void EnabledChanged() override;
  void ColorChanged() override;

  // Whether a face of this size is drawn at all: a damaged page may give any size, and the face
  // is drawn off screen a pixel at a time.
  static bool FaceDrawable(int w, int h);
  // Clears the pixels of `image` where `face` (of the same size) is cut away (alpha 0).
  static void KeepFace(QImage& image, const QImage& face);

 private:
  void ApplyMask();
  // The face DrawFace gives for `down` and the present hover state, kept until it changes.
  const QImage& CachedFace(bool down) const;
  void SetPressState(bool pressing, bool inside);
  void ReleaseGroup();

  bool allow_all_up_ = false;
  bool down_ = false;
  std::int32_t group_index_ = 0;
  TColor dither_color_ = clWhite;
  std::unique_ptr<TButtonGlyph> glyph_;
  std::int32_t num_glyphs_ = 1;
  TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
  std::int32_t margin_ = -1;
  std::int32_t spacing_ = 4;
  TfcShadeStyle shade_style_ = TfcShadeStyle::fbsNormal;
  std::unique_ptr<TfcShadeColors> shade_colors_;
  std::unique_ptr<TfcOffsets> offsets_;
  std::unique_ptr<TfcTextOptions> text_options_;
  bool default_ = false;

  bool pressing_ = false;
  bool pointer_inside_ = false;
  bool mouse_in_ = false;
  // Shape regions, up and down, made on demand.
  mutable std::unique_ptr<QRegion> region_[2];
  // Drawn faces by [down][pointer over the face], made on demand.
  mutable QImage faces_[2][2];
};

}  // namespace menu
