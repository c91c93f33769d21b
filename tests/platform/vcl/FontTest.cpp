/*
 * Checks the font rules against Qt. It covers conversion between point size and Windows-style
 * height, mapping of face names to installed families, and the QFont that FontMetricsSpec builds:
 * pixel size, styles, no kerning, antialiasing only on request and clamping of extreme heights. It
 * also checks the advance widths of the Arial substitute and the advances TextAdvance returns.
 * Measuring text needs the Qt GUI application that the included GuiEnvironment header registers
 * for the test program.
 */
#include "platform/vcl/Font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <limits>

#include "GuiEnvironment.h"
#include "core/codepage.h"

namespace menu {
namespace {

// Every case fits height = -round(size * 96 / 72); 10 gives 13.33, so -13, and -13 reads back as
// 10, while 0 stays 0.
TEST(FontRules, SizeAndHeightFollowTheWindowsFormulas) {
  struct Case {
    int size, height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {14, -19}, {7, -9}, {36, -48}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(FontSizeToHeight(c.size), c.height) << c.size;
    EXPECT_EQ(FontHeightToSize(c.height), c.size) << c.height;
  }
  // A positive (cell) height reads back as a negative size, as on Windows.
  EXPECT_EQ(FontHeightToSize(20), -15);
  // A default spec reports size 8, and setting 11 gives 14.67, rounded to a height of -15.
  FontMetricsSpec spec;
  EXPECT_EQ(spec.Size(), 8);
  spec.SetSize(11);
  EXPECT_EQ(spec.height, -15);
}

TEST(FontRules, FacesMapToMetricCompatibleFamilies) {
  struct Case {
    std::string_view face, family;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"ARIAL", "Liberation Sans"},
      {"Arial Cyr", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Times New Roman Cyr", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"MS Sans Serif", "Liberation Sans"},
      {"DejaVu Sans", "DejaVu Sans"},  // installed here: used as named
      {"No Such Face", "Liberation Sans"},
      {"Fancy Mono 2", "Liberation Mono"},
      {"Old Times Antiqua", "Liberation Serif"},
      {"Шрифт", "Liberation Sans"},
      {"", "Liberation Sans"},
  };
  for (const auto& c : cases) {
    // Face names go in as cp1251 bytes. The cases expect case to be ignored and Cyr suffixes
    // dropped, names with Mono or Times to fall back to the matching Liberation family, and
    // anything else, including an empty name, to Liberation Sans.
    EXPECT_EQ(MapFontFamily(Utf8ToCp1251(c.face)).toStdString(), c.family) << c.face;
  }
}

TEST(FontRules, QtFontGetsThePixelSizeAndTheStyles) {
  FontMetricsSpec spec;
  spec.name = "Times New Roman";
  spec.height = -13;
  spec.style = FontStyles({fsBold, fsItalic, fsUnderline, fsStrikeOut});
  QFont font = spec.ToQFont();
  // A negative height is the em size, so -13 becomes a pixel size of 13.
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_TRUE(font.bold() && font.italic() && font.underline() && font.strikeOut());
  EXPECT_EQ(QFontInfo(font).family(), "Liberation Serif");
  EXPECT_FALSE(font.kerning());
  // Antialiasing stays off unless ToQFont is passed true.
  EXPECT_EQ(spec.ToQFont().styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
  EXPECT_EQ(spec.ToQFont(true).styleStrategy() & QFont::NoAntialias, 0);
}

TEST(FontRules, PositiveHeightIsTheCellHeight) {
  for (int cell : {12, 16, 20, 31, 48}) {
    FontMetricsSpec spec;
    spec.name = "Arial";
    spec.height = cell;
    QFontMetrics m(spec.ToQFont());
    // For a positive height, ascent plus descent must come within one pixel of it, which leaves an
    // em size below the cell.
    EXPECT_NEAR(m.ascent() + m.descent(), cell, 1) << cell;
    EXPECT_LT(spec.ToQFont().pixelSize(), cell) << cell;
  }
}

TEST(FontRules, HeightsPastTheLargestEmAreCutToIt) {
  FontMetricsSpec largest_cell;
  largest_cell.name = "Arial";
  largest_cell.height = kMaxFontPixels;
  // This is the em size Qt gets for the largest allowed cell height. Positive heights above the
  // limit must give this same em, while negative ones stop at kMaxFontPixels itself, including the
  // smallest int, whose negation would overflow.
  const int cell_em = largest_cell.ToQFont().pixelSize();
  struct Case {
    int height, pixel_size;
  } cases[] = {{-13, 13},
               {-kMaxFontPixels, kMaxFontPixels},
               {-kMaxFontPixels - 1, kMaxFontPixels},
               {-3'000'000, kMaxFontPixels},
               {std::numeric_limits<int>::min(), kMaxFontPixels},
               {3'000'000, cell_em},
               {std::numeric_limits<int>::max(), cell_em}};
  for (const auto& c : cases) {
    FontMetricsSpec spec;
    spec.name = "Arial";
    spec.height = c.height;
    EXPECT_EQ(spec.ToQFont().pixelSize(), c.pixel_size) << c.height;
  }
  EXPECT_GT(cell_em, kMaxFontPixels / 2);
  EXPECT_LT(cell_em, kMaxFontPixels);
  // The one size whose height is the smallest int comes out as the largest instead.
  EXPECT_EQ(FontSizeToHeight(-1'610'612'736), std::numeric_limits<int>::max());
}

TEST(FontRules, TextIsNotKerned) {
  FontMetricsSpec spec;
  spec.name = "Arial";
  spec.height = -40;
  QFontMetrics m(spec.ToQFont());
  // With kerning, the A-V pairs would pull closer and the sum of single-letter advances would not
  // match.
  EXPECT_EQ(m.horizontalAdvance("AVAV"),
            2 * m.horizontalAdvance("A") + 2 * m.horizontalAdvance("V"));
}

TEST(FontRules, ArialStandInHasArialAdvanceWidths) {
  // Advance widths of Arial in font units of 2048 per em; the stand-in must match them, which
  // is what keeps captions breaking and centring as they did.
  struct Case {
    char c;
    int units;
  } cases[] = {{'H', 1479}, {'e', 1139}, {'l', 455}, {'o', 1139}, {'W', 1933}, {' ', 569}};
  FontMetricsSpec spec;
  spec.name = "Arial";
  // At an em of 2048 pixels one pixel is one font unit, so advances compare directly with the
  // table. Hinting is turned off so widths are not snapped to hinted values.
  spec.height = -2048;
  QFont font = spec.ToQFont(true);
  font.setHintingPreference(QFont::PreferNoHinting);
  QFontMetricsF m(font);
  for (const auto& c : cases) {
    EXPECT_NEAR(m.horizontalAdvance(QChar(c.c)), c.units, 1.0) << c.c;
  }
}

TEST(FontRules, KeptTextAdvancesAreThoseOfTheirOwnFontAndText) {
  // Texts measured again, in fonts that differ in one setting only, and after more texts than
  // are kept: each advance is the one Qt measures for that font and text.
  std::vector<QFont> fonts;
  for (const auto& [name, height, style] : {std::tuple{"Arial", -14, 0u},
                                            {"Arial", -15, 0u},
                                            {"Arial", -14, 1u << fsBold},
                                            {"Times New Roman", -14, 0u},
                                            {"Courier New", -14, 0u}}) {
    FontMetricsSpec spec;
    spec.name = name;
    spec.height = height;
    spec.style = style;
    fonts.push_back(spec.ToQFont());
  }
  const QString texts[] = {"Wide Wall", "wide wall", "Back", "", "\u0414\u0430\u043b\u0435\u0435"};
  // Each round measures every font with every text. The 3000 other texts after each round mean
  // that later rounds check advances measured again after many others.
  for (int round = 0; round < 3; ++round) {
    for (const QFont& font : fonts) {
      for (const QString& text : texts) {
        EXPECT_EQ(TextAdvance(font, text), QFontMetrics(font).horizontalAdvance(text))
            << font.toString().toStdString() << " " << text.toStdString() << " round " << round;
      }
    }
    // Many other texts between the rounds.
    for (int i = 0; i < 3000; ++i) TextAdvance(fonts[0], QString::number(i));
  }
}

}  // namespace
}  // namespace menu
