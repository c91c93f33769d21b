#include "identmaps.h"

#include <array>

namespace menu {
namespace {

constexpr std::int32_t Sys(std::uint32_t index) {
  return static_cast<std::int32_t>(0x80000000u | index);
}

constexpr std::array<IdentMapEntry, 49> kColors = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", Sys(0x0A)},
    {"clActiveCaption", Sys(0x02)},
    {"clAppWorkSpace", Sys(0x0C)},
    {"clBackground", Sys(0x01)},
    {"clBtnFace", Sys(0x0F)},
    {"clBtnHighlight", Sys(0x14)},
    {"clBtnShadow", Sys(0x10)},
    {"clBtnText", Sys(0x12)},
    {"clCaptionText", Sys(0x09)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", Sys(0x1B)},
    {"clGradientInactiveCaption", Sys(0x1C)},
    {"clGrayText", Sys(0x11)},
    {"clHighlight", Sys(0x0D)},
    {"clHighlightText", Sys(0x0E)},
    {"clInactiveBorder", Sys(0x0B)},
    {"clInactiveCaption", Sys(0x03)},
    {"clInactiveCaptionText", Sys(0x13)},
    {"clInfoBk", Sys(0x18)},
    {"clInfoText", Sys(0x17)},
    {"clMenu", Sys(0x04)},
    {"clMenuText", Sys(0x07)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", Sys(0x00)},
    {"cl3DDkShadow", Sys(0x15)},
    {"cl3DLight", Sys(0x16)},
    {"clWindow", Sys(0x05)},
    {"clWindowFrame", Sys(0x06)},
    {"clWindowText", Sys(0x08)},
}};

constexpr std::array<IdentMapEntry, 22> kCursors = {{
    {"crDefault", 0},   {"crArrow", -2},      {"crCross", -3},      {"crIBeam", -4},
    {"crSizeNESW", -6}, {"crSizeNS", -7},     {"crSizeNWSE", -8},   {"crSizeWE", -9},
    {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},      {"crNoDrop", -13},
    {"crHSplit", -14},  {"crVSplit", -15},    {"crMultiDrag", -16}, {"crSQLWait", -17},
    {"crNo", -18},      {"crAppStart", -19},  {"crHelp", -20},      {"crHandPoint", -21},
    {"crSizeAll", -22}, {"crSize", -22},
}};

constexpr std::array<IdentMapEntry, 18> kCharsets = {{
    {"ANSI_CHARSET", 0},
    {"DEFAULT_CHARSET", 1},
    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},
    {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},
    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},
    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

}  // namespace

const IdentMap kColorIdents("TColor", kColors);
const IdentMap kCursorIdents("TCursor", kCursors);
const IdentMap kCharsetIdents("TFontCharset", kCharsets);

}  // namespace menu
