// The settings pages end to end: each control driven by name in the headless program, with
// what it marks modified, what it writes into the package, and what it shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "PalettierRun.h"
#include "palettier/Package.h"
#include "palettier/StyleSettings.h"
#include "platform/system/IniFile.h"

namespace {

using menu::palettier::UnpackPackage;

class SettingsPages : public PalettierRun {
 protected:
  // The settings file of a saved package.
  menu::IniDocument SavedProps(const std::string& package) const {
    const fs::path out = dir_ / "unpacked";
    fs::remove_all(out);
    fs::create_directories(out);
    UnpackPackage(Path(package), out.string() + "/");
    std::ifstream in(out / "prop.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return menu::IniDocument(text.str());
  }
  // A package made of the standard set with some keys of the settings file changed.
  void MakePackage(const std::string& name,
                   const std::map<std::pair<std::string, std::string>, std::string>& keys) const {
    const fs::path folder = dir_ / ("make-" + name);
    fs::remove_all(folder);
    fs::copy(dir_ / "Standart", folder);
    std::ifstream in(folder / "prop.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    menu::IniDocument ini(text.str());
    for (const auto& [key, value] : keys) ini.WriteString(key.first, key.second, value);
    std::ofstream(folder / "prop.ini", std::ios::binary | std::ios::trunc) << ini.Text();
    menu::palettier::PackPackage(folder.string() + "/", Path(name));
  }
};

TEST_F(SettingsPages, ColourPanels) {
  const std::string saved = Path("colours.smf");
  const RunOutput r = Palettier(
      // A cancelled dialog still marks the document.
      "menu File_New\ncolor cancel\nclick ColorPanel3\ndump\n"
      // "Закрыть" gives no colour, shown as a transparent panel.
      "menu File_New\nclick SpeedButton13\ndump\n"
      // A picked colour makes a none-aware panel opaque; the dialog opens with it next time.
      "color 255\nclick ColorPanel21\ncolor cancel\nclick ColorPanel1\nvalues\n"
      "file " +
      saved + "\nmenu File_SaveAs\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.Modified(), (std::vector<bool>{true, true}));
  EXPECT_EQ(r.Value("ColorPanel3"), std::to_string(menu::clNone) + " transparent");
  EXPECT_EQ(r.Value("ColorPanel21"), "255 opaque");
  EXPECT_TRUE(r.Has("dialog color 255 -> cancel"));  // not the panel's own colour
  const menu::IniDocument props = SavedProps("colours.smf");
  EXPECT_EQ(props.ReadString("Main", "BackColor", ""), "-1111111111");
  EXPECT_EQ(props.ReadString("Main", "BackColor2", ""), "255");
}

TEST_F(SettingsPages, APlainPanelKeepsItsTransparencyWhileThePickedColourIsSaved) {
  MakePackage("players.smf", {{{"PL", "BackColor"}, "-1111111111"}});
  const RunOutput r = Palettier("file " + Path("players.smf") +
                                "\nmenu File_Open\nvalues\ncolor 65280\nclick ColorPanel13\n"
                                "values\nmenu File_Save\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(r.Has("package-read " + Path("players.smf")));
  EXPECT_EQ(r.Value("ColorPanel13"), "65280 transparent");
  EXPECT_EQ(SavedProps("players.smf").ReadString("PL", "BackColor", ""), "65280");
}

// Which media actions mark the document: each button after a fresh New (which clears the
// flag), the standard set holding the hot text's click sound but no hover sound.
TEST_F(SettingsPages, MediaActionsMarkByTheirRules) {
  struct Case {
    const char* button;
    bool marks;
    const char* message;  // shown for a missing file, or none
  } cases[] = {
      {"SpeedButton20", false, nullptr},  // remove the hot text's click sound
      {"SpeedButton24", false, nullptr},  // play it
      {"SpeedButton22", false, nullptr},  // remove the hover sound
      {"SpeedButton23", true, "message Звуковой файл не установлен -> ok"},   // play it: missing
      {"SpeedButton2", true, nullptr},                                        // remove fon.bmp
      {"SpeedButton1", true, "message Файл картинки не установлен -> ok"},    // show it: missing
      {"SpeedButton11", true, nullptr},                                       // remove anim.gif
      {"SpeedButton12", false, nullptr},                                      // show the animation
      {"SpeedButton32", false, nullptr},                                      // play bc1.wav
      {"SpeedButton17", true, "message Файл картинки не установлен -> ok"},   // show bc1.bmp
      {"SpeedButton41", false, "message Файл картинки не установлен -> ok"},  // show bc4.bmp
      {"SpeedButton61", false, nullptr},                                      // show bi1.bmp
      {"SpeedButton48", true, nullptr},                                       // play bi1.wav
      {"SpeedButton55", true, "message Файл картинки не установлен -> ok"},   // show bi1_1.bmp
  };
  std::string script;
  for (const Case& c : cases)
    script += "menu File_New\nclick " + std::string(c.button) + "\ndump\n";
  const RunOutput r = Palettier(script + "close\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<bool> marked = r.Modified();
  ASSERT_EQ(marked.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(marked[i], cases[i].marks) << cases[i].button;
    if (cases[i].message != nullptr) {
      EXPECT_TRUE(r.Has(cases[i].message)) << cases[i].button;
    }
  }
  EXPECT_TRUE(r.HasPrefix("play " + Path("Temp/ht1.wav")));
  EXPECT_TRUE(r.Has("viewer " + Path("Temp/bi1.bmp")));
  EXPECT_TRUE(r.HasPrefix("animation " + Path("Temp/anim.gif") + " gradient "));
}

TEST_F(SettingsPages, MediaSlotsReplaceTheirFixedFile) {
  const std::string fifo = Path("pipe.bmp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(Path("noise.wav")) << "not a sound";
  const RunOutput r = Palettier(
      // The selectors mark nothing; "Previous" makes the slots work on bi3_1.bmp.
      "menu File_New\npage ButtonImages\nset ComboBox10 Previous\ndump\n"
      "file " +
      Standard("bi2.bmp") +
      "\nclick SpeedButton49\nclick SpeedButton55\n"
      // A cancelled dialog marks and changes nothing; a pipe is refused, keeping the picture.
      "menu File_New\nfile cancel\nclick SpeedButton3\ndump\n"
      "file " +
      fifo + "\nclick SpeedButton60\n" +
      // A sound slot takes a new sound; one the sound output cannot play is reported.
      "file " + Standard("bc1.wav") + "\nclick SpeedButton15\nfile " + Path("noise.wav") +
      "\nclick SpeedButton14\nclick SpeedButton24\nvalues\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.Modified(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(r.Has("member-set bi3_1.bmp"));
  EXPECT_TRUE(r.Has("viewer " + Path("Temp/bi3_1.bmp")));
  EXPECT_TRUE(r.Has("dialog open Bitmaps (*.bmp) -> cancel"));
  EXPECT_TRUE(r.HasPrefix("error Cannot read " + fifo));
  EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(),
                          [](const std::string& l) { return l.rfind("error ", 0) == 0; }),
            2);
  EXPECT_FALSE(r.HasPrefix("play "));
  EXPECT_EQ(r.Value("member fon.bmp"), "?");
  EXPECT_EQ(r.Value("member bi1.bmp"), std::to_string(fs::file_size(Standard("bi1.bmp"))));
  EXPECT_EQ(r.Value("member ht2.wav"), std::to_string(fs::file_size(Standard("bc1.wav"))));
}

TEST_F(SettingsPages, WidthAndHeightFields) {
  struct Case {
    const char* start;
    const char* arrow;
    const char* result;
  } steps[] = {{"5", "SpinButtonBottom", "5"},
               {"3", "SpinButtonTop", "5"},
               {"3", "SpinButtonBottom", "2"},
               {"100", "RxSpinButton1Top", "101"},
               {"6", "RxSpinButton1Bottom", "5"}};
  std::string script = "menu File_New\nset Edit1 200\ndump\nclick SpinButtonTop\ndump\n";
  for (const Case& c : steps) {
    const std::string edit = std::string(c.arrow).rfind("Rx", 0) == 0 ? "Edit2" : "Edit1";
    script += "set " + edit + " " + c.start + "\nclick " + c.arrow + "\nvalues\n";
  }
  // An emptied field or a word is refused and the text before comes back.
  script += "set Edit1 77\nanswer ok\nset Edit1 \nanswer ok\nset Edit2 wide\nvalues\nclose\n";
  const RunOutput r = Palettier(script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.Modified(), (std::vector<bool>{false, true}));  // typing does not mark; arrows do
  std::vector<std::string> results;
  for (const std::string& l : r.lines) {
    for (const char* edit : {"value Edit1 ", "value Edit2 ", "value Edit5 "}) {
      if (l.rfind(edit, 0) == 0) results.push_back(l);
    }
  }
  // Each "values" gives Edit5, Edit1 and Edit2 in page order.
  ASSERT_EQ(results.size(), 3 * (std::size(steps) + 1));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const bool height = std::string(steps[i].arrow).rfind("Rx", 0) == 0;
    EXPECT_EQ(results[3 * i + (height ? 2 : 1)],
              std::string("value ") + (height ? "Edit2 " : "Edit1 ") + steps[i].result)
        << steps[i].start << " " << steps[i].arrow;
  }
  EXPECT_EQ(r.Value("Edit1"), "77");
  EXPECT_EQ(r.Value("Edit2"), "5");
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "message Введенное значение неверно! -> ok"),
            2);
}

TEST_F(SettingsPages, AWidthThatIsNoNumberIsRefusedWhileOpening) {
  MakePackage("wide.smf", {{{"BC", "Width"}, "wide"}, {{"BC", "Height"}, "64"}});
  const RunOutput r =
      Palettier("answer ok\nfile " + Path("wide.smf") + "\nmenu File_Open\nvalues\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.Has("message Введенное значение неверно! -> ok"));
  EXPECT_EQ(r.Value("Edit1"), "100");  // the text before the load
  EXPECT_EQ(r.Value("Edit2"), "64");
}

TEST_F(SettingsPages, TheOutlineWidthStepsFromOneToFour) {
  std::string script = "menu File_New\nclick RxSpinButton4Bottom\nvalues\n";
  for (int i = 0; i < 4; ++i) script += "click RxSpinButton4Top\nvalues\n";
  const RunOutput r = Palettier(script + "set Edit5 3\nclose\n");
  std::vector<std::string> widths;
  for (const std::string& l : r.lines) {
    if (l.rfind("value Edit5 ", 0) == 0) widths.push_back(l.substr(12));
  }
  EXPECT_EQ(widths, (std::vector<std::string>{"1", "2", "3", "4", "4"}));
  EXPECT_EQ(r.exit_code, 2) << r.err;  // the field takes no typing
}

TEST_F(SettingsPages, TogglesListsAndTextsMarkTheDocument) {
  const char* edits[] = {"click BtnBold1",
                         "set ComboBox1 36",
                         "set FontComboBox2 DejaVu Sans",
                         "set ColorComboBox3 Red",
                         "set ComboBox7 С тенью",
                         "set ColorBox8 Button Face",
                         "set Edit4 ann@example.org",
                         "set Memo Two\\nlines"};
  std::string script;
  for (const char* edit : edits) script += std::string("menu File_New\n") + edit + "\ndump\n";
  const RunOutput r = Palettier(script + "values\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.Modified(), std::vector<bool>(std::size(edits), true));
  EXPECT_EQ(r.Value("Memo"), "Two\\nlines");
}

// Every page edited, saved, and opened again shows what was set; the file has it too.
TEST_F(SettingsPages, EverySettingSurvivesSaveAndOpen) {
  const std::string edits =
      "set Edit6 Sea\nset Edit3 Ann\nset Edit4 ann@example.org\nset Memo One\\nTwo\n"
      "color 255\nclick ColorPanel3\nclick SpeedButton7\n"
      "set FontComboBox1 DejaVu Serif\nset ComboBox1 14\nset ColorComboBox1 Navy\n"
      "click BtnItalic1\nset ComboBox2 С контуром\nset ColorBox1 Red\nset ColorBox2 Gray\n"
      "set ComboBox4 72\nclick BtnUnder2\nset ComboBox3 С тенью\ncolor 65535\n"
      "click ColorPanel1\nclick SpeedButton21\n"
      "set ComboBox5 8\nclick BtnBold3\ncolor 8421376\nclick ColorPanel4\n"
      "color 128\nclick ColorPanel5\ncolor 32768\nclick ColorPanel6\nclick ColorPanel7\n"
      "click ColorPanel8\nclick RxSpinButton4Top\nclick RxSpinButton4Top\n"
      "set ColorComboBox4 Lime\nclick BtnBold4\nset ComboBox7 Выпуклый\nset Edit1 120\n"
      "set Edit2 60\ncolor 16711935\nclick ColorPanel9\nclick ColorPanel20\nclick SpeedButton29\n"
      "set FontComboBox5 DejaVu Sans Mono\nset ComboBox8 9\nset ComboBox9 Вдавленный\n"
      "set ColorBox7 Info Background\nclick BtnItalic5\n"
      "color 4210752\nclick ColorPanel13\n"
      "file " +
      Standard("bi1.bmp") + "\nclick SpeedButton3\n";
  const RunOutput r = Palettier("menu File_New\n" + edits + "values\nfile " + Path("all.smf") +
                                "\nmenu File_SaveAs\nmenu File_Close\nfile " + Path("all.smf") +
                                "\nmenu File_Open\nvalues\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> before, after;
  bool opened = false;
  for (const std::string& l : r.lines) {
    if (l.rfind("package-read", 0) == 0) opened = true;
    if (l.rfind("value ", 0) == 0) (opened ? after : before).push_back(l);
  }
  ASSERT_TRUE(opened);
  EXPECT_EQ(after, before);
  EXPECT_EQ(r.Value("Edit1"), "120");
  EXPECT_EQ(r.Value("ColorBox1"), "255");
  EXPECT_EQ(r.Value("Edit5"), "3");
  EXPECT_EQ(r.Value("ColorPanel21"), std::to_string(menu::clNone) + " transparent");
  EXPECT_EQ(r.Value("member fon.bmp"), std::to_string(fs::file_size(Standard("bi1.bmp"))));
  const menu::IniDocument props = SavedProps("all.smf");
  EXPECT_EQ(props.ReadString("TS", "FontName", ""), "DejaVu Serif");
  EXPECT_EQ(props.ReadString("TS", "FontSize", ""), "5");
  EXPECT_EQ(props.ReadString("TS", "Italic", ""), "1");
  EXPECT_EQ(props.ReadString("TS", "Style3D", ""), "2");
  EXPECT_EQ(props.ReadString("BI", "OutlineColor", ""), std::to_string(menu::clInfoBk));
  EXPECT_EQ(props.ReadString("Main", "StyleDes2", ""), "Two");
}

TEST_F(SettingsPages, PreviewAndHelpButtons) {
  const RunOutput r = Palettier(
      "menu File_New\nclick fcShapeBtn1\nclick fcShapeBtn13\nclick fcShapeBtn20\n"
      "file " +
      Standard("bi1.bmp") + "\nclick SpeedButton3\nclick fcShapeBtn10\ndump\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Without a background picture the preview gets the gradient of the two page colours.
  EXPECT_TRUE(r.Has("preview TextSimple gradient 16777215 12632256"));
  EXPECT_TRUE(r.Has("preview ButtonClassics picture " + Path("Temp/fon.bmp")));
  EXPECT_TRUE(r.Has("help " + Path("help.html#Topic11")));
  EXPECT_TRUE(r.Has("help " + Path("help.html#Topic18")));
  EXPECT_EQ(r.Modified(), std::vector<bool>{true});  // by the open only
}

}  // namespace
