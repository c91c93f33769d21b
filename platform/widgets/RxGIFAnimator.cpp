/*
 * Implements the GIF animator control: its property and event table, its painting, and the timer
 * that advances frames. The constructor wires the image's OnChange to ImageChanged and the timer's
 * OnTimer to NextFrame. Every setter that can change whether frames should advance goes through
 * UpdateTimer, which restarts the timer from the current frame's delay. While the control is being
 * read, frame checks and the timer wait for ObjectLoaded.
 */
#include "platform/widgets/RxGIFAnimator.h"

#include <algorithm>
#include <cstring>

#include "platform/vcl/ControlProps.h"
#include "platform/vcl/Timer.h"

namespace menu {

namespace {

// The animator's image stores itself as its own "Data" block: a 4-byte size, then the GIF
// file. A block that is the bare GIF file is read as well.
class StoredGifImage final : public TGIFImage {
 public:
  // The block is written only while the image holds something.
  void DefineExtraProperties(TFiler& filer) override {
    filer.DefineBinaryProperty(
        "Data", [this](TStream& block) { ReadBlock(block); },
        [this](TStream& block) { WriteData(block); }, !Empty());
  }

 private:
  void ReadBlock(TStream& block) {
    const std::int64_t start = block.Position();
    char magic[4] = {};
    // A block shorter than 4 bytes, or one not starting with "GIF8", is read as the sized form.
    const bool bare = block.Read(magic, 4) == 4 && std::memcmp(magic, "GIF8", 4) == 0;
    // Rewound so that whichever reader runs sees the block from its first byte.
    block.SetPosition(start);
    if (bare) {
      LoadFromStream(block);
    } else {
      ReadData(block);
    }
  }
};

}  // namespace

const ClassInfo& TRxGIFAnimator::StaticClassInfo() {
  // Built once, on the first call, by the lambda. Each Default equals the member's initial value
  // in the header; for example, AutoSize, Loop and Transparent start as 1.
  static const ClassInfo info = [] {
    using A = TRxGIFAnimator;
    ClassBuilder<A> b("TRxGIFAnimator", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    props::Anchors(b);
    b.Bool("AsyncDrawing", &A::AsyncDrawing, &A::SetAsyncDrawing).Default(0);
    b.Bool("Animate", &A::Animate, &A::SetAnimate).Default(0);
    b.Bool("AutoSize", &A::AutoSize, &A::SetAutoSize).Default(1);
    b.Bool("Center", &A::Center, &A::SetCenter).Default(0);
    props::Color(b, clBtnFace);
    props::Constraints(b);
    props::Drag(b);
    props::Enabled(b);
    b.Int("FrameIndex", &A::FrameIndex, &A::SetFrameIndex).Default(0);
    b.Object("Image", &A::Image, &A::SetImage);
    b.Bool("Loop", &A::Loop, &A::SetLoop).Default(1);
    props::ParentColor(b, true);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    props::ShowHint(b);
    b.Bool("Stretch", &A::Stretch, &A::SetStretch).Default(0);
    b.Bool("Transparent", &A::Transparent, &A::SetTransparent).Default(1);
    props::Visible(b);
    b.Event("OnChange", &A::OnChange);
    b.Event("OnClick", &A::OnClick);
    b.Event("OnContextPopup", &A::OnContextPopup);
    b.Event("OnDblClick", &A::OnDblClick);
    b.Event("OnDragDrop", &A::OnDragDrop);
    b.Event("OnDragOver", &A::OnDragOver);
    b.Event("OnEndDock", &A::OnEndDock);
    b.Event("OnEndDrag", &A::OnEndDrag);
    b.Event("OnFrameChanged", &A::OnFrameChanged);
    b.Event("OnMouseDown", &A::OnMouseDown);
    b.Event("OnMouseMove", &A::OnMouseMove);
    b.Event("OnMouseUp", &A::OnMouseUp);
    b.Event("OnStart", &A::OnStart);
    b.Event("OnStartDock", &A::OnStartDock);
    b.Event("OnStartDrag", &A::OnStartDrag);
    b.Event("OnStop", &A::OnStop);
    return b.Build();
  }();
  return info;
}

TRxGIFAnimator::TRxGIFAnimator(TComponent* owner)
    : TGraphicControl(owner),
      image_(std::make_unique<StoredGifImage>()),
      timer_(std::make_unique<TTimer>(nullptr)) {
  // Any change to the image goes through ImageChanged, which resizes, restarts the timer and
  // repaints.
  image_->OnChange = [this] { ImageChanged(); };
  timer_->SetEnabled(false);
  timer_->OnTimer = TNotifyEvent([this](TPersistent*) { NextFrame(); });
  // Dispatches to this class's SetBounds. With an empty image, AutoSize leaves the 32 by 32 as
  // given.
  SetBounds(0, 0, 32, 32);
}

TRxGIFAnimator::~TRxGIFAnimator() {
  // Detached first, so that nothing the image does while being destroyed reaches a control being
  // torn down; the disabled timer sends no more ticks.
  image_->OnChange = nullptr;
  timer_->SetEnabled(false);
}

void TRxGIFAnimator::SetImage(TGIFImage* image) { image_->Assign(image); }

void TRxGIFAnimator::ImageChanged() {
  // A frame index past the new image's frames goes back to 0, for example index 5 with a 3-frame
  // image. While loading, this check waits for ObjectLoaded.
  if (frame_index_ >= FrameCount() && !HasState(csLoading)) frame_index_ = 0;
  AdjustSize();
  UpdateTimer();
  Invalidate();
  OnChange(this);
}

void TRxGIFAnimator::ObjectLoaded() {
  TGraphicControl::ObjectLoaded();
  // The FrameIndex read with the control is checked only now. The timer starts here because
  // UpdateTimer does nothing while loading.
  if (frame_index_ < 0 || frame_index_ >= FrameCount()) frame_index_ = 0;
  AdjustSize();
  UpdateTimer();
  Invalidate();
}

void TRxGIFAnimator::SetAnimate(bool value) {
  if (animate_ == value) return;
  animate_ = value;
  // A finished single pass starts over.
  if (animate_ && !loop_ && FrameCount() > 1 && frame_index_ == FrameCount() - 1) {
    ShowFrame(0);
  }
  UpdateTimer();
  if (animate_) {
    OnStart(this);
  } else {
    OnStop(this);
  }
}

void TRxGIFAnimator::SetFrameIndex(int value) {
  if (HasState(csLoading)) {
    frame_index_ = value;  // checked once the image is in
    return;
  }
  // Accepts 0 to FrameCount() - 1, or only 0 when there are no frames. Out-of-range and unchanged
  // values do nothing.
  if (value == frame_index_ || value < 0 || value >= std::max(FrameCount(), 1)) return;
  ShowFrame(value);
  UpdateTimer();  // the new frame gets its whole delay
}

int TRxGIFAnimator::FrameDelay() const {
  const int delay = image_->FrameDelay(frame_index_);
  // A stored delay of 0 or less becomes the default.
  return delay > 0 ? delay : kGifDefaultFrameDelayMs;
}

void TRxGIFAnimator::ShowFrame(int index) {
  frame_index_ = index;
  Invalidate();
  OnFrameChanged(this);
}

void TRxGIFAnimator::NextFrame() {
  const int count = FrameCount();
  // A tick after the animation stopped, or with only one frame, does nothing.
  if (!animate_ || count < 2) return;
  int next = frame_index_ + 1;
  if (next >= count) {
    if (!loop_) {
      SetAnimate(false);  // stays on the last frame
      return;
    }
    next = 0;
  }
  ShowFrame(next);
  // A handler may have stopped the animation or replaced the image.
  if (TControl::IsAlive(this) && animate_ && frame_index_ < FrameCount()) {
    // The next tick then waits for the new frame's own delay.
    timer_->SetInterval(FrameDelay());
  }
}

void TRxGIFAnimator::UpdateTimer() {
  // No timer while loading, or with fewer than two frames.
  const bool run = animate_ && FrameCount() > 1 && !HasState(csLoading);
  // Switching off first restarts the period, so the frame shown gets its whole delay.
  timer_->SetEnabled(false);
  if (!run) return;
  timer_->SetInterval(FrameDelay());
  timer_->SetEnabled(true);
}

void TRxGIFAnimator::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  Invalidate();
}

void TRxGIFAnimator::SetAutoSize(bool value) {
  if (auto_size_ == value) return;
  auto_size_ = value;
  AdjustSize();
}

void TRxGIFAnimator::SetCenter(bool value) {
  if (center_ == value) return;
  center_ = value;
  Invalidate();
}

void TRxGIFAnimator::SetStretch(bool value) {
  if (stretch_ == value) return;
  stretch_ = value;
  Invalidate();
}

void TRxGIFAnimator::AdjustSize() {
  // Re-applies the current bounds so that SetBounds can substitute the image's size.
  if (auto_size_) SetBounds(Left(), Top(), Width(), Height());
}

void TRxGIFAnimator::SetBounds(int left, int top, int width, int height) {
  if (auto_size_ && image_ && !image_->Empty()) {
    const TAlign a = Align();
    // Alignments that fix a dimension keep it: alTop and alBottom keep the given width and take
    // only the image's height, alLeft and alRight do the reverse, and any other alignment keeps
    // both given values.
    if (a == alNone || a == alLeft || a == alRight) width = image_->Width();
    if (a == alNone || a == alTop || a == alBottom) height = image_->Height();
  }
  TGraphicControl::SetBounds(left, top, width, height);
}

TRect TRxGIFAnimator::DestRect() const {
  const int cw = ClientWidth();
  const int ch = ClientHeight();
  if (stretch_) return Rect(0, 0, cw, ch);
  const int w = image_->Width();
  const int h = image_->Height();
  if (center_) {
    // Centring can give negative offsets: a client 50 wide with an image 80 wide gives dx -15, so
    // the frame is cut on both sides.
    const int dx = (cw - w) / 2;
    const int dy = (ch - h) / 2;
    return Rect(dx, dy, dx + w, dy + h);
  }
  return Rect(0, 0, w, h);
}

void TRxGIFAnimator::Paint(TCanvas& canvas) {
  if (!transparent_) {
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(Color());
    canvas.FillRect(ClientRect());
  }
  const QImage frame = image_->FrameImage(frame_index_);
  // With no frame to show, only the background, if any, is painted.
  if (frame.isNull()) return;
  const TRect r = DestRect();
  // The frame is drawn 1:1 when DestRect matches its size; otherwise it is scaled into DestRect.
  if (r.Width() == frame.width() && r.Height() == frame.height()) {
    canvas.Draw(r.Left, r.Top, frame);
  } else {
    canvas.StretchDraw(r, frame);
  }
}

}  // namespace menu
