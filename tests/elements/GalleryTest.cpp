// The picture gallery and its thumbnails: construction, the grid, fitting pictures, the large
// view in run mode, the forwarded pointer events in edit mode, and missing pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "Expect.h"
#include "PanelScene.h"
#include "PictureFixtures.h"
#include "WidgetsEnvironment.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "elements/MegaImage.h"
#include "elements/vdImageGalery.h"
#include "elements/vdTextMultiline.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace menu {
namespace {

// Picture files of one colour, written once for all tests.
class Pictures {
 public:
  Pictures() {
    dir_ = std::filesystem::temp_directory_path() / ("gallery_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~Pictures() { std::filesystem::remove_all(dir_); }
  // A BMP file of `width` by `height` in `rgb`.
  std::string Bmp(int width, int height, QRgb rgb = qRgb(255, 0, 0)) {
    std::string path = (dir_ / ("p" + std::to_string(width) + "x" + std::to_string(height) + "_" +
                                std::to_string(rgb & 0xFFFFFF) + ".bmp"))
                           .string();
    if (!std::filesystem::exists(path)) {
      QImage image(width, height, QImage::Format_RGB32);
      image.fill(rgb);
      pictures::Bytes bytes = pictures::BmpFile(image);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    return path;
  }
  // A JPEG file of `width` by `height`: the left half `left`, the right half `right`.
  std::string Jpeg(int width, int height, QRgb left, QRgb right) {
    std::string path = (dir_ / ("j" + std::to_string(width) + "x" + std::to_string(height) + "_" +
                                std::to_string(left & 0xFFFFFF) + ".jpg"))
                           .string();
    if (!std::filesystem::exists(path)) {
      QImage image(width, height, QImage::Format_RGB32);
      image.fill(left);
      for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) image.setPixel(x, y, right);
      }
      pictures::Bytes bytes = pictures::JpegFile(image);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    return path;
  }
  std::string Missing() const { return (dir_ / "missing.bmp").string(); }

 private:
  std::filesystem::path dir_;
};

Pictures& Files() {
  static Pictures files;
  return files;
}

// A shown form with a gallery of `width` by `height` on a panel.
struct Scene : PanelScene {
  TvdImageGalery* gallery;
  Scene(int width, int height, bool run_mode) : PanelScene(600, 400) {
    gallery = new TvdImageGalery(&form);
    gallery->SetParent(panel);
    gallery->SetBounds(10, 10, width, height);
    gallery->SetPicWd(100);
    gallery->SetPicHg(100);
    gallery->SetRunMode(run_mode);
    form.Show();
  }
  void Add(int count, int w = 300, int h = 200) {
    for (int i = 0; i < count; ++i) gallery->AddPicture(Files().Bmp(w, h));
  }
};

void Send(QWidget* w, QEvent::Type type, QPoint at) {
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint at) {
  Send(w, QEvent::MouseButtonPress, at);
  Send(w, QEvent::MouseButtonRelease, at);
}

TRect BoundsOf(const TControl& c) { return c.BoundsRect(); }

TEST(Gallery, StartsWithNoThumbnailSizeAndAListThatHoldsNoLines) {
  TForm form(nullptr);
  TvdImageGalery gallery(&form);
  EXPECT_EQ(gallery.PicWd(), 0);
  EXPECT_EQ(gallery.PicHg(), 0);
  EXPECT_EQ(gallery.Cols(), 0);
  EXPECT_FALSE(gallery.RunMode());
  EXPECT_TRUE(gallery.HorzScrollBar()->Tracking());
  EXPECT_TRUE(gallery.VertScrollBar()->Tracking());
  // The declared defaults, which a writer leaves out, are other values.
  const ClassInfo& cls = TvdImageGalery::StaticClassInfo();
  EXPECT_EQ(cls.FindProp("PicWd")->defaultValue.value_or(-1), 100);
  EXPECT_EQ(cls.FindProp("PicHg")->defaultValue.value_or(-1), 100);
  EXPECT_EQ(cls.FindProp("Cols")->defaultValue.value_or(-1), 4);
  ASSERT_NE(gallery.Lines(), nullptr);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EAbstractError>([&] { gallery.Lines()->Add("a.jpg"); },
                                                            "Abstract Error"));
  EXPECT_EQ(gallery.Lines()->Count(), 0);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EAbstractError>(
      [&] { gallery.Lines()->SetText("a.jpg\r\nb.jpg"); }, "Abstract Error"));
  EXPECT_EQ(gallery.Lines()->Count(), 0);
}

// A stored gallery with two file names and the given further properties.
TMemoryStream GalleryStream(bool with_pic_wd) {
  TMemoryStream stream;
  TWriter w(stream);
  w.WriteSignature();
  w.WriteStr("TvdImageGalery");
  w.WriteStr("Galery1");
  if (with_pic_wd) {
    w.WriteStr("PicWd");
    w.WriteInteger(80);
  }
  w.WriteStr("Cols");
  w.WriteInteger(2);
  w.WriteStr("Lines.Strings");
  w.WriteListBegin();
  w.WriteLine("one.jpg");
  w.WriteLine("two.jpg");
  w.WriteListEnd();
  w.WriteListEnd();
  w.WriteListEnd();
  w.FlushBuffer();
  stream.SetPosition(0);
  return stream;
}

TEST(Gallery, ReadsItsFileNamesIntoTheListItWasGiven) {
  TForm form(nullptr);
  TvdImageGalery gallery(&form);
  TStringList list;
  gallery.SetLines(&list);
  EXPECT_EQ(gallery.Lines(), &list);  // the caller's object, not a copy
  TMemoryStream stream = GalleryStream(false);
  ReadObjectStream(stream, &gallery);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one.jpg", "two.jpg"}));
  EXPECT_EQ(gallery.Cols(), 2);
  EXPECT_EQ(gallery.PicWd(), 0);  // not stored: keeps what it had
}

TEST(Gallery, ReadingLinesIntoItsOwnListFails) {
  TForm form(nullptr);
  TvdImageGalery gallery(&form);
  gallery.SetPicWd(100);
  TMemoryStream stream = GalleryStream(true);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<Exception>(
      [&] { ReadObjectStream(stream, &gallery); },
      "Error reading Galery1.Lines.Strings: Abstract Error"));
  EXPECT_EQ(gallery.Lines()->Count(), 0);
  EXPECT_EQ(gallery.PicWd(), 80);  // properties before the list were read
}

