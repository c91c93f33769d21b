/*
 * Checks TImage: its defaults and published properties, the settings and pictures that survive
 * streaming, AutoSize, where DestRect puts a picture under Center, Stretch and Proportional, and
 * the pixels painted on a shown panel. The pixel tests cover placement, cutting at the edges,
 * transparency for bitmaps, GIFs and icons, and a metafile. Images are added to the scene panel
 * with the form as owner, and most checks compare pixels of a grab with kPanel or the picture's
 * colours.
 */
#include <gtest/gtest.h>

#include "PanelScene.h"
#include "PictureFixtures.h"
#include "WidgetsEnvironment.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "tests/platform/vcl/graphics/MetafileBuilder.h"

namespace menu {
namespace {

using pictures::Bytes;

// Images go on the scene's panel.
struct Scene : PanelScene {
  Scene() { form.Show(); }
  TImage* AddImage(int left, int top, int width, int height) {
    auto* image = new TImage(&form);
    image->SetParent(panel);
    image->SetBounds(left, top, width, height);
    return image;
  }
};

// A bitmap of one colour with a different bottom-left pixel.
std::unique_ptr<TBitmap> Filled(int width, int height, TColor color, TColor corner) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  bitmap->Canvas().SetBrushColor(color);
  bitmap->Canvas().FillRect(Rect(0, 0, width, height));
  // The bottom-left pixel gets its own colour; the transparency test watches it appear and vanish
  // as Transparent changes.
  bitmap->Canvas().SetPixel(0, height - 1, corner);
  return bitmap;
}

TEST(Image, StartsWithTheDefaultsOfItsKind) {
  TImage image(nullptr);
  EXPECT_EQ(image.Width(), 105);
  EXPECT_EQ(image.Height(), 105);
  EXPECT_FALSE(image.AutoSize());
  EXPECT_FALSE(image.Center());
  EXPECT_FALSE(image.Stretch());
  EXPECT_FALSE(image.Proportional());
  EXPECT_FALSE(image.Transparent());
  EXPECT_FALSE(image.incrementalDisplay);
  EXPECT_TRUE(image.Picture()->Empty());
  EXPECT_EQ(image.ClassName(), "TImage");
}

TEST(Image, PublishesThePropertiesOfItsCounterpart) {
  const char* names[] = {
      "Align",          "Anchors",     "AutoSize",   "Center",       "Constraints",
      "DragCursor",     "DragKind",    "DragMode",   "Enabled",      "IncrementalDisplay",
      "ParentShowHint", "Picture",     "PopupMenu",  "Proportional", "ShowHint",
      "Stretch",        "Transparent", "Visible",    "OnClick",      "OnContextPopup",
      "OnDblClick",     "OnDragDrop",  "OnDragOver", "OnEndDock",    "OnEndDrag",
      "OnMouseDown",    "OnMouseMove", "OnMouseUp",  "OnProgress",   "OnStartDock",
      "OnStartDrag",    "Left",        "Top",        "Width",        "Height",
      "Cursor",         "Hint"};
  for (const char* name : names) {
    // Each name must be found among the class's published properties.
    EXPECT_NE(TImage::StaticClassInfo().FindProp(name), nullptr) << name;
  }
}

TEST(Image, StoredSettingsSurviveAWriteAndRead) {
  TImage written(nullptr);
  written.SetName("Image1");
  written.SetCenter(true);
  written.SetStretch(true);
  written.SetProportional(true);
  written.SetTransparent(true);
  written.incrementalDisplay = true;
  written.SetAlign(alBottom);
  written.showHint = true;
  auto bitmap = Filled(6, 4, clRed, clBlue);
  written.Picture()->SetGraphic(bitmap.get());
  TMemoryStream stream;
  WriteObjectStream(stream, &written);
  stream.SetPosition(0);

  TImage read(nullptr);
  ReadObjectStream(stream, &read);
  EXPECT_TRUE(read.Center());
  EXPECT_TRUE(read.Stretch());
  EXPECT_TRUE(read.Proportional());
  EXPECT_TRUE(read.Transparent());
  EXPECT_TRUE(read.incrementalDisplay);
  EXPECT_TRUE(read.showHint);
  EXPECT_EQ(read.Align(), alBottom);
  EXPECT_EQ(read.Picture()->Width(), 6);
  // Transparent is stored on the image and handed to the graphic that is read back.
  EXPECT_TRUE(read.Picture()->Graphic()->Transparent());
}

TEST(Image, AutoSizeTakesThePictureSizeWhenSetAndWhenThePictureChanges) {
  TImage image(nullptr);
  image.SetBounds(5, 6, 50, 40);
  auto small = Filled(20, 10, clRed, clRed);
  image.Picture()->SetGraphic(small.get());
  // The picture does not resize the control until AutoSize is turned on.
  EXPECT_EQ(image.Width(), 50);  // no automatic size yet
  image.SetAutoSize(true);
  EXPECT_EQ(image.BoundsRect(), Bounds(5, 6, 20, 10));
  image.Picture()->Bitmap()->SetSize(30, 15);
  // A change of the picture's own size resizes the control again; Bounds takes left, top, width
  // and height.
  EXPECT_EQ(image.BoundsRect(), Bounds(5, 6, 30, 15));
  // While AutoSize is on and there is a picture, SetWidth is overruled by the picture's width.
  image.SetWidth(100);  // the picture decides
  EXPECT_EQ(image.Width(), 30);
  image.Picture()->Assign(nullptr);  // an empty picture leaves the size
  EXPECT_EQ(image.BoundsRect(), Bounds(5, 6, 30, 15));
  image.SetWidth(70);
  EXPECT_EQ(image.Width(), 70);
}

TEST(Image, AutoSizeLeavesTheAlignedSideToTheParent) {
  Scene s;
  TImage* image = s.AddImage(0, 0, 40, 40);
  image->SetAlign(alTop);
  image->SetAutoSize(true);
  auto bitmap = Filled(20, 10, clRed, clRed);
  image->Picture()->SetGraphic(bitmap.get());
  // Aligned to the top, the width comes from the parent (200 here) and only the height, 10, from
  // the picture.
  EXPECT_EQ(image->BoundsRect(), Bounds(0, 0, 200, 10));
}

TEST(Image, AutoSizeAppliesToAPictureReadFromAPage) {
  Bytes bmp = pictures::BmpFile(pictures::Pattern(7, 3));
  TMemoryStream stream;
  {
    TWriter w(stream);
    w.WriteSignature();
    w.WriteStr("TImage");
    w.WriteStr("PIm");
    // Width 300 is read before AutoSize and the picture, yet the picture's 7 x 3 size decides in
    // the end.
    w.WriteStr("Width");
    w.WriteInteger(300);
    w.WriteStr("AutoSize");
    w.WriteBoolean(true);
    Bytes block = pictures::DataBlock("TBitmap", pictures::SizePrefixed(bmp));
    w.WriteStr("Picture.Data");
    w.WriteBinary(block.data(), block.size());
    w.WriteListEnd();
    w.WriteListEnd();
  }
  stream.SetPosition(0);
  TImage image(nullptr);
  ReadObjectStream(stream, &image);
  EXPECT_EQ(image.Width(), 7);
  EXPECT_EQ(image.Height(), 3);
}

struct PlaceCase {
  const char* name;
  int pictureWidth, pictureHeight;
  bool center, stretch, proportional;
  TRect expected;  // in a 100 x 50 control
};

class ImagePlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ImagePlacement, PutsThePictureWhereItsSettingsSay) {
  const PlaceCase& c = GetParam();
  TImage image(nullptr);
  image.SetBounds(0, 0, 100, 50);
  TBitmap bitmap(c.pictureWidth, c.pictureHeight);
  image.Picture()->SetGraphic(&bitmap);
  image.SetCenter(c.center);
  image.SetStretch(c.stretch);
  image.SetProportional(c.proportional);
  // Worked examples in a 100 x 50 control: centring 40 x 20 gives a left of (100-40)/2 = 30 and a
  // top of 15. Proportional 30 x 200 scales by 50/200, giving a width of 7.5 cut to 7.
  // Proportional without Stretch only shrinks, so 40 x 20 keeps its size.
  EXPECT_EQ(image.DestRect(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    All, ImagePlacement,
    ::testing::Values(
        PlaceCase{"TopLeft", 40, 20, false, false, false, Rect(0, 0, 40, 20)},
        PlaceCase{"Centred", 40, 20, true, false, false, Rect(30, 15, 70, 35)},
        PlaceCase{"CentredLarger", 140, 70, true, false, false, Rect(-20, -10, 120, 60)},
        PlaceCase{"Stretched", 40, 20, false, true, false, Rect(0, 0, 100, 50)},
        PlaceCase{"StretchedProportional", 40, 40, false, true, true, Rect(0, 0, 50, 50)},
        PlaceCase{"StretchedProportionalCentred", 40, 40, true, true, true, Rect(25, 0, 75, 50)},
        PlaceCase{"ProportionalShrinksWide", 200, 50, false, false, true, Rect(0, 0, 100, 25)},
        PlaceCase{"ProportionalShrinksTall", 30, 200, false, false, true, Rect(0, 0, 7, 50)},
        PlaceCase{"ProportionalKeepsSmall", 40, 20, false, false, true, Rect(0, 0, 40, 20)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Image, PaintsThePictureUnscaledCentredOrStretched) {
  Scene s;
  TImage* image = s.AddImage(10, 10, 40, 30);
  auto bitmap = Filled(20, 10, clRed, clRed);
  image->Picture()->SetGraphic(bitmap.get());
  QImage shot = s.Grab();
  // Unscaled, the 20 x 10 picture covers x 10..29 and y 10..19 of the 40 x 30 control placed at
  // 10,10.
  EXPECT_EQ(PixelAt(shot, 10, 10), clRed);
  EXPECT_EQ(PixelAt(shot, 29, 19), clRed);
  EXPECT_EQ(PixelAt(shot, 30, 10), kPanel);
  EXPECT_EQ(PixelAt(shot, 10, 20), kPanel);

  image->SetCenter(true);
  shot = s.Grab();
  // Centred, the offset is (40-20)/2 = 10 across and (30-10)/2 = 10 down, so the picture covers
  // 20..39 by 20..29.
  EXPECT_EQ(PixelAt(shot, 19, 19), kPanel);
  EXPECT_EQ(PixelAt(shot, 20, 20), clRed);
  EXPECT_EQ(PixelAt(shot, 39, 29), clRed);
  EXPECT_EQ(PixelAt(shot, 40, 30), kPanel);

  image->SetStretch(true);
  shot = s.Grab();
  // Stretched, it fills the whole control, 10..49 by 10..39.
  EXPECT_EQ(PixelAt(shot, 10, 10), clRed);
  EXPECT_EQ(PixelAt(shot, 49, 39), clRed);
  EXPECT_EQ(PixelAt(shot, 50, 40), kPanel);
}

TEST(Image, APictureLargerThanTheControlIsCutAtItsEdges) {
  Scene s;
  TImage* image = s.AddImage(10, 10, 20, 20);
  auto bitmap = Filled(60, 60, clBlue, clBlue);
  image->Picture()->SetGraphic(bitmap.get());
  QImage shot = s.Grab();
  // The 60 x 60 picture is cut to the control's 20 x 20 bounds, so the panel shows at x 30 and at
  // y 30.
  EXPECT_EQ(PixelAt(shot, 29, 29), clBlue);
  EXPECT_EQ(PixelAt(shot, 30, 29), kPanel);
  EXPECT_EQ(PixelAt(shot, 29, 30), kPanel);
}

TEST(Image, TransparentPixelsLetTheParentShowThrough) {
  Scene s;
  // A bitmap shows its bottom-left colour only while the control is not transparent.
  TImage* bmp = s.AddImage(0, 0, 10, 10);
  auto bitmap = Filled(4, 4, clRed, clFuchsia);
  bmp->Picture()->SetGraphic(bitmap.get());
  EXPECT_EQ(PixelAt(s.Grab(), 0, 3), clFuchsia);
  bmp->SetTransparent(true);
  // Once transparent, the bitmap's bottom-left colour lets the panel through, while the other
  // pixels keep their red.
  EXPECT_EQ(PixelAt(s.Grab(), 0, 3), kPanel);
  EXPECT_EQ(PixelAt(s.Grab(), 1, 3), clRed);
  bmp->SetTransparent(false);
  EXPECT_EQ(PixelAt(s.Grab(), 0, 3), clFuchsia);

  // GIF and icon pictures always show through their transparent pixels.
  TImage* gif = s.AddImage(20, 0, 10, 10);
  TGIFImage gif_picture;
  gif_picture.LoadFromBytes(
      pictures::GifFile(2, 1, {qRgb(0, 0, 255), qRgb(0, 255, 0)}, {{{0, 1}, 0, 1}}));
  gif->Picture()->SetGraphic(&gif_picture);
  TImage* icon = s.AddImage(40, 0, 10, 10);
  QImage icon_pixels(2, 1, QImage::Format_ARGB32);
  // A fully transparent first pixel, so the icon should show the panel at 40,0 and red at 41,0.
  icon_pixels.setPixel(0, 0, qRgba(0, 0, 0, 0));
  icon_pixels.setPixel(1, 0, qRgba(255, 0, 0, 255));
  TIcon icon_picture;
  icon_picture.LoadFromBytes(pictures::IcoFile(icon_pixels));
  icon->Picture()->SetGraphic(&icon_picture);
  QImage shot = s.Grab();
  EXPECT_EQ(PixelAt(shot, 20, 0), clBlue);
  // The second GIF pixel shows the panel, although the control's Transparent was never set.
  EXPECT_EQ(PixelAt(shot, 21, 0), kPanel);
  EXPECT_EQ(PixelAt(shot, 40, 0), kPanel);
  EXPECT_EQ(PixelAt(shot, 41, 0), clRed);
}

TEST(Image, AMetafileDrawsItsShapesAndLetsThePanelShowElsewhere) {
  Scene s;
  TImage* image = s.AddImage(0, 0, 30, 30);
  metafiles::Emf shapes;
  shapes.Select(0x80000008).CreateBrush(1, 0, 0x0000FF).Select(1).Rectangle(0, 0, 10, 10);
  Bytes emf = shapes.File(2540, 2540);
  TMemoryStream block(pictures::DataBlock("TMetafile", [&] {
    Bytes b;
    // The 4-byte size prefix counts itself as well as the metafile bytes.
    pictures::Put32(b, static_cast<std::uint32_t>(emf.size() + 4));
    pictures::Append(b, emf);
    return b;
  }()));
  image->Picture()->ReadData(block);
  EXPECT_EQ(image->Picture()->Width(), 96);
  QImage shot = s.Grab();
  EXPECT_EQ(PixelAt(shot, 5, 5), clRed);
  // Outside the drawn shape the metafile leaves the panel showing.
  EXPECT_EQ(PixelAt(shot, 20, 20), kPanel);
}

}  // namespace
}  // namespace menu
