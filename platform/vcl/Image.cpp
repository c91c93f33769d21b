/*
 * Image control with four pictures, each owned by the image, whose OnChange all call
 * PictureChanged. Only picture_ is measured and drawn. PictureChanged passes Transparent to a
 * bitmap, resizes the control when AutoSize is on and invalidates it. SetBounds puts the picture's
 * size in place of the requested width or height. DestRect works out where Paint draws the picture
 * from Stretch, Proportional and Center.
 */
#include "platform/vcl/Image.h"

#include "platform/vcl/ControlProps.h"

namespace menu {

const ClassInfo& TImage::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TImage> b("TImage", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    props::Anchors(b);
    b.Bool("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(0);
    b.Bool("Center", &TImage::Center, &TImage::SetCenter).Default(0);
    props::Constraints(b);
    props::Drag(b);
    props::Enabled(b);
    b.Bool("IncrementalDisplay", &TImage::incrementalDisplay).Default(0);
    props::ParentShowHint(b);
    b.Object("Picture", &TImage::Picture, &TImage::SetPicture);
    b.Object("PictureDown", &TImage::PictureDown, &TImage::SetPictureDown);
    b.Object("PictureMove", &TImage::PictureMove, &TImage::SetPictureMove);
    b.Object("PictureTemp", &TImage::PictureTemp, &TImage::SetPictureTemp);
    props::PopupMenu(b);
    b.Bool("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(0);
    props::ShowHint(b);
    b.Bool("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(0);
    b.Bool("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(0);
    props::Visible(b);
    b.Event("OnClick", &TImage::OnClick);
    b.Event("OnContextPopup", &TImage::OnContextPopup);
    b.Event("OnDblClick", &TImage::OnDblClick);
    b.Event("OnDragDrop", &TImage::OnDragDrop);
    b.Event("OnDragOver", &TImage::OnDragOver);
    b.Event("OnEndDock", &TImage::OnEndDock);
    b.Event("OnEndDrag", &TImage::OnEndDrag);
    b.Event("OnMouseDown", &TImage::OnMouseDown);
    b.Event("OnMouseMove", &TImage::OnMouseMove);
    b.Event("OnMouseUp", &TImage::OnMouseUp);
    b.Event("OnProgress", &TImage::OnProgress);
    b.Event("OnStartDock", &TImage::OnStartDock);
    b.Event("OnStartDrag", &TImage::OnStartDrag);
    return b.Build();
  }();
  return info;
}

TImage::TImage(TComponent* owner)
    : TGraphicControl(owner),
      picture_(std::make_unique<TPicture>()),
      picture_down_(std::make_unique<TPicture>()),
      picture_move_(std::make_unique<TPicture>()),
      picture_temp_(std::make_unique<TPicture>()) {
  // A change to any of the four pictures redraws the image, though only picture_ is measured and
  // drawn.
  for (TPicture* p :
       {picture_.get(), picture_down_.get(), picture_move_.get(), picture_temp_.get()}) {
    p->OnChange = [this] { PictureChanged(); };
  }
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  // The pictures are members destroyed after this body runs. Clearing their callbacks keeps them
  // from calling PictureChanged on a half-destroyed image.
  for (TPicture* p :
       {picture_.get(), picture_down_.get(), picture_move_.get(), picture_temp_.get()}) {
    p->OnChange = nullptr;
  }
}

void TImage::PictureChanged() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(picture_->Graphic())) {
    bitmap->SetTransparent(transparent_);  // calls back here once when it changes anything
  }
  AdjustSize();
  Invalidate();
}

void TImage::AdjustSize() {
  // Sends the current bounds again so that SetBounds substitutes the picture's size.
  if (auto_size_) SetBounds(Left(), Top(), Width(), Height());
}

void TImage::SetBounds(int left, int top, int width, int height) {
  // With an empty picture the requested bounds pass through unchanged. Aligned sides keep the
  // given length: alTop takes only the height from the picture, alLeft only the width, and other
  // alignments such as alClient neither.
  if (auto_size_ && picture_ && picture_->Width() > 0 && picture_->Height() > 0) {
    TAlign a = Align();
    if (a == alNone || a == alLeft || a == alRight) width = picture_->Width();
    if (a == alNone || a == alTop || a == alBottom) height = picture_->Height();
  }
  TGraphicControl::SetBounds(left, top, width, height);
}

void TImage::SetAutoSize(bool value) {
  if (auto_size_ == value) return;
  auto_size_ = value;
  AdjustSize();
}

void TImage::SetCenter(bool value) {
  if (center_ == value) return;
  center_ = value;
  Invalidate();
}

void TImage::SetStretch(bool value) {
  if (stretch_ == value) return;
  stretch_ = value;
  Invalidate();
}

void TImage::SetProportional(bool value) {
  if (proportional_ == value) return;
  proportional_ = value;
  Invalidate();
}

void TImage::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  PictureChanged();
}

TRect TImage::DestRect() const {
  const int cw = ClientWidth();
  const int ch = ClientHeight();
  int w = picture_->Width();
  int h = picture_->Height();
  // Pictures are only scaled under Stretch, or under Proportional when too large. A 50 by 20
  // picture with Proportional but not Stretch, in a 150 by 150 client, stays 50 by 20.
  if (w > 0 && h > 0 && (stretch_ || (proportional_ && (w > cw || h > ch)))) {
    if (proportional_) {
      // The largest size of the picture's aspect that fits, truncated.
      const double aspect = static_cast<double>(w) / h;
      // Example: a 200 by 100 picture in a 150 by 150 client has aspect 2, so w = 150 and h = 75,
      // which fits. With Center, dy = (150 - 75) / 2 = 37, giving the rect 0, 37, 150, 112.
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  // Without Center the picture sits at the client's top-left corner. With Center, a picture larger
  // than the client gets negative offsets.
  TRect r = Rect(0, 0, w, h);
  if (center_) {
    const int dx = (cw - w) / 2;
    const int dy = (ch - h) / 2;
    r = Rect(dx, dy, dx + w, dy + h);
  }
  return r;
}

void TImage::Paint(TCanvas& canvas) {
  const TGraphic* graphic = picture_->Graphic();
  // Neither a missing graphic nor an empty one draws anything.
  if (graphic == nullptr || graphic->Empty()) return;
  graphic->Draw(canvas, DestRect());
}

}  // namespace menu
