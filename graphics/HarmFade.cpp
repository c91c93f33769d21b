#include "graphics/HarmFade.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {

// The bytes of a bitmap as one block: its rows lie one after the other, each padded to four
// bytes, so the block is a whole number of 32-bit words.
std::span<std::uint8_t> Bytes(Bitmap24& bitmap) {
  if (bitmap.Empty()) return {};
  QImage& image = bitmap.Image();
  return {image.bits(), static_cast<std::size_t>(image.sizeInBytes())};
}

std::span<const std::uint8_t> Bytes(const Bitmap24& bitmap) {
  if (bitmap.Empty()) return {};
  const QImage& image = bitmap.Image();
  return {image.constBits(), static_cast<std::size_t>(image.sizeInBytes())};
}

bool SameSize(const Bitmap24& a, const Bitmap24& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

bool IsIcon(const TGraphic& graphic) { return dynamic_cast<const TIcon*>(&graphic) != nullptr; }
bool IsMetafile(const TGraphic& graphic) {
  return dynamic_cast<const TMetafile*>(&graphic) != nullptr;
}

void FillWith(TCanvas& canvas, TColor color, int width, int height) {
  canvas.SetBrush({.color = color, .style = bsSolid});
  canvas.FillRect(TRect{0, 0, width, height});
}

// A bitmap of the graphic's own size in the colour, with the graphic drawn on it, so that its
// transparent parts keep the colour when it is scaled.
QImage IconComposite(const TGraphic& graphic, TColor color) {
  Bitmap24 back(graphic.Width(), graphic.Height());
  if (back.Empty()) return {};
  TCanvas canvas(&back.Image());
  FillWith(canvas, color, back.Width(), back.Height());
  graphic.Draw(canvas, 0, 0);
  canvas.Detach();
  return back.Image();
}

// `bitmap` at width x height from the picture scaled to it, or the colour where it is empty.
void BuildScaled(Bitmap24& bitmap, const TPicture& picture, TColor color, int width, int height) {
  bitmap.SetSize(width, height);
  if (bitmap.Empty()) return;
  TCanvas canvas(&bitmap.Image());
  const TRect all{0, 0, width, height};
  const TGraphic* graphic = picture.Graphic();
  if (picture.Empty()) {
    FillWith(canvas, color, width, height);
  } else if (IsIcon(*graphic)) {
    canvas.StretchDraw(all, IconComposite(*graphic, color));
  } else if (IsMetafile(*graphic)) {
    FillWith(canvas, color, width, height);
    graphic->Draw(canvas, all);
  } else {
    graphic->Draw(canvas, all);
  }
}

// `bitmap` at the picture's own size with its graphic unscaled; icons and metafiles lie on the
// colour.
void BuildUnscaled(Bitmap24& bitmap, const TPicture& picture, TColor color) {
  bitmap.SetSize(picture.Width(), picture.Height());
  const TGraphic* graphic = picture.Graphic();
  if (bitmap.Empty() || graphic == nullptr) return;
  TCanvas canvas(&bitmap.Image());
  if (IsIcon(*graphic) || IsMetafile(*graphic)) {
    FillWith(canvas, color, bitmap.Width(), bitmap.Height());
  }
  graphic->Draw(canvas, 0, 0);
}

void BuildFilled(Bitmap24& bitmap, TColor color, int width, int height) {
  bitmap.SetSize(width, height);
  if (bitmap.Empty()) return;
  TCanvas canvas(&bitmap.Image());
  FillWith(canvas, color, width, height);
}

// The time of day in milliseconds, so that every dissolve takes another order.
std::uint32_t ClockSeed() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<std::uint32_t>(ms % 86'400'000);
}

}  // namespace

// ---- mixing

namespace {

constexpr std::uint32_t kEvenBytes = 0x00FF00FFu;
constexpr std::uint32_t kOddBytes = 0xFF00FF00u;

// Four bytes of a step. The even bytes, and the odd ones moved down by a byte, each lie in
// 16-bit lanes; after the weighting a lane holds at most 255 * 32 = 8160 (13 bits), so two
// bytes share a multiplication without touching each other, and div 32 is a shift.
inline std::uint32_t MixWord(std::uint32_t work, std::uint32_t target, std::uint32_t keep,
                             std::uint32_t alpha) {
  const std::uint32_t even =
      (((work & kEvenBytes) * keep + (target & kEvenBytes) * alpha) >> 5) & kEvenBytes;
  const std::uint32_t odd =
      ((((work >> 8) & kEvenBytes) * keep + ((target >> 8) & kEvenBytes) * alpha) << 3) & kOddBytes;
  return even | odd;
}

}  // namespace