TEST(Gallery, AThumbnailOrGalleryNeedsAWindowedOwner) {
  TImage not_windowed(nullptr);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidCast>([&] { TMegaImage{&not_windowed}; },
                                                          "Invalid type cast"));
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EInvalidCast>([&] { TvdImageGalery{&not_windowed}; },
                                                          "Invalid type cast"));
  EXPECT_EQ(not_windowed.ComponentCount(), 0);
}

TEST(Gallery, ArrangesEightPicturesInFourColumnsByTheWidth) {
  Scene s(449, 300, true);
  s.gallery->SetCols(7);  // stored with the page; the grid does not read it
  s.Add(8);
  for (TMegaImage* t : s.gallery->Thumbnails()) EXPECT_EQ(BoundsOf(*t), Bounds(2, 2, 100, 100));
  s.gallery->Arrange();
  const int lefts[] = {4, 108, 212, 316};
  ASSERT_EQ(s.gallery->Thumbnails().size(), 8u);
  for (int k = 0; k < 8; ++k) {
    const TMegaImage* t = s.gallery->Thumbnails()[static_cast<std::size_t>(k)];
    EXPECT_EQ(t->Left(), lefts[k % 4]) << k;
    EXPECT_EQ(t->Top(), k < 4 ? 4 : 108) << k;
    EXPECT_EQ(t->Width(), 100);
    EXPECT_TRUE(t->Visible());
  }
  EXPECT_EQ(s.gallery->VertScrollBar()->Range(), 212);
  EXPECT_EQ(s.gallery->VertScrollBar()->Position(), 0);
}

TEST(Gallery, AGalleryNarrowerThanAThumbnailPutsThemAllInTheSecondRow) {
  Scene s(100, 300, true);
  s.Add(3);
  s.gallery->Arrange();
  std::vector<TRect> placed;
  for (const TMegaImage* t : s.gallery->Thumbnails()) placed.push_back(BoundsOf(*t));
  EXPECT_EQ(placed, (std::vector<TRect>{Bounds(4, 108, 100, 100), Bounds(108, 108, 100, 100),
                                        Bounds(212, 108, 100, 100)}));
  EXPECT_EQ(s.gallery->VertScrollBar()->Range(), 212);
}

