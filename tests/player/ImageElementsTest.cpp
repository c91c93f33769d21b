// Pictures on a page through the headless player: hot pictures under the pointer, static
// pictures, and animations that run from the moment their page is loaded.
#include <QImage>

#include "../platform/controls/PictureFixtures.h"
#include "PlayerRun.h"
#include "Wav.h"

namespace menu::test {
namespace {

using pictures::Bytes;

// Each test's project has one page, A, in a 200 x 100 window, so the picture's points (10 to 30)
// and the point 190, 90 used for leaving it both lie inside the window.
const char* kProject = "[Main]\nWidth=200\nHeight=100\n[Pages]\nPage0=A\n";

// A picture's "Data" in text form: a bitmap of one colour.
std::string BitmapData(QRgb colour, int width = 20, int height = 20) {
  // The one-colour image becomes a BMP file with a size prefix, wrapped in a "TBitmap" data block
  // and written as hex between braces, which is how the page text carries a Data property.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return "{" +
         HexData(pictures::DataBlock("TBitmap", pictures::SizePrefixed(pictures::BmpFile(image)))) +
         "}";
}

// A white page named A with the given element records.
std::string Page(const std::string& elements) {
  // The page keeps the header records the player reads before the elements, with white colours in
  // PCol1 and PCol2; the static test reads white at (35, 35) where no picture lies.
  return "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = 'A'\n"
         "  Color = clWhite\nend\nobject PCol2: TPanel\n  Color = clWhite\nend\n"
         "object PCol3: TPanel\nend\nobject PIm: TImage\nend\n" +
         elements;
}

// A TLabel record naming the class comes before each element record; `props` must end in a newline
// because "end" follows it directly.
std::string Element(const std::string& cls, const std::string& name, const std::string& props) {
  return "object TLabel\n  Caption = '" + cls + "'\nend\nobject " + name + ": " + cls + "\n" +
         props + "end\n";
}

// A hot picture at 10, 10, 20 x 20, red, with the given further properties.
std::string HotPicture(const std::string& props) {
  // Hot1 covers 10 to 30 on both axes, so the default sample point (20, 20) and the script points
  // 15 and 16 fall on it.
  return Element("TvdImageHot", "Hot1",
                 "  Left = 10\n  Top = 10\n  Width = 20\n  Height = 20\n  Picture.Data = " +
                     BitmapData(qRgb(255, 0, 0)) + "\n" + props);
}

// Built once, these are reused as the hover (PictureMove) and press (PictureDown) pictures.
const std::string kBlueData = BitmapData(qRgb(0, 0, 255));
const std::string kGreenData = BitmapData(qRgb(0, 255, 0));

// Runs a script in which "shot NAME" lines write NAME.png into the project; returns the run
// and the colour at (x, y) of each shot, in order.
struct ShotRun {
  RunResult run;
  // There is one entry for each "shot" line, in script order.
  std::vector<unsigned> colours;
};
// Each "shot NAME" becomes "shot DIR/NAME.png", with the project directory as DIR, so the PNG
// lands where the loop below reads it back; every other line is copied unchanged.
ShotRun Script(const Project& p, const std::string& script, int x = 20, int y = 20) {
  std::string text;
  std::vector<std::string> shots;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    // A last line with no newline still counts, because `end` becomes the string's size.
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    if (line.rfind("shot ", 0) == 0) {
      // Taking the substring from index 5 skips "shot ".
      shots.push_back((p.Dir() / (line.substr(5) + ".png")).string());
      line = "shot " + shots.back();
    }
    text += line + "\n";
    start = end + 1;
  }
  p.Write("script.txt", text);
  ShotRun r;
  r.run =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  for (const auto& shot : shots) {
    QImage img(QString::fromStdString(shot));
    // Masking with 0xFFFFFF drops alpha so the result compares with kRed and the others; an
    // unreadable PNG gives 0xDEAD, which matches no colour, so the mismatch shows in the failure.
    r.colours.push_back(img.isNull() ? 0xDEADu : (img.pixel(x, y) & 0xFFFFFF));
  }
  return r;
}

// This adds 1 for each line with the prefix; a trailing space in the prefix, as in "sound ", keeps
// longer words that start with it out of the count.
int Count(const RunResult& r, const std::string& prefix) {
  int n = 0;
  for (const auto& line : r.lines) n += line.rfind(prefix, 0) == 0;
  return n;
}

// The dump line of the element named `name`.
std::string ElementLine(const RunResult& r, const std::string& name) {
  // The last matching dump line wins, and the result is empty when no element has that name.
  std::string last;
  for (const auto& line : r.lines) {
    if (line.rfind("{\"class\"", 0) == 0 && Field(line, "name") == name) last = line;
  }
  return last;
}

// The constants are in 0xRRGGBB order, the order the masked pixels have.
constexpr unsigned kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

TEST(ImageElements, AHotPictureShowsItsPressPictureAndAfterTheReleaseItsHoverPicture) {
  Project p("imghot");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page(HotPicture("  PictureMove.Data = " + kBlueData +
                              "\n  PictureDown.Data = " + kGreenData + "\n  ToGo = 'A'\n")));
  ShotRun r = Script(p,
                     "shot rest\nmove 15 15\nshot hover\nmove 16 16\nshot hover2\ndown 16 16\n"
                     "shot pressed\nup 16 16\nshot released\nmove 190 90\nshot left\n"
                     "move 15 15\nshot again\ndump\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.out;
  // Traced: rest is red, entry blue, a second move inside still blue, the press green, the release
  // back to hover blue, leaving red, entering again blue.
  EXPECT_EQ(r.colours, (std::vector<unsigned>{kRed, kBlue, kBlue, kGreen, kBlue, kRed, kBlue}));
  const std::string hot = ElementLine(r.run, "Hot1");
  EXPECT_EQ(Field(hot, "move2"), "false") << hot;
  EXPECT_EQ(Count(r.run, "error"), 0) << r.run.out;
}

TEST(ImageElements, AHotPictureWithoutStatePicturesNeverChangesYetLeavingReArmsItsSound) {
  Project p("imgplain");
  p.Write("Pages/data.pll", kProject);
  p.Write("Pages/hover.wav", WavBytes(100));
  p.Page("A", Page(HotPicture("  Sound2 = 'hover.wav'\n  ToGo = 'A'\n")));
  // Moving to 15, 15 and then 16, 16 is a single entry; only after leaving to 190, 90 does 15, 15
  // enter again, which gives the two sounds below.
  ShotRun r = Script(p,
                     "move 15 15\nmove 16 16\nshot hover\ndown 16 16\nshot pressed\nup 16 16\n"
                     "shot released\nmove 190 90\nshot left\nmove 15 15\n"
                     "waitfor ^sound 5000\nwaitfor ^sound 5000\ndump\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.out;
  // Without state pictures every shot shows the normal red.
  EXPECT_EQ(r.colours, (std::vector<unsigned>{kRed, kRed, kRed, kRed}));
  EXPECT_EQ(Count(r.run, "sound "), 2) << r.run.out;  // once per entry
  const std::string hot = ElementLine(r.run, "Hot1");
  EXPECT_EQ(Field(hot, "move1"), "false") << hot;  // spent again by the second entry
  EXPECT_EQ(Field(hot, "freeze"), "true") << hot;
}

TEST(ImageElements, AHotPictureWithOnlyAPressPictureReturnsToNormalAfterTheRelease) {
  Project p("imgpress");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page(HotPicture("  PictureDown.Data = " + kGreenData + "\n  ToGo = 'A'\n")));
  ShotRun r = Script(p,
                     "move 15 15\nshot hover\ndown 15 15\nshot pressed\nup 15 15\nshot released\n"
                     "move 16 16\nshot moved\nmove 190 90\nshot left\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.out;
  // With no hover picture the hover stays red; only the press shows green.
  EXPECT_EQ(r.colours, (std::vector<unsigned>{kRed, kGreen, kRed, kRed, kRed}));
}

TEST(ImageElements, AHotPicturePressedBeforeThePointerMovedKeepsItsNormalPicture) {
  Project p("imgfirst");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", Page(HotPicture("  PictureMove.Data = " + kBlueData +
                              "\n  PictureDown.Data = " + kGreenData + "\n  ToGo = 'A'\n")));
  // The press comes first, then moves while the button is down and after it came up.
  ShotRun r = Script(p,
                     "down 15 15\nshot pressed\nmove 16 16\nshot moved\nup 16 16\n"
                     "shot released\nmove 17 17\nshot hover\nmove 190 90\nshot left\n"
                     "move 15 15\nshot again\nmove 190 90\nshot left2\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.out;
  // The press shows green, and so does the move while held; after the release the pointer is over
  // the picture, so it shows blue, leaving shows red, and entering again shows blue.
  EXPECT_EQ(r.colours, (std::vector<unsigned>{kGreen, kGreen, kBlue, kBlue, kRed, kBlue, kRed}));
}

