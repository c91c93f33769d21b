// The video element in the player: where the loader places it, what a page with a missing
// video shows, and playing a real small video.
#include <QImage>
#include <cstdint>
#include <functional>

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

// An uncompressed AVI (24-bit bottom-up pictures, no sound): `frames` pictures of `width` x
// `height` at `fps`, each filled with the colour `colour(frame)` (0xRRGGBB).
std::string RawAvi(int width, int height, int fps, int frames,
                   const std::function<std::uint32_t(int)>& colour) {
  std::string out;
  auto u32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [](std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto chunk = [&](const std::string& id, const std::string& body) {
    std::string c = id;
    u32(c, static_cast<std::uint32_t>(body.size()));
    c += body;
    if (body.size() % 2 != 0) c.push_back('\0');
    return c;
  };
  auto list = [&](const std::string& type, const std::string& body) {
    return chunk("LIST", type + body);
  };
  const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  const std::uint32_t image = row * static_cast<std::uint32_t>(height);
  std::string avih;
  for (std::uint32_t v :
       {1000000u / static_cast<std::uint32_t>(fps), image * fps, 0u, 0x10u,
        static_cast<std::uint32_t>(frames), 0u, 1u, image, static_cast<std::uint32_t>(width),
        static_cast<std::uint32_t>(height), 0u, 0u, 0u, 0u}) {
    u32(avih, v);
  }
  std::string strh = "vidsDIB ";
  u32(strh, 0);  // flags
  u16(strh, 0);  // priority
  u16(strh, 0);  // language
  for (std::uint32_t v : {0u, 1u, static_cast<std::uint32_t>(fps), 0u,
                          static_cast<std::uint32_t>(frames), image, 0xFFFFFFFFu, 0u}) {
    u32(strh, v);
  }
  for (std::uint32_t v :
       {0u, 0u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
    u16(strh, v);
  }
  std::string strf;
  u32(strf, 40);
  u32(strf, static_cast<std::uint32_t>(width));
  u32(strf, static_cast<std::uint32_t>(height));
  u16(strf, 1);
  u16(strf, 24);
  for (std::uint32_t v : {0u, image, 0u, 0u, 0u, 0u}) u32(strf, v);
  const std::string hdrl =
      list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
  std::string movi, idx;
  for (int f = 0; f < frames; ++f) {
    const std::uint32_t c = colour(f);
    std::string pixels(image, '\0');
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t at = y * row + static_cast<std::size_t>(x) * 3;
        pixels[at] = static_cast<char>(c & 0xFF);
        pixels[at + 1] = static_cast<char>((c >> 8) & 0xFF);
        pixels[at + 2] = static_cast<char>((c >> 16) & 0xFF);
      }
    }
    idx += "00db";
    u32(idx, 0x10);  // key frame
    u32(idx, static_cast<std::uint32_t>(4 + movi.size()));
    u32(idx, image);
    movi += chunk("00db", pixels);
  }
  const std::string body = hdrl + list("movi", movi) + chunk("idx1", idx);
  out = "RIFF";
  u32(out, static_cast<std::uint32_t>(4 + body.size()));
  out += "AVI " + body;
  return out;
}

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
  // The play button lies at (5, height - 20) inside the element. Nothing may start: the fixed
  // wait is the time given to it.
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

