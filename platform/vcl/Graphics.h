/*
 * TFont keeps every property in one FontMetricsSpec. The getters read from it, and each setter
 * builds a changed copy that goes through Change. OnChange therefore fires only when the spec
 * really differs, whichever property is set.
 */
#pragma once
// TFont: the stream class of fonts, on the Windows metric rules of FontMetricsSpec.

#include <functional>
#include <string>

#include "core/persistent.h"
#include "platform/vcl/Font.h"

namespace menu {

extern const EnumType kFontStyleType;
extern const EnumType kFontPitchType;

class TFont : public TPersistent {
 public:
  TFont() = default;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The whole spec, such as ToQFont takes; SetSpec replaces it through Change in one step.
  const FontMetricsSpec& Spec() const { return spec_; }
  void SetSpec(const FontMetricsSpec& spec);

  std::int32_t Charset() const { return spec_.charset; }
  void SetCharset(std::int32_t v);
  TColor Color() const { return spec_.color; }
  void SetColor(TColor v);
  std::int32_t Height() const { return spec_.height; }
  void SetHeight(std::int32_t v);
  const std::string& Name() const { return spec_.name; }
  void SetName(const std::string& v);
  TFontPitch Pitch() const { return spec_.pitch; }
  void SetPitch(TFontPitch v);
  std::int32_t Size() const { return spec_.Size(); }
  void SetSize(std::int32_t v);
  TFontStyles Style() const { return spec_.style; }
  void SetStyle(TFontStyles v);

  // Called after every change.
  std::function<void()> OnChange;

  void Assign(const TPersistent* source) override;

 private:
  void Change(const FontMetricsSpec& next);
  // Each single-field setter goes through this copy-and-compare template, so none of them writes
  // spec_ directly.
  template <class T>
  void Set(T FontMetricsSpec::*field, const T& value) {
    FontMetricsSpec next = spec_;
    next.*field = value;
    Change(next);
  }
  // The only store of the font's properties; Size is derived from its height.
  FontMetricsSpec spec_;
};

}  // namespace menu
