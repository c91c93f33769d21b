#pragma once
// The settings shared by the fc buttons: face style and kind, the edge
// colours, the offsets of glyph, caption and picture, and the glyph bitmap.

#include <cstdint>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Picture.h"
#include "platform/widgets/fcLabel.h"

namespace menu {

// Scoped, so that their stored names (bsNew, bkOK ...) clash with nothing else in the tree.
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

extern const EnumType kfcShadeStyleType;
extern const EnumType kButtonStyleType;
extern const EnumType kBitBtnKindType;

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

// A bitmap held directly by an fc button as its glyph, stored as speed-button glyphs are.
class TButtonGlyph : public TGlyphBitmap {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
