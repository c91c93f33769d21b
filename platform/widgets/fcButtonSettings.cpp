/*
 * Describes the fc button settings to the filer. It pairs the stored names of the face style,
 * button style and button kind with their type names, and builds, once each, the property tables
 * of the edge colours, the offsets and the glyph bitmap. The setters named in each table go
 * through Update. Assign copies a whole set from another object of the same class, then signals a
 * single change.
 */
#include "platform/widgets/fcButtonSettings.h"

#include "core/classbuilder.h"

namespace menu {

namespace {

// These are listed in the order of the enumerators of TfcShadeStyle, TButtonStyle and TBitBtnKind
// in the header, so the n-th name stands beside the n-th value.
constexpr std::string_view kShadeStyleNames[] = {"fbsNormal", "fbsRaised", "fbsHighlight",
                                                 "fbsFlat"};
constexpr std::string_view kButtonStyleNames[] = {"bsAutoDetect", "bsWin31", "bsNew"};
constexpr std::string_view kBitBtnKindNames[] = {"bkCustom", "bkOK",     "bkCancel", "bkHelp",
                                                 "bkYes",    "bkNo",     "bkClose",  "bkAbort",
                                                 "bkRetry",  "bkIgnore", "bkAll"};

}  // namespace

// Each EnumType pairs a type's stored name with its list of value names from above.
const EnumType kfcShadeStyleType("TfcShadeStyle", kShadeStyleNames);
const EnumType kButtonStyleType("TButtonStyle", kButtonStyleNames);
const EnumType kBitBtnKindType("TBitBtnKind", kBitBtnKindNames);

// The table is built on the first call and kept in a function-local static. Each default repeats
// the field initializer in the header, so a new object starts at the values the table declares.
const ClassInfo& TfcShadeColors::StaticClassInfo() {
  static const ClassInfo info = [] {
    using S = TfcShadeColors;
    ClassBuilder<S> b("TfcShadeColors", &TPersistent::StaticClassInfo());
    b.Color("Btn3DLight", &S::Btn3DLight, &S::SetBtn3DLight).Default(cl3DLight);
    b.Color("BtnBlack", &S::BtnBlack, &S::SetBtnBlack).Default(clBlack);
    b.Color("BtnFocus", &S::BtnFocus, &S::SetBtnFocus).Default(clBlack);
    b.Color("BtnHighlight", &S::BtnHighlight, &S::SetBtnHighlight).Default(clBtnHighlight);
    b.Color("BtnShadow", &S::BtnShadow, &S::SetBtnShadow).Default(clBtnShadow);
    b.Color("Shadow", &S::Shadow, &S::SetShadow).Default(clBlack);
    return b.Build();
  }();
  return info;
}

// Any other kind of source, null included, goes to TPersistent::Assign. All six colours are copied
// before the one Changed call, so a listener sees the new set whole rather than one colour at a
// time.
void TfcShadeColors::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TfcShadeColors*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  light_ = s->light_;
  black_ = s->black_;
  focus_ = s->focus_;
  highlight_ = s->highlight_;
  shadow_ = s->shadow_;
  drop_shadow_ = s->drop_shadow_;
  Changed();
}

// Pressed positions default to one pixel right and down for the glyph and caption, and two for a
// picture face; resting positions default to zero.
const ClassInfo& TfcOffsets::StaticClassInfo() {
  static const ClassInfo info = [] {
    using O = TfcOffsets;
    ClassBuilder<O> b("TfcOffsets", &TPersistent::StaticClassInfo());
    b.Int("GlyphDownX", &O::GlyphDownX, &O::SetGlyphDownX).Default(1);
    b.Int("GlyphDownY", &O::GlyphDownY, &O::SetGlyphDownY).Default(1);
    b.Int("GlyphX", &O::GlyphX, &O::SetGlyphX).Default(0);
    b.Int("GlyphY", &O::GlyphY, &O::SetGlyphY).Default(0);
    b.Int("ImageDownX", &O::ImageDownX, &O::SetImageDownX).Default(2);
    b.Int("ImageDownY", &O::ImageDownY, &O::SetImageDownY).Default(2);
    b.Int("TextDownX", &O::TextDownX, &O::SetTextDownX).Default(1);
    b.Int("TextDownY", &O::TextDownY, &O::SetTextDownY).Default(1);
    b.Int("TextX", &O::TextX, &O::SetTextX).Default(0);
    b.Int("TextY", &O::TextY, &O::SetTextY).Default(0);
    return b.Build();
  }();
  return info;
}

// Copies all ten offsets, then signals once; a source of another class goes to
// TPersistent::Assign.
void TfcOffsets::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TfcOffsets*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  glyph_down_x_ = s->glyph_down_x_;
  glyph_down_y_ = s->glyph_down_y_;
  glyph_x_ = s->glyph_x_;
  glyph_y_ = s->glyph_y_;
  image_down_x_ = s->image_down_x_;
  image_down_y_ = s->image_down_y_;
  text_down_x_ = s->text_down_x_;
  text_down_y_ = s->text_down_y_;
  text_x_ = s->text_x_;
  text_y_ = s->text_y_;
  Changed();
}

// Declares no properties of its own, and names TBitmap as its parent in the table, while the C++
// base is TGlyphBitmap.
const ClassInfo& TButtonGlyph::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TButtonGlyph>("TButtonGlyph", &TBitmap::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
