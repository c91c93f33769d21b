// Fuzzes the picture decoders through the entry pages use: the input is a picture's "Data"
// block (the graphic's class name, then its data), read into a TPicture as the reader does.
// What loads is drawn once as it is and once scaled, every frame of a GIF is drawn, the
// picture is turned into a bitmap, and its stored form must read back to the same size.

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FuzzApplication.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Picture.h"

using namespace menu;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Pictures larger than this are drawn but not turned into bitmaps: the copy only costs time.
constexpr std::int64_t kBitmapPixels = 1 << 20;

void DrawOnce(const TPicture& picture) {
  QImage surface(48, 40, QImage::Format_RGB32);
  surface.fill(Qt::white);
  TCanvas canvas(&surface);
  const TGraphic* graphic = picture.Graphic();
  graphic->Draw(canvas, 3, 2);
  graphic->Draw(canvas, TRect{1, 1, 47, 39});
  if (const auto* gif = dynamic_cast<const TGIFImage*>(graphic)) {
    for (int i = 0; i < gif->FrameCount(); ++i) {
      canvas.StretchDraw(TRect{0, 0, 48, 40}, gif->FrameImage(i));
      if (gif->FrameDelay(i) < 0) Fail("a frame has a negative delay");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartFuzzApplication<QGuiApplication>("picture_fuzz");
  TPicture picture;
  try {
    TMemoryStream block(std::vector<std::uint8_t>(data, data + size));
    picture.ReadData(block);
  } catch (const Exception&) {
    return 0;
  }
  if (picture.Empty()) return 0;
  DrawOnce(picture);

  // What the picture stores reads back as the same picture.
  TMemoryStream stored;
  picture.WriteData(stored);
  stored.SetPosition(0);
  TPicture again;
  try {
    again.ReadData(stored);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fail("a stored picture does not read back");
  }
  if (again.Width() != picture.Width() || again.Height() != picture.Height()) {
    Fail("a stored picture reads back at another size");
  }

  if (std::int64_t{picture.Width()} * picture.Height() <= kBitmapPixels) {
    TBitmap* bitmap = picture.Bitmap();
    if (bitmap->Width() != again.Width() || bitmap->Height() != again.Height()) {
      Fail("the bitmap of a picture has another size");
    }
    bitmap->SetTransparent(true);
    QImage surface(16, 16, QImage::Format_RGB32);
    TCanvas canvas(&surface);
    bitmap->Draw(canvas, 0, 0);
  }
  return 0;
}
