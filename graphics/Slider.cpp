/*
 * A slider control made of a ruler picture, rebuilt to the control's length, and a child thumb
 * control that shows the value. Values and thumb positions map linearly onto the track, the ruler
 * length less the thumb length, starting kMargin in; vertical sliders count from the bottom. The
 * value changes by dragging the thumb, by the arrow, Home and End keys, or by holding the mouse on
 * the ruler, which steps by Increment at once and then on each 400 ms timer tick until the thumb
 * reaches the pointer. Images default to program resources; a four-bit mask marks those the user
 * set and is streamed alongside.
 */
#include "graphics/Slider.h"

#include <QFile>
#include <QPixmap>
#include <algorithm>
#include <cstdint>

#include "core/arith.h"
#include "core/reader.h"
#include "platform/vcl/ControlProps.h"

// Resources compiled into a static library are brought in by name.
static void InitGraphicsResources() {
  // The static local runs the resource registration on the first call only, whichever caller comes
  // first.
  static const bool done = [] {
    Q_INIT_RESOURCE(graphics);
    return true;
  }();
  (void)done;
}

namespace menu {

namespace {

constexpr std::string_view kOrientationNames[] = {"soHorizontal", "soVertical"};
constexpr std::string_view kOptionNames[] = {"soShowFocus", "soShowPoints", "soSmooth"};
// The default images, by index, as resources of the program.
constexpr const char* kDefaultImages[] = {":/slider/W95_HTB.bmp", ":/slider/W95_HRL.bmp",
                                          ":/slider/W95_VTB.bmp", ":/slider/W95_VRL.bmp"};
constexpr int kMargin = 6;  // the ruler and the thumb keep this distance from the edges

// The hand cursor comes with the program; it is registered once, before the first thumb.
void RegisterHandCursor() {
  static const bool registered = [] {
    InitGraphicsResources();
    QPixmap hand(":/cursors/AD_HAND.png");
    // If the bundled cursor image is missing, the platform's pointing hand is used; the bundled
    // one has its hot spot at pixel (5, 0).
    RegisterCursor(kSliderHandCursor,
                   hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 5, 0));
    return true;
  }();
  (void)registered;
}

// a * b / c rounded with ties to even; c must not be 0.
int RoundedRatio(std::int64_t a, std::int64_t b, std::int64_t c) {
  // The product is taken in 64 bits before the division, so it does not overflow int:
  // RoundedRatio(100, 25, 50) is 50, RoundedRatio(5, 1, 2) is 2.5 rounded to 2, and
  // RoundedRatio(7, 1, 2) is 4.
  return RoundHalfEven(static_cast<long double>(a * b) / static_cast<long double>(c));
}

}  // namespace

const EnumType kSliderOrientationType("TSliderOrientation", kOrientationNames);
const EnumType kSliderOptionType("TSliderOption", kOptionNames);

void DrawKeyed(TCanvas& canvas, int x, int y, const TBitmap& source, const TRect& area) {
  // Nothing is drawn for an empty bitmap or an empty area.
  if (source.Empty() || area.IsEmpty()) return;
  QImage part = source.Image().copy(area.ToQRect()).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(0x80, 0x80, 0x00);
  for (int row = 0; row < part.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
    for (int col = 0; col < part.width(); ++col) {
      // Pixels of the key colour become fully transparent; alpha is forced to opaque before the
      // compare, so only the RGB part has to match.
      if ((line[col] | 0xFF000000u) == key) line[col] = 0;
    }
  }
  canvas.Draw(x, y, part);
}

// ---- TSliderThumb

const ClassInfo& TSliderThumb::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TSliderThumb>("TSliderThumb", &TCustomControl::StaticClassInfo()).Build();
  return info;
}

TSliderThumb::TSliderThumb(TComponent* owner) : TCustomControl(owner) {
  RegisterHandCursor();
  SetCursor(static_cast<TCursor>(kSliderHandCursor));
}

void TSliderThumb::FitToImage() {
  // With two states the image holds both side by side, so a 40-pixel-wide image gives a
  // 20-pixel-wide thumb; the height is the image's.
  SetBounds(Left(), Top(), image_.Width() / states_, image_.Height());
}