// A damaged page may store any thumbnail size: the places stop at the end of the range of
// places instead of wrapping round to negative ones.
TEST(Gallery, HugeThumbnailSizesPlaceThumbnailsAtTheEndOfTheRange) {
  Scene s(449, 300, true);
  s.Add(2);
  constexpr int kMax = std::numeric_limits<int>::max();
  s.gallery->SetPicWd(kMax);
  s.gallery->SetPicHg(kMax);
  s.gallery->Arrange();
  const auto& t = s.gallery->Thumbnails();
  EXPECT_EQ(t[0]->Left(), 4);
  EXPECT_EQ(t[0]->Top(), kMaxCoord);
  EXPECT_EQ(t[1]->Left(), kMaxCoord);
  EXPECT_EQ(s.gallery->VertScrollBar()->Range(), 2 * kMaxCoord + 4);
}

TEST(Gallery, ArrangingNoPicturesOnlyScrollsToTheTop) {
  Scene s(449, 100, true);
  s.gallery->VertScrollBar()->SetRange(500);
  s.gallery->VertScrollBar()->SetPosition(30);
  s.gallery->Arrange();
  EXPECT_EQ(s.gallery->VertScrollBar()->Position(), 1);
  EXPECT_EQ(s.gallery->VertScrollBar()->Range(), 500);
}

TEST(Gallery, ThumbnailsFitTheirPictureWithATwoPixelMargin) {
  struct Case {
    int pic_wd, pic_hg, w, h;
    TRect fitted;
  };
  const Case cases[] = {
      {100, 100, 300, 200, Bounds(2, 18, 96, 64)},
      {100, 100, 200, 300, Bounds(18, 2, 64, 96)},
      {100, 100, 40, 40, Bounds(2, 2, 96, 96)},
      // A landscape picture takes the width even where it is then taller than the panel;
      // the negative half is cut toward zero.
      {120, 60, 300, 200, Bounds(2, -8, 116, 77)},
      {60, 120, 200, 300, Bounds(-8, 2, 77, 116)},
      {100, 100, 3, 1, Bounds(2, 34, 96, 32)},
  };
  for (const Case& c : cases) {
    Scene s(449, 300, true);
    s.gallery->SetPicWd(c.pic_wd);
    s.gallery->SetPicHg(c.pic_hg);
    s.Add(1, c.w, c.h);
    const TMegaImage* t = s.gallery->Thumbnails().front();
    EXPECT_EQ(BoundsOf(*t->Image()), c.fitted) << c.w << "x" << c.h;
    EXPECT_TRUE(t->Image()->Stretch());
    EXPECT_FALSE(t->Image()->AutoSize());
    EXPECT_TRUE(t->Image()->Visible());
    EXPECT_EQ(t->PicName(), Files().Bmp(c.w, c.h));
    EXPECT_TRUE(t->Transparent());
    EXPECT_EQ(t->Caption(), "");
  }
}

TEST(Gallery, TheThumbnailsShowTheirPicturesOnTheGallery) {
  Scene s(449, 300, true);
  s.gallery->SetColor(clWhite);
  s.gallery->AddPicture(Files().Bmp(300, 200, qRgb(255, 0, 0)));
  s.gallery->AddPicture(Files().Bmp(200, 300, qRgb(0, 0, 255)));
  s.gallery->Arrange();
  QImage shot = s.gallery->Handle()->grab().toImage();
  auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(4 + 50, 4 + 50), 0xFF0000u);
  EXPECT_EQ(at(4 + 50, 4 + 10), 0xFFFFFFu);  // above the fitted picture: the panel shows through
  EXPECT_EQ(at(108 + 50, 4 + 50), 0x0000FFu);
  EXPECT_EQ(at(108 + 10, 4 + 50), 0xFFFFFFu);
}

// A thumbnail keeps only the pixels it shows; the enlarged view reads the whole picture again.
TEST(Gallery, ThumbnailsKeepOnlyTheirFittedPixels) {
  Scene s(449, 300, true);
  s.gallery->AddPicture(Files().Bmp(1500, 1000, qRgb(0, 128, 0)));
  s.gallery->AddPicture(Files().Bmp(60, 40, qRgb(0, 0, 255)));  // smaller than its place
  s.gallery->Arrange();
  const TImage* big = s.gallery->Thumbnails()[0]->Image();
  EXPECT_EQ(big->Picture()->Width(), 96);
  EXPECT_EQ(big->Picture()->Height(), 64);
  EXPECT_EQ(BoundsOf(*big), Bounds(2, 18, 96, 64));
  EXPECT_EQ(s.gallery->Thumbnails()[1]->Image()->Picture()->Width(), 60);
  QImage shot = s.gallery->Handle()->grab().toImage();
  EXPECT_EQ(shot.pixel(2 + 4 + 50, 2 + 4 + 50) & 0xFFFFFF, 0x008000u);
  Click(s.gallery->Thumbnails()[0]->Handle(), QPoint(50, 50));
  EXPECT_EQ(s.gallery->LargeView()->Picture()->Width(), 1500);
}