TEST(Video, ADamagedVideoIsReportedOnceAndThePageGoesOn) {
  Project p("video_damaged");
  p.Write("Pages/data.pll", kProject);
  p.Write("Pages/bad.avi", std::string(4000, 'Z'));
  p.Page("start", HeaderRecords("start") + VideoRecords(20, 30, "bad.avi") +
                      "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
                      "object After: TvdTextSimple\n  Caption = 'after'\nend\n");
  const std::string shot = (p.Dir() / "after.png").string();
  // Nothing may start: the fixed wait is the time given to it.
  p.Write("script.txt", "click 30 165\nwait 100\nshot " + shot + "\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  int errors = 0;
  for (const auto& line : r.lines) errors += line.rfind("error ", 0) == 0;
  EXPECT_EQ(errors, 1) << r.out;  // the open, not every click
  EXPECT_NE(r.out.find("is not a video file that can be played"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"name\":\"After\""), std::string::npos) << r.out;
  const std::string video = VideoLine(r);
  EXPECT_EQ(Field(video, "open"), "false");
  EXPECT_EQ(Field(video, "playing"), "false");
  EXPECT_EQ(Rgb(Shot(p, "after.png"), 120, 90), 0u);  // still covered
}

TEST(Video, ThePlayButtonStartsAndPausesARealVideo) {
  Project p("video_play");
  p.Write("Pages/data.pll", kProject);
  // Six seconds at 5 frames a second: green for 28 frames, blue for the last two. The shot
  // while playing comes long before the blue; the seek lands on the blue.
  p.Write("Pages/Clip.avi",
          RawAvi(32, 24, 5, 30, [](int f) { return f < 28 ? 0x00FF00u : 0x0000FFu; }));
  p.Page("start", HeaderRecords("start") + VideoRecords(20, 30, "clip.avi"));
  auto file = [&](const std::string& name) { return (p.Dir() / name).string(); };
  // The video's pictures and its bar give no trace line to wait for: after the play click,
  // shots and dumps every 100 ms for up to three seconds poll for the playing picture (long
  // before the blue frames); after the seek, shots every 100 ms for up to five seconds poll
  // for the blue one.
  constexpr int kPlayPolls = 30;
  constexpr int kSeekShots = 50;
  std::string play_polls;
  for (int i = 0; i < kPlayPolls; ++i) {
    play_polls += "wait 100\nshot " + file("playing" + std::to_string(i) + ".png") + "\ndump\n";
  }
  std::string seek_shots;
  for (int i = 0; i < kSeekShots; ++i) {
    seek_shots += "wait 100\nshot " + file("sought" + std::to_string(i) + ".png") + "\n";
  }
  // The play button lies at (5, height - 20) inside the element, the bar at (26, height - 20).
  p.Write("script.txt", "shot " + file("before.png") + "\ndump\nclick 30 165\n" + play_polls +
                            "click 30 165\ndump\nclick 211 168\n" + seek_shots + "dump\n");
  RunResult r = RunPlayer("--trace --script " + file("script.txt") + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  for (const auto& line : r.lines) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
  std::vector<std::string> dumps;
  for (const auto& line : r.lines) {
    if (line.find("\"class\":\"TvdPlayerVideo\"") != std::string::npos) dumps.push_back(line);
  }
  ASSERT_EQ(dumps.size(), kPlayPolls + 3u) << r.out;
  // Opened, covered, the bar counting the 30 frames.
  EXPECT_EQ(Field(dumps[0], "open"), "true");
  EXPECT_EQ(Field(dumps[0], "covered"), "true");
  EXPECT_EQ(Field(dumps[0], "max"), "30");
  EXPECT_EQ(Field(dumps[0], "playing"), "false");
  QImage before(QString::fromStdString(file("before.png")));
  EXPECT_EQ(Rgb(before, 120, 90), 0u);
  // Playing: the cover goes and the pictures show over the whole area; the bar follows.
  bool shown = false;
  for (int i = 0; i < kPlayPolls && !shown; ++i) {
    const std::string& dump = dumps[1 + i];
    EXPECT_EQ(Field(dump, "playing"), "true") << dump;
    QImage playing(QString::fromStdString(file("playing" + std::to_string(i) + ".png")));
    shown = Field(dump, "covered") == "false" && std::stoi(Field(dump, "bar")) > 0 &&
            Rgb(playing, 120, 90) == 0x00FF00u && Rgb(playing, 25, 35) == 0x00FF00u &&
            Rgb(playing, 214, 154) == 0x00FF00u;  // the middle and the area's corners
  }
  EXPECT_TRUE(shown) << "no shot while playing showed the green pictures with the bar moving";
  const std::size_t paused = 1 + kPlayPolls;
  // The second click pauses.
  EXPECT_EQ(Field(dumps[paused], "playing"), "false");
  // A press near the end of the bar (169 wide, 30 frames) seeks there: x 165 is frame 29.
  EXPECT_EQ(Field(dumps[paused + 1], "bar"), "29");
  bool blue = false;
  for (int i = 0; i < kSeekShots && !blue; ++i) {
    QImage sought(QString::fromStdString(file("sought" + std::to_string(i) + ".png")));
    blue = Rgb(sought, 120, 90) == 0x0000FFu;
  }
  EXPECT_TRUE(blue) << "no shot after the seek showed the blue frame";
}

}  // namespace
}  // namespace menu::test
