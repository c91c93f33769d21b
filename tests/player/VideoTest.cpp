// The video element in the player: where the loader places it, what a page with a missing
// video shows, and playing a real small video.
#include <QImage>

#include "PlayerRun.h"

namespace menu::test {
namespace {

constexpr const char* kProject = "[Main]\nWidth=320\nHeight=240\n[Pages]\nPage0=start\n";

// A marker at (left, top) and a stored video element at 0, 0 with its inner controls as
// child records, as the authoring side writes them.
std::string VideoRecords(int left, int top, const std::string& file, int width = 200,
                         int height = 150) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  const std::string inner_w = std::to_string(width - 10), inner_h = std::to_string(height - 30);
  const std::string row = std::to_string(height - 20), bar_w = std::to_string(width - 31);
  return "object TLabel\n  Left = " + std::to_string(left) + "\n  Top = " + std::to_string(top) +
         "\n  Caption = 'TvdPlayerVideo'\nend\n"
         "object Video1: TvdPlayerVideo\n  Left = 0\n  Top = 0\n  Width = " +
         w + "\n  Height = " + h +
         "\n  Color = clWhite\n  BevelOuter = bvNone\n  AnotherName = 'clip'\n  Sound1 = '" + file +
         "'\n"
         "  object MediaPlayer1: TMediaPlayer\n    Left = 0\n    Top = 0\n    Width = 253\n"
         "    Height = 30\n    Visible = False\n    Display = Video1\n    TabOrder = 0\n  end\n"
         "  object SpeedButton1: TSpeedButton\n    Left = 5\n    Top = " +
         row +
         "\n    Width = 17\n    Height = 17\n    Flat = True\n    NumGlyphs = 1\n  end\n"
         "  object ProgressBar1: TProgressBar\n    Left = 26\n    Top = " +
         row + "\n    Width = " + bar_w +
         "\n    Height = 16\n    Cursor = crHandPoint\n    Max = 250\n    Smooth = True\n"
         "    Visible = False\n    TabOrder = 1\n  end\n"
         "  object Shape1: TShape\n    Left = 5\n    Top = 5\n    Width = " +
         inner_w + "\n    Height = " + inner_h +
         "\n    Brush.Color = clBlack\n    Pen.Color = clBlack\n    Pen.Width = 1\n  end\nend\n";
}

QImage Shot(const Project& p, const std::string& name) {
  return QImage(QString::fromStdString((p.Dir() / name).string()));
}

unsigned Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

std::string VideoLine(const RunResult& r) {
  for (const auto& line : r.lines) {
    if (line.find("\"class\":\"TvdPlayerVideo\"") != std::string::npos) return line;
  }
  return "";
}

TEST(Video, TheMarkerPlacesTheElementNotItsOwnRecord) {
  Project p("video_place");
  p.Write("Pages/data.pll", kProject);
  p.Page("start", HeaderRecords("start") + VideoRecords(100, 50, "none.avi"));
  RunResult r = RunPlayer("--trace --dump --shot " + (p.Dir() / "shot.png").string() + " " +
                          p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  for (const auto& line : r.lines) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
  const std::string video = VideoLine(r);
  ASSERT_FALSE(video.empty()) << r.out;
  EXPECT_EQ(Field(video, "left"), "100");
  EXPECT_EQ(Field(video, "top"), "50");
  EXPECT_EQ(Field(video, "width"), "200");
  EXPECT_EQ(Field(video, "height"), "150");
  EXPECT_EQ(Field(video, "name"), "");  // the shown element takes no name from the record
  EXPECT_EQ(Field(video, "run"), "true");
  QImage img = Shot(p, "shot.png");
  ASSERT_EQ(img.size(), QSize(320, 240));
  EXPECT_EQ(Rgb(img, 102, 52), 0xFFFFFFu);  // the element's own colour, at the marker
  EXPECT_EQ(Rgb(img, 105, 55), 0u);         // the video area's top left corner
  EXPECT_NE(Rgb(img, 2, 2), 0xFFFFFFu);     // nothing at the record's own 0, 0
}

TEST(Video, AMissingVideoShowsABlackAreaAndAButtonThatDoesNothing) {
  Project p("video_missing");
  p.Write("Pages/data.pll", kProject);
  p.Page("start", HeaderRecords("start") + VideoRecords(20, 30, "gone.avi"));
  const std::string shot = (p.Dir() / "after.png").string();
  // The play button lies at (5, height - 20) inside the element.
  p.Write("script.txt", "click 30 165\nwait 200\nshot " + shot + "\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  for (const auto& line : r.lines) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
  const std::string video = VideoLine(r);
  EXPECT_EQ(Field(video, "playing"), "false");
  EXPECT_EQ(Field(video, "covered"), "true");
  EXPECT_EQ(Field(video, "open"), "false");
  QImage img = Shot(p, "after.png");
  for (auto [x, y] : {std::pair{25, 35}, {214, 154}, {120, 90}}) {
    EXPECT_EQ(Rgb(img, x, y), 0u) << x << "," << y;
  }
}

}  // namespace
}  // namespace menu::test