void TSliderThumb::SetImage(const TBitmap& image) {
  image_.Assign(&image);
  FitToImage();
  Invalidate();
}

void TSliderThumb::SetNumStates(int states) {
  // Values below 1 become 1 and values above 2 become 2.
  states = std::clamp(states, 1, 2);
  if (states == states_) return;
  states_ = states;
  FitToImage();
  Invalidate();
}

void TSliderThumb::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  Invalidate();
}

void TSliderThumb::Paint(TCanvas& canvas) {
  TRect area{0, 0, image_.Width(), image_.Height()};
  // The left half shows the thumb up and the right half pressed; an odd width gives the extra
  // column to the pressed half.
  if (states_ == 2) {
    const int half = image_.Width() / 2;
    area = down_ ? TRect{half, 0, image_.Width(), image_.Height()} : TRect{0, 0, half, area.Bottom};
  }
  DrawKeyed(canvas, 0, 0, image_, area);
}

// ---- TSlider

const ClassInfo& TSlider::StaticClassInfo() {
  static const ClassInfo info = [] {
    using S = TSlider;
    ClassBuilder<S> b("TSlider", &TCustomControl::StaticClassInfo());
    b.Object("ImageHThumb", &S::ImageHThumb, &S::SetImageHThumb).Stored(&S::ImageStored<kHThumb>);
    b.Object("ImageHRuler", &S::ImageHRuler, &S::SetImageHRuler).Stored(&S::ImageStored<kHRuler>);
    b.Object("ImageVThumb", &S::ImageVThumb, &S::SetImageVThumb).Stored(&S::ImageStored<kVThumb>);
    b.Object("ImageVRuler", &S::ImageVRuler, &S::SetImageVRuler).Stored(&S::ImageStored<kVRuler>);
    b.Int("EdgeSize", &S::EdgeSize, &S::SetEdgeSize).Default(2);
    b.Int("NumThumbStates", &S::NumThumbStates, &S::SetNumThumbStates);
    b.Enum("Orientation", kSliderOrientationType, &S::Orientation, &S::SetOrientation)
        .Default(soHorizontal);
    b.Set("Options", kSliderOptionType, &S::Options, &S::SetOptions);
    b.Int("Increment", &S::Increment, &S::SetIncrement);
    b.Int("MinValue", &S::MinValue, &S::SetMinValue);
    b.Int("MaxValue", &S::MaxValue, &S::SetMaxValue);
    b.Int("Value", &S::Value, &S::SetValue);
    props::Align(b);
    props::Visible(b);
    props::Enabled(b);
    props::Color(b, clBtnFace);
    b.Cursor("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
    props::Drag(b);
    props::ParentColor(b, true);
    props::ParentShowHint(b);
    props::ShowHint(b);
    props::TabOrder(b);
    // Default 1 matches the tabStop the constructor sets.
    b.Bool("TabStop", &TWinControl::tabStop).Default(1);
    b.Event("OnChange", &S::OnChange);
    b.Event("OnDrawPoints", &S::OnDrawPoints);
    b.Event("OnStopTracking", &S::OnStopTracking);
    props::MouseEvents(b);
    props::FocusEvents(b);
    props::KeyEvents(b);
    return b.Build();
  }();
  return info;
}

TSlider::TSlider(TComponent* owner) : TCustomControl(owner) {
  tabStop = true;
  for (auto& image : images_) image = std::make_unique<TGlyphBitmap>();
  thumb_ = new TSliderThumb(this);
  thumb_->SetParent(this);
  thumb_->OnMouseDown = TMouseEvent([this](TPersistent*, TMouseButton b, TShiftState s, int x,
                                           int y) { ThumbMouseDown(b, s, x, y); },
                                    "ThumbMouseDown");
  thumb_->OnMouseMove = TMouseMoveEvent(
      [this](TPersistent*, TShiftState s, int x, int y) { ThumbMouseMove(s, x, y); },
      "ThumbMouseMove");
  thumb_->OnMouseUp = TMouseEvent([this](TPersistent*, TMouseButton b, TShiftState s, int x,
                                         int y) { ThumbMouseUp(b, s, x, y); },
                                  "ThumbMouseUp");
  // Pressing the ruler starts this timer; each tick takes another step until MouseUp stops it.
  repeat_ = new TTimer(this);
  repeat_->SetEnabled(false);
  repeat_->SetInterval(400);
  repeat_->OnTimer = TNotifyEvent([this](TPersistent*) { RepeatStep(); }, "RepeatTimer");
  // Resize and ImageChanged skip the layout while constructing_ is set, so these bounds and the
  // images loaded next do not lay out a half-built slider; thumb image and layout are done
  // explicitly below.
  SetBounds(0, 0, 140, 40);
  // LoadDefaultImage does not notify, so the thumb gets its image by hand on the next line.
  for (int i = 0; i < 4; ++i) LoadDefaultImage(static_cast<ImageIndex>(i));
  thumb_->SetImage(ThumbImage());
  AdjustElements();
  constructing_ = false;
}

// Owned components, the thumb and the timer among them, are freed here, before this class's own
// members are destroyed.
TSlider::~TSlider() { DestroyComponents(); }

void TSlider::WidgetCreated() {
  // A tab stop that takes the arrow keys.
  Widget()->setFocusPolicy(Qt::StrongFocus);
}

// ---- images

void TSlider::LoadDefaultImage(ImageIndex i) {
  InitGraphicsResources();
  QFile file(kDefaultImages[i]);
  // An unreadable resource leaves the image as it was.
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  images_[i]->LoadFromBytes(
      ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()));
}

