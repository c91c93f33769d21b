// The four text kinds through the headless player: what the loader builds of each, the HTML
// slot that shows a page's document, and a hot text that keeps its colour under the pointer.
#include <QImage>

#include "PlayerRun.h"

namespace menu::test {
namespace {

const char* kProject = "[Main]\nWidth=300\nHeight=200\n[Pages]\nPage0=start\n";

std::string TextPage() {
  return HeaderRecords("start") +
         "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
         "object Simple1: TvdTextSimple\n  Left = 10\n  Top = 10\n  Caption = 'Static'\n"
         "  TextOptions.Style = fclsOutline\n  TextOptions.Shadow.Enabled = True\n"
         "  TextOptions.Shadow.XOffset = 5\n  TextOptions.Shadow.YOffset = 5\nend\n"
         "object TLabel\n  Caption = 'TvdTextHot'\nend\n"
         "object Hot1: TvdTextHot\n  Left = 10\n  Top = 60\n  Caption = 'Hot'\n"
         "  Font.Color = clBlue\n  Font.Height = -24\n  Transparent = True\n"
         "  Col1 = clNone\n  Col2 = clNone\nend\n"
         "object TLabel\n  Caption = 'TvdTextMultiline'\nend\n"
         "object Memo1: TvdTextMultiline\n  Left = 150\n  Top = 10\n  Width = 100\n"
         "  Height = 60\n  Lines.Strings = (\n    'one'\n    'two')\n"
         "  ScrollBars = ssVertical\nend\n"
         "object TLabel\n  Caption = 'TvdTextHTML'\nend\n"
         "object Html1: TvdTextHTML\n  Left = 150\n  Top = 100\n  Width = 120\n  Height = 80\n"
         "  ToGo = '.\\intro.htm'\nend\n";
}

TEST(TextElements, ThePlayerBuildsTheFourKinds) {
  Project p("texts");
  p.Write("Pages/data.pll", kProject);
  p.Write("intro.htm", "<html><body>Hello</body></html>");
  p.Page("start", TextPage());
  RunResult r = RunPlayer("--dump --trace " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> classes;
  std::string simple, html;
  for (const auto& line : r.lines) {
    if (line.rfind("{\"class\"", 0) != 0) continue;
    classes.push_back(Field(line, "class"));
    if (Field(line, "class") == "TvdTextSimple") simple = line;
    if (Field(line, "class") == "TvdTextHTML") html = line;
    // The player's text boxes take no typing.
    if (Field(line, "class") == "TvdTextMultiline") {
      EXPECT_EQ(Field(line, "readOnly"), "true");
    }
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"TvdTextSimple", "TvdTextHot", "TvdTextMultiline",
                                               "TvdTextHTML"}));
  // The stored HTML element stays hidden; slot t1 shows the document by the document rule.
  EXPECT_EQ(Field(html, "visible"), "false");
  // Never shown, it keeps no window of its own.
  EXPECT_EQ(Field(html, "hasWindow"), "false");
  std::string expected = "html t1 " + (p.Dir() / "intro.htm").string();
  EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), expected), r.lines.end()) << r.out;
  for (const auto& line : r.lines) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
}

// Each page shows its document in the first slot again, however often the pages take turns:
// the slots of the page that went are let go, and its elements with them.
TEST(TextElements, EachPageShowsItsDocumentInTheFirstSlotAgain) {
  Project p("htmlturns");
  p.Write("Pages/data.pll", "[Main]\nWidth=300\nHeight=200\n[Pages]\nPage0=A\n");
  for (const char* name : {"A", "B"}) {
    const std::string other = std::string(name) == "A" ? "B" : "A";
    p.Write(std::string(name) + ".htm", "<html><body>Page</body></html>");
    p.Page(name, HeaderRecords(name) +
                     "object TLabel\n  Caption = 'TvdTextHot'\nend\n"
                     "object Go: TvdTextHot\n  Left = 10\n  Top = 10\n  Caption = 'Go'\n"
                     "  Font.Height = -20\n  ToGo = '" +
                     other +
                     "'\nend\n"
                     "object TLabel\n  Caption = 'TvdTextHTML'\nend\n"
                     "object Html1: TvdTextHTML\n  Left = 150\n  Top = 10\n  Width = 120\n"
                     "  Height = 80\n  ToGo = '.\\" +
                     name + ".htm'\nend\n");
  }
  std::string script;
  for (const char* page : {"B", "A", "B"}) {
    script += "click 15 20\nwaitfor ^page " + std::string(page) + "$ 5000\n";
  }
  p.Write("script.txt", script);
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<std::string> shown;
  for (const auto& line : r.lines) {
    if (line.rfind("html ", 0) == 0) shown.push_back(line);
  }
  const std::string a = "html t1 " + (p.Dir() / "A.htm").string();
  const std::string b = "html t1 " + (p.Dir() / "B.htm").string();
  EXPECT_EQ(shown, (std::vector<std::string>{a, b, a, b})) << r.out;
}

TEST(TextElements, AHotTextWithoutHoverColourKeepsItsColour) {
  Project p("hotnone");
  p.Write("Pages/data.pll", kProject);
  p.Page("start", TextPage());
  auto before = p.Dir() / "before.png";
  auto after = p.Dir() / "after.png";
  // The colour must not change: the fixed waits are the time given to a change.
  p.Write("script.txt", "shot " + before.string() + "\nmove 20 75\nwait 50\nshot " +
                            after.string() + "\ndown 20 75\nwait 20\nshot " +
                            (p.Dir() / "down.png").string() + "\nup 20 75\n");
  RunResult r = RunPlayer("--script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  QImage a(QString::fromStdString(before.string()));
  QImage b(QString::fromStdString(after.string()));
  QImage c(QString::fromStdString((p.Dir() / "down.png").string()));
  ASSERT_FALSE(a.isNull());
  int blue = 0;
  for (int y = 60; y < 100; ++y) {
    for (int x = 10; x < 80; ++x) blue += (a.pixel(x, y) & 0xFFFFFF) == 0x0000FFu;
  }
  EXPECT_GT(blue, 20);  // the hot text is there, in its font colour
  EXPECT_EQ(a.copy(0, 50, 140, 60), b.copy(0, 50, 140, 60));
  EXPECT_EQ(a.copy(0, 50, 140, 60), c.copy(0, 50, 140, 60));
}

}  // namespace
}  // namespace menu::test
