#pragma once
// The small controls the settings pages are made of: a colour panel that can show no colour,
// a bold / italic / underline toggle whose state is its transparency, colour lists that keep
// any stored value, and a font face list that keeps a face this machine does not have.

#include <QComboBox>
#include <QFrame>
#include <QToolButton>
#include <functional>
#include <string>

#include "platform/vcl/Color.h"

namespace menu::palettier {

// One colour. A transparent panel paints nothing, so the page behind it shows: that is how no
// colour looks. A none-aware panel becomes opaque when a colour is picked for it; a plain one
// keeps its transparency.
class ColorPanel : public QFrame {
 public:
  ColorPanel(const QString& name, bool none_aware, QWidget* parent);
  TColor Color() const { return color_; }
  bool Transparent() const { return transparent_; }
  bool NoneAware() const { return none_aware_; }
  void SetColor(TColor color);
  void SetTransparent(bool transparent);
  // Transparent exactly when the colour is no colour.
  void SyncTransparency() { SetTransparent(color_ == clNone); }
  // A colour picked in the colour dialog.
  void TakePicked(TColor color);
  // What a click does, by the pointer or by Click().
  std::function<void()> on_click;
  void Click() {
    if (on_click) on_click();
  }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TColor color_ = clNone;
  bool transparent_ = true;
  bool none_aware_;
};

// A flat button with a bold, italic or underlined letter. On = transparent: the yellow bar
// behind it shows through; off = the plain button face. A click flips it.
class StyleToggle : public QToolButton {
 public:
  enum class Glyph { kBold, kItalic, kUnder };
  StyleToggle(const QString& name, Glyph glyph, QWidget* parent);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Glyph glyph_;
  bool transparent_ = false;
};

// A drop-down list of named colours. A colour the list does not name is added as an entry of
// its own, so a stored value survives a save unchanged.
class ColorList : public QComboBox {
 public:
  // The standard and extended colours; with system colours the list also offers those.
  ColorList(const QString& name, bool system_colors, QWidget* parent);
  TColor Color() const;
  void SetColor(TColor color);
  // A colour by its name ("Red", "clRed") or value; false when it names none.
  bool SetColorText(const std::string& text);

 private:
  void Add(const QString& name, TColor color);
};

// The font faces installed here. A face this machine lacks is added, so it is kept.
class FontFaceList : public QComboBox {
 public:
  FontFaceList(const QString& name, QWidget* parent);
  std::string Face() const;  // Windows-1251
  void SetFace(const std::string& cp1251);
};

}  // namespace menu::palettier