void TSlider::SetImage(ImageIndex i, const TBitmap* image) {
  if (image != nullptr) {
    // Skipping self-assignment lets ObjectLoaded pass an image back to set its bit and refresh the
    // thumb.
    if (image != images_[i].get()) images_[i]->Assign(image);
    // One bit per image index: index 2 sets 0b0100. A null image instead restores the default and
    // clears the bit.
    user_images_ |= static_cast<std::uint8_t>(1u << i);
  } else {
    LoadDefaultImage(i);
    user_images_ &= static_cast<std::uint8_t>(~(1u << i));
  }
  ImageChanged(i);
}

void TSlider::ImageChanged(ImageIndex i) {
  // Only the thumb image of the current orientation reaches the thumb; this happens even during
  // construction, unlike the layout below.
  if (i == (Horizontal() ? kHThumb : kVThumb)) thumb_->SetImage(*images_[i]);
  if (constructing_) return;
  AdjustElements();
  Invalidate();
}

void TSlider::DefineExtraProperties(TFiler& filer) {
  // The control's own extra data is read, never written, with the slider's.
  const bool reading = dynamic_cast<TReader*>(&filer) != nullptr;
  if (reading) TCustomControl::DefineExtraProperties(filer);
  filer.DefineBinaryProperty(
      "UserImages",
      [this](TStream& block) {
        std::uint8_t flags = 0;
        // A short read leaves the mask unchanged and only the four image bits are kept; the block
        // is written only when some bit is set.
        if (block.Read(&flags, 1) == 1) user_images_ = flags & 0x0F;
      },
      [this](TStream& block) { block.WriteBuffer(&user_images_, 1); }, user_images_ != 0);
}

void TSlider::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // The thumb is made by the constructor, so it is left out; every other child is passed to proc.
  TCustomControl::GetChildren(
      [&](TComponent* child) {
        if (child != thumb_) proc(child);
      },
      root);
}

void TSlider::ObjectLoaded() {
  TCustomControl::ObjectLoaded();
  // The images read are the user's: assigned to themselves, the thumb and layout follow them.
  for (int i = 0; i < 4; ++i) {
    const auto index = static_cast<ImageIndex>(i);
    if (UserImage(index)) SetImage(index, images_[i].get());
  }
  // Layout runs once after reading, since Resize skips it while csReading is set.
  AdjustElements();
}

// ---- setters