void MixRows(std::span<const std::uint8_t> work, std::span<const std::uint8_t> target,
             std::span<std::uint8_t> dest, int alpha) {
  if (alpha <= 0) return;  // the destination already shows the work copy
  const auto a = static_cast<std::uint32_t>(std::min(alpha, 32));
  const std::uint32_t keep = 32 - a;
  const std::size_t bytes = std::min({work.size(), target.size(), dest.size()});
  const std::uint8_t* w = work.data();
  const std::uint8_t* t = target.data();
  std::uint8_t* d = dest.data();
  const std::size_t words = bytes / 4;
  std::size_t i = 0;
  // Runs of words go through local arrays: with a fixed count and nothing aliased, the
  // compiler mixes several words at once (about twice as fast as word by word).
  constexpr std::size_t kRun = 16;
  for (; i + kRun <= words; i += kRun) {
    std::array<std::uint32_t, kRun> from, to, mixed;
    std::memcpy(from.data(), w + 4 * i, sizeof from);
    std::memcpy(to.data(), t + 4 * i, sizeof to);
    for (std::size_t k = 0; k < kRun; ++k) mixed[k] = MixWord(from[k], to[k], keep, a);
    std::memcpy(d + 4 * i, mixed.data(), sizeof mixed);
  }
  for (; i < words; ++i) {
    std::uint32_t from, to;
    std::memcpy(&from, w + 4 * i, 4);
    std::memcpy(&to, t + 4 * i, 4);
    const std::uint32_t mixed = MixWord(from, to, keep, a);
    std::memcpy(d + 4 * i, &mixed, 4);
  }
  for (std::size_t b = words * 4; b < bytes; ++b) {
    d[b] = static_cast<std::uint8_t>((w[b] * keep + t[b] * a) >> 5);
  }
}

std::vector<TDissolvePoint> BuildDissolveOrder(int width, int height, std::uint32_t seed) {
  std::vector<TDissolvePoint> order;
  if (width <= 0 || height <= 0) return order;
  order.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t col = 0; col < width; ++col) order.push_back({row, col});
  }
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, order.size() - 1);
  for (std::size_t j = 0; j < order.size(); ++j) std::swap(order[j], order[pick(random)]);
  return order;
}

// ---- class table

const ClassInfo& THarmFade::StaticClassInfo() {
  static const ClassInfo info = [] {
    using S = THarmFade;
    ClassBuilder<S> b("THarmFade", &TGraphicControl::StaticClassInfo());
    // Every control's pointer events; pages may name them, though presses, moves and releases
    // never fire here.
    b.Event("OnClick", &TControl::OnClick);
    b.Event("OnMouseDown", &TControl::OnMouseDown);
    b.Event("OnMouseMove", &TControl::OnMouseMove);
    b.Event("OnMouseUp", &TControl::OnMouseUp);
    b.Event("OnMouseEnter", &TControl::OnMouseEnter);
    b.Event("OnMouseLeave", &TControl::OnMouseLeave);
    b.Object("PicFrom", &S::PicFrom, &S::SetPicFrom);
    b.Object("PicTo", &S::PicTo, &S::SetPicTo);
    b.Color("ColorFrom", &S::ColorFrom, &S::SetColorFrom).Default(0);
    b.Color("ColorTo", &S::ColorTo, &S::SetColorTo).Default(0xFFFFFF);
    b.Int("DisolvRate", &S::DisolvRate, &S::SetDisolvRate).Default(125);
    b.Int("BlendRate", &S::BlendRate, &S::SetBlendRate).Default(32);
    b.Bool("StretchToFit", &S::StretchToFit, &S::SetStretchToFit).Default(1);
    b.Bool("ProcessMsgs", &S::ProcessMsgs, &S::SetProcessMsgs).Default(0);
    b.Event("OnBegin", &S::OnBegin);
    b.Event("OnEnd", &S::OnEnd);
    b.Event("OnReset", &S::OnReset);
    b.Bool("AutoReverse", &S::AutoReverse, &S::SetAutoReverse).Default(0);
    b.Bool("SwapOnReverse", &S::SwapOnReverse, &S::SetSwapOnReverse).Default(1);
    b.Int("SwapDelay", &S::SwapDelay, &S::SetSwapDelay).Default(1);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    props::ShowHint(b);
    props::Visible(b);
    return b.Build();
  }();
  return info;
}

// ---- life

