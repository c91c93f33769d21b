/*
 * Describes TSpeedButton's streamed properties and keeps its look in step with its state. Setters
 * store a changed value and repaint. The pointer handlers track a press and whether the pointer is
 * still over the button. Click latches grouped buttons before running the handler. Paint draws the
 * frame, picks the glyph slice for the current state and places glyph and caption by Layout,
 * Margin and Spacing.
 */
#include "platform/vcl/Buttons.h"

#include <algorithm>

#include "platform/vcl/ControlProps.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/graphics/TransparentColor.h"

namespace menu {

namespace {
constexpr std::string_view kButtonLayoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop",
                                                   "blGlyphBottom"};
}  // namespace

const EnumType kButtonLayoutType("TButtonLayout", kButtonLayoutNames);

void TGlyphBitmap::DefineExtraProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "Data", [this](TStream& block) { ReadData(block); },
      [this](TStream& block) { WriteData(block); }, !Empty());
}

const ClassInfo& TSpeedButton::StaticClassInfo() {
  static const ClassInfo info = [] {
    using S = TSpeedButton;
    ClassBuilder<S> b("TSpeedButton", &TGraphicControl::StaticClassInfo());
    b.Ref("Action", &S::Action, &S::SetAction);
    props::Align(b);
    b.Bool("AllowAllUp", &S::AllowAllUp, &S::SetAllowAllUp).Default(0);
    props::Anchors(b);
    props::BiDiMode(b);
    props::Constraints(b);
    b.Int("GroupIndex", &S::GroupIndex, &S::SetGroupIndex).Default(0);
    b.Bool("Down", &S::Down, &S::SetDown).Default(0);
    props::Caption(b);
    props::Enabled(b);
    b.Bool("Flat", &S::Flat, &S::SetFlat).Default(0);
    props::Font(b);
    b.Object("Glyph", &S::Glyph, &S::SetGlyph);
    b.Enum("Layout", kButtonLayoutType, &S::Layout, &S::SetLayout).Default(blGlyphLeft);
    b.Int("Margin", &S::Margin, &S::SetMargin).Default(-1);
    b.Int("NumGlyphs", &S::NumGlyphs, &S::SetNumGlyphs).Default(1);
    props::ParentFont(b);
    props::ParentShowHint(b);
    props::ParentBiDiMode(b);
    props::PopupMenu(b);
    props::ShowHint(b);
    b.Int("Spacing", &S::Spacing, &S::SetSpacing).Default(4);
    b.Bool("Transparent", &S::Transparent, &S::SetTransparent).Default(1);
    props::Visible(b);
    b.Event("OnClick", &S::OnClick);
    b.Event("OnDblClick", &S::OnDblClick);
    b.Event("OnMouseDown", &S::OnMouseDown);
    b.Event("OnMouseMove", &S::OnMouseMove);
    b.Event("OnMouseUp", &S::OnMouseUp);
    return b.Build();
  }();
  return info;
}

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(std::make_unique<TGlyphBitmap>()) {
  // Any change to the glyph bitmap repaints the button.
  glyph_->OnChange = [this] { Invalidate(); };
  SetBounds(0, 0, 23, 22);
  SetParentFont(true);
}

TSpeedButton::~TSpeedButton() {
  // The callback is cleared first so nothing repaints a button being torn down; SetAction(nullptr)
  // drops the free notification held on the action.
  glyph_->OnChange = nullptr;
  SetAction(nullptr);
}

void TSpeedButton::SetAction(TComponent* action) {
  // The old action stops notifying this button before the new one starts; Notification forgets the
  // action if it is freed first.
  if (action == action_) return;
  if (action_ != nullptr) action_->RemoveFreeNotification(this);
  action_ = action;
  if (action_ != nullptr) action_->FreeNotification(this);
}

void TSpeedButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == action_) action_ = nullptr;
}

void TSpeedButton::SetDown(bool value) {
  // With GroupIndex 0, any value is stored as false.
  if (group_index_ == 0) value = false;  // only grouped buttons latch
  if (value == down_) return;
  down_ = value;
  Invalidate();
}

void TSpeedButton::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* glyph) {
  if (glyph == nullptr) {
    // Null empties the glyph; otherwise the bitmap's content is assigned into the button's own
    // glyph.
    glyph_->SetSize(0, 0);
  } else {
    glyph_->Assign(glyph);
  }
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Invalidate();
}