// A large JPEG photo is placed by its header and decoded, at a reduced size, when first painted:
// the same place and colours as one decoded in full, and never more pixels than the thumbnail
// shows. A file cut short inside its pixels is placed and painted too, without an error.
TEST(Gallery, LargeJpegThumbnailsDecodeWhenFirstPaintedAtTheirFittedSize) {
  Scene s(449, 300, true);
  s.gallery->SetColor(clWhite);
  const std::string photo = Files().Jpeg(2400, 1800, qRgb(255, 0, 0), qRgb(0, 0, 255));
  s.gallery->AddPicture(photo);
  const std::string cut_path = photo + ".cut.jpg";
  {
    std::ifstream in(photo, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(700);  // the header and a little of the pixels
    std::ofstream(cut_path, std::ios::binary) << bytes;
  }
  s.gallery->AddPicture(cut_path);
  s.gallery->Arrange();
  TMegaImage* t = s.gallery->Thumbnails()[0];
  EXPECT_TRUE(t->PicturePending());
  EXPECT_EQ(BoundsOf(*t->Image()), Bounds(2, 14, 96, 72));
  EXPECT_EQ(t->Image()->Picture()->Graphic(), nullptr);
  // Each paint decodes one; a shot after the event loop has turned shows both.
  s.gallery->Handle()->grab();
  QApplication::processEvents();
  QImage shot = s.gallery->Handle()->grab().toImage();
  EXPECT_FALSE(t->PicturePending());
  EXPECT_EQ(t->Image()->Picture()->Width(), 96);
  EXPECT_EQ(t->Image()->Picture()->Height(), 72);
  auto near = [&](int x, int y, QRgb want) {
    const QRgb got = shot.pixel(x, y);
    return std::abs(qRed(got) - qRed(want)) < 12 && std::abs(qGreen(got) - qGreen(want)) < 12 &&
           std::abs(qBlue(got) - qBlue(want)) < 12;
  };
  EXPECT_TRUE(near(2 + 4 + 20, 2 + 4 + 50, qRgb(255, 0, 0)));
  EXPECT_TRUE(near(2 + 4 + 80, 2 + 4 + 50, qRgb(0, 0, 255)));
  EXPECT_TRUE(near(2 + 4 + 50, 2 + 4 + 8, qRgb(255, 255, 255)));  // above the picture
  EXPECT_EQ(s.gallery->Thumbnails()[1]->PicName(), cut_path);
  EXPECT_FALSE(s.gallery->Thumbnails()[1]->PicturePending());
  Click(t->Handle(), QPoint(50, 50));
  EXPECT_EQ(s.gallery->LargeView()->Picture()->Width(), 2400);
}

// The box's frame is two pixels wide: the grid and the large view count from inside it, and
// nothing the gallery shows paints over it.
TEST(Gallery, TheGridAndTheLargeViewStayInsideTheFrame) {
  Scene s(449, 300, true);
  s.gallery->SetColor(clWhite);
  ASSERT_EQ(s.gallery->BorderWidth(), 2);
  s.gallery->AddPicture(Files().Bmp(300, 200, qRgb(255, 0, 0)));
  s.gallery->Arrange();
  auto rgb = [](TColor c) { return ToQColor(ColorToRGB(c)).rgb() & 0xFFFFFF; };
  QImage shot = s.gallery->Handle()->grab().toImage();
  auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
  // The thumbnail at (4, 4) inside the frame; its 96 x 64 picture at (2, 18) inside it.
  EXPECT_EQ(at(2 + 4 + 2, 2 + 4 + 18), 0xFF0000u);
  EXPECT_EQ(at(2 + 4 + 2 + 95, 2 + 4 + 18 + 63), 0xFF0000u);
  EXPECT_EQ(at(2 + 4 + 1, 2 + 4 + 18), 0xFFFFFFu);
  EXPECT_EQ(at(2 + 4 + 2 + 96, 2 + 4 + 18), 0xFFFFFFu);
  // Enlarged, the picture is 445 wide from 2 inside the frame: it reaches past the client
  // area, which ends where the frame begins.
  Click(s.gallery->Thumbnails()[0]->Handle(), QPoint(50, 50));
  ASSERT_TRUE(s.gallery->LargeView()->Visible());
  shot = s.gallery->Handle()->grab().toImage();
  EXPECT_EQ(at(446, 150), 0xFF0000u);
  EXPECT_EQ(at(447, 150), rgb(cl3DLight));
  EXPECT_EQ(at(448, 150), rgb(clBtnHighlight));
  EXPECT_EQ(at(200, 297), 0xFF0000u);
  EXPECT_EQ(at(200, 298), rgb(cl3DLight));
  EXPECT_EQ(at(0, 150), rgb(clBtnShadow));
  EXPECT_EQ(at(1, 150), rgb(cl3DDkShadow));
  EXPECT_EQ(at(4, 150), 0xFF0000u);
  EXPECT_EQ(at(3, 150), 0xFFFFFFu);
}

TEST(Gallery, AClickEnlargesAndASecondClickReturnsToTheSameScrollPosition) {
  Scene s(449, 150, true);
  s.Add(8);
  s.gallery->Arrange();
  ASSERT_TRUE(s.gallery->VertScrollBar()->IsScrollBarVisible());
  s.gallery->VertScrollBar()->SetPosition(40);
  std::vector<TRect> before;
  for (const TMegaImage* t : s.gallery->Thumbnails()) before.push_back(BoundsOf(*t));
  TMegaImage* second_row = s.gallery->Thumbnails()[5];
  ASSERT_EQ(second_row->Top(), 108 - 40);

  Click(second_row->Handle(), QPoint(50, 50));  // on its picture
  TImage* large = s.gallery->LargeView();
  EXPECT_TRUE(large->Visible());
  for (const TMegaImage* t : s.gallery->Thumbnails()) EXPECT_FALSE(t->Visible());
  EXPECT_EQ(s.gallery->VertScrollBar()->Range(), 0);
  EXPECT_EQ(s.gallery->VertScrollBar()->Position(), 0);
  // 300 x 200 in a 449 x 150 box: the width rules, and the picture is taller than the box.
  EXPECT_EQ(BoundsOf(*large), Bounds(2, -73, 445, 296));

  Click(s.gallery->Handle(), QPoint(200, 75));
  EXPECT_FALSE(large->Visible());
  EXPECT_EQ(s.gallery->VertScrollBar()->Range(), 212);
  EXPECT_EQ(s.gallery->VertScrollBar()->Position(), 40);
  std::vector<TRect> after;
  for (const TMegaImage* t : s.gallery->Thumbnails()) {
    after.push_back(BoundsOf(*t));
    EXPECT_TRUE(t->Visible());
  }
  EXPECT_EQ(after, before);
}

TEST(Gallery, TheLargeViewFitsAPortraitPictureToTheHeight) {
  Scene s(449, 300, true);
  s.Add(1, 200, 300);
  s.gallery->Arrange();
  s.gallery->ShowEnlarged(s.gallery->Thumbnails().front());
  EXPECT_EQ(BoundsOf(*s.gallery->LargeView()), Bounds(126, 2, 197, 296));
}

struct Recorded {
  std::string what;
  TPersistent* sender;
  int x, y;
};

TEST(Gallery, InEditModeThumbnailEventsAreTheGallerysOwn) {
  Scene s(449, 300, false);
  std::vector<Recorded> log;
  s.gallery->OnMouseDown =
      TMouseEvent([&](TPersistent* sender, TMouseButton, TShiftState, int x, int y) {
        log.push_back({"down", sender, x, y});
      });
  s.gallery->OnMouseMove = TMouseMoveEvent([&](TPersistent* sender, TShiftState, int x, int y) {
    log.push_back({"move", sender, x, y});
  });
  s.gallery->OnMouseUp =
      TMouseEvent([&](TPersistent* sender, TMouseButton, TShiftState, int x, int y) {
        log.push_back({"up", sender, x, y});
      });
  s.Add(2);
  s.gallery->Arrange();
  QWidget* thumb = s.gallery->Thumbnails()[1]->Handle();
  Send(thumb, QEvent::MouseButtonPress, QPoint(50, 50));  // on the picture: its coordinates
  Send(thumb, QEvent::MouseMove, QPoint(52, 51));
  Send(thumb, QEvent::MouseButtonRelease, QPoint(52, 51));
  Send(thumb, QEvent::MouseButtonPress, QPoint(50, 5));  // beside it: the panel's
  ASSERT_EQ(log.size(), 4u);
  const Recorded expected[] = {{"down", s.gallery, 48, 32},
                               {"move", s.gallery, 50, 33},
                               {"up", s.gallery, 50, 33},
                               {"down", s.gallery, 50, 5}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log[i].what, expected[i].what);
    EXPECT_EQ(log[i].sender, expected[i].sender) << i;
    EXPECT_EQ(log[i].x, expected[i].x) << i;
    EXPECT_EQ(log[i].y, expected[i].y) << i;
  }
  EXPECT_FALSE(s.gallery->LargeView()->Visible());
  // Outside run mode neither view changes.
  s.gallery->ShowEnlarged(s.gallery->Thumbnails()[0]);
  EXPECT_FALSE(s.gallery->LargeView()->Visible());
  EXPECT_TRUE(s.gallery->Thumbnails()[0]->Visible());
}

