// The label engine of the text elements, checked pixel by pixel off screen: each relief and the
// drop shadow are compared with the plain text's pixels moved by their offsets.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <functional>

#include "PanelScene.h"
#include "WidgetsEnvironment.h"
#include "elements/vdTextSimple.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace menu {
namespace {

// Five distinct colours, so each grabbed pixel can be classified as background, letter, light,
// dark or shadow by equality alone.
constexpr TColor kBackground = RGB(0xDB, 0xDB, 0xDB);
constexpr TColor kText = RGB(0x00, 0x00, 0xFF);
constexpr TColor kLight = RGB(0xFF, 0xFF, 0xFF);
constexpr TColor kDark = RGB(0x00, 0x00, 0x00);
constexpr TColor kShadow = RGB(0x00, 0x80, 0x00);

// The panel is painted in kBackground so that every pixel a label leaves untouched compares equal
// to it.
struct Scene : PanelScene {
  Scene() : PanelScene(300, 200) {
    panel->SetColor(kBackground);
    form.Show();
  }
  // Each label is drawn with the same font, colour and place, (40, 40), and transparent, so two
  // labels differ only in the text options a test sets afterwards.
  TvdTextSimple* Label(const std::string& caption) {
    auto* label = new TvdTextSimple(&form);
    label->SetParent(panel);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-24);
    label->Font()->SetStyle(FontStyles({fsBold}));
    label->Font()->SetColor(kText);
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->SetLeft(40);
    label->SetTop(40);
    return label;
  }
};

// A point outside the image counts as background, so neighbour checks at the edges need no bounds
// tests of their own.
TColor PixelOrBackground(const QImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return kBackground;
  QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The pixels of the plain text drawn at (40, 40).
QImage PlainText(const std::string& caption) {
  Scene s;
  s.Label(caption);
  return s.Grab();
}

struct ReliefCase {
  const char* name;
  std::function<void(TfcTextOptions&)> setup;
  // Outline moves the letters one pixel right and down, and a shadow to the upper left moves them
  // by its offsets, here 4 and 2, because the effect widens the label on those sides.
  int textDx, textDy;  // where the letters themselves lie, from the plain text
  // The colour expected at a point that is not a letter pixel, given a test "is a letter
  // pixel of the plain text at this point".
  std::function<TColor(const std::function<bool(int, int)>&, int, int)> around;
};

TEST(TextLabel, EffectsAreTheTextRepeatedAtTheirOffsets) {
  const ReliefCase cases[] = {
      {"default", [](TfcTextOptions&) {}, 0, 0, [](const auto&, int, int) { return kBackground; }},
      {"raised",
       [](TfcTextOptions& o) {
         o.SetStyle(fclsRaised);
         o.SetHighlightColor(kLight);
         o.SetShadeColor(kDark);
       },
       0, 0,
       [](const auto& text, int x, int y) {
         // The shade at (+1, +1) is drawn after the highlight at (-1, -1).
         if (text(x - 1, y - 1)) return kDark;
         if (text(x + 1, y + 1)) return kLight;
         return kBackground;
       }},
      {"lowered",
       [](TfcTextOptions& o) {
         o.SetStyle(fclsLowered);
         o.SetHighlightColor(kLight);
         o.SetShadeColor(kDark);
       },
       0, 0,
       [](const auto& text, int x, int y) {
         // For a lowered label the light copy lies one pixel down-right and wins, and the dark one
         // lies up-left, the reverse of raised.
         if (text(x - 1, y - 1)) return kLight;
         if (text(x + 1, y + 1)) return kDark;
         return kBackground;
       }},
      {"outline",
       [](TfcTextOptions& o) {
         o.SetStyle(fclsOutline);
         o.SetOutlineColor(kDark);
       },
       1, 1,
       [](const auto& text, int x, int y) {
         for (int dy = -1; dy <= 1; ++dy) {
           for (int dx = -1; dx <= 1; ++dx) {
             // Any of the eight neighbours of a letter pixel in the outline ring is painted dark,
             // corners included.
             if (text(x + dx, y + dy)) return kDark;
           }
         }
         return kBackground;
       }},
      {"shadow",
       [](TfcTextOptions& o) {
         o.Shadow()->SetEnabled(true);
         o.Shadow()->SetColor(kShadow);
         o.Shadow()->SetXOffset(5);
         o.Shadow()->SetYOffset(3);
       },
       0, 0,
       [](const auto& text, int x, int y) { return text(x - 5, y - 3) ? kShadow : kBackground; }},
      {"shadow up and left",
       [](TfcTextOptions& o) {
         o.Shadow()->SetEnabled(true);
         o.Shadow()->SetColor(kShadow);
         o.Shadow()->SetXOffset(-4);
         o.Shadow()->SetYOffset(-2);
       },
       4, 2,
       [](const auto& text, int x, int y) { return text(x + 4, y + 2) ? kShadow : kBackground; }},
  };
  QImage plain = PlainText("Hi!");
  int letters = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) letters += PixelOrBackground(plain, x, y) == kText;
  }
  // Fewer letter pixels would mean the reference failed to draw, and every case would pass with no
  // effect drawn at all.
  ASSERT_GT(letters, 50);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    TvdTextSimple* label = s.Label("Hi!");
    c.setup(*label->TextOptions());
    QImage img = s.Grab();
    // Letter pixels of the plain text, moved to where this label draws its letters.
    auto text = [&](int x, int y) {
      return PixelOrBackground(plain, x - c.textDx, y - c.textDy) == kText;
    };
    int wrong = 0;
    // The window covers the label at (40, 40) and every offset used, with room on all sides.
    for (int y = 30; y < 110; ++y) {
      for (int x = 30; x < 160; ++x) {
        TColor expected = text(x, y) ? kText : c.around(text, x, y);
        // Every mismatch is counted, but only the first four are printed, so one broken case does
        // not flood the output.
        if (PixelOrBackground(img, x, y) != expected && ++wrong < 5) {
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex
                        << PixelOrBackground(img, x, y) << " instead of " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Every letter pixel of the o must be surrounded by letter or outline pixels, never by background,
// and the dark ring must be seen in all eight directions.
TEST(TextLabel, OutlineRingsEveryLetterInAllEightDirections) {
  Scene s;
  TvdTextSimple* label = s.Label("o");
  label->TextOptions()->SetStyle(fclsOutline);
  label->TextOptions()->SetOutlineColor(kDark);
  QImage img = s.Grab();
  bool seen[3][3] = {};
  for (int y = 1; y < img.height() - 1; ++y) {
    for (int x = 1; x < img.width() - 1; ++x) {
      if (PixelOrBackground(img, x, y) != kText) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          TColor n = PixelOrBackground(img, x + dx, y + dy);
          EXPECT_NE(n, kBackground) << "a gap in the ring beside " << x << "," << y;
          if (n == kDark) seen[dy + 1][dx + 1] = true;
        }
      }
    }
  }
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) {
        EXPECT_TRUE(seen[dy + 1][dx + 1]) << dx << "," << dy;
      }
    }
  }
}