void TSlider::SetEdgeSize(std::int32_t v) {
  const int length = Horizontal() ? images_[kHRuler]->Width() : images_[kVRuler]->Height();
  // The two edges must leave a middle part: with a 30-pixel ruler image, 14 is taken and 15
  // ignored. The length is that of the current orientation's ruler image.
  if (v == edge_size_ || std::int64_t{v} * 2 >= length) return;
  edge_size_ = v;
  AdjustElements();
  Invalidate();
}

void TSlider::SetNumThumbStates(std::int32_t v) { thumb_->SetNumStates(v); }

void TSlider::SetOrientation(TSliderOrientation v) {
  if (v == orientation_) return;
  orientation_ = v;
  // The thumb takes the new orientation's image before the layout uses its size.
  thumb_->SetImage(ThumbImage());
  AdjustElements();
  Invalidate();
}

void TSlider::SetOptions(TSliderOptions v) {
  if (v == options_) return;
  options_ = v;
  Invalidate();
}

void TSlider::SetIncrement(std::int32_t v) {
  // Zero and negative increments are ignored. SetValue re-places the thumb, which snaps to the new
  // increment unless soSmooth is set; the value itself stays.
  if (v <= 0 || v == increment_) return;
  increment_ = v;
  SetValue(value_);
  Invalidate();
}

void TSlider::SetMinValue(std::int32_t v) {
  // MinValue must stay more than one increment below MaxValue: with MaxValue 100 and Increment 10,
  // 89 is taken and 90 ignored; the 64-bit difference cannot overflow. A repaint is needed only
  // when ticks are shown.
  if (v == min_value_ || std::int64_t{v} >= std::int64_t{max_value_} - increment_) return;
  min_value_ = v;
  if (options_ & (1u << soShowPoints)) Invalidate();
}

void TSlider::SetMaxValue(std::int32_t v) {
  // Likewise MaxValue must stay more than one increment above MinValue.
  if (v == max_value_ || std::int64_t{v} <= std::int64_t{min_value_} + increment_) return;
  max_value_ = v;
  if (options_ & (1u << soShowPoints)) Invalidate();
}

void TSlider::SetValue(std::int32_t v) {
  // Clamped into the range; the thumb is re-placed even when the value is unchanged, but OnChange
  // fires only on a change.
  v = std::min(v, max_value_);
  v = std::max(v, min_value_);
  const bool changed = v != value_;
  value_ = v;
  SetThumbPosition(ValueToPosition(v));
  if (changed) OnChange(this);
}

// ---- layout

void TSlider::BuildRuler() {
  const TBitmap& source = RulerImage();
  const bool h = Horizontal();
  const int thickness = h ? source.Height() : source.Width();
  // Twelve is kMargin at both ends; a control shorter than that gives a zero-length ruler.
  const int length = std::max(0, (h ? Width() : Height()) - 12);
  const int s = h ? source.Width() : source.Height();
  const int e = edge_size_;
  // The ruler image is split into two edges of e pixels and a middle of m pixels, which is
  // repeated to fill the length.
  const int m = s - 2 * e;
  // An empty middle part cannot be repeated: no ruler is drawn then.
  if (m <= 0 || e < 0 || source.Empty()) {
    ruler_.SetSize(0, 0);
    return;
  }
  if (h) {
    ruler_.SetSize(length, thickness);
  } else {
    ruler_.SetSize(thickness, length);
  }
  const int t = length - 2 * e;
  // Example: a 20-pixel image with e 2 (m 16) and length 105 give t 101, so n is 7 pieces and r is
  // 5.
  const int n = t >= 0 ? t / m + 1 : 1;
  const int r = t >= 0 ? t % m : 0;
  const QImage from = source.Image();
  TCanvas& to = ruler_.Canvas();
  auto copy = [&](int dest, int count, int start) {
    if (count <= 0) return;
    if (h) {
      to.CopyRect(Bounds(dest, 0, count, thickness), from, Bounds(start, 0, count, thickness));
    } else {
      to.CopyRect(Bounds(0, dest, thickness, count), from, Bounds(0, start, thickness, count));
    }
  };
  // In the example, piece 0 is the start edge and one middle (pixels 0..18); pieces 1..5 repeat
  // the middle at 18, 34, ..., 82; the last copies 7 pixels from 13, the last 5 of the middle plus
  // the end edge, to 98..105.
  for (int i = 0; i < n; ++i) {
    if (i == 0) {
      copy(0, s - e, 0);
    } else if (i < n - 1) {
      copy(e + i * m, m, e);
    } else {
      copy(e + i * m, e + r, e + m - r);
    }
  }
  ruler_.Changed();
}

