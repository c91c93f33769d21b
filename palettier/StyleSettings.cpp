/*
 * Maps a StyleSettings to and from the keys of an IniDocument, section by section. Small helpers
 * give colours their file encoding, flags the text "1" or "0", and fonts their six or nine keys.
 * ReadPropsFile and WritePropsFile wrap this around the file itself: its text becomes an
 * IniDocument, WriteProps changes only the keys it knows, and the whole text goes to a ".new" file
 * that is then renamed over the target. A missing file reads as empty text. One that exists but is
 * not a regular file, is too large or cannot be opened raises EIniFileException.
 */
#include "palettier/StyleSettings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/exceptions.h"

namespace menu::palettier {

namespace {

// A settings file of a package is a few kilobytes; anything past this is no settings file.
constexpr std::uintmax_t kMaxPropsBytes = 4u << 20;

TColor ReadColor(const IniDocument& ini, const char* section, const char* key) {
  // A missing key reads as kNoColorValue, which DecodeColor turns into clNone, so an absent key
  // and the file's "no colour" value give the same result.
  return DecodeColor(ini.ReadInteger(section, key, kNoColorValue));
}

bool ReadFlag(const IniDocument& ini, const char* section, const char* key) {
  // Any nonzero integer counts as set; a missing key reads as 0, so the flag is false.
  return ini.ReadInteger(section, key, 0) != 0;
}

void WriteColor(IniDocument& ini, const char* section, const char* key, TColor color) {
  ini.WriteInteger(section, key, EncodeColor(color));
}

void WriteFlag(IniDocument& ini, const char* section, const char* key, bool value) {
  // Written as the text "1" or "0", which ReadFlag reads back through ReadInteger.
  ini.WriteString(section, key, value ? "1" : "0");
}

// The font keys of a text kind: all nine, or the first six (the multi-line text).
void ReadFont(const IniDocument& ini, const char* section, FontSettings& f, bool effects) {
  f.name = ini.ReadString(section, "FontName", "");
  f.size_index = ini.ReadInteger(section, "FontSize", 0);
  f.color = ReadColor(ini, section, "FontColor");
  f.bold = ReadFlag(ini, section, "Bold");
  f.italic = ReadFlag(ini, section, "Italic");
  f.under = ReadFlag(ini, section, "Under");
  // The memo font passes false here, so its Style3D, OutlineColor and ShadowColor keep the struct
  // defaults, and WriteFont leaves those keys in the file untouched.
  if (!effects) return;
  f.style3d = ini.ReadInteger(section, "Style3D", 0);
  f.outline_color = ReadColor(ini, section, "OutlineColor");
  f.shadow_color = ReadColor(ini, section, "ShadowColor");
}

void WriteFont(IniDocument& ini, const char* section, const FontSettings& f, bool effects) {
  ini.WriteString(section, "FontName", f.name);
  ini.WriteInteger(section, "FontSize", f.size_index);
  WriteColor(ini, section, "FontColor", f.color);
  WriteFlag(ini, section, "Bold", f.bold);
  WriteFlag(ini, section, "Italic", f.italic);
  WriteFlag(ini, section, "Under", f.under);
  if (!effects) return;
  ini.WriteInteger(section, "Style3D", f.style3d);
  WriteColor(ini, section, "OutlineColor", f.outline_color);
  WriteColor(ini, section, "ShadowColor", f.shadow_color);
}

// Line n (1 to 5) of the description is stored under "StyleDes<n>".
std::string DescriptionKey(std::size_t line) { return "StyleDes" + std::to_string(line); }

}  // namespace

// Only clNone and kNoColorValue are swapped, in each direction; every other value passes through
// unchanged.
std::int32_t EncodeColor(TColor color) { return color == clNone ? kNoColorValue : color; }
TColor DecodeColor(std::int32_t value) { return value == kNoColorValue ? clNone : value; }

StyleSettings ReadProps(const IniDocument& ini) {
  StyleSettings s;
  s.back_color = ReadColor(ini, "Main", "BackColor");
  s.back_color2 = ReadColor(ini, "Main", "BackColor2");
  s.author_name = ini.ReadString("Main", "AuthorName", "");
  s.author_mail = ini.ReadString("Main", "AuthorMail", "");
  s.style_name = ini.ReadString("Main", "StyleName", "");
  // The lines are "StyleDes1" to "StyleDes5"; a "StyleDes0" that older sets carry comes first.
  // Missing and empty keys leave no gap.
  for (std::size_t n = 0; n <= kDescriptionLines && s.description.size() < kDescriptionLines; ++n) {
    // The loop tries StyleDes0 to StyleDes5 but stops at five lines. For example, with StyleDes0
    // and StyleDes1 to StyleDes5 all set, StyleDes0 to StyleDes4 are taken and StyleDes5 is
    // dropped. With StyleDes1 "x", StyleDes2 missing and StyleDes3 "y", the description becomes
    // {"x", "y"}.
    std::string line = ini.ReadString("Main", DescriptionKey(n), "");
    if (!line.empty()) s.description.push_back(std::move(line));
  }
  ReadFont(ini, "TS", s.static_text, true);
  ReadFont(ini, "TH", s.hot_text, true);
  s.hot_click_color = ReadColor(ini, "TH", "Col1");
  s.hot_hover_color = ReadColor(ini, "TH", "Col2");
  ReadFont(ini, "TM", s.memo_text, false);
  s.memo_back_color = ReadColor(ini, "TM", "BackColor");
  s.gallery_color = ReadColor(ini, "IG", "Color");
  s.shape_color1 = ReadColor(ini, "IG", "Color1");
  s.shape_color2 = ReadColor(ini, "IG", "Color2");
  s.shape_outline_color = ReadColor(ini, "IG", "OutlineColor");
  // The line width and the classic button size are kept as text with text defaults, so a value
  // that is no number is read and written back as it is.
  s.shape_line_width = ini.ReadString("IG", "LineWidth", "1");
  ReadFont(ini, "BC", s.classic_button, true);
  s.classic_click_color = ReadColor(ini, "BC", "Col1");
  s.classic_hover_color = ReadColor(ini, "BC", "Col2");
  s.classic_back_color = ReadColor(ini, "BC", "BackColor");
  s.classic_width = ini.ReadString("BC", "Width", "100");
  s.classic_height = ini.ReadString("BC", "Height", "50");
  ReadFont(ini, "BI", s.image_button, true);
  s.player_back_color = ReadColor(ini, "PL", "BackColor");
  s.player_list_color = ReadColor(ini, "PL", "ListColor");
  s.player_font_color = ReadColor(ini, "PL", "FontColor");
  s.player_panel_color = ReadColor(ini, "PL", "PanelColor");
  s.player_text1_color = ReadColor(ini, "PL", "Text1Color");
  s.player_text2_color = ReadColor(ini, "PL", "Text2Color");
  return s;
}

void WriteProps(IniDocument& ini, const StyleSettings& s) {
  WriteColor(ini, "Main", "BackColor", s.back_color);
  WriteColor(ini, "Main", "BackColor2", s.back_color2);
  ini.WriteString("Main", "AuthorName", s.author_name);
  ini.WriteString("Main", "AuthorMail", s.author_mail);
  ini.WriteString("Main", "StyleName", s.style_name);
  // Line i goes to key StyleDes<i+1>, so the lines land only in StyleDes1 to StyleDes5; a
  // StyleDes0 already in the text is never written by this loop.
  for (std::size_t i = 0; i < s.description.size() && i < kDescriptionLines; ++i) {
    if (!s.description[i].empty()) ini.WriteString("Main", DescriptionKey(i + 1), s.description[i]);
  }
  WriteFont(ini, "TS", s.static_text, true);
  WriteFont(ini, "TH", s.hot_text, true);
  WriteColor(ini, "TH", "Col1", s.hot_click_color);
  WriteColor(ini, "TH", "Col2", s.hot_hover_color);
  WriteFont(ini, "TM", s.memo_text, false);
  WriteColor(ini, "TM", "BackColor", s.memo_back_color);
  WriteColor(ini, "IG", "Color", s.gallery_color);
  WriteColor(ini, "IG", "Color1", s.shape_color1);
  WriteColor(ini, "IG", "Color2", s.shape_color2);
  WriteColor(ini, "IG", "OutlineColor", s.shape_outline_color);
  ini.WriteString("IG", "LineWidth", s.shape_line_width);
  WriteFont(ini, "BC", s.classic_button, true);
  WriteColor(ini, "BC", "Col1", s.classic_click_color);
  WriteColor(ini, "BC", "Col2", s.classic_hover_color);
  WriteColor(ini, "BC", "BackColor", s.classic_back_color);
  ini.WriteString("BC", "Width", s.classic_width);
  ini.WriteString("BC", "Height", s.classic_height);
  WriteFont(ini, "BI", s.image_button, true);
  WriteColor(ini, "PL", "BackColor", s.player_back_color);
  WriteColor(ini, "PL", "ListColor", s.player_list_color);
  WriteColor(ini, "PL", "FontColor", s.player_font_color);
  WriteColor(ini, "PL", "PanelColor", s.player_panel_color);
  WriteColor(ini, "PL", "Text1Color", s.player_text1_color);
  WriteColor(ini, "PL", "Text2Color", s.player_text2_color);
}

namespace {

// The file's text; empty when there is none. Only a regular file of a sane size is read.
std::string ReadText(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing path, or one whose status cannot be read, gives empty text: reading then yields
  // every default and writing starts a new file.
  if (ec || !std::filesystem::exists(status)) return {};
  if (!std::filesystem::is_regular_file(status) ||
      std::filesystem::file_size(path, ec) > kMaxPropsBytes || ec) {
    // Directories, devices and files over kMaxPropsBytes (4 << 20 bytes) raise instead of being
    // read. ec is tested too because file_size reports a failure through ec.
    throw EIniFileException(Format("The settings file %s is not readable", {path}));
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EIniFileException(Format("The settings file %s is not readable", {path}));
  std::ostringstream text;
  // Binary mode and the rdbuf copy keep the bytes as they are, with no line-ending translation.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

StyleSettings ReadPropsFile(const std::string& path) {
  return ReadProps(IniDocument(ReadText(path)));
}

void WritePropsFile(const std::string& path, const StyleSettings& settings) {
  // The existing text is loaded first so that sections and keys WriteProps does not set are
  // written back unchanged. A target that exists but cannot be read raises here, before anything
  // is written.
  IniDocument ini(ReadText(path));
  WriteProps(ini, settings);
  // A new file beside the old one takes its place at once, or nothing changes.
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << ini.Text();
    out.close();
    // The stream is closed before its state is checked, so a failure while flushing the last
    // buffered bytes also counts. The partial ".new" file is then removed.
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(fresh, ignored);
      throw EIniFileException(Format("Unable to write to %s", {path}));
    }
  }
  std::error_code ec;
  std::filesystem::rename(fresh, path, ec);
  if (ec) {
    // ec is reused for the clean-up and its result is ignored; the exception reports the target
    // path, not the ".new" file.
    std::filesystem::remove(fresh, ec);
    throw EIniFileException(Format("Unable to write to %s", {path}));
  }
}

}  // namespace menu::palettier