TEST(Gallery, AMissingPictureFailsAfterItsThumbnailIsAdded) {
  Scene s(449, 300, true);
  s.Add(1);
  EXPECT_TRUE(
      menu::test::ThrowsWithMessage<Exception>([&] { s.gallery->AddPicture(Files().Missing()); },
                                               "Cannot open file \"" + Files().Missing() + "\""));
  ASSERT_EQ(s.gallery->Thumbnails().size(), 2u);
  const TMegaImage* empty = s.gallery->Thumbnails()[1];
  EXPECT_TRUE(empty->Visible());
  EXPECT_FALSE(empty->Image()->Visible());
  EXPECT_EQ(empty->PicName(), "");
  s.gallery->Arrange();
  EXPECT_EQ(empty->Left(), 108);
  // Its click was never bound: clicking it does nothing. The others enlarge.
  EXPECT_FALSE(static_cast<bool>(empty->OnClick));
  EXPECT_TRUE(static_cast<bool>(s.gallery->Thumbnails()[0]->OnClick));
  // Asked to enlarge it all the same, the gallery reports the file and keeps the grid.
  EXPECT_TRUE(menu::test::ThrowsWithMessage<Exception>(
      [&] { s.gallery->ShowEnlarged(s.gallery->Thumbnails()[1]); },
      "Unknown picture file extension ()"));
  EXPECT_FALSE(s.gallery->LargeView()->Visible());
  for (const TMegaImage* t : s.gallery->Thumbnails()) EXPECT_TRUE(t->Visible());
}

