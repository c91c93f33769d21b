#include "elements/MegaImage.h"

#include <QTimer>
#include <cstdint>
#include <vector>

#include "core/classbuilder.h"
#include "core/stream.h"
#include "elements/vdTextMultiline.h"
#include "platform/vcl/graphics/JpegDecoder.h"

namespace menu {

namespace {

// Trunc(a * (b / c)), computed exactly; an empty side (c = 0) gives 0.
int ScaleTrunc(int a, int b, int c) {
  if (c == 0) return 0;
  return static_cast<int>(static_cast<std::int64_t>(a) * b / c);
}

// Up to `limit` bytes from the start of a file; empty when it cannot be read (as a pipe in a
// file's place, which the file stream refuses without waiting).
std::vector<std::uint8_t> ReadFileHead(const std::string& path, std::size_t limit) {
  try {
    TFileStream file(path, TFileStream::Mode::Read);
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::int64_t>(file.Size(), std::int64_t(limit))));
    file.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
  } catch (const Exception&) {
    return {};
  }
}

// The header of a JPEG normally lies in its first kilobytes; a larger one (a big preview in
// its metadata) is loaded the ordinary way.
constexpr std::size_t kHeaderBytes = 64 * 1024;
// Pictures up to this many pixels decode at once, as any other picture (a few milliseconds
// each); larger ones, photos from cameras, wait until they are painted.
constexpr std::int64_t kLazyPixels = 2'000'000;

// Pending thumbnails are decoded while painting, one in each turn of the event loop, so that
// a screenful of large photos never holds up the window for more than one decode: the others
// are painted again a moment later.
constexpr int kRetryMs = 10;

bool& DecodedThisTurn() {
  static bool decoded = false;
  return decoded;
}

// The fitting that FitPictureInto does, from the picture control's natural size.
void FitNaturalSize(TImage& image, int width, int height) {
  const int w = image.Width();
  const int h = image.Height();
  if (w >= h) {
    image.SetAutoSize(false);
    image.SetStretch(true);
    const int fitted_w = width - 4;
    const int fitted_h = ScaleTrunc(fitted_w, h, w);
    // Trunc((height - fitted_h) / 2): C++ division cuts toward zero as Trunc does.
    image.SetBounds(2, (height - fitted_h) / 2, fitted_w, fitted_h);
  }
  const int w2 = image.Width();
  const int h2 = image.Height();
  if (w2 < h2) {
    image.SetAutoSize(false);
    image.SetStretch(true);
    const int fitted_h = height - 4;
    const int fitted_w = ScaleTrunc(fitted_h, w2, h2);
    image.SetBounds((width - fitted_w) / 2, 2, fitted_w, fitted_h);
  }
}

}  // namespace

void FitPictureInto(TImage& image, int width, int height) {
  // The natural size first.
  image.SetStretch(false);
  image.SetAutoSize(true);
  FitNaturalSize(image, width, height);
}

const ClassInfo& TMegaImage::StaticClassInfo() {
  static const ClassInfo info = ClassBuilder<TMegaImage>("TMegaImage", &TfcPanel::StaticClassInfo())
                                    .Str("PicName", &TMegaImage::PicName, &TMegaImage::SetPicName)
                                    .Build();
  return info;
}

TMegaImage::TMegaImage(TComponent* owner) : TfcPanel(WindowedOwner(owner)) {
  SetCaption("");
  SetTransparent(true);
  image_ = new TImage(this);
  image_->SetParent(this);
  image_->SetVisible(false);
  image_->OnClick = TNotifyEvent([this](TPersistent*) { Click(); }, "ImageClick");
}

TMegaImage::~TMegaImage() {
  *alive_ = false;
  delete image_;
  image_ = nullptr;
}

void TMegaImage::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  TWinControl::GetChildren(
      [&](TComponent* c) {
        if (c != image_) proc(c);
      },
      root);
}

