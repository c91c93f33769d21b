// The settings file of a style package: encodings, defaults, the description keys, and the
// in-place update that keeps what the program does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "palettier/StyleSettings.h"

namespace menu::palettier {
namespace {

StyleSettings Read(const std::string& text) { return ReadProps(IniDocument(text)); }

std::string Written(const StyleSettings& s, const std::string& before = "") {
  IniDocument ini(before);
  WriteProps(ini, s);
  return ini.Text();
}

TEST(StyleSettings, ColoursSizesAndFlagsAsTheFileHoldsThem) {
  StyleSettings s;
  s.back_color = clNone;
  s.back_color2 = 0x123456;
  s.static_text.size_index = 2;  // 10 pt
  s.static_text.bold = true;
  s.static_text.color = clBtnFace;  // a system colour
  const std::string text = Written(s);
  for (const char* line : {"BackColor=-1111111111", "BackColor2=1193046", "FontSize=2", "Bold=1",
                           "Italic=0", "FontColor=-2147483633"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("FontSize=10"), std::string::npos);
  EXPECT_NE(text.find("\r\n"), std::string::npos);  // Windows line ends
  const StyleSettings back = Read(text);
  EXPECT_EQ(back, s);
  EXPECT_EQ(back.back_color, clNone);
  EXPECT_EQ(kFontSizes[static_cast<std::size_t>(back.static_text.size_index)], 10);
}

TEST(StyleSettings, NumbersInTheirFormsAndTheDefaults) {
  struct Case {
    std::string value;
    TColor colour;
  } cases[] = {{"0x0000FF", 0x0000FF}, {"0X0000FF", 0x0000FF}, {"$FF", 0xFF},
               {"255", 0xFF},          {"abc", clNone},        {"", clNone},
               {"-1111111111", clNone}};
  for (const Case& c : cases) {
    EXPECT_EQ(Read("[TS]\r\nFontColor=" + c.value + "\r\n").static_text.color, c.colour) << c.value;
  }
  const StyleSettings empty = Read("");
  EXPECT_EQ(empty.shape_line_width, "1");
  EXPECT_EQ(empty.classic_width, "100");
  EXPECT_EQ(empty.classic_height, "50");
  EXPECT_EQ(empty.static_text.size_index, 0);
  EXPECT_EQ(empty.hot_hover_color, clNone);
  EXPECT_FALSE(empty.image_button.under);
  EXPECT_TRUE(empty.description.empty());
  // Any number but 0 is true.
  EXPECT_TRUE(Read("[BI]\r\nItalic=7\r\n").image_button.italic);
}

TEST(StyleSettings, TheDescriptionLines) {
  StyleSettings s;
  s.description = {"one", "", "three", "four", "five"};
  const std::string text = Written(s);
  EXPECT_NE(text.find("StyleDes1=one"), std::string::npos);
  EXPECT_EQ(text.find("StyleDes2"), std::string::npos);
  EXPECT_NE(text.find("StyleDes5=five"), std::string::npos);
  // Read back without the gap.
  EXPECT_EQ(Read(text).description, (std::vector<std::string>{"one", "three", "four", "five"}));

  // A line emptied since the file was written keeps its old key.
  s.description = {"new one", ""};
  const std::string updated = Written(s, "[Main]\r\nStyleDes1=old one\r\nStyleDes2=old two\r\n");
  EXPECT_NE(updated.find("StyleDes1=new one"), std::string::npos);
  EXPECT_NE(updated.find("StyleDes2=old two"), std::string::npos);

  // All five saved lines open again; a set that counts from 0 loses nothing either.
  s.description = {"1", "2", "3", "4", "5"};
  EXPECT_EQ(Read(Written(s)).description, s.description);
  EXPECT_EQ(Read("[Main]\r\nStyleDes0=a\r\nStyleDes1=b\r\nStyleDes4=c\r\n").description,
            (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StyleSettings, WritingKeepsWhatTheProgramDoesNotKnow) {
  const std::string before =
      "; made by hand\r\n[Extra]\r\nAnswer=42\r\n[TS]\r\nFontName=Arial\r\nCustom=yes\r\n";
  StyleSettings s = Read(before);
  s.player_text2_color = 0x00FF00;
  const std::string after = Written(s, before);
  for (const char* kept : {"; made by hand", "[Extra]", "Answer=42", "Custom=yes", "FontName=Arial",
                           "Text2Color=65280"}) {
    EXPECT_NE(after.find(kept), std::string::npos) << kept;
  }
  // The player keys without controls pass through a save unchanged.
  const StyleSettings loaded = Read("[PL]\r\nListColor=7\r\nText1Color=9\r\n");
  const StyleSettings saved = Read(Written(loaded));
  EXPECT_EQ(saved.player_list_color, 7);
  EXPECT_EQ(saved.player_text1_color, 9);
}

TEST(StyleSettings, TheFileOnDisk) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("menu_props_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prop.ini").string();
  EXPECT_EQ(ReadPropsFile(path), StyleSettings{});  // no file: every default
  StyleSettings s;
  s.style_name = "Sea";
  s.author_name = "Ann";
  s.hot_text.style3d = 4;
  WritePropsFile(path, s);
  EXPECT_EQ(ReadPropsFile(path), s);
  // A place that cannot take the file is named in the error.
  try {
    WritePropsFile((dir / "missing" / "prop.ini").string(), s);
    ADD_FAILURE();
  } catch (const EIniFileException& e) {
    EXPECT_NE(std::string(e.what()).find("Unable to write to"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace menu::palettier