TEST(ImageElements, AStaticPictureIsShownAndIgnoresThePointer) {
  Project p("imgstatic");
  p.Write("Pages/data.pll", kProject);
  p.Write("Pages/hover.wav", WavBytes(100));
  p.Page("A", Page(Element("TvdImageSimple", "Pic1",
                           "  Left = 10\n  Top = 10\n  Width = 20\n  Height = 20\n"
                           "  Picture.Data = " +
                               BitmapData(qRgb(0, 0, 255)) + "\n  PictureMove.Data = " +
                               kGreenData + "\n  Sound1 = 'hover.wav'\n  Sound2 = 'hover.wav'\n")));
  // There are three shots; the final "up" is not followed by one.
  ShotRun r = Script(p, "shot rest\nmove 15 15\nshot hover\ndown 15 15\nshot pressed\nup 15 15\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.out;
  EXPECT_EQ(r.colours, (std::vector<unsigned>{kBlue, kBlue, kBlue}));
  EXPECT_EQ(Count(r.run, "sound "), 0) << r.run.out;
  // Outside the picture the page shows.
  ShotRun outside = Script(p, "shot page\n", 35, 35);
  EXPECT_EQ(outside.colours, (std::vector<unsigned>{kWhite}));
}

// A GIF's "Data" in text form: a 4-byte size, then the file.
std::string GifData(const std::vector<QRgb>& palette,
                    const std::vector<pictures::GifFrameSpec>& frames) {
  // Unlike BitmapData, there is no class-named data block, only the size prefix before the GIF
  // file.
  return "{" + HexData(pictures::SizePrefixed(pictures::GifFile(4, 4, palette, frames))) + "}";
}

TEST(ImageElements, AnAnimationOnAPageRunsFromTheMomentItIsLoaded) {
  Project p("imganim");
  p.Write("Pages/data.pll", kProject);
  const std::vector<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)};
  // Sixteen indices fill a 4 x 4 frame with one palette colour.
  auto fill = [](std::uint8_t index) { return std::vector<std::uint8_t>(16, index); };
  // One pass of three frames ends on the green one; the second animation loops for ever.
  const std::string once = GifData(palette, {{.indices = fill(0), .delayCs = 1},
                                             {.indices = fill(1), .delayCs = 1},
                                             {.indices = fill(2), .delayCs = 1}});
  const std::string looping =
      GifData(palette, {{.indices = fill(0), .delayCs = 1}, {.indices = fill(1), .delayCs = 1}});
  p.Page("A",
         Page(Element("TvdImageAnimated", "Once",
                      "  Left = 10\n  Top = 10\n  Loop = False\n  Image.Data = " + once + "\n") +
              Element("TvdImageAnimated", "Looping",
                      "  Left = 50\n  Top = 10\n  Image.Data = " + looping + "\n")));
  // The sample point (11, 11) lies inside Once, which is 4 x 4 at (10, 10).
  ShotRun r = Script(p, "waitfor ^animation-stop Once$ 10000\nshot end\ndump\n", 11, 11);
  ASSERT_EQ(r.run.exit_code, 0) << r.run.out;
  EXPECT_EQ(r.colours, (std::vector<unsigned>{kGreen}));
  const std::string once_line = ElementLine(r.run, "Once");
  // The index counts from zero, so frame 2 is the third, green frame.
  EXPECT_EQ(Field(once_line, "frame"), "2") << once_line;
  EXPECT_EQ(Field(once_line, "animate"), "false") << once_line;
  // No Width is given, so the width is the GIF's own 4.
  EXPECT_EQ(Field(once_line, "width"), "4") << once_line;
  const std::string looping_line = ElementLine(r.run, "Looping");
  EXPECT_EQ(Field(looping_line, "animate"), "true") << looping_line;
  EXPECT_EQ(Field(looping_line, "frames"), "2") << looping_line;
}

}  // namespace
}  // namespace menu::test