// Outline adds one pixel on each side, 2 in all; a shadow adds the absolute size of its offset, so
// (5, -3) adds 5 and 3, and the combined case adds 2 + 4 = 6 wide and 2 + 6 = 8 high.
TEST(TextLabel, MeasuredSizeGrowsForOutlineAndShadow) {
  Scene s;
  TvdTextSimple* plain = s.Label("Menu");
  int w = plain->Width(), h = plain->Height();
  ASSERT_GT(w, 10);
  ASSERT_GT(h, 10);
  struct Case {
    const char* name;
    bool outline;
    bool shadow;
    int xo, yo;
    int dw, dh;
  } cases[] = {
      {"outline", true, false, 0, 0, 2, 2},
      {"shadow", false, true, 10, 10, 10, 10},
      {"shadow up", false, true, 5, -3, 5, 3},
      {"both", true, true, -4, 6, 6, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TvdTextSimple* label = s.Label("Menu");
    if (c.outline) label->TextOptions()->SetStyle(fclsOutline);
    label->TextOptions()->Shadow()->SetXOffset(c.xo);
    label->TextOptions()->Shadow()->SetYOffset(c.yo);
    // The offsets are set while the shadow is still off, so the sizes checked are the ones in
    // effect once it is enabled.
    label->TextOptions()->Shadow()->SetEnabled(c.shadow);
    EXPECT_EQ(label->Width(), w + c.dw);
    EXPECT_EQ(label->Height(), h + c.dh);
  }
}

TEST(TextLabel, LinesBreakAtCrLfAndAdvanceByTheirHeightPlusSpacing) {
  Scene s;
  TvdTextSimple* one = s.Label("Menu");
  TvdTextSimple* two = s.Label("Menu\r\nMenu");
  // The default spacing between lines is 5 pixels, the difference from two plain line heights.
  EXPECT_EQ(two->Height(), 2 * one->Height() + 5);
  EXPECT_EQ(two->Width(), one->Width());
  two->TextOptions()->SetLineSpacing(0);
  EXPECT_EQ(two->Height(), 2 * one->Height());
  // The second line is the first drawn again one line lower.
  two->SetTransparent(true);
  QImage img = s.Grab();
  // Both labels start at (40, 40), so the single-line label is hidden before the grab the
  // comparison uses, leaving only the two-line label's pixels there.
  one->Hide();
  img = s.Grab();
  for (int y = 0; y < one->Height(); ++y) {
    for (int x = 0; x < one->Width(); ++x) {
      // With zero spacing each row of the second line lies exactly one line height below the same
      // row of the first.
      ASSERT_EQ(PixelOrBackground(img, 40 + x, 40 + y),
                PixelOrBackground(img, 40 + x, 40 + one->Height() + y));
    }
  }
}

TEST(TextLabel, AlignmentPlacesEachLineInTheElement) {
  Scene s;
  TvdTextSimple* label = s.Label("ab\r\nabcdef");
  int natural = label->Width();
  int naturalHeight = label->Height();
  label->SetAutoSize(false);
  label->SetBounds(40, 40, natural + 40, naturalHeight + 30);
  // The leftmost letter pixel in rows [top, bottom): the long line's start.
  auto firstInk = [&](int top, int bottom) {
    QImage img = s.Grab();
    int first = 1000;
    for (int y = top; y < bottom; ++y) {
      for (int x = 40; x < 40 + natural + 40; ++x) {
        if (PixelOrBackground(img, x, y) == kText) first = std::min(first, x);
      }
    }
    return first;
  };
  int bottom = 40 + naturalHeight + 30;
  int left = firstInk(40, bottom);
  ASSERT_LT(left, 1000);
  label->TextOptions()->SetAlignment(taRightJustify);
  EXPECT_EQ(firstInk(40, bottom), left + 40);
  label->TextOptions()->SetAlignment(taCenter);
  EXPECT_EQ(firstInk(40, bottom), left + 20);
  label->TextOptions()->SetVAlignment(vaBottom);
  // The block ends at the bottom edge: the 30 rows above it stay empty.
  EXPECT_EQ(firstInk(40, 70), 1000);
  EXPECT_EQ(firstInk(40, bottom), left + 20);
}

TEST(TextLabel, FilledBackgroundUnlessTransparent) {
  Scene s;
  TvdTextSimple* label = s.Label("x");
  label->SetTransparent(false);
  label->SetColor(clYellow);
  QImage img = s.Grab();
  // The label's bottom-left pixel lies below the letter, so it shows the fill colour only while
  // the label is opaque.
  EXPECT_EQ(PixelOrBackground(img, 40, 40 + label->Height() - 1), clYellow);
  label->SetTransparent(true);
  img = s.Grab();
  EXPECT_EQ(PixelOrBackground(img, 40, 40 + label->Height() - 1), kBackground);
}

TEST(TextLabel, WordWrapKeepsTheWidthAndGrowsDownwards) {
  Scene s;
  TvdTextSimple* label = s.Label("one two three four");
  int oneLine = label->Height();
  label->TextOptions()->SetWordWrap(true);
  // With word wrap on, setting the width keeps it at 80 and lets the height grow instead, here
  // past two single lines.
  label->SetWidth(80);
  EXPECT_EQ(label->Width(), 80);
  EXPECT_GT(label->Height(), 2 * oneLine);
}

TEST(TextLabel, AFaceThatIsNotInstalledStillDrawsText) {
  Scene s;
  TvdTextSimple* label = s.Label("Menu");
  label->Font()->SetName("No Such Face Anywhere");
  // MapFontFamily turns the unknown face into one that is installed, so the label still measures
  // and draws real letters instead of nothing.
  EXPECT_TRUE(QFontDatabase::hasFamily(MapFontFamily("No Such Face Anywhere")));
  EXPECT_GT(label->Width(), 20);
  QImage img = s.Grab();
  int ink = 0;
  for (int y = 40; y < 40 + label->Height(); ++y) {
    for (int x = 40; x < 40 + label->Width(); ++x) ink += PixelOrBackground(img, x, y) == kText;
  }
  EXPECT_GT(ink, 30);
}

}  // namespace
}  // namespace menu
