/*
 * Tests how the player loads a page built from text: a gradient or tiled picture background,
 * elements of unknown kinds skipped with their nested records, a failing property that ends the
 * load with a single error, the page name and window position taken from the header records, and
 * page music that cannot be read. Each test writes kProject as data.pll, compiles a start page
 * through Project::Page, runs the headless player, and checks its screenshot, its trace lines or
 * its --dump JSON.
 */
#include <QBuffer>
#include <QImage>

#include "PlayerRun.h"

namespace menu::test {

// A 64 x 48 scene with one page, start; the screenshot tests expect images of exactly this size.
constexpr const char* kProject = "[Main]\nWidth=64\nHeight=48\n[Pages]\nPage0=start\n";

namespace {

// Any extra arguments go before the project folder; if the player writes no shot.png, the returned
// QImage is null and the size and pixel checks fail.
QImage Shot(const Project& p, const std::string& extra = "") {
  auto file = p.Dir() / "shot.png";
  RunResult r = RunPlayer("--shot " + file.string() + " " + extra + " " + p.Dir().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return QImage(QString::fromStdString(file.string()));
}

// Masks off alpha so a pixel compares equal to a plain 0xRRGGBB constant.
unsigned Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

TEST(PageLoader, GradientRunsFromTheSecondHeaderColourToTheThird) {
  Project p("gradient");
  p.Write("Pages/data.pll", kProject);
  p.Page("start", HeaderRecords("start", true));  // clRed to clBlue
  QImage img = Shot(p);
  ASSERT_EQ(img.size(), QSize(64, 48));
  EXPECT_EQ(Rgb(img, 10, 0), 0xFF0000u);         // red at the top
  EXPECT_EQ(Rgb(img, 10, 47), 0x0000FFu);        // blue at the bottom
  EXPECT_EQ(Rgb(img, 0, 20), Rgb(img, 63, 20));  // horizontal bands
}

TEST(PageLoader, PictureBackgroundIsTiledFromTheTopLeft) {
  Project p("tiled");
  p.Write("Pages/data.pll", kProject);
  // A 2 x 2 bitmap: blue, green on the top row; red, white below.
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.setPixel(0, 0, 0x0000FF);
  tile.setPixel(1, 0, 0x00FF00);
  tile.setPixel(0, 1, 0xFF0000);
  tile.setPixel(1, 1, 0xFFFFFF);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(tile.save(&buffer, "BMP"));
  // Eight hex digits plus the terminator, written low byte first: a 70-byte bitmap gives
  // "46000000".
  char size[9];
  auto n = static_cast<unsigned>(bmp.size());
  std::snprintf(size, sizeof size, "%02X%02X%02X%02X", n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF,
                n >> 24);
  std::string text = HeaderRecords("start", false);
  // The fixed prefix, then the little-endian length, then the BMP bytes, all as upper-case hex.
  std::string data = std::string("07544269746D6170") + size + bmp.toHex().toUpper().toStdString();
  // Replaces everything from the empty PIm record to the end; PIm is the last header record, so
  // only that record changes. A missing record would make find return npos and replace throw.
  text.replace(text.find("object PIm: TImage\nend\n"), std::string::npos,
               "object PIm: TImage\n  Picture.Data = {" + data + "}\nend\n");
  p.Page("start", text);
  QImage img = Shot(p);
  EXPECT_EQ(Rgb(img, 0, 0), 0x0000FFu);
  EXPECT_EQ(Rgb(img, 1, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(img, 0, 1), 0xFF0000u);
  // 2 is even in both directions, so (2, 2) is the top-left of the next tile; (63, 47) is odd in
  // both, so it is a tile's bottom-right, which is white.
  EXPECT_EQ(Rgb(img, 2, 2), 0x0000FFu);  // the next tile
  EXPECT_EQ(Rgb(img, 63, 47), 0xFFFFFFu);
}

// The TLabel record names the next element's kind; the nested Inner record has to be skipped
// together with Music1, and no trace line may start with "error".
TEST(PageLoader, UnknownElementsAreSkippedWithTheirRecords) {
  Project p("unknown");
  p.Write("Pages/data.pll", kProject);
  p.Page("start",
         HeaderRecords("start") +
             "object TLabel\n  Caption = 'TvdPlayerMusic'\nend\n"
             "object Music1: TvdPlayerMusic\n  Width = 5\n  object Inner: TPanel\n  end\nend\n");
  RunResult r = RunPlayer("--dump --trace " + p.Dir().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.lines.at(0), "page start");
  for (const auto& line : r.lines) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
}

TEST(PageLoader, AFailingRecordIsReportedOnceAndEndsTheLoad) {
  Project p("failing");
  p.Write("Pages/data.pll", kProject);
  p.Page("start", HeaderRecords("start") + "object TLabel\n  Caption = 'TImage'\n  Foo = 1\nend\n");
  RunResult r = RunPlayer("--trace " + p.Dir().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  int errors = 0;
  // Counts only lines starting with "error ", so a failure shows up as a single line.
  for (const auto& line : r.lines) errors += line.rfind("error ", 0) == 0;
  EXPECT_EQ(errors, 1);
  EXPECT_NE(r.out.find("error Error reading TLabel.Foo: Property Foo does not exist"),
            std::string::npos)
      << r.out;
}

TEST(PageLoader, HeaderOnlyPageNamesThePage) {
  Project p("header");
  p.Write("Pages/data.pll", kProject);
  // PCol1's caption is the page name, whether or not PCol3 names a music file.
  p.Page("start", HeaderRecords("The start", true, "tune.mp3"));
  RunResult r = RunPlayer("--dump " + p.Dir().string());
  EXPECT_EQ(Field(WindowLine(r), "page"), "The start");
}

TEST(PageLoader, CentresOnTheScreenByTheSceneWidth) {
  Project p("centre");
  p.Write("Pages/data.pll", "[Main]\nWidth=637\nHeight=400\n[Pages]\nPage0=start\n");
  p.Page("start", HeaderRecords("start"));
  RunResult r = RunPlayer("--dump " + p.Dir().string());
  // 387 / 2 is 193.5; integer division gives 193, on the 1024-wide screen that RunPlayer
  // configures.
  EXPECT_EQ(Field(WindowLine(r), "left"), "193");  // (1024 - 637) / 2
}

}  // namespace
}  // namespace menu::test

namespace menu::test {
namespace {

TEST(PageLoader, DamagedPageMusicIsReportedAndThePlayerGoesOn) {
  Project p("badmusic");
  p.Write("Pages/data.pll", kProject);
  // A file under the right name whose bytes are no sound; the page must still come up, with at
  // least one error line.
  p.Write("Pages/bad.wav", "not a sound");
  p.Page("start", HeaderRecords("start", true, "bad.wav"));
  RunResult r = RunPlayer("--trace --dump " + p.Dir().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Field(WindowLine(r), "page"), "start");
  EXPECT_NE(r.out.find("error "), std::string::npos);
}

}  // namespace
}  // namespace menu::test

namespace menu::test {
namespace {

// Emits the kind record, then the element captioned with its own name; props go just before its
// end.
std::string Simple(const std::string& name, const std::string& props = "") {
  return "object TLabel\n  Caption = 'TvdTextSimple'\nend\nobject " + name +
         ": TvdTextSimple\n  Caption = '" + name + "'\n" + props + "end\n";
}

std::vector<std::string> ElementNames(const RunResult& r) {
  std::vector<std::string> names;
  for (const auto& line : r.lines) {
    // Only element dumps start with {"class"; the window line starts with {"window" and is left
    // out.
    if (line.rfind("{\"class\"", 0) == 0) names.push_back(Field(line, "name"));
  }
  return names;
}

// An element of an unknown kind is dropped whole, even its undefined Foo property, and does not
// end the load.
TEST(PageLoader, AnUnknownKindIsSkippedAndTheNextElementIsBuilt) {
  Project p("skipnext");
  p.Write("Pages/data.pll", kProject);
  p.Page("start", HeaderRecords("start") + Simple("First") +
                      "object TLabel\n  Caption = 'TvdPlayerMusic'\nend\n"
                      "object Music1: TvdPlayerMusic\n  Foo = 1\nend\n" +
                      Simple("Second"));
  RunResult r = RunPlayer("--dump " + p.Dir().string());
  EXPECT_EQ(ElementNames(r), (std::vector<std::string>{"First", "Second"}));
}

// Counting Caption first, Bogus is Broken's sixth property. The load stops there: First stays and
// Never is never built.
TEST(PageLoader, ASixthPropertyThatFailsKeepsTheEarlierElements) {
  Project p("sixth");
  p.Write("Pages/data.pll", kProject);
  p.Page("start", HeaderRecords("start") + Simple("First") +
                      Simple("Broken",
                             "  Left = 1\n  Top = 2\n  Width = 3\n  Height = 4\n"
                             "  Bogus = 5\n") +
                      Simple("Never"));
  RunResult r = RunPlayer("--trace --dump " + p.Dir().string());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("error Error reading Broken.Bogus: Property Bogus does not exist"),
            std::string::npos)
      << r.out;
  auto names = ElementNames(r);
  EXPECT_EQ(names.front(), "First");
  EXPECT_EQ(std::count(names.begin(), names.end(), "Never"), 0);
}

}  // namespace
}  // namespace menu::test
