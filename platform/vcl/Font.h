#pragma once
// Font metrics by the Windows rules. `Height` is in pixels: negative = the character height
// (the em, what Qt calls the pixel size), positive = the cell height (ascent + descent).
// `Size` is in points at 96 pixels per inch: Height = -MulDiv(Size, 96, 72). Faces that pages
// name are mapped to metric-compatible faces installed here (Arial -> Liberation Sans, Times New
// Roman -> Liberation Serif, Courier New -> Liberation Mono); an unknown face never leaves text
// without a font.

#include <QFont>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/Color.h"

namespace menu {

enum TFontStyle : int { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::uint32_t;  // bit (1 << TFontStyle)
constexpr TFontStyles FontStyles(std::initializer_list<TFontStyle> styles) {
  TFontStyles s = 0;
  for (TFontStyle f : styles) s |= 1u << f;
  return s;
}

enum TFontPitch : int { fpDefault, fpVariable, fpFixed };

inline constexpr int kScreenPixelsPerInch = 96;

// The largest em in pixels that a font is made with; larger heights are cut to it. Qt's
// metrics of larger fonts wrap around (a 20000-pixel em reports a negative height), and it
// is twice the largest scene, so no text that can be seen whole is cut.
inline constexpr int kMaxFontPixels = 16384;

int FontSizeToHeight(int size);    // -MulDiv(size, 96, 72)
int FontHeightToSize(int height);  // -MulDiv(height, 72, 96)

// Windows-1251 text to and from Qt strings.
QString ToQString(std::string_view cp1251);
std::string FromQString(const QString& text);

// The installed family that stands in for a Windows face name (Windows-1251). Known faces map
// to their metric-compatible partners, a face installed here is used as it is, and anything
// else gets a sans, serif or monospaced default by its name.
QString MapFontFamily(std::string_view face);

// Fonts take several milliseconds to ready on first use: fontconfig reads its configuration and
// caches, then Qt fills its font database. StartReadyingFonts, called as the program starts,
// reads fontconfig's part on a thread of its own. ReadyFonts, called once the application
// exists at a moment the program waits anyway, waits for that thread and fills Qt's database
// and the families pages name most; it does its work once.
void StartReadyingFonts();
void ReadyFonts();

// What a font is made of, with the platform's defaults (MS Sans Serif, 8 points).
struct FontMetricsSpec {
  std::string name = "MS Sans Serif";
  int height = -11;
  TFontStyles style = 0;
  TFontPitch pitch = fpDefault;
  int charset = 1;  // DEFAULT_CHARSET; Qt text is Unicode, so it changes nothing
  TColor color = clWindowText;

  int Size() const { return FontHeightToSize(height); }
  void SetSize(int size) { height = FontSizeToHeight(size); }
  bool operator==(const FontMetricsSpec&) const = default;

  // The Qt font: mapped family, pixel size from the height rules, no kerning (Windows text
  // output does not kern), full hinting for whole-pixel advances, no antialiasing unless asked.
  QFont ToQFont(bool antialias = false) const;
};

// The em (pixel size) that gives a font of that family the cell height `cellHeight`, at most
// kMaxFontPixels.
int PixelSizeForCellHeight(const QString& family, int cellHeight);

// The advance of `text` in `font`, as QFontMetrics gives it. A text is measured when its
// element is read, when it is laid out and when it is drawn: the texts measured last are kept.
int TextAdvance(const QFont& font, const QString& text);

}  // namespace menu