TEST(Gallery, StoredThumbnailsStayOutOfTheListAndGoAtTheFirstEnlargement) {
  TMemoryStream stream;
  {
    TForm form(nullptr);
    TvdImageGalery written(&form);
    written.SetName("Galery1");
    written.SetPicWd(100);
    written.SetPicHg(100);
    written.AddPicture(Files().Bmp(300, 200));
    written.Thumbnails().front()->SetName("MegaImage1");
    WriteObjectStream(stream, &written);
  }
  stream.SetPosition(0);
  Scene s(449, 300, true);
  ReadObjectStream(stream, s.gallery);
  ASSERT_TRUE(s.gallery->Thumbnails().empty());
  auto* stored = dynamic_cast<TMegaImage*>(s.gallery->FindComponent("MegaImage1"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Parent(), s.gallery);
  EXPECT_EQ(stored->PicName(), Files().Bmp(300, 200));
  EXPECT_FALSE(stored->Image()->Visible());  // no picture loaded
  // Written in edit mode, it names the gallery's forwarders, which the reading gallery has.
  EXPECT_EQ(stored->OnMouseDown.MethodName(), "ForwardMouseDown");
  s.Add(1);
  s.gallery->Arrange();
  s.gallery->ShowEnlarged(s.gallery->Thumbnails().front());
  s.gallery->ShowThumbnails();
  EXPECT_FALSE(stored->Visible());
  EXPECT_TRUE(s.gallery->Thumbnails().front()->Visible());
  s.gallery->ClearPictures();
  EXPECT_TRUE(s.gallery->Thumbnails().empty());
  EXPECT_EQ(s.gallery->FindComponent("MegaImage1"), stored);  // not the gallery's to clear
}

}  // namespace
}  // namespace menu
