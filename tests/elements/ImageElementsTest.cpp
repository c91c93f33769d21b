// The picture element classes: what each publishes, the hot picture's extra pictures and its
// leave notice, and the animated picture read from a page record.
#include <gtest/gtest.h>

#include <vector>

#include "PanelScene.h"
#include "PictureFixtures.h"
#include "WidgetsEnvironment.h"
#include "core/exceptions.h"
#include "core/reader.h"
#include "core/writer.h"
#include "elements/vdImageAnimated.h"
#include "elements/vdImageHot.h"
#include "elements/vdImageSimple.h"

namespace menu {
namespace {

using pictures::Bytes;

// A TBitmap of `width` by `height` painted in `color` throughout, with no odd pixel, returned to a
// caller that owns it.
std::unique_ptr<TBitmap> Filled(int width, int height, TColor color) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  bitmap->Canvas().SetBrushColor(color);
  bitmap->Canvas().FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// Both picture classes start at 105 by 105, with all four state pictures empty.
TEST(ImageElements, StaticAndHotPicturesAreImagesOfTheirOwnClass) {
  TvdImageSimple simple(nullptr);
  TvdImageHot hot(nullptr);
  for (TImage* image : std::vector<TImage*>{&simple, &hot}) {
    EXPECT_EQ(image->Width(), 105);
    EXPECT_EQ(image->Height(), 105);
    EXPECT_TRUE(image->Picture()->Empty());
    EXPECT_TRUE(image->PictureDown()->Empty());
    EXPECT_TRUE(image->PictureMove()->Empty());
    EXPECT_TRUE(image->PictureTemp()->Empty());
    EXPECT_TRUE(image->InheritsFrom(TImage::StaticClassInfo()));
  }
  EXPECT_EQ(simple.ClassName(), "TvdImageSimple");
  EXPECT_EQ(hot.ClassName(), "TvdImageHot");
  // The hot picture's Image pictures are separate objects and start empty too.
  EXPECT_TRUE(hot.ImageDown()->Empty());
  EXPECT_TRUE(hot.ImageMove()->Empty());
  EXPECT_TRUE(hot.ImageTemp()->Empty());
}

// FindProp returns null for a property a class does not publish, and a reader then refuses that
// property in a stored record.
TEST(ImageElements, OnlyTheHotPicturePublishesItsLeaveEventAndImagePictures) {
  for (const char* name : {"OnMouseLeave", "ImageDown", "ImageMove", "ImageTemp"}) {
    EXPECT_NE(TvdImageHot::StaticClassInfo().FindProp(name), nullptr) << name;
    EXPECT_EQ(TvdImageSimple::StaticClassInfo().FindProp(name), nullptr) << name;
  }
  for (const char* name : {"Picture", "PictureDown", "PictureMove", "PictureTemp", "Stretch",
                           "Center", "Transparent", "AutoSize", "Proportional", "Sound2"}) {
    EXPECT_NE(TvdImageSimple::StaticClassInfo().FindProp(name), nullptr) << name;
    EXPECT_NE(TvdImageHot::StaticClassInfo().FindProp(name), nullptr) << name;
  }
}

TEST(ImageElements, SettingAnImagePictureCopiesIt) {
  TvdImageHot hot(nullptr);
  TPicture source;
  auto red = Filled(3, 2, clRed);
  source.SetGraphic(red.get());
  hot.SetImageDown(&source);
  hot.SetImageMove(&source);
  hot.SetImageTemp(&source);
  // Emptying the source after the three setters leaves 3 by 2 pictures in the element, so each
  // setter kept a copy of its own.
  source.Assign(nullptr);
  EXPECT_EQ(hot.ImageDown()->Width(), 3);
  EXPECT_EQ(hot.ImageMove()->Width(), 3);
  EXPECT_EQ(hot.ImageTemp()->Height(), 2);
  // They are pictures of their own, apart from the state pictures.
  EXPECT_TRUE(hot.PictureDown()->Empty());
  EXPECT_TRUE(hot.Picture()->Empty());
}

// The widths 4, 5 and 6 tell apart which picture was read back into which property.
TEST(ImageElements, HotPictureStatePicturesSurviveAWriteAndRead) {
  TvdImageHot written(nullptr);
  written.SetName("Hot1");
  auto red = Filled(4, 4, clRed);
  auto blue = Filled(5, 5, clBlue);
  auto green = Filled(6, 6, clLime);
  written.Picture()->SetGraphic(red.get());
  written.PictureMove()->SetGraphic(blue.get());
  written.PictureDown()->SetGraphic(green.get());
  written.ImageMove()->SetGraphic(blue.get());
  written.Sound2 = "hover.wav";
  TMemoryStream stream;
  WriteObjectStream(stream, &written);
  // Writing leaves the stream at its end, so it is rewound before reading.
  stream.SetPosition(0);

  TvdImageHot read(nullptr);
  ReadObjectStream(stream, &read);
  EXPECT_EQ(read.Picture()->Width(), 4);
  EXPECT_EQ(read.PictureMove()->Width(), 5);
  EXPECT_EQ(read.PictureDown()->Width(), 6);
  EXPECT_EQ(read.ImageMove()->Width(), 5);
  // Pictures that were never set come back empty.
  EXPECT_TRUE(read.ImageDown()->Empty());
  EXPECT_TRUE(read.PictureTemp()->Empty());
  EXPECT_EQ(read.Sound2, "hover.wav");
}

// The form is shown before the pictures are added. Each leave notice records the control that
// holds the pointer at that moment.
struct HotScene : PanelScene {
  TvdImageHot* hot;
  TvdImageSimple* simple;
  std::vector<TControl*> pointerAtLeave;
  HotScene() {
    form.Show();
    hot = new TvdImageHot(&form);
    hot->SetParent(panel);
    hot->SetBounds(10, 10, 30, 30);
    simple = new TvdImageSimple(&form);
    simple->SetParent(panel);
    simple->SetBounds(100, 10, 30, 30);
    hot->OnMouseLeave =
        TNotifyEvent([this](TPersistent*) { pointerAtLeave.push_back(TControl::MouseControl()); });
  }
  // Sends a move in panel coordinates. The hot picture covers x and y 10 to 39, and the static one
  // covers x 100 to 129.
  void Move(int x, int y) { panel->DispatchMouse(TWinControl::MouseKind::Move, mbLeft, 0, x, y); }
};

// Traced: (15, 15) enters the hot picture and (20, 20) stays on it. (105, 15) leaves it for the
// static picture, giving the first notice. (15, 15) comes back, and (190, 90) leaves it for the
// bare panel, giving the second notice.
TEST(ImageElements, TheHotPictureTellsOnceEachTimeThePointerLeavesIt) {
  HotScene s;
  s.Move(15, 15);
  s.Move(20, 20);  // moving within raises nothing
  EXPECT_TRUE(s.pointerAtLeave.empty());
  s.Move(105, 15);  // onto the static picture
  s.Move(15, 15);
  s.Move(190, 90);  // onto the bare panel
  ASSERT_EQ(s.pointerAtLeave.size(), 2u);
  // By then the pointer belongs to what lies beneath.
  EXPECT_EQ(s.pointerAtLeave[0], s.simple);
  EXPECT_EQ(s.pointerAtLeave[1], s.panel);
  // The pointer is on the panel here, not on the picture, so the picture gets no notice.
  s.panel->DispatchLeave();  // leaving the window from the panel tells the picture nothing
  EXPECT_EQ(s.pointerAtLeave.size(), 2u);
}

// The window is left while the pointer is on the hot picture, so the notice comes and no control
// holds the pointer.
TEST(ImageElements, TheHotPictureTellsWhenThePointerLeavesTheWindowFromIt) {
  HotScene s;
  s.Move(15, 15);
  s.panel->DispatchLeave();
  ASSERT_EQ(s.pointerAtLeave.size(), 1u);
  EXPECT_EQ(s.pointerAtLeave[0], nullptr);
}

// Builds a record by hand: the signature, the class and object names, an OnMouseLeave property
// naming a handler, then two list ends that close the property list and the list of children. A
// simple picture does not publish OnMouseLeave, so reading it must fail.
TEST(ImageElements, AStoredLeaveEventOnAStaticPictureIsRefused) {
  TMemoryStream stream;
  {
    TWriter w(stream);
    w.WriteSignature();
    w.WriteStr("TvdImageSimple");
    w.WriteStr("Img1");
    w.WriteStr("OnMouseLeave");
    w.WriteIdent("Handler");
    w.WriteListEnd();
    w.WriteListEnd();
  }
  stream.SetPosition(0);
  TvdImageSimple image(nullptr);
  // A try block rather than a helper that matches the whole message, because only a part of the
  // reader's message is checked.
  try {
    ReadObjectStream(stream, &image);
    ADD_FAILURE() << "read without failing";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Property OnMouseLeave does not exist"), std::string::npos)
        << e.what();
  }
}

// A new animated picture is still on frame 0 and sizes itself to its frames.
TEST(ImageElements, TheAnimatedPictureIsAGifAnimatorThatStartsStill) {
  TvdImageAnimated gif(nullptr);
  EXPECT_EQ(gif.ClassName(), "TvdImageAnimated");
  EXPECT_TRUE(gif.InheritsFrom(TRxGIFAnimator::StaticClassInfo()));
  EXPECT_FALSE(gif.Animate());
  EXPECT_TRUE(gif.Loop());
  EXPECT_TRUE(gif.Transparent());
  EXPECT_TRUE(gif.AutoSize());
  EXPECT_FALSE(gif.Center());
  EXPECT_FALSE(gif.Stretch());
  EXPECT_EQ(gif.FrameIndex(), 0);
  EXPECT_FALSE(gif.AsyncDrawing());
}

// A 2 by 2 GIF of two frames, red then blue, with delays of 4 and 6 hundredths of a second.
TEST(ImageElements, TheAnimatedPictureReadsItsFramesFromItsRecord) {
  Bytes gif = pictures::GifFile(
      2, 2, {qRgb(255, 0, 0), qRgb(0, 0, 255)},
      {{.indices = {0, 0, 0, 0}, .delayCs = 4}, {.indices = {1, 1, 1, 1}, .delayCs = 6}});
  TvdImageAnimated written(nullptr);
  written.SetName("Anim1");
  TGIFImage image;
  image.LoadFromBytes(gif);
  written.SetImage(&image);
  TMemoryStream stream;
  WriteObjectStream(stream, &written);
  stream.SetPosition(0);

  TvdImageAnimated read(nullptr);
  ReadObjectStream(stream, &read);
  ASSERT_EQ(read.FrameCount(), 2);
  // The second frame's stored 6 hundredths come back as 60, a delay counted in milliseconds.
  EXPECT_EQ(read.Image()->FrameDelay(1), 60);
  // Because AutoSize is on, the read element takes the 2 by 2 size of its frames.
  EXPECT_EQ(read.BoundsRect(), Bounds(0, 0, 2, 2));
  EXPECT_FALSE(read.Animate());  // nothing stored switches it on
}

}  // namespace
}  // namespace menu