void TMegaImage::LoadPicture(const std::string& path) {
  if (PlaceByHeader(path)) {
    pic_name_ = path;
    SetCaption("");
    image_->Show();
    Show();
    return;
  }
  pending_.clear();
  image_->SetStretch(false);
  image_->SetAutoSize(true);
  image_->Picture()->LoadFromFile(path);
  pic_name_ = path;
  FitPicture();
  KeepFittedPixels();
  SetCaption("");
  image_->Show();
  Show();
}

void TMegaImage::FitPicture() { FitPictureInto(*image_, Width(), Height()); }

// A thumbnail keeps only the pixels it shows: a large photo costs the thumbnail's size, not
// its own (the enlarged view reads the file again). Drawn the same way as stretching does, so
// the thumbnail looks the same. Pictures with see-through parts keep their own pixels.
void TMegaImage::KeepFittedPixels() {
  const TGraphic* graphic = image_->Picture()->Graphic();
  const int w = image_->Width(), h = image_->Height();
  if (graphic == nullptr || graphic->Empty() || graphic->Transparent() || !image_->Stretch() ||
      w <= 0 || h <= 0 ||
      std::int64_t{graphic->Width()} * graphic->Height() <= std::int64_t{w} * h) {
    return;
  }
  TBitmap fitted(w, h);
  graphic->Draw(fitted.Canvas(), Rect(0, 0, w, h));
  image_->Picture()->SetGraphic(&fitted);
  image_->SetBounds(image_->Left(), image_->Top(), w, h);
}

// A JPEG that would be shrunk gets its fitted place from its header; everything else, and a
// header that cannot be read, goes the ordinary way (which reports what is wrong).
bool TMegaImage::PlaceByHeader(const std::string& path) {
  const std::vector<std::uint8_t> head = ReadFileHead(path, kHeaderBytes);
  if (!JpegDecoder().Recognizes(head)) return false;
  const QSize size = JpegDecoder::HeaderSize(head);
  const std::int64_t pixels = std::int64_t{size.width()} * size.height();
  if (size.isEmpty() || size.width() > kMaxGraphicSide || size.height() > kMaxGraphicSide ||
      pixels > kMaxGraphicPixels || pixels <= kLazyPixels) {
    return false;
  }
  const TRect before = image_->BoundsRect();
  image_->SetAutoSize(false);
  image_->SetStretch(false);
  image_->SetBounds(image_->Left(), image_->Top(), size.width(), size.height());
  FitNaturalSize(*image_, Width(), Height());
  const int w = image_->Width(), h = image_->Height();
  if (w <= 0 || h <= 0 || std::int64_t{size.width()} * size.height() <= std::int64_t{w} * h) {
    image_->SetBounds(before.Left, before.Top, before.Width(), before.Height());
    return false;
  }
  image_->Picture()->SetGraphic(nullptr);
  pending_ = path;
  return true;
}

void TMegaImage::DecodePendingPicture() {
  if (pending_.empty()) return;
  const std::string path = std::move(pending_);
  pending_.clear();
  const int w = image_->Width(), h = image_->Height();
  try {
    TFileStream file(path, TFileStream::Mode::Read);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    file.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    QImage decoded = JpegDecoder().DecodeAtLeast(bytes, QSize(w, h));
    decoded.convertTo(QImage::Format_RGB32);
    // Drawn as stretching draws it, so the thumbnail looks as one made from the full picture.
    TBitmap fitted(w, h);
    fitted.Canvas().StretchDraw(Rect(0, 0, w, h), decoded);
    image_->Picture()->SetGraphic(&fitted);
  } catch (const Exception&) {
    // The thumbnail stays empty, as one whose file could not be read.
  }
}

void TMegaImage::PaintWindow(TCanvas& canvas) {
  if (!pending_.empty()) {
    if (!DecodedThisTurn()) {
      DecodedThisTurn() = true;
      // Back in the event loop, the next thumbnail may decode.
      QTimer::singleShot(0, [] { DecodedThisTurn() = false; });
      DecodePendingPicture();
    } else if (!retry_planned_) {
      retry_planned_ = true;
      QTimer::singleShot(kRetryMs, [this, alive = alive_] {
        if (!*alive) return;
        retry_planned_ = false;
        Invalidate();
      });
    }
  }
  TfcPanel::PaintWindow(canvas);
}

}  // namespace menu
