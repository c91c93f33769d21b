// The menu without a pointer, through the headless player's scripts: the order Tab and
// Shift+Tab take over a page, Return and Space pressing the focused element as a click does,
// the page untouched until a key is used, Escape's question, and a video started by keys.
#include <QImage>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "PlayerRun.h"
#include "VideoFixtures.h"
#include "Wav.h"

namespace menu::test {
namespace {

constexpr const char* kKeysProject = "[Main]\nWidth=300\nHeight=200\n[Pages]\nPage0=A\n";

std::string KeysHeader(const std::string& page) {
  return "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = '" + page +
         "'\n  Color = clWhite\nend\nobject PCol2: TPanel\n  Color = clWhite\nend\n"
         "object PCol3: TPanel\nend\nobject PIm: TImage\nend\n";
}

// A hot text at (10, top); `props` adds or overrides properties.
std::string HotText(const std::string& name, int top, const std::string& props = "") {
  return "object TLabel\n  Caption = 'TvdTextHot'\nend\nobject " + name +
         ": TvdTextHot\n  Left = 10\n  Top = " + std::to_string(top) + "\n  Caption = '" + name +
         "'\n  Font.Color = clBlue\n  Font.Height = -16\n  Transparent = True\n  Col1 = clNone\n"
         "  Col2 = clRed\n" +
         props + "end\n";
}

// A drawn button at (150, 20), 100 x 60, that keeps its colours.
std::string ClassicButton(const std::string& name) {
  return "object TLabel\n  Caption = 'TvdButtonClassic'\nend\nobject " + name +
         ": TvdButtonClassic\n  Left = 150\n  Top = 20\n  Width = 100\n  Height = 60\n"
         "  Color = clLime\n  Shape = bsEllipse\n  ShadeStyle = fbsHighlight\n  Col1 = clNone\n"
         "  Col2 = clNone\nend\n";
}

RunResult KeyScript(const Project& p, const std::string& script, const std::string& args = "") {
  p.Write("script.txt", script);
  return RunPlayer("--trace " + args + " --script " + (p.Dir() / "script.txt").string() + " " +
                   p.Dir().string());
}

std::vector<std::string> LinesStarting(const RunResult& r, const std::vector<std::string>& heads) {
  std::vector<std::string> out;
  for (const auto& line : r.lines) {
    for (const auto& head : heads) {
      if (line == head || line.rfind(head + " ", 0) == 0) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

QImage LoadShot(const Project& p, const std::string& name) {
  return QImage(QString::fromStdString((p.Dir() / name).string()))
      .convertToFormat(QImage::Format_RGB32);
}

// The page elements in page order: a hot text, a plain text, a hidden hot text, a button, a
// disabled hot text, a hot text.
void OrderPage(const Project& p) {
  p.Write("Pages/data.pll", kKeysProject);
  p.Page("A",
         KeysHeader("A") + HotText("First", 10) +
             "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
             "object Plain: TvdTextSimple\n  Left = 10\n  Top = 40\n  Caption = 'plain'\nend\n" +
             HotText("Hidden", 70, "  Visible = False\n") + ClassicButton("Button") +
             HotText("Disabled", 100, "  Enabled = False\n") + HotText("Last", 130));
}

TEST(Keyboard, TabAndShiftTabFollowThePageOrderOverShownEnabledElementsAndWrap) {
  Project p("keys_order");
  OrderPage(p);
  struct Case {
    const char* keys;
    std::vector<std::string> focus;
  } cases[] = {
      {"Tab Tab Tab Tab", {"First", "Button", "Last", "First"}},
      {"Shift+Tab Shift+Tab Shift+Tab Shift+Tab", {"Last", "Button", "First", "Last"}},
      {"Tab Shift+Tab Tab Tab", {"First", "Last", "First", "Button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string script;
    std::istringstream keys(c.keys);
    for (std::string key; keys >> key;) script += "key " + key + "\nwaitfor ^focus 5000\n";
    RunResult r = KeyScript(p, script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::vector<std::string> expected;
    for (const auto& name : c.focus) expected.push_back("focus " + name);
    EXPECT_EQ(LinesStarting(r, {"focus"}), expected) << r.out;
  }
}

TEST(Keyboard, ReturnOnAHotTextActsAsAClickWithTheSameSoundsAndActions) {
  Project p("keys_return");
  p.Write("Pages/data.pll", kKeysProject);
  p.Write("Pages/hover.wav", WavBytes(100));
  p.Write("Pages/click.wav", WavBytes(100));
  const std::string props =
      "  Sound1 = 'click.wav'\n  Sound2 = 'hover.wav'\n  ToGo = 'B'\n"
      "  ToShow = 'http://example.com/'\n";
  p.Page("A", KeysHeader("A") + HotText("Go", 10, props));
  p.Page("B", KeysHeader("B") + HotText("Back", 10, "  ToGo = 'A'\n"));
  const std::vector<std::string> events = {"page", "sound",   "stop-sound",
                                           "open", "execute", "explore"};
  RunResult pointer = KeyScript(p, "move 20 15\nclick 20 15\nwaitfor ^page B$ 5000\n");
  ASSERT_EQ(pointer.exit_code, 0) << pointer.out << pointer.err;
  // The click being matched: the hover and click sounds, the recorded action, the switch.
  const std::vector<std::string> clicked = LinesStarting(pointer, events);
  ASSERT_EQ(LinesStarting(pointer, {"sound"}).size(), 2u) << pointer.out;
  ASSERT_NE(std::find(clicked.begin(), clicked.end(), "open http://example.com/"), clicked.end())
      << pointer.out;
  for (const char* key : {"Return", "Enter", "Space"}) {
    SCOPED_TRACE(key);
    RunResult keys = KeyScript(p, std::string("key Tab\nwaitfor ^focus Go$ 5000\nkey ") + key +
                                      "\nwaitfor ^page B$ 5000\nkey Tab\nwaitfor ^focus 5000\n");
    ASSERT_EQ(keys.exit_code, 0) << keys.out << keys.err;
    EXPECT_EQ(LinesStarting(keys, events), clicked);
    // The new page starts without a focus: the next Tab takes its first element.
    EXPECT_EQ(LinesStarting(keys, {"focus"}), (std::vector<std::string>{"focus Go", "focus Back"}));
  }
}

// Held down by Space, a button shows the face a held pointer gives it; the mark lies outside
// the button, so the button's own pixels compare.
TEST(Keyboard, SpaceHoldsAButtonDownAsThePointerDoes) {
  Project p("keys_space");
  p.Write("Pages/data.pll", kKeysProject);
  p.Page("A", KeysHeader("A") + ClassicButton("Button"));
  RunResult pointer =
      KeyScript(p, "shot " + (p.Dir() / "rest.png").string() + "\ndown 200 50\nshot " +
                       (p.Dir() / "pointer.png").string() + "\nup 200 50\n");
  ASSERT_EQ(pointer.exit_code, 0) << pointer.out << pointer.err;
  RunResult keys = KeyScript(p, "key Tab\nwaitfor ^focus Button$ 5000\nkeydown Space\nshot " +
                                    (p.Dir() / "key.png").string() + "\nkeyup Space\ndump\n");
  ASSERT_EQ(keys.exit_code, 0) << keys.out << keys.err;
  const QRect button(150, 20, 100, 60);
  const QImage rest = LoadShot(p, "rest.png").copy(button);
  const QImage by_pointer = LoadShot(p, "pointer.png").copy(button);
  const QImage by_key = LoadShot(p, "key.png").copy(button);
  EXPECT_NE(by_pointer, rest);
  EXPECT_EQ(by_key, by_pointer);
  // Up again: neither hovered colour state nor press is left behind.
  std::string dump;
  for (const auto& line : keys.lines) {
    if (Field(line, "name") == "Button") dump = line;
  }
  EXPECT_EQ(Field(dump, "move2"), "false") << keys.out;
}

// Until a key is used the page is exactly as made; a key that has nothing to press changes
// nothing; Tab shows the mark, and the pointer moving takes it away again until the next Tab.
TEST(Keyboard, NothingChangesBeforeTheFirstTabAndThePointerTakesTheMarkAway) {
  Project p("keys_pixels");
  p.Write("Pages/data.pll", kKeysProject);
  p.Page("A", KeysHeader("A") + HotText("Go", 10, "  Col2 = clNone\n") + ClassicButton("Button"));
  auto shot = [&](const char* name) { return (p.Dir() / name).string(); };
  RunResult plain = KeyScript(p, "shot " + shot("plain.png") + "\n");
  ASSERT_EQ(plain.exit_code, 0) << plain.out << plain.err;
  RunResult keys = KeyScript(p, "key Return\nkey Space\nshot " + shot("untouched.png") +
                                    "\nkey Tab\nwaitfor ^focus Go$ 5000\nshot " + shot("mark.png") +
                                    "\nmove 100 190\nwaitfor ^focus$ 5000\nshot " +
                                    shot("moved.png") + "\nkey Tab\nwaitfor ^focus Button$ 5000\n");
  ASSERT_EQ(keys.exit_code, 0) << keys.out << keys.err;
  const QImage before = LoadShot(p, "plain.png");
  EXPECT_EQ(LoadShot(p, "untouched.png"), before);
  const QImage mark = LoadShot(p, "mark.png");
  ASSERT_EQ(mark.size(), before.size());
  // The mark: black dots (and white ones, unseen on the white page) around the text only.
  int black = 0;
  for (int y = 0; y < mark.height(); ++y) {
    for (int x = 0; x < mark.width(); ++x) {
      const unsigned rgb = mark.pixel(x, y) & 0xFFFFFF;
      if (mark.pixel(x, y) == before.pixel(x, y)) continue;
      black += rgb == 0;
      EXPECT_TRUE(rgb == 0 || rgb == 0xFFFFFF) << "at " << x << "," << y;
      EXPECT_LT(x, 60) << "at " << x << "," << y;
    }
  }
  EXPECT_GT(black, 20);
  EXPECT_EQ(LoadShot(p, "moved.png"), before);
  // The next Tab goes on from where the mark was.
  EXPECT_EQ(LinesStarting(keys, {"focus"}),
            (std::vector<std::string>{"focus Go", "focus", "focus Button"}));
}

// The demo menu with the keys alone: from the start page to the buttons and video page, the
// video started, back to the start with Shift+Tab, and Escape to leave. Each key waits for
// what the one before it did.
TEST(Keyboard, TheDemoIsWalkedWithKeysAlone) {
  const std::string script =
      "key Tab\nkey Tab\nkey Tab\nwaitfor ^focus.Buttons$ 5000\nkey Return\n"
      "waitfor ^page.buttons$ 5000\n"
      "key Shift+Tab\nwaitfor ^focus.clip.Play$ 5000\nkey Return\nwaitfor ^video-play 5000\n"
      "key Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\n"
      "key Shift+Tab\nwaitfor ^focus.Back$ 5000\nkey Return\nwaitfor ^page.start$ 5000\n"
      "answer yes\nkey Escape\nwaitfor ^closed$ 5000\n";
  const auto file = std::filesystem::temp_directory_path() /
                    ("menu_player_demo_walk_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(file) << script;
  RunResult r = RunPlayer("--trace --script " + file.string() + " " + DEMO_DIR);
  std::filesystem::remove(file);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(LinesStarting(r, {"page", "video-play", "exit", "closed"}),
            (std::vector<std::string>{"page start", "page buttons", "video-play clip", "page start",
                                      "exit", "closed"}))
      << r.out;
  EXPECT_EQ(LinesStarting(r, {"error"}), std::vector<std::string>()) << r.out;
}

TEST(Keyboard, EscapeAsksWhetherToLeaveAndKioskModeLeavesAtOnce) {
  Project p("keys_escape");
  p.Write("Pages/data.pll", kKeysProject);
  p.Page("A", KeysHeader("A") + HotText("Go", 10));
  const std::string question = "question Выйти из программы?";
  struct Case {
    const char* name;
    const char* args;
    const char* script;
    bool leaves;
    std::vector<std::string> lines;
  } cases[] = {
      {"no",
       "",
       "answer no\nkey Escape\nwaitfor ^question 5000\ndump\n",
       false,
       {question + " -> no"}},
      {"no answer given",
       "",
       "key Escape\nwaitfor ^question 5000\ndump\n",
       false,
       {question + " -> no"}},
      {"yes",
       "",
       "answer yes\nkey Escape\nwaitfor ^exit$ 5000\nwaitfor ^closed$ 5000\ndump\n",
       true,
       {question + " -> yes", "exit"}},
      // The window closes on the exit timer; the script ends with it (the dump must not run).
      {"kiosk",
       "--fullscreen",
       "answer no\nkey Escape\nwaitfor ^exit$ 5000\nwaitfor ^closed$ 5000\ndump\n",
       true,
       {"exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = KeyScript(p, c.script, c.args);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(LinesStarting(r, {"question", "exit"}), c.lines) << r.out;
    if (c.leaves) {
      EXPECT_EQ(WindowLine(r), "") << r.out;  // closed before the dump
    } else {
      EXPECT_EQ(Field(WindowLine(r), "page"), "A") << r.out;
    }
  }
}

TEST(Keyboard, ABadKeyOrAnswerIsAScriptError) {
  Project p("keys_bad");
  p.Write("Pages/data.pll", kKeysProject);
  p.Page("A", KeysHeader("A") + HotText("Go", 10));
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"key F5",
       "script.txt:1: \"key\" needs a key: Tab, Shift+Tab, Return, Enter, Space or "
       "Escape, not \"F5\""},
      {"keydown", "\"keydown\" needs a key"},
      {"answer maybe", "\"answer\" needs yes or no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RunResult r = KeyScript(p, std::string(c.line) + "\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// A video element's play button is a stop of its own: Tab reaches it after the hot text before
// it, and Return plays the video.
TEST(Keyboard, ReturnOnAVideosPlayButtonStartsIt) {
  Project p("keys_video");
  p.Write("Pages/data.pll", kKeysProject);
  mediatest::VideoSpec clip;
  clip.colours = {0x00FF00, 0x0000FF};
  clip.frames_per_colour = 20;
  ASSERT_TRUE(mediatest::WriteVideo((p.Dir() / "Pages" / "clip.avi").string(), clip));
  p.Page("A", KeysHeader("A") + HotText("Go", 10) +
                  "object TLabel\n  Left = 60\n  Top = 40\n  Caption = 'TvdPlayerVideo'\nend\n"
                  "object Video1: TvdPlayerVideo\n  Width = 200\n  Height = 150\n"
                  "  Color = clWhite\n  BevelOuter = bvNone\n  AnotherName = 'clip'\n"
                  "  Sound1 = 'clip.avi'\nend\n");
  RunResult r = KeyScript(p,
                          "key Tab\nkey Tab\nwaitfor ^focus clip.Play$ 5000\nkey Return\n"
                          "waitfor ^video-play clip$ 5000\ndump\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::string video;
  for (const auto& line : r.lines) {
    if (Field(line, "class") == "TvdPlayerVideo") video = line;
  }
  EXPECT_EQ(Field(video, "playing"), "true") << r.out;
}

}  // namespace
}  // namespace menu::test
