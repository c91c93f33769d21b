// Hover, press and release on hot texts, and the actions they record, through the headless
// player's scripts.
#include <QImage>

#include "PlayerRun.h"
#include "Wav.h"

namespace menu::test {
namespace {

const char* kProject = "[Main]\nWidth=200\nHeight=100\n[Pages]\nPage0=A\n";

std::string Page(const std::string& name, const std::string& hot_props) {
  return "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = '" + name +
         "'\n  Color = clWhite\nend\nobject PCol2: TPanel\n  Color = clWhite\nend\n"
         "object PCol3: TPanel\nend\nobject PIm: TImage\nend\n"
         "object TLabel\n  Caption = 'TvdTextHot'\nend\n"
         "object Hot1: TvdTextHot\n  Left = 10\n  Top = 10\n  Caption = 'MMMM'\n"
         "  Font.Color = clBlue\n  Font.Height = -30\n  Transparent = True\n" +
         hot_props + "end\n";
}

int Count(const QImage& img, unsigned rgb) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == rgb;
  }
  return n;
}

RunResult Script(const Project& p, const std::string& script) {
  p.Write("script.txt", script);
  return RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " +
                   p.Dir().string());
}

bool Has(const RunResult& r, const std::string& line) {
  return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
}

TEST(Pointer, HotTextTurnsToItsHoverColourAndBack) {
  Project p("hover");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page("A", "  Col1 = clNone\n  Col2 = clRed\n  ToGo = 'A'\n"));
  auto shot = [&](const char* n) { return (p.Dir() / n).string(); };
  RunResult r = Script(p, "shot " + shot("rest.png") + "\nmove 15 20\nshot " + shot("hover.png") +
                              "\ndown 15 20\nshot " + shot("pressed.png") +
                              "\nup 15 20\nmove 190 90\nshot " + shot("left.png") + "\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  QImage rest(QString::fromStdString(shot("rest.png")));
  QImage hover(QString::fromStdString(shot("hover.png")));
  QImage pressed(QString::fromStdString(shot("pressed.png")));
  QImage left(QString::fromStdString(shot("left.png")));
  EXPECT_GT(Count(rest, 0x0000FF), 0);
  EXPECT_EQ(Count(rest, 0xFF0000), 0);
  EXPECT_GT(Count(hover, 0xFF0000), 0);
  EXPECT_EQ(Count(hover, 0x0000FF), 0);
  EXPECT_EQ(Count(pressed, 0xFF0000), Count(hover, 0xFF0000));  // no press colour: stays red
  EXPECT_EQ(Count(left, 0x0000FF), Count(rest, 0x0000FF));
  EXPECT_EQ(Count(left, 0xFF0000), 0);
}

// A page may come up under a resting pointer: the first movement can come while the text is
// already pressed, and the press colour must not be taken for the normal one.
TEST(Pointer, AHotTextPressedBeforeThePointerMovedKeepsItsNormalColour) {
  Project p("pressfirst");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page("A", "  Col1 = clYellow\n  Col2 = clRed\n  ToGo = 'A'\n"));
  auto shot = [&](const char* n) { return (p.Dir() / n).string(); };
  RunResult r = Script(p, "shot " + shot("rest.png") + "\ndown 15 20\nmove 16 20\nup 16 20\n" +
                              "move 190 90\nshot " + shot("left.png") + "\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  QImage rest(QString::fromStdString(shot("rest.png")));
  QImage left(QString::fromStdString(shot("left.png")));
  EXPECT_GT(Count(rest, 0x0000FF), 0);
  EXPECT_EQ(Count(left, 0x0000FF), Count(rest, 0x0000FF));
  EXPECT_EQ(Count(left, 0xFFFF00), 0);
}