void TSlider::AdjustElements() {
  BuildRuler();
  const int tw = thumb_->Width(), th = thumb_->Height();
  const int rw = ruler_.Width(), rh = ruler_.Height();
  if (Horizontal()) {
    // The thicker of ruler and thumb sits at the margin and the other is centred across it; the
    // tick area starts one pixel past the thicker one. Example, horizontal: ruler 10 high and
    // thumb 20 put the thumb at y 6, the ruler at y 11 and ticks from y 27.
    if (rh < th) {
      thumb_->SetBounds(kMargin, kMargin, tw, th);
      ruler_origin_ = {kMargin, (th - rh) / 2 + kMargin};
      points_rect_ = {kMargin, th + 7, rw + kMargin, Height() - 1};
    } else {
      thumb_->SetBounds(kMargin, (rh - th) / 2 + kMargin, tw, th);
      ruler_origin_ = {kMargin, kMargin};
      points_rect_ = {kMargin, rh + 7, rw + kMargin, Height() - 1};
    }
  } else {
    if (rw < tw) {
      thumb_->SetBounds(kMargin, kMargin, tw, th);
      ruler_origin_ = {(tw - rw) / 2 + kMargin, kMargin};
      points_rect_ = {tw + 7, kMargin, Width() - 1, rh + kMargin};
    } else {
      thumb_->SetBounds((rw - tw) / 2 + kMargin, kMargin, tw, th);
      ruler_origin_ = {kMargin, kMargin};
      points_rect_ = {rw + 7, kMargin, Width() - 1, rh + kMargin};
    }
  }
  // The thumb's place along the track follows the value.
  SetValue(value_);
}

void TSlider::Resize() {
  TCustomControl::Resize();
  // Layout waits for the end of construction, or for ObjectLoaded after reading.
  if (constructing_ || (ComponentState() & csReading)) return;
  AdjustElements();
  Invalidate();
}

// ---- mapping between values and thumb positions

int TSlider::TrackLength() const {
  // Negative when the thumb is longer than the ruler.
  return Horizontal() ? ruler_.Width() - thumb_->Width() : ruler_.Height() - thumb_->Height();
}

int TSlider::ValueToPosition(std::int32_t v) const {
  const int track = TrackLength();
  const std::int64_t range = std::int64_t{max_value_} - min_value_;
  // A track or range of nothing keeps the thumb at the start.
  const int p = track > 0 && range > 0
                    ? RoundedRatio(track, std::int64_t{v} - min_value_, range) + kMargin
                    : kMargin;
  return Horizontal() ? p : ClientHeight() - p - thumb_->Height();
}

std::int32_t TSlider::PositionToValue(int p) const {
  // Vertical positions are turned back into distances from the bottom first.
  if (!Horizontal()) p = ClientHeight() - p - thumb_->Height();
  const int track = TrackLength();
  if (track <= 0) return min_value_;
  std::int64_t t =
      RoundedRatio(std::int64_t{p} - kMargin, std::int64_t{max_value_} - min_value_, track);
  // Without soSmooth the offset is truncated towards zero to a multiple of Increment counted from
  // MinValue. Example: track 100, range 0..50, Increment 10, p 63: 57 * 50 / 100 is 28.5, rounded
  // to 28, then cut to 20.
  if (!(options_ & (1u << soSmooth))) t = t / increment_ * increment_;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(t + min_value_, INT32_MIN, INT32_MAX));
}

