#include "elements/MegaImage.h"

#include <cstdint>

#include "classbuilder.h"
#include "elements/vdTextMultiline.h"

namespace menu {

namespace {

// Trunc(a * (b / c)), computed exactly; an empty side (c = 0) gives 0.
int ScaleTrunc(int a, int b, int c) {
  if (c == 0) return 0;
  return static_cast<int>(static_cast<std::int64_t>(a) * b / c);
}

}  // namespace

void FitPictureInto(TImage& image, int width, int height) {
  // The natural size first.
  image.SetStretch(false);
  image.SetAutoSize(true);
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

}  // namespace menu
