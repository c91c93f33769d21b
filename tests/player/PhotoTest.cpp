// The photo album on a page: its tree filled from a folder of the project, a picture shown by
// a click, the slideshow with cross-fades to the end of the tree, a damaged picture reported
// once, NEXT at the end, and an album that is switched off.
#include <QImage>

#include "PlayerRun.h"

namespace menu::test {
namespace {

// A page with one album 553 x 417 at (0, 0), pictures from Pages/album.
void MakeAlbumProject(const Project& p, const std::string& extra = "") {
  p.Write("Pages/data.pll", "[Main]\nWidth=600\nHeight=450\n[Pages]\nPage0=start\n");
  p.Page("start", HeaderRecords("start") +
                      "object TLabel\n  Caption = 'TvdPlayerPhoto'\nend\n"
                      "object Album: TvdPlayerPhoto\n  Left = 0\n  Top = 0\n  Width = 553\n"
                      "  Height = 417\n  PictToPath = 'album'\n  Interval = 100\n" +
                      extra + "end\n");
  const auto album = p.Dir() / "Pages" / "album";
  std::filesystem::create_directories(album / "sub");
  struct Picture {
    const char* name;
    int w, h;
    QRgb colour;
  } pictures[] = {{"a.bmp", 120, 80, 0xFFFF0000},
                  {"b.bmp", 400, 200, 0xFF00FF00},
                  {"c.bmp", 60, 60, 0xFF0000FF},
                  {"sub/d.bmp", 100, 50, 0xFFFFFF00}};
  for (const Picture& pic : pictures) {
    QImage image(pic.w, pic.h, QImage::Format_RGB32);
    image.fill(pic.colour);
    ASSERT_TRUE(image.save(QString::fromStdString((album / pic.name).string()), "BMP"));
  }
  // Between b and c in name order: a file that is no picture at all.
  p.Write("Pages/album/bad.bmp", "BM this is not a bitmap");
}

std::vector<std::string> AlbumLines(const RunResult& r) {
  std::vector<std::string> lines;
  for (const std::string& line : r.lines) {
    for (const char* kind : {"photo", "error"}) {
      if (line.rfind(kind, 0) == 0) lines.push_back(line);
    }
  }
  return lines;
}

std::string AlbumDump(const RunResult& r) {
  for (const std::string& line : r.lines) {
    if (Field(line, "class") == "TvdPlayerPhoto") return line;
  }
  return "";
}

// Places on the page: the first node of the tree, and the four buttons.
constexpr const char* kFirstNode = "60 20";
constexpr const char* kPlay = "260 396";
constexpr const char* kPrevious = "316 396";
constexpr const char* kNext = "340 396";

// The tree's glyphs are drawn without their background colour (olive, their bottom-left
// pixel): the tree's own white shows around the folder and picture marks.
TEST(PhotoAlbum, TheTreeGlyphsLeaveOutTheirBackground) {
  Project p("albumglyphs");
  MakeAlbumProject(p);
  const auto shot = p.Dir() / "tree.png";
  RunResult r = RunPlayer("--shot " + shot.string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull());
  int olive = 0, dark = 0;
  for (int y = 8; y < 120; ++y) {
    for (int x = 8; x < 224; ++x) {
      const QRgb c = image.pixel(x, y) & 0xFFFFFF;
      olive += c == 0x808000;
      dark += qGray(c) < 64;  // the glyphs' outlines: the glyphs are drawn
    }
  }
  EXPECT_GT(dark, 20);
  EXPECT_EQ(olive, 0);
}

TEST(PhotoAlbum, TheSlideshowFadesThroughTheTreeAndStopsAtItsEnd) {
  Project p("album");
  MakeAlbumProject(p);
  const std::string pics = (p.Dir() / "Pages" / "album").string() + "/";
  p.Write("script.txt", std::string("click ") + kFirstNode + "\nwaitfor ^photo  5000\n" + "click " +
                            kPlay + "\nwaitfor ^photo-stop 20000\n" +
                            // At the end: NEXT does nothing, nor PREVIOUS onto a folder.
                            "click " + kNext + "\nclick " + kPrevious + "\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<std::string> lines = AlbumLines(r);
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[0], "photo " + pics + "a.bmp");  // a click shows at once
  EXPECT_EQ(lines[1], "photo-fade " + pics + "b.bmp");
  EXPECT_EQ(lines[2].rfind("error ", 0), 0u);  // the damaged picture, once
  EXPECT_EQ(lines[3], "photo-fade " + pics + "c.bmp");
  EXPECT_EQ(lines[4], "photo-fade " + pics + "sub/d.bmp");  // the folder opened on the way
  EXPECT_EQ(lines[5], "photo-stop");
  const std::string album = AlbumDump(r);
  EXPECT_EQ(Field(album, "playing"), "false");
  EXPECT_EQ(Field(album, "current"), "d");
}

TEST(PhotoAlbum, NextAndPreviousStepByHand) {
  Project p("albumsteps");
  MakeAlbumProject(p);
  const std::string pics = (p.Dir() / "Pages" / "album").string() + "/";
  p.Write("script.txt", std::string("click ") + kFirstNode + "\nclick " + kNext + "\nclick " +
                            kPrevious + "\nclick " + kPrevious + "\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // PREVIOUS on the first picture does nothing.
  EXPECT_EQ(AlbumLines(r),
            (std::vector<std::string>{"photo " + pics + "a.bmp", "photo " + pics + "b.bmp",
                                      "photo " + pics + "a.bmp"}));
  EXPECT_EQ(Field(AlbumDump(r), "current"), "a");
}

TEST(PhotoAlbum, AnAlbumSwitchedOffIgnoresClicksAndButtons) {
  Project p("albumoff");
  MakeAlbumProject(p, "  Runtime = False\n");
  p.Write("script.txt", std::string("click ") + kFirstNode + "\nclick " + kPlay + "\nclick " +
                            kNext + "\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(AlbumLines(r).empty()) << r.out;
  const std::string album = AlbumDump(r);
  EXPECT_EQ(Field(album, "runtime"), "false");
  EXPECT_EQ(Field(album, "playing"), "false");
  EXPECT_EQ(Field(album, "current"), "");
}

}  // namespace
}  // namespace menu::test