void TSpeedButton::SetMargin(std::int32_t value) {
  // Values below -1 become -1, which Paint treats as centring rather than a fixed margin.
  value = std::max(value, -1);
  if (value == margin_) return;
  margin_ = value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(std::int32_t value) {
  // Clamped to 1..4: 0 becomes 1, 7 becomes 4.
  value = std::clamp(value, 1, 4);
  if (value == num_glyphs_) return;
  num_glyphs_ = value;
  Invalidate();
}

void TSpeedButton::SetSpacing(std::int32_t value) {
  if (value == spacing_) return;
  spacing_ = value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

// ---- pointer

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    pressed_ = true;
    inside_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  if (pressed_) {
    // While pressed, leaving the button raises it and coming back sinks it again.
    const bool inside = HitTest(x, y);
    if (inside != inside_) {
      inside_ = inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (pressed_) {
    pressed_ = false;
    inside_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::MouseEnter() {
  hovered_ = true;
  if (flat_) Invalidate();
  TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
  hovered_ = false;
  if (flat_) Invalidate();
  TGraphicControl::MouseLeave();
}

void TSpeedButton::Click() {
  // The button is up again before its handler runs (the handler may change the glyph).
  pressed_ = false;
  inside_ = false;
  // A grouped button with AllowAllUp toggles; without it a click only ever puts it down. Example:
  // with the button down and AllowAllUp set, a click raises it.
  if (group_index_ != 0) SetDown(allow_all_up_ ? !down_ : true);
  Invalidate();
  // The handler runs only for an enabled button, but the pressed state is reset either way.
  if (Enabled()) TGraphicControl::Click();
}

// ---- painting

void TSpeedButton::Paint(TCanvas& canvas) {
  // Drawn sunken while held with the pointer over it, or while latched down.
  const bool sunken = (pressed_ && inside_) || down_;
  TRect r = Rect(0, 0, Width(), Height());
  // Only a flat transparent button leaves the background unpainted.
  if (!transparent_ || !flat_) {
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect(r);
  }
  if (!flat_) {
    // A raised button with a dark outer edge; a pressed one shows its shadow at the top left.
    if (sunken) {
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
    } else {
      Frame3D(canvas, r, clBtnHighlight, clBlack, 1);
      Frame3D(canvas, r, clBtnFace, clBtnShadow, 1);
    }
  } else if (sunken || (hovered_ && Enabled())) {
    Frame3D(canvas, r, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow,
            1);
  }

  // Which of the images side by side: up, disabled, down, latched.
  int index = 0;
  if (!Enabled()) {
    index = 1;
  } else if (down_ && num_glyphs_ > 3) {
    index = 3;
  } else if (sunken && num_glyphs_ > 2) {
    index = 2;
  }
  // A state whose slice is missing falls back to the first image: disabled with NumGlyphs 1 gives
  // index 1, then 0.
  if (index >= num_glyphs_) index = 0;
  // Slices are equal widths of the whole bitmap: 64 pixels wide with NumGlyphs 4 gives 16 each.
  const int gw = glyph_->Empty() ? 0 : glyph_->Width() / num_glyphs_;
  const int gh = glyph_->Empty() ? 0 : glyph_->Height();
  const std::string text = StripAccelChars(Caption());
  canvas.SetFont(Font()->Spec());
  const int tw = text.empty() ? 0 : canvas.TextWidth(text);
  const int th = text.empty() ? 0 : canvas.TextHeight(text);
  // The gap counts only when both glyph and text are present, and a negative Spacing gives none.
  const int gap = (gw > 0 && tw > 0) ? std::max(ClampCoord(spacing_), 0) : 0;
  const int margin = ClampCoord(margin_);
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  const int total_w = across ? gw + gap + tw : std::max(gw, tw);
  const int total_h = across ? std::max(gh, th) : gh + gap + th;
  const int shift = sunken ? 1 : 0;
  // The block is centred, then moved one pixel right and down when sunken: width 23 and total
  // width 16 give x0 3, or 4 when sunken.
  int x0 = (Width() - total_w) / 2 + shift;
  int y0 = (Height() - total_h) / 2 + shift;
  // A margin of 0 or more pins the block to the glyph's side, measured from that edge.
  if (margin >= 0) {
    if (layout_ == blGlyphLeft) x0 = margin + shift;
    if (layout_ == blGlyphRight) x0 = Width() - margin - total_w + shift;
    if (layout_ == blGlyphTop) y0 = margin + shift;
    if (layout_ == blGlyphBottom) y0 = Height() - margin - total_h + shift;
  }
  int gx = x0, gy = y0, tx = x0, ty = y0;
  // Glyph and text are each centred across the block in the other direction.
  switch (layout_) {
    case blGlyphLeft:
      gy = y0 + (total_h - gh) / 2;
      tx = x0 + gw + gap;
      ty = y0 + (total_h - th) / 2;
      break;
    case blGlyphRight:
      gx = x0 + tw + gap;
      gy = y0 + (total_h - gh) / 2;
      ty = y0 + (total_h - th) / 2;
      break;
    case blGlyphTop:
      gx = x0 + (total_w - gw) / 2;
      tx = x0 + (total_w - tw) / 2;
      ty = y0 + gh + gap;
      break;
    case blGlyphBottom:
      gx = x0 + (total_w - gw) / 2;
      gy = y0 + th + gap;
      tx = x0 + (total_w - tw) / 2;
      break;
  }
  if (gw > 0) {
    // The glyph's bottom-left pixel names the colour that lets the face show through.
    const QImage image = glyph_->Image();
    // The slice starts at index times the slice width.
    canvas.Draw(gx, gy,
                KeyOutColor(image.copy(index * gw, 0, gw, gh), DefaultTransparentColor(image)));
  }
  if (tw > 0) {
    // Clear brush, so the text leaves the face or frame under it as it is.
    canvas.SetBrushStyle(bsClear);
    canvas.TextOut(tx, ty, text);
  }
}

}  // namespace menu
