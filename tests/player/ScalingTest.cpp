// The player on a scaled screen (--scale): the window and its pages grow by the factor, and
// text, lines and shapes are drawn at the screen's resolution, not enlarged from the page's
// pixels. Without a factor the pixels are those of an unscaled run.
#include <QImage>

#include "PlayerRun.h"

namespace menu::test {
namespace {

const char* kProject = "[Main]\nWidth=240\nHeight=160\n[Pages]\nPage0=A\n";

// A white page with a large black text, a drawn button with a black caption, and a
// triangle outlined with a one-pixel black pen.
std::string ScaledPage() {
  return "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = 'A'\n"
         "  Color = clWhite\nend\nobject PCol2: TPanel\n  Color = clWhite\nend\n"
         "object PCol3: TPanel\nend\nobject PIm: TImage\nend\n"
         "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
         "object Title: TvdTextSimple\n  Left = 10\n  Top = 4\n  Caption = 'Sharp'\n"
         "  Font.Color = clBlack\n  Font.Height = -28\n  Font.Name = 'Arial'\n"
         "  Transparent = True\nend\n"
         "object TLabel\n  Caption = 'TvdButtonClassic'\nend\n"
         "object Button1: TvdButtonClassic\n  Left = 10\n  Top = 60\n  Width = 120\n"
         "  Height = 50\n  Caption = 'Press'\n  Color = clWhite\n  Font.Color = clBlack\n"
         "  Font.Height = -20\n  Font.Name = 'Arial'\n  Shape = bsRect\n"
         "  ShadeStyle = fbsFlat\nend\n"
         "object TLabel\n  Caption = 'TvdShape'\nend\n"
         "object Box: TvdShape\n  Left = 150\n  Top = 60\n  Width = 60\n  Height = 40\n"
         "  Shape = gstTriangleUp\nend\n";
}

struct Shots {
  QImage plain, one, two;
};

Shots TakeShots() {
  Project p("scaling");
  p.Write("Pages/data.pll", kProject);
  p.Page("A", ScaledPage());
  Shots shots;
  for (auto [args, into] : {std::pair<const char*, QImage*>{"", &shots.plain},
                            {"--scale 1 ", &shots.one},
                            {"--scale 2 ", &shots.two}}) {
    const std::string file = (p.Dir() / "shot.png").string();
    RunResult r = RunPlayer(std::string(args) + "--shot " + file + " " + p.Dir().string());
    EXPECT_EQ(r.exit_code, 0) << args << r.out;
    *into = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
  }
  return shots;
}

const Shots& SharedShots() {
  static const Shots shots = TakeShots();
  return shots;
}

// Ink is black, the page white; anything between is an edge pixel of smoothed text.
struct Ink {
  int full = 0, partial = 0;
  int blocks = 0, mixed_blocks = 0;  // 2 x 2 blocks with ink, and those not of one colour
  QRect box;
};

Ink InkIn(const QImage& image, const QRect& area) {
  Ink ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const int grey = qGray(image.pixel(x, y));
      if (grey > 250) continue;
      ++(grey < 5 ? ink.full : ink.partial);
      ink.box |= QRect(x, y, 1, 1);
    }
  }
  for (int y = area.top(); y + 1 <= area.bottom(); y += 2) {
    for (int x = area.left(); x + 1 <= area.right(); x += 2) {
      const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y), c = image.pixel(x, y + 1),
                 d = image.pixel(x + 1, y + 1);
      if (qGray(a) > 250 && qGray(b) > 250 && qGray(c) > 250 && qGray(d) > 250) continue;
      ++ink.blocks;
      if (a != b || a != c || a != d) ++ink.mixed_blocks;
    }
  }
  return ink;
}

TEST(Scaling, WithoutAFactorOrWithOneThePicturesAreTheSame) {
  const Shots& s = SharedShots();
  ASSERT_EQ(s.plain.size(), QSize(240, 160));
  EXPECT_TRUE(s.plain == s.one);
}

TEST(Scaling, TextIsDrawnAtTheScreensResolution) {
  const Shots& s = SharedShots();
  ASSERT_EQ(s.two.size(), QSize(480, 320));
  // Where each text lies at the factor 1; at 2 the same areas doubled.
  struct Case {
    const char* what;
    QRect area;
  };
  const Case cases[] = {{"a simple text", QRect(10, 4, 100, 40)},
                        {"a drawn button's caption", QRect(30, 70, 80, 30)}};
  for (const Case& c : cases) {
    const Ink one = InkIn(s.one, c.area);
    const QRect doubled(c.area.topLeft() * 2, c.area.size() * 2);
    const Ink two = InkIn(s.two, doubled);
    ASSERT_GT(one.full, 20) << c.what;
    // The same text, twice as large...
    EXPECT_NEAR(two.box.width(), 2 * one.box.width(), 4) << c.what;
    EXPECT_NEAR(two.box.height(), 2 * one.box.height(), 4) << c.what;
    // ... drawn with the screen's pixels: an enlarged page would fill every 2 x 2 block with
    // one colour, and a smoothed one would have more edge pixels than at the factor 1.
    EXPECT_GT(two.mixed_blocks * 10, two.blocks) << c.what;
    const double share1 = double(one.partial) / (one.full + one.partial);
    const double share2 = double(two.partial) / (two.full + two.partial);
    EXPECT_LE(share2, share1 + 0.02) << c.what << ": " << share1 << " at 1, " << share2 << " at 2";
  }
}

TEST(Scaling, OnePixelLinesCoverTheirWholeScaledPixels) {
  const Shots& s = SharedShots();
  ASSERT_EQ(s.two.size(), QSize(480, 320));
  // Each pixel of the triangle's outline at the factor 1 is a whole 2 x 2 block at 2.
  int outline = 0, broken = 0;
  QPoint first_broken;
  for (int y = 60; y < 100; ++y) {
    for (int x = 150; x < 210; ++x) {
      const QRgb at1 = s.one.pixel(x, y);
      if (qGray(at1) > 128) continue;
      ++outline;
      for (int d = 0; d < 4; ++d) {
        if (s.two.pixel(2 * x + d % 2, 2 * y + d / 2) == at1) continue;
        if (broken++ == 0) first_broken = QPoint(x, y);
      }
    }
  }
  EXPECT_GT(outline, 100);
  EXPECT_EQ(broken, 0) << "the first at " << first_broken.x() << ", " << first_broken.y();
}

}  // namespace
}  // namespace menu::test
