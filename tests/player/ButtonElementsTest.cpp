// Drawn and picture buttons through the headless player: the face colours under the pointer
// and while pressed, the hover picture and its undoing, and the page a click switches to.
#include <QImage>

#include "PlayerRun.h"

namespace menu::test {
namespace {

const char* kProject = "[Main]\nWidth=200\nHeight=100\n[Pages]\nPage0=A\n";

std::string Header(const std::string& name) {
  return "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = '" + name +
         "'\n  Color = clWhite\nend\nobject PCol2: TPanel\n  Color = clWhite\nend\n"
         "object PCol3: TPanel\nend\nobject PIm: TImage\nend\n";
}

// A 24-bit BMP file of one colour (0xRRGGBB) with a white 4 x 4 block at the bottom left,
// as the hex of a binary value.
std::string BmpHex(int w, int h, unsigned rgb) {
  std::string bytes;
  auto le = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  int row = (w * 3 + 3) / 4 * 4;
  bytes += "BM";
  le(54 + row * h, 4);
  le(0, 4);
  le(54, 4);
  le(40, 4);
  le(w, 4);
  le(h, 4);
  le(1, 2);
  le(24, 2);
  le(0, 4);
  le(row * h, 4);
  le(2835, 4);
  le(2835, 4);
  le(0, 4);
  le(0, 4);
  for (int y = h - 1; y >= 0; --y) {  // bottom-up
    int written = 0;
    for (int x = 0; x < w; ++x, written += 3) {
      unsigned c = (x < 4 && y >= h - 4) ? 0xFFFFFF : rgb;
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
      bytes.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
    for (; written < row; ++written) bytes.push_back(0);
  }
  return HexData(bytes);
}

RunResult Script(const Project& p, const std::string& script) {
  p.Write("script.txt", script);
  return RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " +
                   p.Dir().string());
}

unsigned Pixel(const std::string& file, int x, int y) {
  QImage img(QString::fromStdString(file));
  return img.isNull() ? 0x1000000u : img.pixel(x, y) & 0xFFFFFF;
}

std::string ClassicPage(const std::string& name, const std::string& go) {
  return Header(name) +
         "object TLabel\n  Caption = 'TvdButtonClassic'\nend\n"
         "object Button1: TvdButtonClassic\n  Left = 20\n  Top = 20\n  Width = 120\n"
         "  Height = 60\n  Color = clLime\n  Shape = bsEllipse\n  ShadeStyle = fbsHighlight\n"
         "  Col1 = clBlue\n  Col2 = clRed\n  ToGo = '" +
         go + "'\nend\n";
}

TEST(ButtonElements, AClassicButtonTakesItsHoverAndPressColoursAndGoesBack) {
  Project p("classic");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", ClassicPage("A", "A"));
  auto shot = [&](const char* n) { return (p.Dir() / n).string(); };
  RunResult r =
      Script(p, "shot " + shot("rest.png") + "\nmove 80 50\nshot " + shot("hover.png") +
                    "\ndown 80 50\nshot " + shot("pressed.png") + "\nup 80 50\nshot " +
                    shot("released.png") + "\nmove 190 95\nshot " + shot("left.png") + "\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Back at rest: the normal colour saved, hover sound re-armed, not pressed; the page
  // stores no corner bias, so the constructed 25 stays.
  std::string button;
  for (const auto& line : r.lines) {
    if (Field(line, "class") == "TvdButtonClassic") button = line;
  }
  EXPECT_EQ(Field(button, "color"), "65280");
  EXPECT_EQ(Field(button, "textCol2"), "65280");
  EXPECT_EQ(Field(button, "move1"), "true");
  EXPECT_EQ(Field(button, "move2"), "false");
  EXPECT_EQ(Field(button, "roundRectBias"), "25");
  struct Expect {
    const char* file;
    unsigned centre;
  };
  const Expect expected[] = {{"rest.png", 0x00FF00},
                             {"hover.png", 0xFF0000},
                             {"pressed.png", 0x0000FF},
                             {"released.png", 0x00FF00},
                             {"left.png", 0x00FF00}};
  for (const Expect& e : expected) {
    EXPECT_EQ(Pixel(shot(e.file), 80, 50), e.centre) << e.file;
    // The corner of the ellipse's box shows the page.
    EXPECT_EQ(Pixel(shot(e.file), 22, 22), 0xFFFFFFu) << e.file;
  }
}

// The first movement may come while the button is already pressed (a page that came up under
// a resting pointer); the press colour is not taken for the face colour.
TEST(ButtonElements, AClassicButtonPressedBeforeThePointerMovedKeepsItsFaceColour) {
  Project p("classicpress");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", ClassicPage("A", "A"));
  auto left = (p.Dir() / "left.png").string();
  RunResult r = Script(p, "down 80 50\nmove 81 50\nup 81 50\nmove 190 95\nshot " + left + "\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(Pixel(left, 80, 50), 0x00FF00u);
}

TEST(ButtonElements, PressingOutsideTheEllipseRecordsNothing) {
  Project p("corner");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", ClassicPage("A", "B"));
  p.Page("B", Header("B"));
  // The switch must not come: the fixed wait is the time given to it.
  RunResult r = Script(p, "click 22 22\nwait 400\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(Field(WindowLine(r), "page"), "A");
}

TEST(ButtonElements, ClickingAButtonSwitchesToItsPage) {
  Project p("buttongo");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", ClassicPage("A", "B") +
                  "object TLabel\n  Caption = 'TvdButtonImage'\nend\n"
                  "object Picture1: TvdButtonImage\n  Left = 150\n  Top = 10\n  Width = 20\n"
                  "  Height = 10\n  ToGo = 'A'\n  Image.Data = {" +
                  BmpHex(20, 10, 0xFF0000) + "}\nend\n");
  p.Page("B", Header("B") +
                  "object TLabel\n  Caption = 'TvdButtonImage'\nend\n"
                  "object Picture1: TvdButtonImage\n  Left = 150\n  Top = 10\n  Width = 20\n"
                  "  Height = 10\n  ToGo = 'A'\n  Image.Data = {" +
                  BmpHex(20, 10, 0xFF0000) + "}\nend\n");
  RunResult r =
      Script(p, "click 80 50\nwaitfor ^page B$ 5000\nclick 160 15\nwaitfor ^page A$ 5000\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> pages;
  for (const auto& line : r.lines) {
    if (line.rfind("page ", 0) == 0 || line.rfind("error", 0) == 0) pages.push_back(line);
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"page A", "page B", "page A"})) << r.out;
  EXPECT_EQ(Field(WindowLine(r), "page"), "A");
}

TEST(ButtonElements, APictureButtonShowsItsHoverPictureUntilThePointerLeaves) {
  Project p("picture");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Header("A") +
                  "object TLabel\n  Caption = 'TvdButtonImage'\nend\n"
                  "object Picture1: TvdButtonImage\n  Left = 20\n  Top = 20\n  Width = 40\n"
                  "  Height = 20\n  ToGo = 'A'\n  ShadeStyle = fbsNormal\n  Image.Data = {" +
                  BmpHex(40, 20, 0xFF0000) + "}\n  ImageMove.Data = {" + BmpHex(40, 20, 0x00FF00) +
                  "}\nend\n");
  auto shot = [&](const char* n) { return (p.Dir() / n).string(); };
  RunResult r = Script(p, "shot " + shot("rest.png") + "\nmove 30 25\nshot " + shot("hover.png") +
                              "\nmove 190 95\nshot " + shot("left.png") + "\ndown 30 25\nshot " +
                              shot("pressed.png") + "\nup 30 25\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(Pixel(shot("rest.png"), 30, 25), 0xFF0000u);
  EXPECT_EQ(Pixel(shot("hover.png"), 30, 25), 0x00FF00u);
  EXPECT_EQ(Pixel(shot("left.png"), 30, 25), 0xFF0000u);
  // The transparent bottom-left block shows the page.
  EXPECT_EQ(Pixel(shot("rest.png"), 21, 38), 0xFFFFFFu);
  // Pressed without ImageDown: the face moves 2 pixels right and down; no press picture.
  EXPECT_EQ(Pixel(shot("pressed.png"), 21, 21), 0xFFFFFFu);
  EXPECT_EQ(Pixel(shot("pressed.png"), 22, 22), 0xFF0000u);
  EXPECT_EQ(Pixel(shot("pressed.png"), 59, 39), 0xFF0000u);
}

}  // namespace
}  // namespace menu::test
