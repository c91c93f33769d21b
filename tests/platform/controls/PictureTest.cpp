/*
 * Tests that pictures of every kind survive the object stream, files and copies, and that damaged
 * data fails cleanly. The fixture header builds BMP, JPEG, GIF, ICO and metafile bytes in memory.
 * Most tests wrap them in a "Picture.Data" block or in a whole TImage stream, then read it with
 * ReadObjectStream or TPicture::ReadData. Streams from ImageStream put Stretch = True after the
 * picture, so `Stretch()` being true and the position reaching the end show that reading went past
 * the picture. Later groups check copy and change rules, bitmap rows and transparency, GIF frames,
 * icons, and a bitmap held directly by a persistent object.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "PictureFixtures.h"
#include "WidgetsEnvironment.h"
#include "core/classbuilder.h"
#include "core/exceptions.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/graphics/IcoDecoder.h"
#include "platform/vcl/graphics/MetafileDecoder.h"
#include "tests/platform/vcl/graphics/MetafileBuilder.h"

namespace menu {
namespace {

using pictures::Bytes;

// Returns the text of the menu Exception that f throws, or "(no error)" when f returns normally.
// Exceptions of other types are not caught and fail the test.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y); }

// Takes the bytes by value, so the caller's copy stays whole. A `keep` larger than the size would
// pad with zero bytes instead of cutting.
Bytes Truncated(Bytes b, std::size_t keep) {
  b.resize(keep);
  return b;
}

// Puts any 32-bit little-endian size before `rest` without checking it against the real length.
// The damage cases use this to claim too much, as in WithSize(1000, GoodBmp()).
Bytes WithSize(std::uint32_t size, const Bytes& rest) {
  Bytes b;
  pictures::Put32(b, size);
  pictures::Append(b, rest);
  return b;
}

// Index 0 is red, 1 blue, 2 green. GifFile fills the other 253 table entries with black.
const std::vector<QRgb> kGifPalette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)};

// A 3 x 2 GIF of two frames; index 2 is transparent in the first.
Bytes TwoFrameGif() {
  // Frame one has indices {0,1,2 / 1,0,0}, a 10-centisecond delay and index 2 transparent, so
  // pixel (2,0) is see-through. Frame two is {1,1,1 / 0,0,0} with a 25-centisecond delay and no
  // transparency.
  return pictures::GifFile(3, 2, kGifPalette,
                           {{{0, 1, 2, 1, 0, 0}, 10, 2}, {{1, 1, 1, 0, 0, 0}, 25, -1}});
}

// Opaque blue except for a fully transparent top-left pixel, so a test can tell whether the alpha
// survived the 32-bit icon encoding.
QImage IconPicture() {
  QImage icon(4, 4, QImage::Format_ARGB32);
  icon.fill(qRgba(0, 0, 255, 255));
  icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
  return icon;
}

// ---- Each kind through the object stream of a picture control

struct KindCase {
  // Passed to NewGraphicByClassName and compared with the ClassName of the graphic that is read
  // back.
  const char* className;
  // Builds the file bytes afresh for each run of the test.
  std::function<Bytes()> file;
  // The size that Picture()->Width() and Height() must report after reading, in pixels.
  int width, height;
};

class PictureKinds : public ::testing::TestWithParam<KindCase> {};

// The graphic is loaded from bytes, set on a TImage, written and read back into a fresh TImage.
// The file bytes must come back identical, not re-encoded, which matters for lossy JPEG.
TEST_P(PictureKinds, SurviveAWriteAndReadOfTheirControlWithTheirFileUnchanged) {
  const KindCase& c = GetParam();
  Bytes file = c.file();
  TImage written(nullptr);
  written.SetName("Image1");
  // A null result means the class name is not known to the factory, and the test stops there.
  std::unique_ptr<TGraphic> graphic = NewGraphicByClassName(c.className);
  ASSERT_TRUE(graphic);
  graphic->LoadFromBytes(file);
  // The PictureCopy tests show that SetGraphic stores a copy, so `graphic` can be destroyed at the
  // end of the scope.
  written.Picture()->SetGraphic(graphic.get());

  TMemoryStream stream;
  WriteObjectStream(stream, &written);
  stream.SetPosition(0);
  TImage read(nullptr);
  ReadObjectStream(stream, &read);

  ASSERT_NE(read.Picture()->Graphic(), nullptr);
  EXPECT_EQ(read.Picture()->Graphic()->ClassName(), c.className);
  EXPECT_EQ(read.Picture()->Width(), c.width);
  EXPECT_EQ(read.Picture()->Height(), c.height);
  EXPECT_EQ(read.Picture()->Graphic()->SaveToBytes(), file);
  EXPECT_EQ(read.Picture()->Graphic()->Image(), written.Picture()->Graphic()->Image());
  // An equal position and size mean the reader consumed everything, including both list-end
  // markers after Stretch.
  EXPECT_EQ(stream.Position(), stream.Size());
}

// The metafile frame is 2540 × 1270 hundredths of a millimetre, that is 1 × 0.5 inch, and the
// expected size of 96 × 48 pixels matches 96 per inch. The last lambda names each instance after
// its class.
INSTANTIATE_TEST_SUITE_P(
    All, PictureKinds,
    ::testing::Values(
        KindCase{"TBitmap", [] { return pictures::BmpFile(pictures::Pattern(5, 3)); }, 5, 3},
        KindCase{"TJPEGImage", [] { return pictures::JpegFile(pictures::Pattern(16, 8)); }, 16, 8},
        KindCase{"TGIFImage", TwoFrameGif, 3, 2},
        KindCase{"TIcon", [] { return pictures::IcoFile(IconPicture()); }, 4, 4},
        KindCase{"TMetafile", [] { return pictures::EmfFile(2540, 1270); }, 96, 48}),
    [](const auto& info) { return std::string(info.param.className); });

// The block layouts, byte for byte: which kinds put a size before their file.
TEST(PictureData, EachKindReadsAndWritesItsBlockInItsOwnLayout) {
  Bytes bmp = pictures::BmpFile(pictures::Pattern(2, 2));
  Bytes jpeg = pictures::JpegFile(pictures::Pattern(2, 2));
  Bytes ico = pictures::IcoFile(IconPicture());
  Bytes emf = pictures::EmfFile(2540, 2540);
  Bytes emf_payload;
  // Only the metafile's size counts its own four bytes (emf.size() + 4). SizePrefixed for BMP,
  // JPEG and GIF gives the bare file size, and the icon has no size at all.
  pictures::Put32(emf_payload, static_cast<std::uint32_t>(emf.size() + 4));
  pictures::Append(emf_payload, emf);
  const Bytes blocks[] = {
      pictures::DataBlock("TBitmap", pictures::SizePrefixed(bmp)),
      pictures::DataBlock("TJPEGImage", pictures::SizePrefixed(jpeg)),
      pictures::DataBlock("TGIFImage", pictures::SizePrefixed(TwoFrameGif())),
      pictures::DataBlock("TIcon", ico),
      pictures::DataBlock("TMetafile", emf_payload),
  };
  for (const Bytes& block : blocks) {
    // Byte 0 of a block is the class name's length and the name follows. "TIcon" is stored as 5
    // followed by five letters.
    SCOPED_TRACE(std::string(block.begin() + 1, block.begin() + 1 + block[0]));
    TPicture picture;
    TMemoryStream in(block);
    picture.ReadData(in);
    ASSERT_FALSE(picture.Empty());
    TMemoryStream out;
    picture.WriteData(out);
    // WriteData must rebuild the class-name prefix and the kind's own size rule, so the output
    // equals the input block byte for byte.
    EXPECT_EQ(out.Data(), block);
  }
}

// With no graphic, the raw stream bytes do not contain the property name at all. An empty TBitmap
// is still written, and it reads back as an empty TBitmap rather than as no graphic.
TEST(PictureData, IsWrittenWhenThePictureHoldsAGraphicEvenAnEmptyOne) {
  TImage image(nullptr);
  TMemoryStream none;
  WriteObjectStream(none, &image);
  std::string text(none.Data().begin(), none.Data().end());
  EXPECT_EQ(text.find("Picture.Data"), std::string::npos);

  TBitmap empty;
  image.Picture()->SetGraphic(&empty);
  TMemoryStream some;
  WriteObjectStream(some, &image);
  some.SetPosition(0);
  TImage read(nullptr);
  ReadObjectStream(some, &read);
  ASSERT_NE(read.Picture()->Graphic(), nullptr);
  EXPECT_EQ(read.Picture()->Graphic()->ClassName(), "TBitmap");
  EXPECT_TRUE(read.Picture()->Empty());
}

// A size of 0 gives a TBitmap with no pixels, not an error, and reading goes on to Stretch.
TEST(PictureData, ABitmapOfSizeZeroIsAnEmptyBitmap) {
  Bytes payload;
  pictures::Put32(payload, 0);
  TMemoryStream stream = pictures::ImageStream(pictures::DataBlock("TBitmap", payload));
  TImage image(nullptr);
  ReadObjectStream(stream, &image);
  ASSERT_NE(dynamic_cast<TBitmap*>(image.Picture()->Graphic()), nullptr);
  EXPECT_TRUE(image.Picture()->Empty());
  EXPECT_TRUE(image.Stretch());
}

// The seven unknown payload bytes are skipped, because the binary property carries its own length.
// The 2 × 2 bitmap that was there before is dropped, not kept.
TEST(PictureData, AnUnknownGraphicClassLeavesThePictureEmptyAndReadingGoesOn) {
  TImage image(nullptr);
  TBitmap before(2, 2);
  image.Picture()->SetGraphic(&before);
  TMemoryStream stream =
      pictures::ImageStream(pictures::DataBlock("TPngImage", Bytes{1, 2, 3, 4, 5, 6, 7}));
  ReadObjectStream(stream, &image);
  EXPECT_EQ(image.Picture()->Graphic(), nullptr);
  EXPECT_TRUE(image.Picture()->Empty());
  EXPECT_TRUE(image.Stretch());  // the property after the picture was read
  EXPECT_EQ(stream.Position(), stream.Size());
}

// A name that differs only in letter case is treated as an unknown class. ReadData must not throw
// here, since the call is not wrapped in Message.
TEST(PictureData, ClassNamesAreComparedExactly) {
  TPicture picture;
  Bytes bmp = pictures::BmpFile(pictures::Pattern(2, 2));
  TMemoryStream block(pictures::DataBlock("tbitmap", pictures::SizePrefixed(bmp)));
  picture.ReadData(block);
  EXPECT_EQ(picture.Graphic(), nullptr);
}

// ---- Damaged data

struct DamageCase {
  const char* name;
  std::function<Bytes()> block;
  // The expected text without the prefix; the parameterized test adds the prefix before comparing.
  const char* message;  // after "Error reading Image1.Picture.Data: "
};

class DamagedPictureData : public ::testing::TestWithParam<DamageCase> {};

// A 3 × 3 TBitmap is set first. After the error it must still be there, so a failed read must not
// replace the graphic the picture holds.
TEST_P(DamagedPictureData, FailsWithAClearErrorAndLeavesThePictureAsItWas) {
  const DamageCase& c = GetParam();
  TImage image(nullptr);
  TBitmap before(3, 3);
  image.Picture()->SetGraphic(&before);
  TMemoryStream stream = pictures::ImageStream(c.block());
  // The message names the component and the property path before the kind-specific text.
  EXPECT_EQ(Message([&] { ReadObjectStream(stream, &image); }),
            std::string("Error reading Image1.Picture.Data: ") + c.message);
  ASSERT_NE(dynamic_cast<TBitmap*>(image.Picture()->Graphic()), nullptr);
  EXPECT_EQ(image.Picture()->Width(), 3);
}

// The error handler records the message and returns true. The test expects one error, then Stretch
// read and the stream at its end, so the reader skipped the damaged block by its binary length.
TEST_P(DamagedPictureData, LeavesTheStreamOnTheNextPropertyForAReaderThatGoesOn) {
  TImage image(nullptr);
  TMemoryStream stream = pictures::ImageStream(GetParam().block());
  std::vector<std::string> errors;
  ReadObjectStream(stream, &image, [&](const std::string& message) {
    errors.push_back(message);
    return true;
  });
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(image.Stretch());
  EXPECT_EQ(stream.Position(), stream.Size());
}

// A whole, valid 4 × 4 bitmap file used as the payload of several damage cases.
Bytes GoodBmp() { return pictures::BmpFile(pictures::Pattern(4, 4)); }

// Sizes are checked against the rest of the block. 1000 and 50 claim more than follows, 0x7FFFFFFF
// is far beyond any block, and 0xFFFFFFF0 reads as -16 when taken as a signed 32-bit value. In
// MetafileThatIsNoMetafile the size, 4 + 60, matches exactly because a metafile size counts
// itself, so only the 60 bytes of content are wrong.
INSTANTIATE_TEST_SUITE_P(
    All, DamagedPictureData,
    ::testing::Values(
        DamageCase{"EmptyBlock", [] { return Bytes{}; }, "Picture data is not valid"},
        DamageCase{"ClassNameCut",
                   [] {
                     // The length byte promises a seven-letter name, but only three letters
                     // follow.
                     return Bytes{7, 'T', 'B', 'i'};
                   },
                   "Picture data is not valid"},
        DamageCase{"BitmapWithoutSize",
                   [] {
                     // Only two bytes stand where the four-byte size is expected.
                     return pictures::DataBlock("TBitmap", Bytes{1, 0});
                   },
                   "Bitmap image is not valid"},
        DamageCase{"BitmapSizePastTheBlock",
                   [] { return pictures::DataBlock("TBitmap", WithSize(1000, GoodBmp())); },
                   "Bitmap image is not valid"},
        DamageCase{"BitmapHugeSize",
                   [] { return pictures::DataBlock("TBitmap", WithSize(0x7FFFFFFF, {})); },
                   "Bitmap image is not valid"},
        DamageCase{"BitmapNegativeSize",
                   [] { return pictures::DataBlock("TBitmap", WithSize(0xFFFFFFF0u, {})); },
                   "Bitmap image is not valid"},
        DamageCase{"BitmapCutShort",
                   [] {
                     // Thirty bytes cannot hold this file: the 4 × 4 picture's pixels alone take 4
                     // rows × 12 bytes = 48.
                     Bytes cut = Truncated(GoodBmp(), 30);
                     return pictures::DataBlock("TBitmap", pictures::SizePrefixed(cut));
                   },
                   "Bitmap image is not valid"},
        DamageCase{
            "BitmapThatIsNoBitmap",
            [] { return pictures::DataBlock("TBitmap", pictures::SizePrefixed(Bytes(60, 0x41))); },
            "Bitmap image is not valid"},
        DamageCase{
            "JpegThatIsNoJpeg",
            [] { return pictures::DataBlock("TJPEGImage", pictures::SizePrefixed(GoodBmp())); },
            "JPEG image is not valid"},
        DamageCase{"JpegSizePastTheBlock",
                   [] { return pictures::DataBlock("TJPEGImage", WithSize(50, Bytes(10))); },
                   "JPEG image is not valid"},
        DamageCase{"GifCutInItsHeader",
                   [] {
                     // GifFile writes a 6-byte signature and a 7-byte screen descriptor, then a
                     // 768-byte colour table, so 20 bytes end early inside the colour table.
                     return pictures::DataBlock(
                         "TGIFImage", pictures::SizePrefixed(Truncated(TwoFrameGif(), 20)));
                   },
                   "GIF image is not valid"},
        DamageCase{"IconThatIsNoIcon",
                   [] {
                     // Starts like IcoFile's header (reserved 0, then type 1), but ends one byte
                     // into the image count.
                     return pictures::DataBlock("TIcon", Bytes{0, 0, 1, 0, 1});
                   },
                   "Icon image is not valid"},
        DamageCase{"MetafileSizePastTheBlock",
                   [] { return pictures::DataBlock("TMetafile", WithSize(5000, Bytes(8))); },
                   "Metafile is not valid"},
        DamageCase{"MetafileThatIsNoMetafile",
                   [] { return pictures::DataBlock("TMetafile", WithSize(4 + 60, Bytes(60, 7))); },
                   "Metafile is not valid"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Metafiles

// A red rectangle over the left half, the rest left transparent.
metafiles::Wmf HalfRed() {
  // The window is 1440 × 720 units and the rectangle covers x 0–720, which is the left half. The
  // brush value 0x0000FF shows as red in the pixel checks that follow.
  metafiles::Wmf w;
  w.SetWindowOrg(0, 0).SetWindowExt(1440, 720).CreateBrush(0, 0x0000FF).Select(0);
  w.CreatePen(5, 0, 0).Select(1).Rectangle(0, 0, 720, 720);
  return w;
}

// Both files describe 1 × 0.5 inch. The EMF frame is 2540 × 1270 hundredths of a millimetre, and
// the WMF box is 1440 × 720 at 1440 units per inch. Both must come out as 96 × 48, red at (10,10)
// and transparent at (80,10) in the right half.
TEST(Metafile, DataInAPageIsKeptAndDrawnAtTheSizeItsHeaderGives) {
  struct Case {
    const char* name;
    Bytes file;
    int width, height;
    bool enhanced;
  };
  metafiles::Emf emf;
  emf.Select(0x80000008).CreateBrush(1, 0, 0x0000FF).Select(1).Rectangle(0, 0, 48, 48);
  const Case cases[] = {{"emf", emf.File(2540, 1270), 96, 48, true},
                        {"placeable wmf", HalfRed().Placeable(1440, 720, 1440), 96, 48, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes payload;
    // The metafile size field counts its own four bytes, unlike the bitmap prefix.
    pictures::Put32(payload, static_cast<std::uint32_t>(c.file.size() + 4));
    pictures::Append(payload, c.file);
    TMemoryStream stream = pictures::ImageStream(pictures::DataBlock("TMetafile", payload));
    TImage image(nullptr);
    ReadObjectStream(stream, &image);
    auto* meta = dynamic_cast<TMetafile*>(image.Picture()->Graphic());
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->Width(), c.width);
    EXPECT_EQ(meta->Height(), c.height);
    EXPECT_EQ(meta->Enhanced(), c.enhanced);
    EXPECT_TRUE(meta->Transparent());
    EXPECT_EQ(meta->Image().pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(meta->Image().pixel(80, 10)), 0);
    // The saved bytes are the file alone, without the size prefix it was read with.
    EXPECT_EQ(meta->SaveToBytes(), c.file);
    EXPECT_TRUE(image.Stretch());
  }
}

// Sizes 0 and 3 are even smaller than the prefix itself. All three leave nothing to read, and each
// gives an empty TMetafile instead of an error.
TEST(Metafile, ASizeOfFourOrLessIsEmpty) {
  for (std::uint32_t size : {0u, 3u, 4u}) {
    TPicture picture;
    TMemoryStream block(pictures::DataBlock("TMetafile", WithSize(size, {})));
    picture.ReadData(block);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_TRUE(picture.Empty()) << size;
  }
}

TEST(Metafile, AFileIsDrawnAndADamagedOneLeavesThePictureAsItWas) {
  QTemporaryDir dir;
  std::string good = dir.filePath("half.wmf").toStdString();
  std::string bad = dir.filePath("bad.emf").toStdString();
  Bytes wmf = HalfRed().Placeable(1440, 720, 1440);
  // The stream is a temporary, so it is destroyed at the end of this statement, before the file is
  // read.
  TFileStream(good, TFileStream::Mode::Create).WriteBuffer(wmf.data(), wmf.size());
  Bytes cut = metafiles::Emf().File(2540, 2540);
  cut.resize(70);
  TFileStream(bad, TFileStream::Mode::Create).WriteBuffer(cut.data(), cut.size());
  TPicture picture;
  picture.LoadFromFile(good);
  EXPECT_EQ(picture.Width(), 96);
  EXPECT_EQ(picture.Graphic()->Image().pixel(40, 40), qRgb(255, 0, 0));
  // After the failed load, the width of 96 from the good file must remain.
  EXPECT_EQ(Message([&] { picture.LoadFromFile(bad); }), kInvalidMetafile);
  EXPECT_EQ(picture.Width(), 96);
}

// ---- Files

TEST(PictureFile, TheExtensionChoosesTheKindInAnyLetterCase) {
  // Each file is loaded by extension and saved to "copy_" plus the same name, so the copy keeps
  // the extension. The copy is loaded again, and its image must match.
  QTemporaryDir dir;
  struct Case {
    const char* name;
    Bytes file;
    const char* className;
  };
  const Case cases[] = {
      {"a.BMP", pictures::BmpFile(pictures::Pattern(3, 2)), "TBitmap"},
      {"b.jpeg", pictures::JpegFile(pictures::Pattern(3, 2)), "TJPEGImage"},
      {"c.Jpg", pictures::JpegFile(pictures::Pattern(3, 2)), "TJPEGImage"},
      {"d.gif", pictures::GifFile(3, 2, kGifPalette, {{{0, 0, 0, 1, 1, 1}, 0, -1}}), "TGIFImage"},
      {"e.ico", pictures::IcoFile(IconPicture()), "TIcon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.filePath(c.name).toStdString();
    TFileStream(path, TFileStream::Mode::Create)
        .WriteBuffer(c.file.data(), static_cast<std::int64_t>(c.file.size()));
    TPicture picture;
    picture.LoadFromFile(path);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassName(), c.className);
    EXPECT_FALSE(picture.Empty());

    std::string copy = dir.filePath(QString("copy_") + c.name).toStdString();
    picture.SaveToFile(copy);
    TPicture again;
    again.LoadFromFile(copy);
    EXPECT_EQ(again.Graphic()->Image(), picture.Graphic()->Image());
  }
}

// Three kinds of failure, each with its own message: an unknown extension, a missing file, and a
// GIF cut to 12 bytes, which ends inside the 7-byte screen descriptor after the 6-byte signature.
// After each one the 2-wide TBitmap must still be in place.
TEST(PictureFile, FailuresAreClearAndKeepThePicture) {
  QTemporaryDir dir;
  TPicture picture;
  TBitmap before(2, 2);
  picture.SetGraphic(&before);
  std::string png = dir.filePath("x.png").toStdString();
  EXPECT_EQ(Message([&] { picture.LoadFromFile(png); }), "Unknown picture file extension (.png)");
  std::string missing = dir.filePath("missing.bmp").toStdString();
  EXPECT_EQ(Message([&] { picture.LoadFromFile(missing); }),
            "Cannot open file \"" + missing + "\"");
  std::string damaged = dir.filePath("damaged.gif").toStdString();
  Bytes bad = Truncated(TwoFrameGif(), 12);
  TFileStream(damaged, TFileStream::Mode::Create)
      .WriteBuffer(bad.data(), static_cast<std::int64_t>(bad.size()));
  EXPECT_EQ(Message([&] { picture.LoadFromFile(damaged); }), kInvalidGif);
  EXPECT_EQ(picture.Width(), 2);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
}

// ---- Copies

TEST(PictureCopy, AssigningCopiesTheGraphicSoLaterChangesStayApart) {
  TPicture source;
  source.Bitmap()->SetSize(4, 3);
  source.Bitmap()->Canvas().SetBrushColor(clRed);
  source.Bitmap()->Canvas().FillRect(Rect(0, 0, 4, 3));

  TPicture copy;
  copy.Assign(&source);
  // Assign gives the copy its own graphic object. The repaint and resize of the source below must
  // not reach it.
  ASSERT_NE(copy.Graphic(), source.Graphic());
  source.Bitmap()->Canvas().SetBrushColor(clBlue);
  source.Bitmap()->Canvas().FillRect(Rect(0, 0, 4, 3));
  source.Bitmap()->SetSize(8, 8);

  EXPECT_EQ(copy.Width(), 4);
  EXPECT_EQ(At(copy.Graphic()->Image(), 1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(At(source.Graphic()->Image(), 1, 1), qRgb(0, 0, 255));

  TImage image(nullptr);
  // SetPicture copies again, so clearing `copy` afterwards leaves the image's picture at width 4.
  image.SetPicture(&copy);
  EXPECT_NE(image.Picture()->Graphic(), copy.Graphic());
  copy.Assign(nullptr);
  EXPECT_EQ(image.Picture()->Width(), 4);
}

TEST(PictureCopy, SetGraphicCopiesAndAPictureCopiesIntoAGraphic) {
  // SetGraphic copies the GIF, so clearing `gif` keeps the picture at width 3. A TGIFImage can
  // take a TPicture's GIF, but a TJPEGImage refuses it with a message.
  TGIFImage gif;
  gif.LoadFromBytes(TwoFrameGif());
  TPicture picture;
  picture.SetGraphic(&gif);
  ASSERT_NE(picture.Graphic(), &gif);
  gif.Assign(nullptr);
  EXPECT_EQ(picture.Width(), 3);

  TGIFImage back;
  back.Assign(&picture);
  EXPECT_EQ(back.FrameCount(), 2);
  TJPEGImage jpeg;
  EXPECT_EQ(Message([&] { jpeg.Assign(&picture); }), "Cannot assign a TGIFImage to a TJPEGImage");
}

TEST(PictureCopy, BitmapTurnsAnotherGraphicIntoABitmapOfItsPixels) {
  // Bitmap() on a picture that holds a JPEG replaces the graphic with a TBitmap of the same pixels
  // in RGB32. A second call returns that same bitmap and does not convert again.
  TPicture picture;
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(pictures::JpegFile(pictures::Pattern(8, 8)));
  picture.SetGraphic(&jpeg);
  QImage shown = picture.Graphic()->Image();
  TBitmap* bitmap = picture.Bitmap();
  EXPECT_EQ(picture.Graphic(), bitmap);
  EXPECT_EQ(bitmap->Width(), 8);
  EXPECT_EQ(bitmap->Image(), shown.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(picture.Bitmap(), bitmap);
}

TEST(PictureChange, IsReportedForNewGraphicsAndForChangesOfTheGraphicHeld) {
  // The counts run as follows. The first Bitmap() creates a graphic (1), SetSize adds 2 and
  // SetTransparent adds 3. The second Bitmap() call adds nothing. ReadData of the unknown class
  // "TFoo" adds 4, even though it leaves no graphic.
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  picture.Bitmap();
  EXPECT_EQ(changes, 1);
  picture.Bitmap()->SetSize(3, 3);
  EXPECT_EQ(changes, 2);
  picture.Bitmap()->SetTransparent(true);
  EXPECT_EQ(changes, 3);
  TMemoryStream block(pictures::DataBlock("TFoo", {}));
  picture.ReadData(block);
  EXPECT_EQ(changes, 4);
}

// ---- Bitmaps

TEST(Bitmap, RowsAreTwentyFourBitTopDownAndSavingWritesAValidBmp) {
  // A row holds 3 pixels × 3 bytes = 9 bytes, rounded up to 12. ScanLine(0) is the top row, with
  // bytes in blue, green, red order, so byte 5 of row 1 is pixel 1's red. The test calls Changed
  // after writing through the raw pointers. Index 2 is past a height of 2.
  TBitmap bitmap(3, 2);
  EXPECT_EQ(bitmap.BytesPerLine(), 12);
  std::uint8_t* top = bitmap.ScanLine(0);
  top[0] = 0x10;  // blue
  top[1] = 0x20;  // green
  top[2] = 0x30;  // red
  bitmap.ScanLine(1)[5] = 0xFF;
  bitmap.Changed();
  EXPECT_EQ(At(bitmap.Image(), 0, 0), qRgb(0x30, 0x20, 0x10));
  EXPECT_EQ(At(bitmap.Image(), 1, 1), qRgb(0xFF, 0, 0));
  EXPECT_EQ(Message([&] { bitmap.ScanLine(2); }), "Scan line index out of range");

  TBitmap loaded;
  loaded.LoadFromBytes(bitmap.SaveToBytes());
  EXPECT_EQ(loaded.Image(), bitmap.Image());
}

TEST(Bitmap, ALoadedFileIsSavedAsItCameUntilThePixelsChange) {
  // Until the pixels change, SaveToBytes returns the loaded file verbatim, trailing byte included.
  // Just asking for ScanLine(0), which hands out a writable pointer, is enough to make saving
  // encode the pixels afresh.
  Bytes file = pictures::BmpFile(pictures::Pattern(3, 3));
  file.push_back(0);  // a byte no encoder would write
  TBitmap bitmap;
  bitmap.LoadFromBytes(file);
  EXPECT_EQ(bitmap.SaveToBytes(), file);
  bitmap.ScanLine(0);
  EXPECT_NE(bitmap.SaveToBytes(), file);
  TBitmap again;
  again.LoadFromBytes(bitmap.SaveToBytes());
  EXPECT_EQ(again.Image(), bitmap.Image());
}

TEST(Bitmap, ALoadedBitmapPaintsItsFilesPixelsUntilTheyChange) {
  // The picture decoded from the file is painted as it is, and never once the pixels change.
  const QImage pattern = pictures::Pattern(3, 2);
  struct Case {
    const char* change;
    std::function<void(TBitmap&)> make;
    QRgb at_1_0;  // after the change
  } cases[] = {
      {"a row written",
       [](TBitmap& b) {
         // Bytes 3–5 are pixel 1's blue, green and red, so this paints it pure blue.
         std::uint8_t* row = b.ScanLine(0);
         row[3] = 255, row[4] = 0, row[5] = 0;  // blue, green, red
       },
       qRgb(0, 0, 255)},
      {"the canvas drew", [](TBitmap& b) { b.Canvas().SetPixel(1, 0, clRed); }, qRgb(255, 0, 0)},
      {"one of its colours made transparent",
       [](TBitmap& b) {
         // Pattern colours pixel (1,0) as (0 × 40 + 1 × 40, 0, 90) = (40, 0, 90), so only that
         // pixel turns transparent. Pixel (2,1), at (80, 60, 90), stays as it was.
         b.SetTransparentColor(RGB(40, 0, 90));
         b.SetTransparent(true);
       },
       qRgba(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TBitmap bitmap;
    bitmap.LoadFromBytes(pictures::BmpFile(pattern));
    // Compared in RGB32 because the bitmap's image may come in another format.
    EXPECT_EQ(bitmap.Image().convertToFormat(QImage::Format_RGB32), pattern);
    c.make(bitmap);
    EXPECT_EQ(bitmap.Image().pixel(1, 0), c.at_1_0);
    EXPECT_EQ(bitmap.Image().pixel(2, 1), pattern.pixel(2, 1));
  }
}

TEST(Bitmap, ResizingKeepsTheTopLeftAndTheCanvasDrawsOnTheNewPixels) {
  // Resizing keeps the red 2 × 2 at the top left and fills the new area with black. The canvas
  // reference taken before SetSize still draws on the resized pixels, and after SetSize(0, 0) it
  // draws nowhere without failing.
  TBitmap bitmap(2, 2);
  TCanvas& canvas = bitmap.Canvas();
  canvas.SetBrushColor(clRed);
  canvas.FillRect(Rect(0, 0, 2, 2));
  bitmap.SetSize(4, 3);
  EXPECT_EQ(At(bitmap.Image(), 1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(At(bitmap.Image(), 3, 2), qRgb(0, 0, 0));
  canvas.SetBrushColor(clLime);
  canvas.FillRect(Rect(3, 2, 4, 3));
  EXPECT_EQ(At(bitmap.Image(), 3, 2), qRgb(0, 255, 0));
  bitmap.SetSize(0, 0);
  canvas.FillRect(Rect(0, 0, 5, 5));  // an empty bitmap's canvas draws nowhere
  EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmap, RowsOfACopyStayApartWhileTheCanvasDraws) {
  TBitmap bitmap(2, 1);
  bitmap.Canvas().SetBrushColor(clRed);
  bitmap.Canvas().FillRect(Rect(0, 0, 2, 1));
  // The copy must keep both red pixels even after a raw row write and a canvas fill on the
  // original.
  Bitmap24 copy = bitmap.Pixels();  // shares the pixels until one side writes
  bitmap.ScanLine(0)[0] = 0xFF;
  bitmap.Canvas().SetBrushColor(clLime);
  bitmap.Canvas().FillRect(Rect(1, 0, 2, 1));
  EXPECT_EQ(At(bitmap.Image(), 1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(copy.ToImage32().pixel(1, 0), qRgb(255, 0, 0));
  EXPECT_EQ(copy.ToImage32().pixel(0, 0), qRgb(255, 0, 0));
}

TEST(Bitmap, TransparentLeavesOutTheBottomLeftColourOrAFixedOne) {
  // With no fixed colour, Transparent takes the bottom-left pixel, which is fuchsia at (0,1), so
  // fuchsia at (2,0) vanishes too. Setting white as the fixed colour reverses this.
  TBitmap bitmap(3, 2);
  bitmap.Canvas().SetBrushColor(clWhite);
  bitmap.Canvas().FillRect(Rect(0, 0, 3, 2));
  bitmap.Canvas().SetPixel(0, 1, clFuchsia);
  bitmap.Canvas().SetPixel(2, 0, clFuchsia);
  EXPECT_EQ(qAlpha(At(bitmap.Image(), 2, 0)), 255);
  bitmap.SetTransparent(true);
  EXPECT_EQ(bitmap.TransparentColor(), clFuchsia);
  EXPECT_EQ(qAlpha(At(bitmap.Image(), 2, 0)), 0);
  EXPECT_EQ(qAlpha(At(bitmap.Image(), 1, 0)), 255);
  bitmap.SetTransparentColor(clWhite);
  EXPECT_EQ(qAlpha(At(bitmap.Image(), 2, 0)), 255);
  EXPECT_EQ(qAlpha(At(bitmap.Image(), 1, 0)), 0);
}

// ---- GIF and icons

TEST(GifImage, KeepsEveryFrameWithItsDelayAndDrawsTheFirstWithItsTransparency) {
  // Loaded again, the same file gives the frames kept from the first time, alike.
  DropKeptGifAnimations();
  // DropKeptGifAnimations empties what is kept from earlier loads, so the first pass decodes.
  // first_load holds that result past its iteration, so the second pass can compare pixel buffers.
  // Delays of 10 and 25 centiseconds come back as 100 and 250. Frame index 2 is out of range and
  // gives 0 and a null image.
  TGIFImage first_load;
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "loaded again" : "loaded first");
    TGIFImage gif;
    gif.LoadFromBytes(TwoFrameGif());
    EXPECT_EQ(gif.FrameCount(), 2);
    EXPECT_EQ(gif.FrameDelay(0), 100);
    EXPECT_EQ(gif.FrameDelay(1), 250);
    EXPECT_EQ(gif.FrameDelay(2), 0);
    EXPECT_TRUE(gif.FrameImage(2).isNull());
    EXPECT_TRUE(gif.Transparent());
    QImage first = gif.Image();
    EXPECT_EQ(first.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(At(first, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(At(first, 1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(At(first, 2, 0)), 0);
    EXPECT_EQ(At(gif.FrameImage(1), 0, 0), qRgb(0, 0, 255));
    if (again) {
      // The same pixel buffer address shows that the second load reused the frames kept from the
      // first.
      EXPECT_EQ(first.constBits(), first_load.Image().constBits());  // not decoded again
    } else {
      first_load.Assign(&gif);
    }
  }
}

TEST(Icon, DrawsTransparentWhereItsImageIs) {
  // The transparent corner from IconPicture must keep alpha 0, and the rest must stay blue.
  TIcon icon;
  icon.LoadFromBytes(pictures::IcoFile(IconPicture()));
  EXPECT_EQ(icon.Width(), 4);
  EXPECT_EQ(qAlpha(At(icon.Image(), 0, 0)), 0);
  EXPECT_EQ(At(icon.Image(), 1, 1), qRgb(0, 0, 255));
}

// ---- A graphic held directly

// Like the images of bitmap buttons: a persistent image that stores its bitmap as "Data".
class TDirectImage : public TPersistent {
 public:
  // Registered once, in a function-local static, with TPersistent as its parent class.
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TDirectImage>("TDirectImage", &TPersistent::StaticClassInfo()).Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  // Registers `bitmap` as this object's "Data" property. The GraphicData test shows it is left out
  // while the bitmap is empty and stored without a size prefix otherwise.
  void DefineExtraProperties(TFiler& filer) override { DefineGraphicData(filer, bitmap); }
  TBitmap bitmap;
};

class TDirectHolder : public TComponent {
 public:
  explicit TDirectHolder(TComponent* owner) : TComponent(owner) {}
  // Publishes the TDirectImage as the object property "Image", so its bitmap is streamed as
  // "Image.Data".
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TDirectHolder>("TDirectHolder", &TComponent::StaticClassInfo())
            .Object("Image", &TDirectHolder::Image)
            .Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  TDirectImage* Image() const { return image_.get(); }

 private:
  // Created with the holder, so Image() is never null.
  std::unique_ptr<TDirectImage> image_ = std::make_unique<TDirectImage>();
};

// Unlike Picture.Data, SaveGraphicData writes the BMP file alone, with no class name and no size.
// A read-back holder must return the same bytes and pixels.
TEST(GraphicData, AGraphicHeldDirectlyStoresItsFileWithoutSizePrefix) {
  Bytes bmp = pictures::BmpFile(pictures::Pattern(3, 2));
  TDirectHolder written(nullptr);
  TMemoryStream empty;
  WriteObjectStream(empty, &written);
  EXPECT_EQ(std::string(empty.Data().begin(), empty.Data().end()).find("Image.Data"),
            std::string::npos);

  written.Image()->bitmap.LoadFromBytes(bmp);
  TMemoryStream block;
  SaveGraphicData(written.Image()->bitmap, block);
  EXPECT_EQ(block.Data(), bmp);

  TMemoryStream stream;
  WriteObjectStream(stream, &written);
  stream.SetPosition(0);
  TDirectHolder read(nullptr);
  ReadObjectStream(stream, &read);
  EXPECT_EQ(read.Image()->bitmap.SaveToBytes(), bmp);
  EXPECT_EQ(read.Image()->bitmap.Image(), written.Image()->bitmap.Image());
}

}  // namespace
}  // namespace menu
