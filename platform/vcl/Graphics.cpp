/*
 * The stream class description of TFont and its setters. Each setter copies the spec, changes one
 * field and passes the copy to Change. Change drops specs equal to the current one and fires
 * OnChange for the rest. Assign copies the whole spec from another TFont and leaves any other
 * source to TPersistent.
 */
#include "platform/vcl/Graphics.h"

#include "core/classbuilder.h"

namespace menu {

namespace {
// Indexed by enum value, so the order must follow TFontStyle and TFontPitch.
constexpr std::string_view kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr std::string_view kFontPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
}  // namespace

const EnumType kFontStyleType("TFontStyle", kFontStyleNames);
const EnumType kFontPitchType("TFontPitch", kFontPitchNames);

const ClassInfo& TFont::StaticClassInfo() {
  static const ClassInfo info = ClassBuilder<TFont>("TFont", &TPersistent::StaticClassInfo())
                                    .Charset("Charset", &TFont::Charset, &TFont::SetCharset)
                                    .Color("Color", &TFont::Color, &TFont::SetColor)
                                    .Int("Height", &TFont::Height, &TFont::SetHeight)
                                    .Str("Name", &TFont::Name, &TFont::SetName)
                                    .Enum("Pitch", kFontPitchType, &TFont::Pitch, &TFont::SetPitch)
                                    .Default(fpDefault)
                                    .Int("Size", &TFont::Size, &TFont::SetSize)
                                    .Stored(false)
                                    .Set("Style", kFontStyleType, &TFont::Style, &TFont::SetStyle)
                                    .Default(0)
                                    .Build();
  return info;
}

void TFont::Change(const FontMetricsSpec& next) {
  // The whole spec is compared, so setting a field to its current value fires no OnChange.
  if (next == spec_) return;
  spec_ = next;
  if (OnChange) OnChange();
}

void TFont::SetSpec(const FontMetricsSpec& spec) { Change(spec); }

void TFont::SetCharset(std::int32_t v) { Set(&FontMetricsSpec::charset, v); }
void TFont::SetColor(TColor v) { Set(&FontMetricsSpec::color, v); }
void TFont::SetHeight(std::int32_t v) { Set(&FontMetricsSpec::height, v); }
void TFont::SetName(const std::string& v) { Set(&FontMetricsSpec::name, v); }
void TFont::SetPitch(TFontPitch v) { Set(&FontMetricsSpec::pitch, v); }
void TFont::SetStyle(TFontStyles v) { Set(&FontMetricsSpec::style, v); }

void TFont::SetSize(std::int32_t v) {
  FontMetricsSpec next = spec_;
  next.SetSize(v);
  Change(next);
}

void TFont::Assign(const TPersistent* source) {
  // Takes the source's spec in one Change, so OnChange fires at most once per Assign.
  if (const auto* f = dynamic_cast<const TFont*>(source)) {
    Change(f->spec_);
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace menu
