#pragma once
// The settings of a style package as its settings file "prop.ini" stores them: every key with
// its encoding and its default, read from and written into the file in place, so that sections
// and keys this program does not know survive a save.

#include <array>
#include <string>
#include <vector>

#include "platform/system/IniFile.h"
#include "platform/vcl/Color.h"

namespace menu::palettier {

// The file's own value for "no colour".
inline constexpr std::int32_t kNoColorValue = -1111111111;
std::int32_t EncodeColor(TColor color);
TColor DecodeColor(std::int32_t value);

// The font sizes (points) the size index counts in.
inline constexpr std::array<int, 16> kFontSizes = {8,  9,  10, 11, 12, 14, 16, 18,
                                                   20, 22, 24, 26, 28, 36, 48, 72};
// The 3D text effects, by index.
enum class TextEffect { kNone, kLowered, kOutline, kRaised, kShadow };

// The description has at most five lines.
inline constexpr std::size_t kDescriptionLines = 5;

// The font settings a text kind carries; the multi-line text uses the first six.
struct FontSettings {
  std::string name;
  int size_index = 0;
  TColor color = clNone;
  bool bold = false, italic = false, under = false;
  int style3d = 0;
  TColor outline_color = clNone;
  TColor shadow_color = clNone;
  bool operator==(const FontSettings&) const = default;
};

struct StyleSettings {
  // [Main]
  TColor back_color = clNone, back_color2 = clNone;
  std::string author_name, author_mail, style_name;
  std::vector<std::string> description;  // the lines as shown, at most five
  // [TS] static text, [TH] hot text, [TM] multi-line text
  FontSettings static_text;
  FontSettings hot_text;
  TColor hot_click_color = clNone, hot_hover_color = clNone;
  FontSettings memo_text;
  TColor memo_back_color = clNone;
  // [IG] gallery and shapes
  TColor gallery_color = clNone;
  TColor shape_color1 = clNone, shape_color2 = clNone, shape_outline_color = clNone;
  std::string shape_line_width = "1";
  // [BC] classic button, [BI] picture button
  FontSettings classic_button;
  TColor classic_click_color = clNone, classic_hover_color = clNone, classic_back_color = clNone;
  std::string classic_width = "100", classic_height = "50";
  FontSettings image_button;
  // [PL] players
  TColor player_back_color = clNone, player_list_color = clNone, player_font_color = clNone,
         player_panel_color = clNone, player_text1_color = clNone, player_text2_color = clNone;
  bool operator==(const StyleSettings&) const = default;
};

// Every key, or its default where it is missing or its number cannot be read.
StyleSettings ReadProps(const IniDocument& ini);
// Every key in its section, in the order of a new file; a description line's key is written
// only when the line is not empty, so an emptied line keeps what the file had.
void WriteProps(IniDocument& ini, const StyleSettings& settings);

// The same for the file itself. A missing file reads as one without keys; writing creates it.
StyleSettings ReadPropsFile(const std::string& path);
void WritePropsFile(const std::string& path, const StyleSettings& settings);

}  // namespace menu::palettier
