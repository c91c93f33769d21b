// The player on a real X server, with and without a window manager, checked from outside the
// program as a person sees it: the window's size, place and border, its pixels against the
// headless picture of the same page, and hover and click through the X server.
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "PlayerRun.h"
#include "XStage.h"

namespace menu::test {
namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// Two pages: a hot text on the first turns red under the pointer and leads to the second.
void MakeProject(const Project& p, int width, int height, const std::string& first_extra = "") {
  p.Write("Pages/data.pll", "[Main]\nTitle=Desktop menu\nWidth=" + std::to_string(width) +
                                "\nHeight=" + std::to_string(height) + "\n[Pages]\nPage0=First\n");
  const std::string header =
      "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n"
      "  Caption = '%s'\n  Color = %s\nend\nobject PCol2: TPanel\n"
      "  Color = %s\nend\nobject PCol3: TPanel\nend\nobject PIm: TImage\n"
      "end\n";
  auto page = [&](const char* name, const char* top, const char* bottom) {
    std::string h = header;
    h.replace(h.find("%s"), 2, name);
    h.replace(h.find("%s"), 2, top);
    h.replace(h.find("%s"), 2, bottom);
    return h;
  };
  p.Page("First", page("First", "clNavy", "clTeal") + first_extra +
                      "object TLabel\n  Caption = 'TvdTextHot'\nend\n"
                      "object Next: TvdTextHot\n  Left = 20\n  Top = 20\n  Caption = 'Next page'\n"
                      "  Font.Color = clYellow\n  Font.Height = -28\n  Transparent = True\n"
                      "  Col1 = clNone\n  Col2 = clRed\n  ToGo = 'Second'\nend\n");
  p.Page("Second", page("Second", "clMaroon", "clOlive") +
                       "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
                       "object Title: TvdTextSimple\n  Left = 20\n  Top = 90\n"
                       "  Caption = 'The second page'\n  Font.Color = clWhite\n"
                       "  Font.Height = -20\nend\n");
}

QImage Load(const std::filesystem::path& file) { return QImage(QString::fromStdString(file)); }

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class DesktopStage : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>(kScreenWidth, kScreenHeight, GetParam());
    ASSERT_TRUE(x_->Ready()) << x_->Error();
  }
  bool WithWindowManager() const { return GetParam(); }

  // The main window of a started player, once it shows the first page at its size.
  Window MainWindow(PlayerOnX& player, int width, int height) {
    EXPECT_TRUE(player.WaitLine("^page First$", 20000)) << player.Out() << player.Errors();
    Window w = WaitForWindow(x_->Dpy(), player.Pid(), "Desktop menu", 20000);
    EXPECT_NE(w, 0u) << player.Errors();
    if (w != 0) {
      EXPECT_TRUE(WaitForSize(x_->Dpy(), w, width, height, 20000));
    }
    return w;
  }

  std::unique_ptr<XServer> x_;
};