THarmFade::THarmFade(TComponent* owner)
    : TGraphicControl(owner),
      pic_from_(std::make_unique<TPicture>()),
      pic_to_(std::make_unique<TPicture>()) {
  // The source bitmap covers the whole rectangle: nothing needs painting beneath it.
  control_style_ |= csOpaque;
  pic_from_->OnChange = [this] { PictureChanged(); };
  pic_to_->OnChange = [this] { PictureChanged(); };
  SetBounds(0, 0, 75, 75);  // builds the bitmaps through the size-change rule
}

THarmFade::~THarmFade() {
  pic_from_->OnChange = nullptr;
  pic_to_->OnChange = nullptr;
}

// ---- setters

void THarmFade::SetPicFrom(TPicture* v) { pic_from_->Assign(v); }
void THarmFade::SetPicTo(TPicture* v) { pic_to_->Assign(v); }

void THarmFade::SetColorFrom(TColor v) {
  if (v == color_from_) return;
  color_from_ = v;
  Reset();
  Invalidate();
}

void THarmFade::SetColorTo(TColor v) {
  if (v == color_to_) return;
  color_to_ = v;
  Reset();
  Invalidate();
}

void THarmFade::SetStretchToFit(bool v) {
  if (v == stretch_to_fit_) return;
  stretch_to_fit_ = v;
  Reset();
  Invalidate();
}

void THarmFade::SetDisolvRate(std::int32_t v) {
  // The pixel count of the control as it is now; a later shrink is the dissolve's matter.
  const std::int64_t pixels = std::int64_t{std::max(Width(), 0)} * std::max(Height(), 0);
  disolv_rate_ = std::max(v, 1);
  if (disolv_rate_ > pixels) disolv_rate_ = static_cast<std::int32_t>(pixels);
}

void THarmFade::SetBlendRate(std::int32_t v) { blend_rate_ = std::clamp(v, 1, 255); }

void THarmFade::PictureChanged() {
  // While a way back has the sides exchanged, the exchange itself must not rebuild anything.
  if (swapped_) return;
  Reset();
  Invalidate();
}

// ---- bitmaps

void THarmFade::ExchangePictures() {
  TPicture held;
  held.Assign(pic_from_.get());
  pic_from_->Assign(pic_to_.get());
  pic_to_->Assign(&held);
}

void THarmFade::Reset() {
  if (swapped_) {
    // The end of a way back: the two sides return to their places. Their change reports arrive
    // while the flag is still on and rebuild nothing.
    std::swap(color_from_, color_to_);
    ExchangePictures();
    swapped_ = false;
    stretch_to_fit_ = saved_stretch_;
  }
  if (stretch_to_fit_) {
    BuildScaled(source_, *pic_from_, color_from_, Width(), Height());
    BuildScaled(target_, *pic_to_, color_to_, Width(), Height());
  } else if (!pic_from_->Empty()) {
    // The From picture sizes the control (a nested Reset when that changes the size, with the
    // same result as this one); the To picture is scaled to it. The sizes are read again after
    // the nested Reset, whose handler may have changed anything.
    SetBounds(Left(), Top(), pic_from_->Width(), pic_from_->Height());
    BuildUnscaled(source_, *pic_from_, color_from_);
    BuildScaled(target_, *pic_to_, color_to_, pic_from_->Width(), pic_from_->Height());
  } else if (!pic_to_->Empty()) {
    SetBounds(Left(), Top(), pic_to_->Width(), pic_to_->Height());
    BuildUnscaled(target_, *pic_to_, color_to_);
    BuildFilled(source_, color_from_, pic_to_->Width(), pic_to_->Height());
  } else {
    BuildFilled(source_, color_from_, Width(), Height());
    BuildFilled(target_, color_to_, Width(), Height());
  }
  work_.SetSize(source_.Width(), source_.Height());
  Invalidate();
  OnReset(this);
}

void THarmFade::CopySourceToWork() {
  if (!SameSize(work_, source_)) return;
  const auto from = Bytes(std::as_const(source_));
  std::ranges::copy(from, Bytes(work_).begin());
}

void THarmFade::CopyFromTarget(std::span<const TDissolvePoint> points) {
  // Reset keeps the two the same size; a handler between steps may have resized them both,
  // so positions of the order outside the bitmaps are skipped.
  if (source_.Empty() || !SameSize(source_, target_)) return;
  QImage& to = source_.Image();
  const QImage& from = target_.Image();
  std::uint8_t* dst = to.bits();
  const std::uint8_t* src = from.constBits();
  const auto line = static_cast<std::size_t>(to.bytesPerLine());
  const int width = to.width(), height = to.height();
  for (const TDissolvePoint& p : points) {
    if (p.row >= height || p.col >= width) continue;
    const std::size_t at =
        static_cast<std::size_t>(p.row) * line + static_cast<std::size_t>(p.col) * 3;
    std::memcpy(dst + at, src + at, 3);
  }
}

