// The preview windows end to end: each opens from its page with the page's settings, arranges
// its elements, and answers the pointer as the player would.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>

#include "PalettierRun.h"

namespace {

// Adds helpers for reading the "element" lines that each "preview" command writes to the trace,
// and for making picture files for the style to use.
class Previews : public PalettierRun {
 protected:
  // A plain picture file of that size.
  std::string Bitmap(const std::string& name, int width, int height, QColor color = Qt::red) {
    // One-colour RGB32 image saved as BMP in the test's folder; a failed save is recorded by
    // EXPECT_TRUE, but the path is still returned.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const std::string path = Path(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
  }
  // The line the "preview" command gave for an element, from its name on.
  static std::string Element(const RunOutput& r, const std::string& name, int nth = 1) {
    std::string found;
    for (const std::string& l : r.lines) {
      // Because of the &&, nth is counted down only on matching lines, so only the nth match hits
      // zero and is kept; substr(8) drops "element ". With nth 2, the first match leaves 1 and the
      // second is kept; with fewer matches the result is empty.
      if (l.rfind("element " + name + " ", 0) == 0 && --nth == 0) found = l.substr(8);
    }
    return found;
  }
  // Left, top, width and height of an element line.
  static std::vector<int> Bounds(const std::string& element) {
    std::istringstream in(element);
    std::string name, kind;
    std::vector<int> b(4);
    in >> name >> kind >> b[0] >> b[1] >> b[2] >> b[3];
    return b;
  }
};

TEST_F(Previews, EveryPageOpensItsWindow) {
  struct Case {
    const char* button;
    const char* window;
  } cases[] = {{"fcShapeBtn9", "window FonForm 542 366"}, {"fcShapeBtn1", "window TSForm 449 262"},
               {"fcShapeBtn3", "window THForm 488 208"},  {"fcShapeBtn4", "window TMForm 474 220"},
               {"fcShapeBtn2", "window IGForm 472 305"},  {"fcShapeBtn7", "window SHForm 320 254"},
               {"fcShapeBtn6", "window PLForm 380 310"},  {"fcShapeBtn5", "window AnimForm "}};
  std::string script = "menu File_New\n";
  // Each page is previewed and its window closed before the next click; a single dump comes at the
  // end.
  for (const Case& c : cases) script += std::string("click ") + c.button + "\npreview\nclose\n";
  const RunOutput r = Palettier(script + "dump\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A prefix match, so the AnimForm case, given only up to its name and a blank, does not check
  // that window's size.
  for (const Case& c : cases) EXPECT_TRUE(r.HasPrefix(c.window)) << c.button;
  EXPECT_FALSE(r.HasPrefix("error"));
  // The gallery holds the eight sample pictures in four columns.
  EXPECT_EQ(Element(r, "ImageGalery"), "ImageGalery TvdImageGalery 8 8 449 265");
  // One flag for the single dump; false means that opening every preview left the document
  // unmodified.
  EXPECT_EQ(r.Modified(), std::vector<bool>{false});  // previews mark nothing
}

TEST_F(Previews, ClassicButtonsTakeTheirSizeAndGlyphs) {
  const RunOutput r =
      Palettier("menu File_New\nset Edit1 120\nset Edit2 60\nfile " + Bitmap("glyph.bmp", 16, 12) +
                "\nclick SpeedButton16\nclick fcShapeBtn10\npreview\n"
                // A click plays the click sound of the standard set.
                "down 20 20\nup 20 20\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.Has("window BCForm 262 160"));
  // A 2x2 grid with 4-pixel margins and gaps: 4 + 120 + 4 = 128 for the second column, 4 + 60 + 4
  // = 68 for the second row, taken from the Edit1 and Edit2 sizes set above.
  const std::vector<std::vector<int>> places = {
      {4, 4, 120, 60}, {128, 4, 120, 60}, {4, 68, 120, 60}, {128, 68, 120, 60}};
  for (int i = 0; i < 4; ++i) {
    const std::string b = Element(r, "vdButtonClassic" + std::to_string(i + 1));
    EXPECT_EQ(Bounds(b), places[i]) << b;
    // Rect has the glyph just set; the others have no glyph file.
    EXPECT_NE(b.find(i == 0 ? "glyph 16x12" : "glyph 0x0"), std::string::npos) << b;
  }
  // The click sound is played from the Temp folder.
  EXPECT_TRUE(r.Has("play " + Path("Temp/bc1.wav")));
}

TEST_F(Previews, PictureButtonsKeepTheirPicturesSize) {
  const std::string small = Bitmap("small.bmp", 80, 60);
  const RunOutput r = Palettier("menu File_New\nfile " + small + "\nclick SpeedButton58\nfile " +
                                small + "\nclick SpeedButton57\nclick fcShapeBtn8\npreview\n" +
                                // Without "bi2.bmp" button 2 keeps what it had.
                                "close\nclick SpeedButton67\nclick fcShapeBtn8\npreview\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.Has("window BIForm 215 135"));
  // Buttons 1 and 2 keep 100x40; 3 and 4 take the 80x60 picture, so the second row starts at 4 +
  // 40 + 4 = 48 and button 4 at 4 + 80 + 4 = 88.
  const std::vector<std::vector<int>> places = {
      {4, 4, 100, 40}, {108, 4, 100, 40}, {4, 48, 80, 60}, {88, 48, 80, 60}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Bounds(Element(r, "vdButtonImage" + std::to_string(i + 1))), places[i]) << i;
  }
  // The second preview, after SpeedButton67, still gives button 2 its 100x40 place and image.
  EXPECT_EQ(Bounds(Element(r, "vdButtonImage2", 2)), places[1]);
  EXPECT_NE(Element(r, "vdButtonImage2", 2).find("image 100x40"), std::string::npos);
}

TEST_F(Previews, ThePictureViewerFitsThePicture) {
  const RunOutput r =
      Palettier("menu File_New\nfile " + Bitmap("wide.bmp", 300, 200) +
                "\nclick SpeedButton3\nclick SpeedButton1\npreview\n"
                // A click on the background tells the window's width, then its height.
                "answer ok\nanswer ok\ndown 3 150\nup 3 150\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.Has("window GrForm 350 230"));
  // The 300x200 picture is centred across the 350-wide window: (350 - 300) / 2 = 25.
  EXPECT_EQ(Bounds(Element(r, "Im")), (std::vector<int>{25, 2, 300, 200}));
  const auto first = std::find(r.lines.begin(), r.lines.end(), "message 350 -> ok");
  ASSERT_NE(first, r.lines.end());
  // Checked before dereferencing first + 1, so a missing line fails the test instead of reading
  // past the end.
  ASSERT_NE(first + 1, r.lines.end());
  EXPECT_EQ(*(first + 1), "message 230 -> ok");
}

TEST_F(Previews, TheHotTextPlaysItsHoverSoundOncePerEntry) {
  // No hover colour: the colour stays as it is.
  const RunOutput r =
      Palettier("menu File_New\nfile " + Standard("bc1.wav") +
                "\nclick SpeedButton15\nclick SpeedButton21\nclick fcShapeBtn3\npreview\n"
                "move 240 104\nmove 242 105\npreview\nmove 5 5\nmove 240 104\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Two plays: the first move enters, the second stays inside and plays nothing, and moving out to
  // 5,5 and back enters again.
  EXPECT_EQ(
      std::count_if(r.lines.begin(), r.lines.end(),
                    [&](const std::string& l) { return l == "play " + Path("Temp/ht2.wav"); }),
      2);
  EXPECT_EQ(Element(r, "TextSimple", 1), Element(r, "TextSimple", 2));  // same colour
}

TEST_F(Previews, PictureButtonsShowTheirHoverPicture) {
  const RunOutput r =
      Palettier("menu File_New\nfile " + Bitmap("hover.bmp", 80, 60) +
                "\nclick SpeedButton50\nclick fcShapeBtn8\n"
                // Button 1 has a hover picture, button 2 none.
                "move 20 20\npreview\nmove 300 100\npreview\nmove 120 20\npreview\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(Element(r, "vdButtonImage1", 1).find("image 80x60"), std::string::npos);
  EXPECT_NE(Element(r, "vdButtonImage1", 2).find("image 100x40"), std::string::npos);
  EXPECT_NE(Element(r, "vdButtonImage2", 3).find("image 100x40"), std::string::npos);
}

TEST_F(Previews, TextPreviewsCentreALargerFont) {
  const RunOutput r = Palettier(
      "menu File_New\nset ComboBox1 72\nclick fcShapeBtn1\npreview\nclose\n"
      "set ComboBox1 8\nclick fcShapeBtn1\npreview\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (int nth : {1, 2}) {
    const std::vector<int> b = Bounds(Element(r, "TextSimple", nth));
    // Centred in the 449x262 TSForm window, with halves rounded as lround rounds them.
    EXPECT_EQ(b[0], std::lround((449 - b[2]) / 2.0)) << nth;
    EXPECT_EQ(b[1], std::lround((262 - b[3]) / 2.0)) << nth;
  }
  // The 72-point text is more than three times as tall as the 8-point text.
  EXPECT_GT(Bounds(Element(r, "TextSimple", 1))[3], 3 * Bounds(Element(r, "TextSimple", 2))[3]);
}

TEST_F(Previews, TheAboutWindowOpensItsLinks) {
  const RunOutput r = Palettier("menu Help_About\npreview\ndown 40 188\nup 40 188\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.Has("window AboutForm 307 372"));
  // The click at 40,188 opens the help file beside the program as a file URL.
  EXPECT_TRUE(r.Has("open file://" + Path("help.html")));
}

}  // namespace
