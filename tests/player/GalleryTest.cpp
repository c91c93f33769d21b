// The picture gallery on a page: thumbnails of the files its lines name, a click that fills the
// gallery with one picture and a click that returns, and a missing picture among them.
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "PlayerRun.h"
#include "platform/vcl/graphics/BmpDecoder.h"

namespace menu::test {
namespace {

const char* kProject = "[Main]\nWidth=460\nHeight=320\n[Pages]\nPage0=A\n";

void WriteBmp(const Project& p, const std::string& name, int width, int height, QRgb rgb) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(rgb);
  QByteArray bmp = EncodeBmp24(image);
  p.Write("Pages/" + name, std::string(bmp.constData(), static_cast<std::size_t>(bmp.size())));
}

// A white 449 x 300 gallery at (5, 5) naming `files`, then a simple text.
std::string GalleryPage(const std::vector<std::string>& files) {
  std::string lines;
  for (const auto& f : files) lines += "\n    '" + f + "'";
  return HeaderRecords("A") +
         "object TLabel\n  Caption = 'TvdImageGalery'\nend\n"
         "object Galery1: TvdImageGalery\n  Left = 5\n  Top = 5\n  Width = 449\n  Height = 300\n"
         "  Color = clWhite\n  Cols = 2\n  Lines.Strings = (" +
         lines +
         ")\nend\n"
         "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
         "object After: TvdTextSimple\n  Left = 5\n  Top = 310\n  Caption = 'after'\nend\n";
}

// The dump lines of the gallery, one per `dump` of the script.
std::vector<QJsonObject> GalleryDumps(const RunResult& r) {
  std::vector<QJsonObject> dumps;
  for (const auto& line : r.lines) {
    if (line.rfind("{\"class\":\"TvdImageGalery\"", 0) != 0) continue;
    dumps.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
  }
  return dumps;
}

QRect RectOf(const QJsonObject& o) {
  return QRect(o["left"].toInt(), o["top"].toInt(), o["width"].toInt(), o["height"].toInt());
}

unsigned Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(Gallery, ShowsThumbnailsAndEnlargesTheClickedPicture) {
  Project p("gallery");
  p.Write("Pages/data.pll", kProject);
  WriteBmp(p, "red.bmp", 300, 200, qRgb(255, 0, 0));
  WriteBmp(p, "Blue.bmp", 200, 300, qRgb(0, 0, 255));
  WriteBmp(p, "green.bmp", 300, 300, qRgb(0, 255, 0));
  // Stored names are found without regard to case.
  p.Page("A", GalleryPage({"red.bmp", "blue.bmp", "green.bmp"}));
  auto shot = [&](const char* n) { return (p.Dir() / n).string(); };
  // The blue thumbnail is the second: at (108, 4) in the gallery, (113, 9) on the scene.
  p.Write("script.txt", "shot " + shot("grid.png") + "\ndump\nclick 163 59\nshot " +
                            shot("large.png") + "\ndump\nclick 230 150\nshot " + shot("back.png") +
                            "\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<QJsonObject> dumps = GalleryDumps(r);
  ASSERT_EQ(dumps.size(), 3u) << r.out;

  // The grid: four columns fit the width, whatever Cols says.
  QJsonArray thumbs = dumps[0]["thumbnails"].toArray();
  ASSERT_EQ(thumbs.size(), 3);
  EXPECT_EQ(RectOf(thumbs[0].toObject()), QRect(4, 4, 100, 100));
  EXPECT_EQ(RectOf(thumbs[1].toObject()), QRect(108, 4, 100, 100));
  EXPECT_EQ(RectOf(thumbs[2].toObject()), QRect(212, 4, 100, 100));
  EXPECT_EQ(RectOf(thumbs[0].toObject()["picture"].toObject()), QRect(2, 18, 96, 64));
  EXPECT_EQ(RectOf(thumbs[1].toObject()["picture"].toObject()), QRect(18, 2, 64, 96));
  EXPECT_EQ(RectOf(thumbs[2].toObject()["picture"].toObject()), QRect(2, 2, 96, 96));
  EXPECT_EQ(dumps[0]["range"].toInt(), 108);
  EXPECT_FALSE(dumps[0]["large"].toObject()["visible"].toBool());

  QImage grid(QString::fromStdString(shot("grid.png")));
  EXPECT_EQ(Pixel(grid, 5 + 4 + 50, 5 + 4 + 50), 0xFF0000u);
  EXPECT_EQ(Pixel(grid, 5 + 4 + 50, 5 + 4 + 10), 0xFFFFFFu);  // the gallery through the panel
  EXPECT_EQ(Pixel(grid, 5 + 108 + 50, 5 + 4 + 50), 0x0000FFu);
  EXPECT_EQ(Pixel(grid, 5 + 212 + 50, 5 + 4 + 50), 0x00FF00u);
  EXPECT_EQ(Pixel(grid, 5 + 200, 5 + 200), 0xFFFFFFu);

  // The blue picture fills the gallery's height, centred.
  EXPECT_EQ(RectOf(dumps[1]["large"].toObject()), QRect(126, 2, 197, 296));
  EXPECT_TRUE(dumps[1]["large"].toObject()["visible"].toBool());
  for (const auto& t : dumps[1]["thumbnails"].toArray()) {
    EXPECT_FALSE(t.toObject()["visible"].toBool());
  }
  EXPECT_EQ(dumps[1]["range"].toInt(), 0);
  QImage large(QString::fromStdString(shot("large.png")));
  EXPECT_EQ(Pixel(large, 5 + 126 + 5, 5 + 150), 0x0000FFu);
  EXPECT_EQ(Pixel(large, 5 + 126 + 190, 5 + 280), 0x0000FFu);
  EXPECT_EQ(Pixel(large, 5 + 5 + 50, 5 + 4 + 50), 0xFFFFFFu);  // the red thumbnail is gone
  EXPECT_EQ(Pixel(large, 5 + 126 + 197 + 5, 5 + 150), 0xFFFFFFu);

  // A click on the large picture brings the grid back.
  EXPECT_FALSE(dumps[2]["large"].toObject()["visible"].toBool());
  EXPECT_EQ(dumps[2]["thumbnails"].toArray(), dumps[0]["thumbnails"].toArray());
  EXPECT_EQ(dumps[2]["range"].toInt(), 108);
  QImage back(QString::fromStdString(shot("back.png")));
  EXPECT_EQ(back, grid);
}

TEST(Gallery, AMissingPictureLeavesAnEmptyThumbnailAndTheRestOfThePage) {
  Project p("gallerymissing");
  p.Write("Pages/data.pll", kProject);
  WriteBmp(p, "red.bmp", 300, 200, qRgb(255, 0, 0));
  WriteBmp(p, "green.bmp", 300, 300, qRgb(0, 255, 0));
  p.Page("A", GalleryPage({"red.bmp", "gone.bmp", "green.bmp", "red.bmp", "red.bmp"}));
  auto grid = (p.Dir() / "grid.png").string();
  p.Write("script.txt", "shot " + grid + "\ndump\nclick 163 59\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<QJsonObject> dumps = GalleryDumps(r);
  ASSERT_EQ(dumps.size(), 2u) << r.out;
  QJsonArray thumbs = dumps[0]["thumbnails"].toArray();
  ASSERT_EQ(thumbs.size(), 5);
  EXPECT_TRUE(thumbs[1].toObject()["visible"].toBool());
  EXPECT_FALSE(thumbs[1].toObject()["picture"].toObject()["visible"].toBool());
  EXPECT_EQ(RectOf(thumbs[4].toObject()), QRect(4, 108, 100, 100));  // arranged all the same
  EXPECT_EQ(dumps[0]["range"].toInt(), 212);
  int pictures = 0;
  bool after = false;
  int errors_at_load = 0, errors_later = 0;
  bool dumped = false;
  for (const auto& line : r.lines) {
    pictures += line.rfind("picture gone.bmp", 0) == 0;
    after |= line.rfind("{\"class\":\"TvdTextSimple\"", 0) == 0 && Field(line, "name") == "After";
    dumped |= line.rfind("{", 0) == 0;
    // The file that cannot be read is reported while the page loads, once; the click on its
    // empty thumbnail does nothing.
    (dumped ? errors_later : errors_at_load) += line.rfind("error", 0) == 0;
  }
  EXPECT_EQ(pictures, 1) << r.out;
  EXPECT_TRUE(after) << r.out;
  EXPECT_EQ(errors_at_load, 1) << r.out;
  EXPECT_EQ(errors_later, 0) << r.out;
  // The click left the grid as it was.
  EXPECT_EQ(dumps[1]["thumbnails"].toArray(), thumbs);
  EXPECT_FALSE(dumps[1]["large"].toObject()["visible"].toBool());
  QImage shot(QString::fromStdString(grid));
  EXPECT_EQ(Pixel(shot, 5 + 212 + 50, 5 + 4 + 50), 0x00FF00u);
  EXPECT_EQ(Pixel(shot, 5 + 108 + 50, 5 + 4 + 50), 0xFFFFFFu);
}

}  // namespace
// Two galleries read their names through the one blank memo, emptied for each: each shows its
// own pictures, none of the other's.
TEST(Gallery, TwoGalleriesOnAPageShareTheBlankMemo) {
  Project p("gallerytwo");
  p.Write("Pages/data.pll", "[Main]\nWidth=460\nHeight=460\n[Pages]\nPage0=A\n");
  WriteBmp(p, "red.bmp", 300, 200, qRgb(255, 0, 0));
  WriteBmp(p, "blue.bmp", 300, 200, qRgb(0, 0, 255));
  WriteBmp(p, "green.bmp", 300, 300, qRgb(0, 255, 0));
  auto gallery = [](const char* name, int top, const std::string& lines) {
    return std::string("object TLabel\n  Caption = 'TvdImageGalery'\nend\nobject ") + name +
           ": TvdImageGalery\n  Left = 5\n  Top = " + std::to_string(top) +
           "\n  Width = 449\n  Height = 200\n  Color = clWhite\n  Lines.Strings = (" + lines +
           ")\nend\n";
  };
  p.Page("A", HeaderRecords("A") + gallery("Galery1", 5, "\n    'red.bmp'\n    'blue.bmp'") +
                  gallery("Galery2", 230, "\n    'green.bmp'"));
  const auto grid = (p.Dir() / "two.png").string();
  p.Write("script.txt", "shot " + grid + "\ndump\n");
  RunResult r =
      RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  std::vector<QJsonObject> dumps = GalleryDumps(r);
  ASSERT_EQ(dumps.size(), 2u) << r.out;
  EXPECT_EQ(dumps[0]["thumbnails"].toArray().size(), 2);
  EXPECT_EQ(dumps[1]["thumbnails"].toArray().size(), 1);
  QImage shot(QString::fromStdString(grid));
  EXPECT_EQ(Pixel(shot, 5 + 4 + 50, 5 + 4 + 50), 0xFF0000u);
  EXPECT_EQ(Pixel(shot, 5 + 108 + 50, 5 + 4 + 50), 0x0000FFu);
  EXPECT_EQ(Pixel(shot, 5 + 4 + 50, 230 + 4 + 50), 0x00FF00u);
  EXPECT_EQ(Pixel(shot, 5 + 108 + 50, 230 + 4 + 50), 0xFFFFFFu);
}

}  // namespace menu::test