TEST_P(DesktopStage, TheWindowHasTheProjectSizeItsPlaceAndAFixedBorder) {
  struct Case {
    int width, height;
  } cases[] = {{640, 480}, {300, 200}, {800, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Project p("xgeometry");
    MakeProject(p, c.width, c.height);
    PlayerOnX player(*x_, p.Dir().string());
    const Window w = MainWindow(player, c.width, c.height);
    ASSERT_NE(w, 0u);
    Display* d = x_->Dpy();
    const WindowGeometry g = Geometry(d, w);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    // Centred by the scene's width and the whole window's height (a frame 8 wide, 27 high):
    // the frame's outer corner is there, wherever the window manager puts the client in it.
    EXPECT_EQ(g.x - g.frame_left, (kScreenWidth - c.width) / 2);
    EXPECT_EQ(g.y - g.frame_top, (kScreenHeight - (c.height + 27)) / 2);
    if (WithWindowManager()) {
      EXPECT_GT(g.frame_top, 0);  // it has a title bar
    }

    const SizeHints hints = NormalHints(d, w);
    EXPECT_EQ(hints.min_width, c.width);
    EXPECT_EQ(hints.max_width, c.width);
    EXPECT_EQ(hints.min_height, c.height);
    EXPECT_EQ(hints.max_height, c.height);
    EXPECT_EQ(WindowTitle(d, w), "Desktop menu");
    if (WithWindowManager()) {
      // Close and minimise, but neither maximise nor resize.
      const auto actions = AtomList(d, w, "_NET_WM_ALLOWED_ACTIONS");
      EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE"));
      EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_MINIMIZE"));
      EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
      EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
      EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_RESIZE"));
    }
  }
}

// What the headless player draws is what the X server shows, pixel for pixel, at rest, under
// the pointer and after a click that switches the page.
TEST_P(DesktopStage, PixelsHoverAndClickMatchTheHeadlessRun) {
  Project p("xpixels");
  MakeProject(p, 640, 480);
  const int hx = 40, hy = 35;  // on the hot text; nothing hot is there on the second page
  const auto shot = [&](const char* name) { return p.Dir() / name; };
  p.Write("script.txt", "shot " + shot("rest.png").string() + "\nmove " + std::to_string(hx) + " " +
                            std::to_string(hy) + "\nshot " + shot("hover.png").string() +
                            "\nclick " + std::to_string(hx) + " " + std::to_string(hy) +
                            "\nwaitfor ^page Second$ 10000\nshot " + shot("second.png").string() +
                            "\n");
  RunResult headless =
      RunPlayer("--script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(headless.exit_code, 0) << headless.out;
  const QImage rest = Load(shot("rest.png")), hover = Load(shot("hover.png")),
               second = Load(shot("second.png"));
  ASSERT_FALSE(rest == hover);  // the hover colour shows in the headless picture

  PlayerOnX player(*x_, p.Dir().string());
  const Window w = MainWindow(player, 640, 480);
  ASSERT_NE(w, 0u);
  Display* d = x_->Dpy();
  const WindowGeometry g = Geometry(d, w);
  QImage seen;
  // The pointer starts away from the window.
  MovePointer(d, 2, 2);
  EXPECT_TRUE(WaitForPixels(d, w, rest, 20000, &seen)) << Difference(seen, rest);

  MovePointer(d, g.x + hx, g.y + hy);
  EXPECT_TRUE(WaitForPixels(d, w, hover, 20000, &seen)) << Difference(seen, hover);

  Click(d);
  ASSERT_TRUE(player.WaitLine("^page Second$", 20000)) << player.Out() << player.Errors();
  EXPECT_TRUE(WaitForPixels(d, w, second, 20000, &seen)) << Difference(seen, second);
  if (::testing::Test::HasFailure()) {
    const auto kept = std::filesystem::temp_directory_path() / "menu_xstage_seen.png";
    seen.save(QString::fromStdString(kept.string()));
    ADD_FAILURE() << "last picture seen: " << kept;
  }
}

// At the factor 2 the window has twice the project's size in the screen's pixels, shows what
// the headless player draws at that factor, and the pointer meets the page where it is shown.
TEST_P(DesktopStage, AtTheFactorTwoTheWindowIsTwiceAsLargeAndAnswersThePointer) {
  Project p("xscale");
  MakeProject(p, 300, 200);
  const int hx = 40, hy = 35;  // on the hot text, in page pixels
  const auto shot = [&](const char* name) { return p.Dir() / name; };
  p.Write("script.txt", "shot " + shot("rest.png").string() + "\nmove " + std::to_string(hx) + " " +
                            std::to_string(hy) + "\nshot " + shot("hover.png").string() + "\n");
  RunResult headless =
      RunPlayer("--scale 2 --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(headless.exit_code, 0) << headless.out;
  const QImage rest = Load(shot("rest.png")), hover = Load(shot("hover.png"));
  ASSERT_EQ(rest.size(), QSize(600, 400));

  PlayerOnX player(*x_, {PLAYER_BIN, "--trace", "--scale", "2", p.Dir().string()});
  const Window w = MainWindow(player, 600, 400);
  ASSERT_NE(w, 0u);
  Display* d = x_->Dpy();
  const WindowGeometry g = Geometry(d, w);
  EXPECT_EQ(g.width, 600);
  EXPECT_EQ(g.height, 400);
  QImage seen;
  MovePointer(d, 2, 2);
  EXPECT_TRUE(WaitForPixels(d, w, rest, 20000, &seen)) << Difference(seen, rest);
  MovePointer(d, g.x + 2 * hx, g.y + 2 * hy);
  EXPECT_TRUE(WaitForPixels(d, w, hover, 20000, &seen)) << Difference(seen, hover);
  if (::testing::Test::HasFailure()) {
    const auto kept = std::filesystem::temp_directory_path() / "menu_xstage_scaled_seen.png";
    seen.save(QString::fromStdString(kept.string()));
    ADD_FAILURE() << "last picture seen: " << kept;
  }
}

// Without --scale the desktop's own setting counts: its DPI of 192 (twice the usual 96) gives
// the factor 2.
TEST_P(DesktopStage, TheDesktopsDpiSettingScalesTheWindow) {
  Display* d = x_->Dpy();
  SetDesktopResources(d, "Xft.dpi:\t192\n");
  Project p("xdpi");
  MakeProject(p, 300, 200);
  PlayerOnX player(*x_, p.Dir().string());
  const Window w = MainWindow(player, 600, 400);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(Geometry(d, w).width, 600);
}

// Kiosk mode: the window covers the screen without a frame, the page in the middle of black
// as the headless player draws it; Escape leaves as the exit command does.
TEST_P(DesktopStage, FullScreenShowsThePageInTheMiddleOfBlackAndEscapeLeaves) {
  Project p("xkiosk");
  MakeProject(p, 640, 480);
  const auto rest_file = p.Dir() / "rest.png";
  RunResult headless = RunPlayer("--shot " + rest_file.string() + " " + p.Dir().string());
  ASSERT_EQ(headless.exit_code, 0) << headless.out;
  const QImage rest = Load(rest_file);
  ASSERT_EQ(rest.size(), QSize(640, 480));
  QImage expected(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  expected.fill(Qt::black);
  {
    QPainter painter(&expected);
    painter.drawImage((kScreenWidth - 640) / 2, (kScreenHeight - 480) / 2, rest);
  }

  PlayerOnX player(*x_, {PLAYER_BIN, "--trace", "--fullscreen", p.Dir().string()});
  const Window w = MainWindow(player, kScreenWidth, kScreenHeight);
  ASSERT_NE(w, 0u);
  Display* d = x_->Dpy();
  const WindowGeometry g = Geometry(d, w);
  EXPECT_EQ(g.x, 0);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.frame_top, 0);  // no title bar
  EXPECT_EQ(g.frame_left, 0);
  if (WithWindowManager()) {
    EXPECT_TRUE(Contains(AtomList(d, w, "_NET_WM_STATE"), "_NET_WM_STATE_FULLSCREEN"));
  }
  MovePointer(d, 2, 2);
  QImage seen;
  if (!WaitForPixels(d, w, expected, 20000, &seen)) {
    const auto kept = std::filesystem::temp_directory_path() / "menu_xstage_kiosk_seen.png";
    seen.save(QString::fromStdString(kept.string()));
    ADD_FAILURE() << Difference(seen, expected) << "; last picture seen: " << kept;
  }

  PressKey(d, "Escape");
  EXPECT_TRUE(player.WaitLine("^exit$", 20000)) << player.Out() << player.Errors();
  EXPECT_TRUE(WaitUntilGone(d, w, 20000));
}

// Started without a project (none beside the program, none named), the player asks for a
// folder; Return takes the folder the dialog starts in, here the project's.
TEST_P(DesktopStage, WithoutAProjectThePlayerAsksForItsFolder) {
  Project p("xchoose");
  MakeProject(p, 640, 480);
  PlayerOnX player(
      *x_, {"/bin/sh", "-c", "cd '" + p.Dir().string() + "' && exec '" PLAYER_BIN "' --trace"});
  Display* d = x_->Dpy();
  const Window dialog = WaitForWindow(
      d, player.Pid(), "Choose a menu project folder (the folder that holds Pages)", 20000);
  ASSERT_NE(dialog, 0u) << player.Out() << player.Errors();
  PressKey(d, "Return");
  EXPECT_TRUE(WaitUntilGone(d, dialog, 20000));
  MainWindow(player, 640, 480);
}

// A message at start-up comes in a box of fixed size over the main window; Return closes it
// and the page comes up.
TEST_P(DesktopStage, AMessageBoxIsAFixedDialogOverTheWindow) {
  Project p("xmessage");
  MakeProject(p, 640, 480, "object Broken: TLabel\n  Bogus = 1\nend\n");
  PlayerOnX player(*x_, p.Dir().string());
  ASSERT_TRUE(player.WaitLine("^error .*Bogus", 20000)) << player.Out() << player.Errors();
  Display* d = x_->Dpy();
  const Window box = WaitForWindow(d, player.Pid(), "", 20000);
  ASSERT_NE(box, 0u) << player.Errors();
  const WindowGeometry g = Geometry(d, box);
  EXPECT_GT(g.width, 0);
  const SizeHints hints = NormalHints(d, box);
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
  EXPECT_NE(TransientFor(d, box), 0u);
  // On the screen, whole.
  EXPECT_GE(g.x - g.frame_left, 0);
  EXPECT_LE(g.x + g.width, kScreenWidth);
  EXPECT_GE(g.y - g.frame_top, 0);
  EXPECT_LE(g.y + g.height, kScreenHeight);
  if (WithWindowManager()) {
    EXPECT_FALSE(
        Contains(AtomList(d, box, "_NET_WM_ALLOWED_ACTIONS"), "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  }

  // Without a window manager the keyboard goes where the pointer is.
  MovePointer(d, g.x + g.width / 2, g.y + g.height / 2);
  PressKey(d, "Return");
  EXPECT_TRUE(WaitUntilGone(d, box, 20000));
  const Window w = WaitForWindow(d, player.Pid(), "Desktop menu", 20000);
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(WaitForSize(d, w, 640, 480, 20000));
}

// The slider under real pointer and keys: a drag moves the thumb and the value, and once the
// slider has the focus the arrow keys step it.
TEST_P(DesktopStage, TheSliderFollowsADragAndTheKeys) {
  PlayerOnX program(*x_, std::vector<std::string>{SLIDER_WINDOW_BIN});
  std::string ready;
  ASSERT_TRUE(program.WaitLine("^ready ", 20000, &ready)) << program.Errors();
  int tx = 0, ty = 0, tw = 0, th = 0;
  ASSERT_EQ(std::sscanf(ready.c_str(), "ready %d %d %d %d", &tx, &ty, &tw, &th), 4);
  Display* d = x_->Dpy();
  const Window w = WaitForWindow(d, program.Pid(), "Slider", 20000);
  ASSERT_NE(w, 0u) << program.Errors();
  ASSERT_TRUE(WaitForSize(d, w, 208, 80, 20000));
  const WindowGeometry g = Geometry(d, w);
  // The thumb's left edge from 6 to 66 within the slider: the value 50.
  const int x0 = g.x + tx + tw / 2, y0 = g.y + ty + th / 2;
  Drag(d, x0, y0, x0 + 60, y0);
  EXPECT_TRUE(program.WaitLine("^value 50$", 20000)) << program.Out();
  EXPECT_TRUE(program.WaitLine("^stop$", 20000)) << program.Out();
  // The pointer stays over the window, where the keyboard goes without a window manager.
  PressKey(d, "Right");
  EXPECT_TRUE(program.WaitLine("^value 60$", 20000)) << program.Out();
  PressKey(d, "Home");
  EXPECT_TRUE(program.WaitLine("^value 0$", 20000)) << program.Out();
}

// The style editor's window: its fixed client area, centred, with a fixed border.
TEST_P(DesktopStage, ThePalettierWindowHasItsFixedSize) {
  PlayerOnX program(*x_, std::vector<std::string>{PALETTIER_BIN, "--trace"});
  Display* d = x_->Dpy();
  const Window w = WaitForWindow(d, program.Pid(), "Palettier v1.0", 20000);
  ASSERT_NE(w, 0u) << program.Errors();
  const SizeHints hints = NormalHints(d, w);
  EXPECT_EQ(hints.min_width, 988);
  EXPECT_EQ(hints.max_width, 988);
  EXPECT_EQ(hints.min_height, hints.max_height);
  EXPECT_GT(hints.min_height, 332);  // the client area below the menu bar
  ASSERT_TRUE(WaitForSize(d, w, 988, hints.min_height, 20000));
  const WindowGeometry g = Geometry(d, w);
  EXPECT_NEAR(g.x + g.width / 2, kScreenWidth / 2, 30);
  EXPECT_NEAR(g.y + g.height / 2, kScreenHeight / 2, 40);
  if (WithWindowManager()) {
    const auto actions = AtomList(d, w, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_RESIZE"));
  }
  // What it looks like, for whoever reads the test's output.
  const auto shot =
      std::filesystem::temp_directory_path() /
      (std::string("menu_xstage_palettier_") + (WithWindowManager() ? "wm" : "bare") + ".png");
  Grab(d, w, g.width, g.height).save(QString::fromStdString(shot.string()));
}

// The style editor's previews on a real display: each window has its fixed client size, and
// shows pixel for pixel what the headless run draws of it.
TEST_P(DesktopStage, PalettierPreviewsLookAsInTheHeadlessRun) {
  struct Case {
    const char* command;
    const char* title;
    bool fixed;  // a fixed border; the picture viewer's can be resized
    bool still;  // nothing moves in it, so its pixels can be compared
  } cases[] = {{"click fcShapeBtn9", "Главные", true, true},
               {"click fcShapeBtn1", "TextSimple", true, true},
               {"click fcShapeBtn3", "TextHot", true, true},
               {"click fcShapeBtn4", "TextMultiline", true, true},
               {"click fcShapeBtn5", "ImageAnimated", true, false},
               {"click fcShapeBtn2", "ImageGalery", true, true},
               {"click fcShapeBtn7", "Shapes", true, true},
               {"click fcShapeBtn10", "ButtonClassics", true, true},
               {"click fcShapeBtn8", "ButtonImages", true, true},
               {"click fcShapeBtn6", "Players", true, true},
               {"click SpeedButton61", "Просмотр", false, true},
               {"menu Help_About", "О программе ...", true, true}};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("menu_xstage_previews_" + std::to_string(::getpid()) +
                    (WithWindowManager() ? "_wm" : "_bare"));
  std::filesystem::create_directories(dir);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string shot = (dir / ("preview" + std::to_string(++n) + ".png")).string();
    const std::string headless_script = (dir / "headless.txt").string();
    const std::string shown_script = (dir / "shown.txt").string();
    std::ofstream(headless_script) << "menu File_New\n"
                                   << c.command << "\nshot " << shot << "\nclose\nclose\n";
    std::ofstream(shown_script) << "menu File_New\n" << c.command << "\n";
    const ProgramRun headless = RunProgram(
        "SDL_AUDIODRIVER=dummy", std::string("'") + PALETTIER_BIN +
                                     "' --headless --no-wait --script '" + headless_script + "'");
    ASSERT_EQ(headless.exit_code, 0) << headless.err;
    const QImage expected = Load(shot);
    ASSERT_FALSE(expected.isNull());

    PlayerOnX program(
        *x_, std::vector<std::string>{PALETTIER_BIN, "--no-wait", "--script", shown_script});
    Display* d = x_->Dpy();
    const Window w = WaitForWindow(d, program.Pid(), c.title, 20000);
    ASSERT_NE(w, 0u) << program.Errors();
    ASSERT_TRUE(WaitForSize(d, w, expected.width(), expected.height(), 20000));
    if (c.fixed) {
      const SizeHints hints = NormalHints(d, w);
      EXPECT_EQ(hints.min_width, expected.width());
      EXPECT_EQ(hints.max_width, expected.width());
      EXPECT_EQ(hints.min_height, expected.height());
      EXPECT_EQ(hints.max_height, expected.height());
    }
    if (!c.still) continue;
    QImage seen;
    EXPECT_TRUE(WaitForPixels(d, w, expected, 20000, &seen)) << Difference(seen, expected);
    if (!seen.isNull()) seen.save(QString::fromStdString(shot + "-x.png"));
  }
}

INSTANTIATE_TEST_SUITE_P(X, DesktopStage, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? "WithWindowManager" : "WithoutWindowManager";
});

}  // namespace
}  // namespace menu::test