void TSlider::SetThumbPosition(int p) {
  // Kept on the track, and a negative track pins it at kMargin. Without soSmooth the position
  // snaps to that of the value it maps to.
  p = std::clamp(p, kMargin, std::max(kMargin, TrackLength() + kMargin));
  if (!(options_ & (1u << soSmooth))) p = ValueToPosition(PositionToValue(p));
  if (Horizontal()) {
    thumb_->SetBounds(p, thumb_->Top(), thumb_->Width(), thumb_->Height());
  } else {
    thumb_->SetBounds(thumb_->Left(), p, thumb_->Width(), thumb_->Height());
  }
  // While the thumb is dragged, the value follows the position here; otherwise callers such as
  // SetValue have already set it.
  if (tracking_) {
    const std::int32_t v = PositionToValue(p);
    if (v != value_) {
      value_ = v;
      OnChange(this);
    }
  }
}

void TSlider::StepValue(Step kind) {
  // Up and Down start from the multiple of Increment that value_ / increment_ truncates to,
  // counted from zero: with Increment 10 and Value 20, Up gives 30 and Down 10. Results are
  // clamped to int32, then to the range by SetValue.
  const std::int64_t steps = value_ / increment_;
  auto to = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  switch (kind) {
    case Step::kMin:
      SetValue(min_value_);
      break;
    case Step::kMax:
      SetValue(max_value_);
      break;
    case Step::kUp:
      SetValue(to(increment_ * (steps + 1)));
      break;
    case Step::kDown:
      SetValue(to(increment_ * (steps - 1)));
      break;
    case Step::kNone:
      break;
  }
}

TSlider::Step TSlider::RulerHitTest(int x, int y) const {
  if (Horizontal()) {
    // Left of the thumb lowers the value and right of it raises it; a point within the thumb's
    // span gives kNone.
    if (x < thumb_->Left()) return Step::kDown;
    if (x > thumb_->Left() + thumb_->Width()) return Step::kUp;
  } else {
    // Vertically the top holds the high values, so a press above the thumb steps up.
    if (y < thumb_->Top()) return Step::kUp;
    if (y > thumb_->Top() + thumb_->Height()) return Step::kDown;
  }
  return Step::kNone;
}

// ---- input

void TSlider::KeyDown(std::uint16_t& key, TShiftState shift) {
  const TShiftState modifiers = (1u << ssShift) | (1u << ssAlt) | (1u << ssCtrl);
  // Any of Shift, Alt or Ctrl leaves the key unhandled.
  if (shift & modifiers) return;
  Step step = Step::kNone;
  if (key == VK_HOME) step = Step::kMin;
  if (key == VK_END) step = Step::kMax;
  if (Horizontal() && key == VK_LEFT) step = Step::kDown;
  if (Horizontal() && key == VK_RIGHT) step = Step::kUp;
  if (!Horizontal() && key == VK_UP) step = Step::kUp;
  if (!Horizontal() && key == VK_DOWN) step = Step::kDown;
  if (step == Step::kNone) return;
  StepValue(step);
  // A handled key is cleared so it is not processed again.
  key = 0;
}

void TSlider::FocusChanged(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  // A repaint is needed only when the focus rectangle is shown.
  if (options_ & (1u << soShowFocus)) Invalidate();
}

void TSlider::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  // Only single left presses on the ruler step; a double click does nothing here.
  if (button != mbLeft || (shift & (1u << ssDouble))) return;
  SetFocus();
  ruler_pressed_ = true;
  last_pointer_ = {x, y};
  step_direction_ = RulerHitTest(x, y);
  // The first step comes at once; RepeatStep also starts the timer for the rest.
  RepeatStep();
}

void TSlider::MouseMove(TShiftState shift, int x, int y) {
  // The latest pointer position lets RepeatStep stop once the thumb reaches it.
  if (ruler_pressed_) last_pointer_ = {x, y};
  TCustomControl::MouseMove(shift, x, y);
}

void TSlider::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Any button release ends the repeats.
  repeat_->SetEnabled(false);
  ruler_pressed_ = false;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TSlider::RepeatStep() {
  // Once the thumb has reached the pointer, the press does nothing more.
  if (step_direction_ == Step::kNone ||
      RulerHitTest(last_pointer_.X, last_pointer_.Y) != step_direction_) {
    return;
  }
  StepValue(step_direction_);
  // The timer keeps running until MouseUp; once the thumb has reached the pointer, its later ticks
  // just return above.
  if (!repeat_->Enabled()) repeat_->SetEnabled(true);
}

