// Stored numbers at the ends of their range: places, sizes, font heights, offsets and spacings
// come out held to their bounds instead of wrapping around, and the page is shown as usual.
#include <QImage>
#include <climits>
#include <cstdint>
#include <map>

#include "PlayerRun.h"

namespace menu::test {
namespace {

const std::string kMax = std::to_string(INT_MAX);
const std::string kMin = std::to_string(INT_MIN);
const std::string kMaxCoord = "16777215";  // Qt's largest widget size

std::string Element(const std::string& cls, const std::string& name, const std::string& props) {
  return "object TLabel\n  Caption = '" + cls + "'\nend\nobject " + name + ": " + cls + "\n" +
         props + "end\n";
}

// A label of one letter at the top left, with the given font height.
std::string Letter(const std::string& name, const std::string& height) {
  return Element("TvdTextSimple", name, "  Caption = 'W'\n  Font.Height = " + height + "\n");
}

// A red 8 x 8 BMP file with a white bottom-left pixel (which a glyph takes for transparent).
std::string RedBmp() {
  std::string bytes;
  auto le = [&](std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const int size = 54 + 8 * 8 * 3;
  bytes += "BM";
  le(size, 4);
  le(0, 4);
  le(54, 4);
  le(40, 4);
  le(8, 4);
  le(8, 4);
  le(1, 2);
  le(24, 2);
  le(0, 4);
  le(size - 54, 4);
  le(2835, 4);
  le(2835, 4);
  le(0, 8);
  bytes += "\xFF\xFF\xFF";  // rows go bottom up
  for (int i = 1; i < 64; ++i) bytes += std::string("\x00\x00\xFF", 3);
  return bytes;
}

// The glyph as a stored bitmap: its size, then the file, in hex.
std::string RedGlyph() {
  const std::string bmp = RedBmp();
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bmp.size() >> (8 * i)) & 0xFF));
  bytes += bmp;
  return HexData(bytes);
}

// A grey button with a red caption and glyph at (x, 20), 100 x 40, with the given offsets.
std::string Button(const std::string& name, int x, const std::string& offsets) {
  return Element("TvdButtonClassic", name,
                 "  Left = " + std::to_string(x) +
                     "\n  Top = 20\n  Width = 100\n  Height = 40\n  Caption = 'WWW'\n"
                     "  Font.Color = clRed\n  Font.Height = -16\n  Color = clSilver\n"
                     "  Col1 = clSilver\n  Col2 = clSilver\n  Glyph.Data = {" +
                     RedGlyph() + "}\n" + offsets);
}

TEST(ExtremeValues, StoredNumbersAreHeldToTheirBounds) {
  Project p("extremes");
  p.Write("Pages/data.pll", "[Main]\nWidth=400\nHeight=300\n[Pages]\nPage0=start\n");
  p.Write("Pages/pic.bmp", RedBmp());
  const std::string offsets = "  Offsets.TextX = " + kMax + "\n  Offsets.TextDownX = " + kMax +
                              "\n  Offsets.TextY = " + kMax + "\n  Offsets.TextDownY = " + kMax +
                              "\n  Offsets.GlyphX = " + kMax + "\n  Offsets.GlyphDownX = " + kMax +
                              "\n  Offsets.GlyphY = " + kMin + "\n  Offsets.GlyphDownY = " + kMin +
                              "\n  Spacing = " + kMax + "\n  Margin = " + kMax + "\n";
  p.Page("start",
         HeaderRecords("start") +
             Element("TvdTextMultiline", "Bounds",
                     "  Left = " + kMax + "\n  Top = " + kMin + "\n  Width = " + kMax +
                         "\n  Height = " + kMax + "\n") +
             Element("TvdTextSimple", "Spacing",
                     "  Caption = 'one'#13#10'two'#13#10'three'\n  TextOptions.LineSpacing = " +
                         kMax + "\n") +
             Element("TvdTextSimple", "Shadow",
                     "  Caption = 'shadow'\n  TextOptions.Shadow.Enabled = True\n"
                     "  TextOptions.Shadow.XOffset = " +
                         kMin + "\n  TextOptions.Shadow.YOffset = " + kMin + "\n") +
             Letter("EmMin", kMin) + Letter("EmLargest", "-16384") + Letter("CellHuge", "3000000") +
             Letter("CellMax", kMax) + Letter("CellLargest", "16384") +
             Element("TvdImageGalery", "Gallery",
                     "  Left = 200\n  Top = 150\n  Width = 100\n  Height = 100\n  PicWd = " + kMax +
                         "\n  PicHg = " + kMax + "\n  Lines.Strings = (\n    'pic.bmp')\n") +
             Button("Plain", 40, "") + Button("Offset", 200, offsets));
  auto shot = [&](const char* n) { return (p.Dir() / n).string(); };
  p.Write("script.txt", "shot " + shot("rest.png") + "\nmove 90 40\ndown 90 40\nshot " +
                            shot("plain.png") + "\nup 90 40\nmove 250 40\ndown 250 40\nshot " +
                            shot("offset.png") + "\nup 250 40\ndump\n");
  const RunResult r =
      RunPlayer("--script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.err;

  std::map<std::string, std::string> lines;
  for (const auto& line : r.lines) lines[Field(line, "name")] = line;
  struct Case {
    const char* name;
    const char* field;
    std::string value;
  } cases[] = {
      {"Bounds", "left", kMaxCoord},
      {"Bounds", "top", "-" + kMaxCoord},
      {"Bounds", "width", kMaxCoord},
      {"Bounds", "height", kMaxCoord},
      {"Spacing", "height", kMaxCoord},
      {"Shadow", "width", kMaxCoord},
      {"Shadow", "height", kMaxCoord},
      {"EmMin", "width", Field(lines["EmLargest"], "width")},
      {"EmMin", "height", Field(lines["EmLargest"], "height")},
      {"CellHuge", "height", Field(lines["CellLargest"], "height")},
      {"CellMax", "height", Field(lines["CellLargest"], "height")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Field(lines[c.name], c.field), c.value) << c.name << "." << c.field;
  }
  // The largest font is large indeed, not a default taken for a size that wrapped around.
  EXPECT_GT(std::stoi(Field(lines["EmLargest"], "height")), 16384);
  EXPECT_NE(lines["Gallery"].find("\"width\":" + kMaxCoord + ",\"height\":" + kMaxCoord),
            std::string::npos)
      << lines["Gallery"];

  // A caption and glyph moved past any int are nowhere on the face, pressed or not; without
  // the offsets both show.
  auto red = [](const std::string& file, int left) {
    const QImage image(QString::fromStdString(file));
    int n = 0;
    for (int y = 22; y < 58; ++y) {
      for (int x = left + 2; x < left + 98; ++x) n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    }
    return n;
  };
  EXPECT_GT(red(shot("plain.png"), 40), 20);
  EXPECT_EQ(red(shot("rest.png"), 200), 0);
  EXPECT_EQ(red(shot("offset.png"), 200), 0);
}

}  // namespace
}  // namespace menu::test
