#include <unistd.h>

#include "PlayerRun.h"
#include "Wait.h"
#include "platform/system/SharedMemory.h"

namespace menu::test {
namespace {

TEST(Startup, ProjectFileSetsCaptionAndSizes) {
  struct Case {
    std::string project;  // data.pll, or empty for none
    std::string caption, width, height;
  } cases[] = {
      {"[Main]\nTitle=My menu\nWidth=640\nHeight=480\n", "My menu", "648", "507"},
      {"[main]\n  width = 0x280 \nHEIGHT=$1E0\n", "", "648", "507"},
      {"[Main]\nWidth=abc\nHeight=\n", "", "408", "427"},
      {"[Main]\nTitle=\"Quoted\"\n", "Quoted", "408", "427"},
      {"", "", "408", "427"},
      // Sizes past any screen are cut; nothing wraps around.
      {"[Main]\nWidth=20000\nHeight=2147483647\n", "", "8200", "8219"},
      {"[Main]\nWidth=-50\nHeight=-2147483648\n", "", "8", "27"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project);
    Project p("sizes");
    if (!c.project.empty()) p.Write("Pages/data.pll", c.project);
    RunResult r = RunPlayer("--dump " + p.Dir().string());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(Field(r.lines[0], "caption"), c.caption);
    EXPECT_EQ(Field(r.lines[0], "width"), c.width);
    EXPECT_EQ(Field(r.lines[0], "height"), c.height);
  }
}

TEST(Startup, TheSceneHasTheProjectSize) {
  Project p("shot");
  p.Write("Pages/data.pll", "[Main]\nWidth=640\nHeight=480\n");
  auto shot = p.Dir() / "scene.png";
  RunResult r = RunPlayer("--shot " + shot.string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The PNG header holds the width and height at bytes 16..23.
  std::ifstream in(shot, std::ios::binary);
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  auto be32 = [&](int at) {
    return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  EXPECT_EQ(be32(16), 640);
  EXPECT_EQ(be32(20), 480);
}

TEST(Startup, FirstPageIsShownAndCentredOnlyWhenItsFileExists) {
  Project p("first");
  p.Write("Pages/data.pll", "[Main]\nWidth=640\nHeight=480\n[Pages]\nPage0=start\n");
  RunResult missing = RunPlayer("--dump --trace " + p.Dir().string());
  ASSERT_EQ(missing.exit_code, 0) << missing.err;
  EXPECT_EQ(missing.lines.at(0).rfind("{\"window\"", 0), 0u);  // no "page" trace line
  EXPECT_EQ(Field(missing.lines[0], "left"), "0");
  EXPECT_EQ(Field(missing.lines[0], "top"), "0");

  p.Page("start", HeaderRecords("Start page"));
  RunResult shown = RunPlayer("--dump --trace " + p.Dir().string());
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_EQ(shown.lines.at(0), "page Start page");
  const std::string& window = WindowLine(shown);
  EXPECT_EQ(Field(window, "page"), "Start page");
  EXPECT_EQ(Field(window, "left"), "192");  // (1024 - 640) / 2, by the scene width
  EXPECT_EQ(Field(window, "top"), "130");   // (768 - 507) / 2, by the window height
}

TEST(Startup, ScriptsRunAndStopWhenTheWindowCloses) {
  Project p("script");
  p.Write("Pages/data.pll", "[Main]\nWidth=100\nHeight=100\n");
  // Every kind of command, a fixed wait among them; nothing waits for its time.
  p.Write("script.txt", "# a comment\nmove 10 10\nclick 20 20\nwait 30\ndump\nclose\ndump\n");
  RunResult r = RunPlayer("--script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.lines.size(), 1u);  // the dump after "close" never runs

  p.Write("bad.txt", "jump 1 2\n");
  EXPECT_EQ(
      RunPlayer("--script " + (p.Dir() / "bad.txt").string() + " " + p.Dir().string()).exit_code,
      2);
}

TEST(Startup, WaitforWaitsForATraceLineAndFailsAtItsDeadline) {
  Project p("waitfor");
  p.Write("Pages/data.pll", "[Main]\nWidth=100\nHeight=100\n[Pages]\nPage0=start\n");
  p.Page("start", HeaderRecords("Start page"));
  struct Case {
    std::string script;
    int exit_code;
    std::string error;  // a part of standard error, or empty for none
  } cases[] = {
      {"waitfor ^page Start page$ 5000\ndump\n", 0, ""},
      // A line is found once: the same event again is waited for anew.
      {"waitfor ^page 5000\nwaitfor ^page 300\ndump\n", 1,
       "script.txt:2: no trace line matching \"^page\" within 300 ms"},
      {"waitfor ^never 200\ndump\n", 1, "no trace line matching \"^never\" within 200 ms"},
      {"waitfor 200\n", 2, "\"waitfor\" needs a pattern and milliseconds"},
      {"waitfor page soon\n", 2, "\"waitfor\" needs a pattern and milliseconds"},
      {"waitfor ([ 100\n", 2, "\"waitfor\" has a bad pattern: (["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    p.Write("script.txt", c.script);
    RunResult r =
        RunPlayer("--script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_EQ(WindowLine(r).empty(), c.exit_code != 0);  // the dump after a failure never runs
    if (c.error.empty()) {
      EXPECT_EQ(r.err.find("player:"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
  }
}

// A folder that is not there ends the program with one line; a folder without a project file
// gets one line and then the empty window the player shows without one.
TEST(Startup, AMissingProjectFolderOrProjectFileIsReported) {
  const std::string missing = "/nonexistent/menu/project";
  RunResult r = RunPlayer("--dump " + missing);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err, "player: the project folder " + missing + " does not exist\n");
  EXPECT_TRUE(r.out.empty());

  Project p("noproject");
  r = RunPlayer("--dump " + p.Dir().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("player: " + p.Dir().string() + " has no project file Pages/data.pll\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Field(WindowLine(r), "width"), "408");

  // A file in place of the folder is no project folder either.
  p.Write("file", "x");
  EXPECT_EQ(RunPlayer("--dump " + (p.Dir() / "file").string()).exit_code, 1);

  // No project named and none beside the program (the build tree has none): a headless run
  // cannot ask for a folder, so it says what is missing and how to name one.
  r = RunPlayer("--dump");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("player: no project: none was given and "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("has no Pages/data.pll; name the project folder: player PROJECT_DIR\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(r.out.empty());
}

// The project file stands for its project, as a file manager hands it over.
TEST(Startup, AProjectFileOpensItsProject) {
  Project p("byfile");
  p.Write("Pages/data.pll", "[Main]\nTitle=By file\nWidth=200\nHeight=100\n");
  for (const char* name : {"Pages/data.pll", "Pages/DATA.PLL"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "Pages/DATA.PLL") {
      std::filesystem::rename(p.Dir() / "Pages/data.pll", p.Dir() / name);
    }
    RunResult r = RunPlayer("--dump " + (p.Dir() / name).string());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Field(WindowLine(r), "caption"), "By file");
  }
  // Any other file is not a project folder.
  p.Write("Pages/other.pll", "x");
  EXPECT_EQ(RunPlayer("--dump " + (p.Dir() / "Pages/other.pll").string()).exit_code, 1);
}

TEST(Startup, WithoutADisplayThePlayerSaysHowToRunHeadless) {
  Project p("nodisplay");
  p.Write("Pages/data.pll", "[Main]\nWidth=100\nHeight=100\n");
  struct Case {
    std::string env;
    std::string says;
  } cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
       "player: no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"},
      {"env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711",
       "player: the display :4711 cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    RunResult r = RunPlayerWith(c.env, p.Dir().string());
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.err, c.says + "; to run without a display, use: player --headless [PROJECT_DIR]\n");
  }
}

TEST(Startup, UsageAndVersion) {
  EXPECT_EQ(RunPlayer("--version").out, "player 0.1.0\n");
  EXPECT_NE(RunPlayer("--help").out.find("Usage: player"), std::string::npos);
  EXPECT_EQ(RunPlayer("--bogus").exit_code, 2);
  EXPECT_EQ(RunPlayer("a b").exit_code, 2);
}

TEST(Startup, TwoPlayersShareTheEndMarker) {
  Project p("shared");
  p.Write("Pages/data.pll", "[Main]\nWidth=50\nHeight=50\n");
  // The first player must still be running while the second one starts and ends: its script
  // is a fixed wait, long enough to outlast the second player even on a busy machine.
  p.Write("long.txt", "wait 6000\n");
  std::string first_cmd = std::string("QT_QPA_PLATFORM=offscreen timeout -k 5 120 ") + PLAYER_BIN +
                          " --headless --script " + (p.Dir() / "long.txt").string() + " " +
                          p.Dir().string() + " 2>/dev/null";
  FILE* first = ::popen(first_cmd.c_str(), "r");
  ASSERT_NE(first, nullptr);
  // Polled until the first player has started, however busy the machine is.
  EXPECT_TRUE(WaitUntil([] { return SharedMemory::Exists(kEndMarkerName); }, 20000, 10));
  RunResult second = RunPlayer("--dump " + p.Dir().string());
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_TRUE(SharedMemory::Exists(kEndMarkerName));  // the first player still holds it
  EXPECT_EQ(::pclose(first), 0);
  EXPECT_FALSE(SharedMemory::Exists(kEndMarkerName));
}

}  // namespace
}  // namespace menu::test