TEST(Pointer, AHotTextStoredWithoutPressColourTurnsBlackWhenPressed) {
  Project p("black");
  p.Write("Pages/data.pll", kProject);
  // A writer leaves out Col1 only when it is clBlue; the player keeps its initial 0, black.
  p.Page("A", Page("A", "  Col2 = clNone\n  ToGo = 'A'\n"));
  auto pressed = (p.Dir() / "pressed.png").string();
  RunResult r = Script(p, "down 15 20\nshot " + pressed + "\nup 15 20\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  QImage img(QString::fromStdString(pressed));
  EXPECT_GT(Count(img, 0x000000), 0);
  EXPECT_EQ(Count(img, 0x0000FF), 0);
}

TEST(Pointer, TheHoverSoundPlaysOncePerEntry) {
  Project p("hoversound");
  p.Write("Pages/data.pll", kProject);
  p.Write("Pages/hover.wav", WavBytes(100));
  p.Page("A", Page("A", "  Col2 = clNone\n  Sound2 = 'hover.wav'\n"));
  RunResult r = Script(p,
                       "move 15 20\nmove 16 21\nmove 17 22\nmove 190 90\nmove 15 20\n"
                       "waitfor ^sound 5000\nwaitfor ^sound 5000\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  int sounds = 0;
  for (const auto& line : r.lines) sounds += line.rfind("sound ", 0) == 0;
  EXPECT_EQ(sounds, 2) << r.out;
}

TEST(Pointer, PagesSwitchAfterTheReleaseAndBackAgain) {
  Project p("switch");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page("A", "  ToGo = 'B'\n  ToShow = 'http://example.com/'\n") +
                  "object TLabel\n  Caption = 'TvdTextMultiline'\nend\n"
                  "object Notes: TvdTextMultiline\n  Left = 100\n  Top = 50\nend\n");
  p.Page("B", Page("B", "  ToGo = 'A'\n"));
  RunResult r =
      Script(p, "click 15 20\nwaitfor ^page B$ 5000\nclick 15 20\nwaitfor ^page A$ 5000\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> events;
  for (const auto& line : r.lines) {
    if (line.rfind("page ", 0) == 0 || line.rfind("open ", 0) == 0 || line.rfind("error", 0) == 0) {
      events.push_back(line);
    }
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{"page A", "open http://example.com/", "page B", "page A"}));
  EXPECT_EQ(Field(WindowLine(r), "page"), "A");
}

// Going back and forth between pages leaves nothing behind: on its second visit a page's
// window owns as many components as on its first (text boxes included).
TEST(Pointer, APageVisitedAgainOwnsNoMoreThanOnItsFirstVisit) {
  Project p("revisit");
  p.Write("Pages/data.pll", kProject);
  const std::string memo =
      "object TLabel\n  Caption = 'TvdTextMultiline'\nend\n"
      "object Notes: TvdTextMultiline\n  Left = 100\n  Top = 50\n  Lines.Strings = (\n"
      "    'a note')\nend\n";
  p.Page("A", Page("A", "  ToGo = 'B'\n") + memo);
  p.Page("B", Page("B", "  ToGo = 'A'\n") + memo);
  std::string script = "dump\n";
  for (int i = 0; i < 3; ++i) {
    script += "click 15 20\nwaitfor ^page B$ 5000\nclick 15 20\nwaitfor ^page A$ 5000\n";
  }
  RunResult r = Script(p, script + "dump\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> counts;
  for (const auto& line : r.lines) {
    if (line.rfind("{\"window\"", 0) == 0) counts.push_back(Field(line, "components"));
  }
  ASSERT_EQ(counts.size(), 2u) << r.out;
  EXPECT_NE(counts[0], "?");
  EXPECT_EQ(counts[1], counts[0]);
}

TEST(Pointer, PressingAnElementThatNamesItsOwnPageRecordsNothing) {
  Project p("own");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page("A", "  ToGo = 'A'\n"));
  // Nothing may come: the fixed wait is the time given to a page switch that must not happen.
  RunResult r = Script(p, "click 15 20\nwait 400\n");
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "page A"), 1);
}

TEST(Pointer, PressingAnElementWithoutToGoCancelsAWaitingPageSwitch) {
  Project p("cancel");
  p.Write("Pages/data.pll", kProject);
  // The second hot text, below the first, stores no ToGo.
  p.Page("A", Page("A", "  ToGo = 'B'\n") +
                  "object TLabel\n  Caption = 'TvdTextHot'\nend\n"
                  "object Hot2: TvdTextHot\n  Left = 10\n  Top = 55\n  Caption = 'MMMM'\n"
                  "  Font.Height = -30\n  Transparent = True\nend\n");
  p.Page("B", Page("B", ""));
  // Without the second press the first one switches pages (the control case).
  RunResult one = Script(p, "click 15 20\nwaitfor ^page B$ 5000\n");
  ASSERT_TRUE(Has(one, "page B")) << one.out;
  // The second press comes before any tick after the first release. The switch must not come:
  // the fixed wait is the time given to it.
  RunResult both = Script(p, "click 15 20\nclick 15 65\nwait 400\ndump\n");
  EXPECT_FALSE(Has(both, "page B")) << both.out;
  EXPECT_EQ(Field(WindowLine(both), "page"), "A");
}

TEST(Pointer, ProgramsAndFoldersRunAtTheSameTickInOrder) {
  Project p("actions");
  p.Write("Pages/data.pll", kProject);
  p.Page(
      "A",
      Page("A", "  ToExecute = '.\\bin\\tool'\n  ToDir = 'C:\\Data'\n  ToGo = #1053#1077#1090\n"));
  RunResult r = Script(p, "click 15 20\nwaitfor ^explore 5000\n");
  auto exec =
      std::find(r.lines.begin(), r.lines.end(), "execute " + (p.Dir() / "bin/tool").string());
  auto dir = std::find(r.lines.begin(), r.lines.end(), "explore C:/Data");
  ASSERT_NE(exec, r.lines.end()) << r.out;
  ASSERT_NE(dir, r.lines.end()) << r.out;
  EXPECT_LT(exec, dir);
}

TEST(Pointer, TheExitKeywordEndsTheProgram) {
  Project p("exit");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page("A", "  ToGo = #1042#1099#1093#1086#1076\n"));
  // The window closes on the exit timer after the exit line, and the script ends with it (the
  // dump must not run).
  RunResult r = Script(p, "click 15 20\nwaitfor ^exit$ 5000\nwaitfor ^closed$ 5000\ndump\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r, "exit")) << r.out;
  EXPECT_TRUE(Has(r, "closed")) << r.out;
  EXPECT_EQ(WindowLine(r), "");  // the window closed before the dump
}

}  // namespace
}  // namespace menu::test
