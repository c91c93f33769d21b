#pragma once
// TSpeedButton: a windowless push button showing a glyph (and an optional caption), raised or
// flat, that goes down under the pressed pointer and clicks when the button comes up over it.

#include <cstdint>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"

namespace menu {

// Where a button's glyph stands beside its caption (speed buttons and fc buttons).
enum TButtonLayout : int { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
extern const EnumType kButtonLayoutType;

// A button glyph: a bitmap stored as its "Data" (a 4-byte size, then the BMP file). The colour of
// its bottom-left pixel is left out when drawn.
class TGlyphBitmap : public TBitmap {
 public:
  void DefineExtraProperties(TFiler& filer) override;
};

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TComponent* Action() const { return action_; }
  void SetAction(TComponent* action);
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool value) { allow_all_up_ = value; }
  std::int32_t GroupIndex() const { return group_index_; }
  void SetGroupIndex(std::int32_t value) { group_index_ = value; }
  // Latched down (only buttons of a group, GroupIndex <> 0, stay down).
  bool Down() const { return down_; }
  void SetDown(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  TBitmap* Glyph() const { return glyph_.get(); }
  // Copies the given bitmap.
  void SetGlyph(TBitmap* glyph);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  std::int32_t Margin() const { return margin_; }
  void SetMargin(std::int32_t value);
  // How many images side by side the glyph holds (up, disabled, down, latched); 1 to 4.
  std::int32_t NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(std::int32_t value);
  std::int32_t Spacing() const { return spacing_; }
  void SetSpacing(std::int32_t value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  // True while the pointer holds the button down.
  bool Pressed() const { return pressed_; }

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Click() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TComponent* action_ = nullptr;
  bool allow_all_up_ = false;
  std::int32_t group_index_ = 0;
  bool down_ = false;
  bool flat_ = false;
  std::unique_ptr<TGlyphBitmap> glyph_;
  TButtonLayout layout_ = blGlyphLeft;
  std::int32_t margin_ = -1;
  std::int32_t num_glyphs_ = 1;
  std::int32_t spacing_ = 4;
  bool transparent_ = true;
  bool pressed_ = false;  // the pointer holds it down
  bool hovered_ = false;  // flat buttons show their frame under the pointer
  bool inside_ = false;   // the held pointer is over the button
};

}  // namespace menu
