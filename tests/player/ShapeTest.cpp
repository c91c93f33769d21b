// Shapes on pages: made from their records by the loader, described by the dump, drawn in the
// scene's picture.
#include <QImage>

#include "PlayerRun.h"

namespace menu::test {
namespace {

std::string ShapePage(const std::string& shapes) { return HeaderRecords("Shapes") + shapes; }

std::string ShapeRecord(const std::string& name, const std::string& props) {
  return "object TLabel\n  Caption = 'TvdShape'\nend\nobject " + name + ": TvdShape\n" + props +
         "end\n";
}

TEST(Shapes, ThePageLoaderMakesShapesFromTheirRecords) {
  Project p("shapes");
  p.Write("Pages/data.pll", "[Main]\nWidth=300\nHeight=200\n[Pages]\nPage0=start\n");
  // The stream sets InVectorPercent before Shape, so a stored 0 becomes 50; Vectors and
  // StartingAngle come after Shape and keep their stored values.
  p.Page("start", ShapePage(ShapeRecord("Star",
                                        "  Left = 10\n  Top = 10\n  Width = 121\n  Height = 89\n"
                                        "  InVectorPercent = 0\n  Shape = gstStar\n"
                                        "  StartingAngle = 45\n  SurfaceType = stGradientFill\n"
                                        "  Vectors = 6\n") +
                            ShapeRecord("Box",
                                        "  Left = 150\n  Top = 20\n  Width = 100\n  Height = 60\n"
                                        "  BackColor = clLime\n  ShadowOrient = soLowerRight\n"
                                        "  ShadowColor = clRed\n")));
  const auto shot = p.Dir() / "shot.png";
  RunResult r = RunPlayer("--dump --shot " + shot.string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> shapes;
  for (const std::string& line : r.lines) {
    if (Field(line, "class") == "TvdShape") shapes.push_back(line);
  }
  ASSERT_EQ(shapes.size(), 2u) << r.out;
  EXPECT_EQ(Field(shapes[0], "shape"), "gstStar");
  EXPECT_EQ(Field(shapes[0], "surface"), "stGradientFill");
  EXPECT_EQ(Field(shapes[0], "inVectorPercent"), "50");
  EXPECT_EQ(Field(shapes[0], "vectors"), "6");
  EXPECT_EQ(Field(shapes[0], "startingAngle"), "45");
  EXPECT_EQ(Field(shapes[1], "shape"), "gstRectangle");
  EXPECT_EQ(Field(shapes[1], "surface"), "stBrushOpaque");

  const QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull());
  auto rgb = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(rgb(150 + 50, 20 + 30), 0x00FF00u);  // the box's surface
  EXPECT_EQ(rgb(150 + 97, 20 + 57), 0xFF0000u);  // its shadow, beyond the shape
  EXPECT_EQ(rgb(150 + 94, 20 + 30), 0x000000u);  // its outline
}

// A corner past any size (the percentage at the top of its range) is as round as it gets: the
// same as a corner the size of the shape, never one that wrapped around to none.
TEST(Shapes, ACornerPastAnySizeIsAsRoundAsItGets) {
  Project p("corners");
  p.Write("Pages/data.pll", "[Main]\nWidth=300\nHeight=200\n[Pages]\nPage0=start\n");
  auto rounded = [](const std::string& name, int left, const std::string& percent) {
    return ShapeRecord(name, "  Left = " + std::to_string(left) +
                                 "\n  Top = 20\n  Width = 100\n  Height = 80\n"
                                 "  Shape = gstRoundRect\n  BackColor = clLime\n  RoundPerc = " +
                                 percent + "\n");
  };
  p.Page("start", ShapePage(rounded("Whole", 20, "100") + rounded("Past", 160, "2147483647")));
  const auto shot = p.Dir() / "shot.png";
  RunResult r = RunPlayer("--shot " + shot.string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const QImage image(QString::fromStdString(shot.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.copy(20, 20, 100, 80), image.copy(160, 20, 100, 80));
  EXPECT_NE(image.pixel(160 + 2, 20 + 2), image.pixel(160 + 50, 20 + 40));  // a round corner
}

}  // namespace
}  // namespace menu::test