void TSlider::ThumbMouseDown(TMouseButton button, TShiftState, int x, int y) {
  // Any button focuses the slider; only the left one drags.
  SetFocus();
  if (button != mbLeft) return;
  // The pointer's offset within the thumb, so the same point of the thumb stays under the pointer
  // while dragged.
  drag_offset_ = Horizontal() ? x : y;
  tracking_ = true;
  thumb_->SetDown(true);
}

void TSlider::ThumbMouseMove(TShiftState shift, int x, int y) {
  // Moves only while a left drag is in progress.
  if (!tracking_ || !(shift & (1u << ssLeft))) return;
  // In the slider's coordinates.
  const int p = Horizontal() ? x + thumb_->Left() : y + thumb_->Top();
  SetThumbPosition(p - drag_offset_);
}

void TSlider::ThumbMouseUp(TMouseButton, TShiftState, int, int) {
  // Any release ends the drag and reports it through OnStopTracking.
  tracking_ = false;
  thumb_->SetDown(false);
  OnStopTracking(this);
}

// ---- painting

void TSlider::Paint(TCanvas& canvas) {
  if (ruler_.Width() > 0) {
    // The ruler is drawn with its key colour transparent.
    DrawKeyed(canvas, ruler_origin_.X, ruler_origin_.Y, ruler_,
              TRect{0, 0, ruler_.Width(), ruler_.Height()});
  }
  if ((options_ & (1u << soShowFocus)) && focused_) {
    canvas.SetPen({.color = clBlack, .width = 1, .style = psDot});
    canvas.SetBrushStyle(bsClear);
    // A dotted rectangle two pixels inside the edges marks focus.
    canvas.Rectangle(2, 2, Width() - 2, Height() - 2);
  }
  if (options_ & (1u << soShowPoints)) {
    // A handler replaces the default ticks, which are 3 pixels long and 4 at the ends, spaced by
    // at least Increment.
    if (OnDrawPoints) {
      OnDrawPoints(this);
    } else {
      canvas.SetPen({.color = clBlack, .width = 1, .style = psSolid});
      DrawPoints(canvas, increment_, 3, 4);
    }
  }
}

void TSlider::DrawPoints(TCanvas& canvas, int step, int length, int end_length) {
  if (step <= 0) return;
  const int track = TrackLength();
  const std::int64_t range = std::int64_t{max_value_} - min_value_;
  if (range < 0) return;
  // The first spacing that leaves 3 pixels between ticks, or that has only one tick.
  std::int64_t k = 1;
  for (;; ++k) {
    // n ticks of one pixel each leave gap pixels between them. Example: range 100, step 1, track
    // 100: k 1 to 4 give gaps 0, 0, 2, 2, and k 5 gives 21 ticks with gap 3, so every fifth value
    // gets a tick. A range of 0 stops at k 1 with one tick.
    const std::int64_t n = range / (k * step) + 1;
    const std::int64_t gap = n > 1 ? (track - n) / (n - 1) : track;
    if (gap >= 3 || gap == track) break;
  }
  // Each tick sits under the middle of the thumb placed at its value.
  const int half = Horizontal() ? thumb_->Width() / 2 : thumb_->Height() / 2;
  // The 64-bit loop variable cannot overflow near INT32_MAX; MaxValue gets a tick only when the
  // range is a multiple of k * step.
  for (std::int64_t v = min_value_; v <= max_value_; v += k * step) {
    const int len = v == min_value_ || v == max_value_ ? end_length : length;
    const int c = ValueToPosition(static_cast<std::int32_t>(v)) + half;
    if (Horizontal()) {
      canvas.Rectangle(c, points_rect_.Top, c + 1, points_rect_.Top + len);
    } else {
      canvas.Rectangle(points_rect_.Left, c, points_rect_.Left + len, c + 1);
    }
  }
}

}  // namespace menu