// ---- runs

template <class Fn>
void THarmFade::Exclusive(Fn&& run) {
  // With ProcessMsgs a handler between steps may ask for another run: the one in progress
  // owns the bitmaps until it ends.
  if (running_) return;
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  run();
}

void THarmFade::Blend() {
  Exclusive([this] { RunBlend(); });
}

void THarmFade::ReverseBlend() {
  Exclusive([this] { BlendBack(); });
}

void THarmFade::ReverseDissolve() {
  Exclusive([this] { DissolveBack(); });
}

void THarmFade::RunBlend() {
  Reset();
  OnBegin(this);
  CopySourceToWork();
  BlendSteps();
  if (auto_reverse_) {
    // The To picture stays for the pause; nothing is handled meanwhile. A negative delay is
    // no pause.
    if (swap_delay_ > 0) std::this_thread::sleep_for(std::chrono::seconds(swap_delay_));
    if (swap_on_reverse_) {
      DissolveBack();
    } else {
      BlendBack();
    }
  }
  OnEnd(this);
}

void THarmFade::BlendSteps() {
  const std::int32_t rate = blend_rate_;  // a handler between steps may set another
  for (std::int32_t i = 0; i <= rate; ++i) {
    if (SameSize(work_, source_) && SameSize(target_, source_)) {
      MixRows(Bytes(std::as_const(work_)), Bytes(std::as_const(target_)), Bytes(source_),
              32 * i / rate);
    }
    ShowStep();
    AfterStep();
  }
}

void THarmFade::ShowStep() { Repaint(); }

void THarmFade::AfterStep() {
  if (process_msgs_) Application().ProcessMessages();
}

void THarmFade::ReverseStart() {
  saved_stretch_ = stretch_to_fit_;
  stretch_to_fit_ = true;  // without a Reset: the exchange below rebuilds
  std::swap(color_from_, color_to_);
  ExchangePictures();  // each change rebuilds, as the sides are not marked exchanged yet
  Reset();
  swapped_ = true;
}

void THarmFade::BlendBack() {
  ReverseStart();
  CopySourceToWork();
  BlendSteps();
  Reset();  // puts the sides back and shows the From picture
}

void THarmFade::DissolveBack() {
  ReverseStart();
  {
    const std::vector<TDissolvePoint> order =
        BuildDissolveOrder(source_.Width(), source_.Height(), ClockSeed());
    const std::span<const TDissolvePoint> all(order);
    // A control that shrank below DisolvRate since it was set still takes a pixel a step.
    const std::size_t per_step =
        std::max<std::size_t>(all.size() / static_cast<std::size_t>(std::max(disolv_rate_, 1)), 1);
    const std::size_t steps = all.size() / per_step;
    for (std::size_t s = 0; s < steps; ++s) {
      CopyFromTarget(all.subspan(s * per_step, per_step));
      ShowStep();
      AfterStep();
    }
    CopyFromTarget(all.subspan(steps * per_step));
    ShowStep();
  }  // the order goes before the bitmaps are rebuilt
  Reset();
}

// ---- display and input

void THarmFade::Paint(TCanvas& canvas) {
  // Unscaled at the top-left corner; the control is opaque, so no background is erased first.
  canvas.Draw(0, 0, source_.Image());
}

void THarmFade::SetBounds(int left, int top, int width, int height) {
  const TRect before = BoundsRect();
  TGraphicControl::SetBounds(left, top, width, height);
  // A new size has rebuilt the bitmaps in Resize already; a move alone rebuilds them here.
  const TRect after = BoundsRect();
  if (after != before && after.Width() == before.Width() && after.Height() == before.Height()) {
    Reset();
  }
}

void THarmFade::Resize() {
  Reset();  // before the platform's own handling, which then sees the new bitmaps
  TGraphicControl::Resize();
}

// The control takes no part in press feedback: presses, moves and releases raise nothing.
// The platform still tracks the press, so a click fires OnClick.
void THarmFade::MouseDown(TMouseButton, TShiftState, int, int) {}
void THarmFade::MouseMove(TShiftState, int, int) {}
void THarmFade::MouseUp(TMouseButton, TShiftState, int, int) {}

}  // namespace menu
