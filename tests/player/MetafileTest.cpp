// Metafile pictures on a page through the headless player: a .wmf and an .emf file shown by a
// gallery, and metafile data stored in a picture element of the page.
#include <QImage>

#include "PlayerRun.h"
#include "tests/platform/vcl/graphics/MetafileBuilder.h"

namespace menu::test {
namespace {

using metafiles::Bytes;

constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// 96 x 96: the left half red, a blue ellipse in the right half (units of a tenth of a pixel).
Bytes ShapesWmf() {
  metafiles::Wmf w;
  w.SetWindowOrg(0, 0).SetWindowExt(960, 960);
  w.CreateBrush(0, kRed).Select(0).CreatePen(5, 0, 0).Select(1);
  w.Rectangle(0, 0, 480, 960);
  w.CreateBrush(0, kBlue).Select(2).Ellipse(480, 240, 960, 720);
  return w.Placeable(960, 960, 960);
}

// 96 x 96: a green triangle over the lower left half, and text, in pixels.
Bytes ShapesEmf() {
  metafiles::Emf e;
  e.CreateBrush(1, 0, kGreen).Select(1).Select(0x80000008);
  e.Poly(3, {{0, 0}, {0, 96}, {96, 96}});
  e.CreateFont(2, -24, 700, u"Arial").Select(2).SetTextColor(kBlue).SetBkMode(1);
  e.ExtTextOut(50, 4, u"EMF");
  return e.File(2540, 2540);
}

unsigned Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(MetafilePictures, FilesInAGalleryAndDataInAPageShowTheirShapesInTheShot) {
  Project p("metafiles");
  p.Write("Pages/data.pll", "[Main]\nWidth=600\nHeight=320\n[Pages]\nPage0=A\n");
  const Bytes wmf = ShapesWmf();
  p.Write("Pages/shapes.wmf", std::string(wmf.begin(), wmf.end()));
  const Bytes emf = ShapesEmf();
  p.Write("Pages/shapes.emf", std::string(emf.begin(), emf.end()));
  // The "Data" of a picture holding a metafile: a size that counts itself, then the file.
  Bytes payload;
  metafiles::Put32(payload, static_cast<std::uint32_t>(wmf.size() + 4));
  payload.insert(payload.end(), wmf.begin(), wmf.end());
  Bytes block{9, 'T', 'M', 'e', 't', 'a', 'f', 'i', 'l', 'e'};
  block.insert(block.end(), payload.begin(), payload.end());
  p.Page("A", HeaderRecords("A") +
                  "object TLabel\n  Caption = 'TvdImageGalery'\nend\n"
                  "object Galery1: TvdImageGalery\n  Left = 5\n  Top = 5\n  Width = 449\n"
                  "  Height = 300\n  Color = clWhite\n  Lines.Strings = (\n    'shapes.wmf'\n"
                  "    'shapes.emf')\nend\n"
                  "object TLabel\n  Caption = 'TvdImageSimple'\nend\n"
                  "object Pic1: TvdImageSimple\n  Left = 480\n  Top = 10\n  Width = 96\n"
                  "  Height = 96\n  Picture.Data = {" +
                  HexData(block) + "}\nend\n");
  const std::string shot = (p.Dir() / "shot.png").string();
  p.Write("script.txt", "shot " + shot + "\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  for (const auto& line : r.lines) EXPECT_NE(line.rfind("error", 0), 0u) << line;
  QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());

  // Thumbnails of square pictures show them unscaled at (2, 2) inside cells at (4, 4) and
  // (108, 4) of the gallery, which lies at (5, 5).
  const int wx = 5 + 4 + 2, ex = 5 + 108 + 2, y = 5 + 4 + 2;
  EXPECT_EQ(Pixel(image, wx + 20, y + 50), 0xFF0000u);  // red half
  EXPECT_EQ(Pixel(image, wx + 72, y + 48), 0x0000FFu);  // blue ellipse
  EXPECT_EQ(Pixel(image, wx + 72, y + 5), 0xFFFFFFu);   // nothing drawn: the gallery shows
  EXPECT_EQ(Pixel(image, ex + 10, y + 80), 0x00FF00u);  // green triangle
  EXPECT_EQ(Pixel(image, ex + 80, y + 60), 0xFFFFFFu);
  int text = 0;
  for (int dy = 0; dy < 40; ++dy) {
    for (int dx = 45; dx < 96; ++dx) text += Pixel(image, ex + dx, y + dy) == 0x0000FFu;
  }
  EXPECT_GT(text, 30);

  // The metafile stored in the page.
  EXPECT_EQ(Pixel(image, 480 + 20, 10 + 50), 0xFF0000u);
  EXPECT_EQ(Pixel(image, 480 + 72, 10 + 48), 0x0000FFu);
}

}  // namespace
}  // namespace menu::test
