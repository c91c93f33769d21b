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
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"
#include "platform/widgets/fcLabel.h"
#include "stringlist.h"

namespace menu {

// Scoped, so that their stored names (bsRect, soUp ...) clash with nothing else in the tree.
enum class TButtonLayout : int { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TfcShadeStyle : int { fbsNormal, fbsRaised, fbsHighlight, fbsFlat };
enum class TButtonStyle : int { bsAutoDetect, bsWin31, bsNew };
enum class TBitBtnKind : int {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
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
enum class TfcDitherStyle : int { dsDither, dsBlendDither, dsFill };

extern const EnumType kButtonLayoutType;
extern const EnumType kfcShadeStyleType;
extern const EnumType kButtonStyleType;
extern const EnumType kBitBtnKindType;
extern const EnumType kfcShapeTypeType;
extern const EnumType kfcShapeOrientationType;
extern const EnumType kfcDitherStyleType;

// A custom point list longer than this is malformed.
inline constexpr std::size_t kMaxCustomPoints = 1000;

inline constexpr std::string_view kInvalidCustomPoints =
    "Invalid Custom Points Format.  X and Y Coordinates must be separated by a comma and space.";

// The edge colours of a button face.
class TfcShadeColors : public TfcOptionsBase {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  TColor Btn3DLight() const { return light_; }
  void SetBtn3DLight(TColor v) { Update(light_, v); }
  TColor BtnBlack() const { return black_; }
  void SetBtnBlack(TColor v) { Update(black_, v); }
  TColor BtnFocus() const { return focus_; }
  void SetBtnFocus(TColor v) { Update(focus_, v); }
  TColor BtnHighlight() const { return highlight_; }
  void SetBtnHighlight(TColor v) { Update(highlight_, v); }
  TColor BtnShadow() const { return shadow_; }
  void SetBtnShadow(TColor v) { Update(shadow_, v); }
  TColor Shadow() const { return drop_shadow_; }
  void SetShadow(TColor v) { Update(drop_shadow_, v); }

 private:
  TColor light_ = cl3DLight;
  TColor black_ = clBlack;
  TColor focus_ = clBlack;
  TColor highlight_ = clBtnHighlight;
  TColor shadow_ = clBtnShadow;
  TColor drop_shadow_ = clBlack;
};

// How far the glyph, the caption and a bitmap face move, at rest and while pressed.
class TfcOffsets : public TfcOptionsBase {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  std::int32_t GlyphDownX() const { return glyph_down_x_; }
  void SetGlyphDownX(std::int32_t v) { Update(glyph_down_x_, v); }
  std::int32_t GlyphDownY() const { return glyph_down_y_; }
  void SetGlyphDownY(std::int32_t v) { Update(glyph_down_y_, v); }
  std::int32_t GlyphX() const { return glyph_x_; }
  void SetGlyphX(std::int32_t v) { Update(glyph_x_, v); }
  std::int32_t GlyphY() const { return glyph_y_; }
  void SetGlyphY(std::int32_t v) { Update(glyph_y_, v); }
  std::int32_t ImageDownX() const { return image_down_x_; }
  void SetImageDownX(std::int32_t v) { Update(image_down_x_, v); }
  std::int32_t ImageDownY() const { return image_down_y_; }
  void SetImageDownY(std::int32_t v) { Update(image_down_y_, v); }
  std::int32_t TextDownX() const { return text_down_x_; }
  void SetTextDownX(std::int32_t v) { Update(text_down_x_, v); }
  std::int32_t TextDownY() const { return text_down_y_; }
  void SetTextDownY(std::int32_t v) { Update(text_down_y_, v); }
  std::int32_t TextX() const { return text_x_; }
  void SetTextX(std::int32_t v) { Update(text_x_, v); }
  std::int32_t TextY() const { return text_y_; }
  void SetTextY(std::int32_t v) { Update(text_y_, v); }

 private:
  std::int32_t glyph_down_x_ = 1, glyph_down_y_ = 1, glyph_x_ = 0, glyph_y_ = 0;
  std::int32_t image_down_x_ = 2, image_down_y_ = 2;
  std::int32_t text_down_x_ = 1, text_down_y_ = 1, text_x_ = 0, text_y_ = 0;
};

// A bitmap held directly by a button as its glyph: "Glyph.Data" is a 4-byte size and a BMP file.
class TButtonGlyph : public TBitmap {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void DefineExtraProperties(TFiler& filer) override;
};

// A bitmap face of a picture button: "Image.Data" is a BMP file without size prefix.
class TfcBitmap : public TBitmap {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void DefineExtraProperties(TFiler& filer) override;
};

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
  // Draws the glyph and the caption on the face.
  void DrawCaption(TCanvas& canvas, bool down) const;
  void WidgetCreated() override;
  void CaptionChanged() override { Invalidate(); }
  void FontChanged() override;
  void EnabledChanged() override;
  void ColorChanged() override;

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

// A button whose face is a filled shape with bevelled edges.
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

// A button whose face is a bitmap, without the pixels of its transparent colour.
class TfcImageBtn : public TfcCustomBitBtn {
 public:
  explicit TfcImageBtn(TComponent* owner);
  ~TfcImageBtn() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TfcBitmap* Image() const { return image_.get(); }
  void SetImage(TBitmap* v) { image_->Assign(v); }
  TfcBitmap* ImageDown() const { return image_down_.get(); }
  void SetImageDown(TBitmap* v) { image_down_->Assign(v); }
  // The hover face and the saved normal face of the player's picture buttons.
  TfcBitmap* ImageMove() const { return image_move_.get(); }
  void SetImageMove(TBitmap* v) { image_move_->Assign(v); }
  TfcBitmap* ImageTemp() const { return image_temp_.get(); }
  void SetImageTemp(TBitmap* v) { image_temp_->Assign(v); }
  TColor TransparentColor() const { return transparent_color_; }
  void SetTransparentColor(TColor v);
  TfcDitherStyle DitherStyle() const { return dither_style_; }
  void SetDitherStyle(TfcDitherStyle v) { dither_style_ = v; }

  bool respectPalette = false;
  // Other image components to take the faces from; carried, nothing here draws them.
  TComponent* ExtImage() const { return ext_image_; }
  void SetExtImage(TComponent* v);
  TComponent* ExtImageDown() const { return ext_image_down_; }
  void SetExtImageDown(TComponent* v);

 protected:
  QImage DrawFace(bool down) const override;
  bool ShapeFollowsDown() const override { return true; }
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TfcBitmap> image_, image_down_, image_move_, image_temp_;
  TColor transparent_color_ = clNone;
  TComponent* ext_image_ = nullptr;
  TComponent* ext_image_down_ = nullptr;
  TfcDitherStyle dither_style_ = TfcDitherStyle::dsDither;
};

}  // namespace menu
