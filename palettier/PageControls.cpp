/*
 * Implements the settings pages' small controls on Qt widgets. ColorPanel and StyleToggle keep a
 * transparency flag and repaint only when it, or the colour, really changes; when transparent,
 * painting skips their fill or button face so the parent shows. ColorList stores each colour as
 * int item data and appends an entry for any value it cannot find. FontFaceList converts faces
 * between Windows-1251 and UTF-8 at its edges.
 */
#include "palettier/PageControls.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <cstdlib>

#include "core/codepage.h"

namespace menu::palettier {

// ---- ColorPanel

ColorPanel::ColorPanel(const QString& name, bool none_aware, QWidget* parent)
    : QFrame(parent), none_aware_(none_aware) {
  setObjectName(name);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setCursor(Qt::PointingHandCursor);
}

void ColorPanel::SetColor(TColor color) {
  // An unchanged colour triggers no repaint.
  if (color == color_) return;
  color_ = color;
  update();
}

void ColorPanel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  update();
}

void ColorPanel::TakePicked(TColor color) {
  SetColor(color);
  // A plain panel keeps its transparency flag, so it still paints nothing until
  // SetTransparent(false) is called.
  if (none_aware_) SetTransparent(false);
}

void ColorPanel::paintEvent(QPaintEvent* e) {
  // clNone is never painted, even on an opaque panel. The frame is drawn after the fill so it
  // stays on top.
  if (!transparent_ && color_ != clNone) {
    QPainter p(this);
    p.fillRect(contentsRect(), ToQColor(color_));
  }
  QFrame::paintEvent(e);
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left-button release inside the panel counts, so a press dragged off the panel does not
  // click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Click();
}

// ---- StyleToggle

StyleToggle::StyleToggle(const QString& name, Glyph glyph, QWidget* parent)
    : QToolButton(parent), glyph_(glyph) {
  setObjectName(name);
  setAutoRaise(true);
  setFixedSize(23, 22);
  setToolTip(glyph == Glyph::kBold     ? QString::fromUtf8("Полужирный")
             : glyph == Glyph::kItalic ? QString::fromUtf8("Курсив")
                                       : QString::fromUtf8("Подчёркнутый"));
}

void StyleToggle::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  update();
}

void StyleToggle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!transparent_) {
    // The plain button face with a raised edge.
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= QStyle::State_Raised;
    if (isDown()) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
  }
  // The letter is drawn in both states: over the bevel, or straight over the parent.
  QFont font = p.font();
  font.setFamily("Times New Roman");
  font.setPixelSize(14);
  font.setBold(glyph_ == Glyph::kBold);
  font.setItalic(glyph_ == Glyph::kItalic);
  font.setUnderline(glyph_ == Glyph::kUnder);
  p.setFont(font);
  p.setPen(Qt::black);
  const char* letter = glyph_ == Glyph::kBold ? "B" : glyph_ == Glyph::kItalic ? "I" : "U";
  p.drawText(rect(), Qt::AlignCenter, letter);
}

// ---- ColorList

namespace {

struct NamedColor {
  const char* name;
  TColor color;
};
constexpr NamedColor kStandardColors[] = {
    {"Black", clBlack},
    {"Maroon", clMaroon},
    {"Green", clGreen},
    {"Olive", clOlive},
    {"Navy", clNavy},
    {"Purple", clPurple},
    {"Teal", clTeal},
    {"Gray", clGray},
    {"Silver", clSilver},
    {"Red", clRed},
    {"Lime", clLime},
    {"Yellow", clYellow},
    {"Blue", clBlue},
    {"Fuchsia", clFuchsia},
    {"Aqua", clAqua},
    {"White", clWhite},
    {"Money Green", clMoneyGreen},
    {"Sky Blue", clSkyBlue},
    {"Cream", clCream},
    {"Medium Gray", clMedGray},
};
constexpr NamedColor kSystemColors[] = {
    {"Scroll Bar", clScrollBar},
    {"Background", clBackground},
    {"Active Caption", clActiveCaption},
    {"Inactive Caption", clInactiveCaption},
    {"Menu", clMenu},
    {"Window", clWindow},
    {"Window Frame", clWindowFrame},
    {"Menu Text", clMenuText},
    {"Window Text", clWindowText},
    {"Caption Text", clCaptionText},
    {"Active Border", clActiveBorder},
    {"Inactive Border", clInactiveBorder},
    {"Application Workspace", clAppWorkSpace},
    {"Highlight", clHighlight},
    {"Highlight Text", clHighlightText},
    {"Button Face", clBtnFace},
    {"Button Shadow", clBtnShadow},
    {"Gray Text", clGrayText},
    {"Button Text", clBtnText},
    {"Inactive Caption Text", clInactiveCaptionText},
    {"Button Highlight", clBtnHighlight},
    {"3D Dark Shadow", cl3DDkShadow},
    {"3D Light", cl3DLight},
    {"Info Text", clInfoText},
    {"Info Background", clInfoBk},
    {"Hot Light", clHotLight},
    {"Gradient Active Caption", clGradientActiveCaption},
    {"Gradient Inactive Caption", clGradientInactiveCaption},
    {"Menu Highlight", clMenuHighlight},
    {"Menu Bar", clMenuBar},
};

// Normalises names for comparison: lower case, no spaces and no leading "cl". So "clMoneyGreen",
// "Money Green" and "moneygreen" all give "moneygreen".
QString Compact(const std::string& text) {
  QString s = QString::fromStdString(text).toLower();
  s.remove(' ');
  if (s.startsWith("cl")) s.remove(0, 2);
  return s;
}

}  // namespace

