// A pipe (or any other file that is no regular file) where the project has a file: the player
// never opens it, so it never blocks; it goes on as if the file were missing.
#include <sys/stat.h>

#include "PlayerRun.h"

namespace menu::test {
namespace {

void Pipe(const Project& p, const std::string& relative) {
  const auto path = p.Dir() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

RunResult RunBounded(const Project& p) {
  // Were anything opened, the player would wait for a writer for ever: the bound ends it.
  return RunPlayerWith("timeout 60 env QT_QPA_PLATFORM=offscreen",
                       "--headless --trace --dump " + p.Dir().string());
}

bool HasPrefix(const RunResult& r, const std::string& prefix) {
  for (const auto& line : r.lines) {
    if (line.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(NonRegularFiles, APipeInAFilesPlaceIsTakenForAMissingFile) {
  const std::string project = "[Main]\nWidth=200\nHeight=100\n[Pages]\nPage0=start\n";
  const std::string page = HeaderRecords("start", true, "music.wav") +
                           "object TLabel\n  Caption = 'TvdImageGalery'\nend\n"
                           "object Galery1: TvdImageGalery\n  Width = 100\n  Height = 80\n"
                           "  Lines.Strings = (\n    'pipe.bmp')\nend\n";
  struct Case {
    std::string pipe;  // the file that is a pipe
    bool page_shown;   // whether the page still comes up
  } cases[] = {{"Pages/data.pll", false},
               {"Pages/start.pmp", false},
               {"Pages/music.wav", true},
               {"Pages/pipe.bmp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pipe);
    Project p("pipes");
    if (c.pipe != "Pages/data.pll") p.Write("Pages/data.pll", project);
    if (c.pipe != "Pages/start.pmp") p.Page("start", page);
    Pipe(p, c.pipe);
    const RunResult r = RunBounded(p);
    EXPECT_EQ(r.exit_code, 0) << r.err;  // 124 would be the bound
    EXPECT_EQ(HasPrefix(r, "page start"), c.page_shown) << r.out;
    EXPECT_FALSE(HasPrefix(r, "music ")) << r.out;
    if (c.pipe == "Pages/data.pll") {
      EXPECT_NE(r.err.find("has no project file Pages/data.pll"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace menu::test