ColorList::ColorList(const QString& name, bool system_colors, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  // The system colours follow the standard ones, so the standard colours have the same item
  // indexes in both kinds of list.
  for (const NamedColor& c : kStandardColors) Add(c.name, c.color);
  if (system_colors) {
    for (const NamedColor& c : kSystemColors) Add(c.name, c.color);
  }
}

void ColorList::Add(const QString& name, TColor color) {
  QPixmap swatch(12, 12);
  // A clNone swatch is shown white. Every swatch gets a 1-pixel outline, and the colour itself
  // travels as the item's int data.
  swatch.fill(color == clNone ? QColor(Qt::white) : ToQColor(color));
  QPainter(&swatch).drawRect(0, 0, 11, 11);
  addItem(QIcon(swatch), name, QVariant(static_cast<int>(color)));
}

TColor ColorList::Color() const {
  const QVariant v = currentData();
  // With no current item the data is invalid, and the list reports clNone.
  return v.isValid() ? static_cast<TColor>(v.toInt()) : clNone;
}

void ColorList::SetColor(TColor color) {
  // Matching is by the stored int value, so the first entry with that value wins, whatever its
  // name.
  int index = findData(QVariant(static_cast<int>(color)));
  if (index < 0) {
    // A value of its own, shown as the stored number.
    Add(color == clNone
            ? QString("None")
            : QString("$%1").arg(static_cast<std::uint32_t>(color), 8, 16, QChar('0')).toUpper(),
        color);
    // Add appends, so the new entry is the last one; a value such as 0x00123456 shows as
    // "$00123456".
    index = count() - 1;
  }
  setCurrentIndex(index);
}

bool ColorList::SetColorText(const std::string& text) {
  const QString wanted = Compact(text);
  // Names are tried first, including the "$..." names SetColor added, since Compact only lowers
  // and strips them.
  for (int i = 0; i < count(); ++i) {
    if (Compact(itemText(i).toStdString()) == wanted) {
      setCurrentIndex(i);
      return true;
    }
  }
  char* end = nullptr;
  // Base 0 accepts decimal, "0x" hex and leading-zero octal. end must reach the terminator, so
  // "12ab" is refused.
  const long long value = std::strtoll(text.c_str(), &end, 0);
  // The range admits both signed and unsigned 32-bit readings: "-1" and "4294967295" both pass and
  // give the same 32-bit value after the cast.
  if (text.empty() || *end != '\0' || value < INT32_MIN || value > UINT32_MAX) return false;
  SetColor(static_cast<TColor>(static_cast<std::uint32_t>(value)));
  return true;
}

// ---- FontFaceList

FontFaceList::FontFaceList(const QString& name, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  addItems(QFontDatabase::families());
}

// The list holds UTF-8 Qt text while the document side uses Windows-1251, so Face and SetFace
// convert on the way out and in.
std::string FontFaceList::Face() const { return Utf8ToCp1251(currentText().toStdString()); }

void FontFaceList::SetFace(const std::string& cp1251) {
  const QString face = QString::fromStdString(Cp1251ToUtf8(cp1251));
  int index = findText(face, Qt::MatchExactly);
  // A face not installed here is inserted at the top and selected, so saving writes the stored
  // face back unchanged.
  if (index < 0) {
    insertItem(0, face);
    index = 0;
  }
  setCurrentIndex(index);
}

}  // namespace menu::palettier
