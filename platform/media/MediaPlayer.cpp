/*
 * Implements TMediaPlayer, a control that opens one media device for its FileName and draws a bar
 * of equal-width buttons. StaticClassInfo publishes its properties and events for layouts, and
 * ObjectLoaded opens the file when AutoOpen is set. Commands go to device_ and raise
 * EMCIDeviceError while nothing is open; Position, Length and Mode instead answer 0 or mpNotReady.
 * Positions pass through ToUnits and FromUnits, which use frames when the time format is tfFrames.
 * A left press and release over the same enabled button runs ClickButton, which calls
 * OnButtonClick, then the default command, then OnPostClick.
 */
#include "platform/media/MediaPlayer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "core/classbuilder.h"
#include "platform/system/Paths.h"
#include "platform/vcl/ControlProps.h"
#include "platform/vcl/ExtCtrls.h"

namespace menu {

namespace {

// Indexed by button number, which is also the button's bit in a TButtonSet.
constexpr std::string_view kBtnNames[] = {"btPlay", "btPause", "btStop",   "btNext", "btPrev",
                                          "btStep", "btBack",  "btRecord", "btEject"};
// In the order of the TMPDeviceTypes values, from dtAutoSelect to dtWaveAudio.
constexpr std::string_view kDeviceNames[] = {
    "dtAutoSelect", "dtAVIVideo", "dtCDAudio",   "dtDAT", "dtDigitalVideo", "dtMMMovie",  "dtOther",
    "dtOverlay",    "dtScanner",  "dtSequencer", "dtVCR", "dtVideodisc",    "dtWaveAudio"};
// Bits at or above this count are never shown or hit-tested.
constexpr int kButtonCount = 9;

// Glyph colours of coloured, enabled buttons.
constexpr std::array<TColor, kButtonCount> kGlyphColors = {
    clGreen, 0x008080 /* olive */, clMaroon, clNavy, clNavy, clNavy, clNavy, clRed, clBlack};

// Collects the numbers of the set bits in ascending order, so the bar always shows buttons in
// button order; for example, visible 0b101 gives {0, 2}, which is play and stop.
std::vector<int> VisibleList(TButtonSet visible) {
  std::vector<int> buttons;
  for (int b = 0; b < kButtonCount; ++b) {
    if ((visible & (1u << b)) != 0) buttons.push_back(b);
  }
  return buttons;
}

// The left edge of visible button `index` of `count` across `width` pixels.
int ButtonLeft(int index, int count, int width) { return count == 0 ? 0 : index * width / count; }

// A filled triangle size high and size/2 wide; with size 10, h is 5 and a right-pointing one has
// the corners (x, y-5), (x+5, y) and (x, y+5).
void Triangle(TCanvas& c, int x, int y, int size, bool right) {
  const int h = size / 2;
  if (right) {
    const TPoint p[] = {{x, y - h}, {x + h, y}, {x, y + h}};
    c.Polygon(p);
  } else {
    const TPoint p[] = {{x + h, y - h}, {x, y}, {x + h, y + h}};
    c.Polygon(p);
  }
}

// Draws around (cx, cy) with whatever brush and pen the caller has set; a button number outside
// the switch draws nothing.
void Glyph(TCanvas& c, int button, int cx, int cy) {
  constexpr int s = 10;
  switch (button) {
    case btPlay:
      Triangle(c, cx - 2, cy, s, true);
      break;
    case btPause:
      c.FillRect(Rect(cx - 4, cy - 5, cx - 1, cy + 5));
      c.FillRect(Rect(cx + 1, cy - 5, cx + 4, cy + 5));
      break;
    case btStop:
      c.FillRect(Rect(cx - 4, cy - 4, cx + 4, cy + 4));
      break;
    case btNext:
      Triangle(c, cx - 4, cy, s, true);
      c.FillRect(Rect(cx + 2, cy - 5, cx + 4, cy + 5));
      break;
    case btPrev:
      c.FillRect(Rect(cx - 4, cy - 5, cx - 2, cy + 5));
      Triangle(c, cx - 1, cy, s, false);
      break;
    case btStep:
      Triangle(c, cx - 5, cy, s, true);
      Triangle(c, cx, cy, s, true);
      break;
    case btBack:
      Triangle(c, cx - 5, cy, s, false);
      Triangle(c, cx, cy, s, false);
      break;
    case btRecord:
      c.Ellipse(cx - 4, cy - 4, cx + 5, cy + 5);
      break;
    case btEject: {
      const TPoint p[] = {{cx - 5, cy + 1}, {cx, cy - 5}, {cx + 5, cy + 1}};
      c.Polygon(p);
      c.FillRect(Rect(cx - 5, cy + 3, cx + 6, cy + 5));
      break;
    }
    default:
      break;
  }
}

}  // namespace

// These name tables back the button-set and device-type properties registered below.
const EnumType kMPBtnType("TMPBtnType", kBtnNames);
const EnumType kMPDeviceType("TMPDeviceTypes", kDeviceNames);

// Built once on first call; published property names map to the getters and setters here, and the
// published "OnClick" is the OnButtonClick event.
const ClassInfo& TMediaPlayer::StaticClassInfo() {
  static const ClassInfo info = [] {
    using M = TMediaPlayer;
    ClassBuilder<M> b("TMediaPlayer", &TCustomControl::StaticClassInfo());
    b.Set("ColoredButtons", kMPBtnType, &M::ColoredButtons, &M::SetColoredButtons)
        .Default(kAllButtons);
    props::Enabled(b);
    b.Set("VisibleButtons", kMPBtnType, &M::VisibleButtons, &M::SetVisibleButtons)
        .Default(kAllButtons);
    props::Anchors(b);
    b.Bool("AutoEnable", &M::AutoEnable, &M::SetAutoEnable).Default(1);
    b.Bool("AutoOpen", &M::AutoOpen, &M::SetAutoOpen).Default(0);
    b.Bool("AutoRewind", &M::AutoRewind, &M::SetAutoRewind).Default(1);
    props::Constraints(b);
    b.Enum("DeviceType", kMPDeviceType, &M::DeviceType, &M::SetDeviceType).Default(dtAutoSelect);
    b.Ref("Display", &M::Display, &M::SetDisplay);
    props::Drag(b);
    b.Set("EnabledButtons", kMPBtnType, &M::EnabledButtons, &M::SetEnabledButtons)
        .Default(kAllButtons);
    b.Str("FileName", &M::FileName, &M::SetFileName);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    b.Bool("Shareable", &M::Shareable, &M::SetShareable).Default(0);
    props::ShowHint(b);
    props::TabOrder(b);
    // TabStop is bound to the tabStop field directly; the constructor sets it to true to match
    // this default.
    b.Bool("TabStop", &TWinControl::tabStop).Default(1);
    props::Visible(b);
    b.Event("OnClick", &M::OnButtonClick);
    b.Event("OnContextPopup", &TControl::OnContextPopup);
    b.Event("OnDragDrop", &TControl::OnDragDrop);
    b.Event("OnDragOver", &TControl::OnDragOver);
    b.Event("OnEndDock", &TControl::OnEndDock);
    b.Event("OnEndDrag", &TControl::OnEndDrag);
    props::FocusEvents(b);
    b.Event("OnNotify", &M::OnNotify);
    b.Event("OnPostClick", &M::OnPostClick);
    b.Event("OnStartDock", &TControl::OnStartDock);
    b.Event("OnStartDrag", &TControl::OnStartDrag);
    return b.Build();
  }();
  return info;
}

// Starts at 253 by 30 pixels, wide enough for all nine buttons.
TMediaPlayer::TMediaPlayer(TComponent* owner) : TCustomControl(owner) {
  tabStop = true;
  SetBounds(0, 0, 253, 30);
}

// Releases the device, which stops whatever it was playing.
TMediaPlayer::~TMediaPlayer() { Close(); }

void TMediaPlayer::SetAutoEnable(bool value) {
  if (value == auto_enable_) return;
  auto_enable_ = value;
  Invalidate();
}

// Bits outside kAllButtons are dropped before comparing, and an unchanged set does not repaint;
// the other two button-set setters follow the same pattern.
void TMediaPlayer::SetColoredButtons(TButtonSet value) {
  value &= kAllButtons;
  if (value == colored_buttons_) return;
  colored_buttons_ = value;
  Invalidate();
}

void TMediaPlayer::SetEnabledButtons(TButtonSet value) {
  value &= kAllButtons;
  if (value == enabled_buttons_) return;
  enabled_buttons_ = value;
  Invalidate();
}

void TMediaPlayer::SetVisibleButtons(TButtonSet value) {
  value &= kAllButtons;
  if (value == visible_buttons_) return;
  visible_buttons_ = value;
  Invalidate();
}

// The free notification moves from the old display to the new one, so that Notification can clear
// display_ when the display is destroyed; an open device gets the new display straight away.
void TMediaPlayer::SetDisplay(TWinControl* display) {
  if (display == display_) return;
  if (display_ != nullptr) display_->RemoveFreeNotification(this);
  display_ = display;
  if (display_ != nullptr) display_->FreeNotification(this);
  if (device_ != nullptr) device_->SetDisplay(display_);
}

// Kept for the next Open and passed on to an open device.
void TMediaPlayer::SetDisplayRect(const TRect& rect) {
  display_rect_ = rect;
  if (device_ != nullptr) device_->SetDisplayRect(rect);
}

void TMediaPlayer::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Without this, the device would keep drawing into a window that no longer exists.
  if (operation == TOperation::opRemove && component == display_) {
    display_ = nullptr;
    if (device_ != nullptr) device_->SetDisplay(nullptr);
  }
}

// A player read from a layout with AutoOpen opens its file once all properties are in.
void TMediaPlayer::ObjectLoaded() {
  TCustomControl::ObjectLoaded();
  if (auto_open_ && !file_name_.empty()) Open();
}

// ---- commands ----

void TMediaPlayer::RequireOpen() const {
  // Every command that needs a device starts here.
  if (device_ == nullptr) throw EMCIDeviceError(std::string(mcimsg::kNotOpen));
}

// The old device is released first, so if the new one fails to open the player is left closed with
// device_ null. An empty FileName sends an empty path, which OpenMediaDevice rejects with
// kNoFileName.
void TMediaPlayer::Open() {
  Close();
  MediaOpenRequest request;
  request.path = file_name_.empty() ? std::string() : ResolvePath(StoredToFileSystem(file_name_));
  request.shareable = shareable_;
  request.display = display_;
  request.display_rect = display_rect_;
  device_ = OpenMediaDevice(device_type_, request);
  // Every Open resets the time format: frames for a device with a frame rate, milliseconds
  // otherwise.
  time_format_ = device_->FrameRate() > 0 ? tfFrames : tfMilliseconds;
  Invalidate();
}

void TMediaPlayer::Close() {
  if (device_ == nullptr) return;
  device_.reset();
  Invalidate();
}

void TMediaPlayer::Play() {
  RequireOpen();
  // Rewinds only a device that sits at or past its end and is not paused; for example, with Length
  // 5000 and Position 5000, a stopped device seeks to 0 before playing. A medium of length 0 is
  // never sought.
  if (auto_rewind_ && device_->Mode() != mpPaused && device_->Length() > 0 &&
      device_->Position() >= device_->Length()) {
    device_->Seek(0);
  }
  device_->Play();
}

void TMediaPlayer::Pause() {
  RequireOpen();
  // The pause button toggles, so a second press resumes.
  if (device_->Mode() == mpPaused) {
    device_->Resume();
  } else {
    device_->Pause();
  }
}

void TMediaPlayer::Resume() {
  RequireOpen();
  device_->Resume();
}

void TMediaPlayer::Stop() {
  RequireOpen();
  device_->Stop();
}

void TMediaPlayer::Rewind() {
  RequireOpen();
  device_->Seek(0);
}

void TMediaPlayer::Next() {
  RequireOpen();
  // Next jumps to the end, while Previous and Rewind both go back to 0.
  device_->Seek(device_->Length());
}

void TMediaPlayer::Previous() {
  RequireOpen();
  device_->Seek(0);
}

void TMediaPlayer::SetTimeFormat(TMPTimeFormats format) {
  // Frames are accepted only while an open device has a frame rate; any other request is ignored
  // and leaves the format unchanged.
  if (format == tfMilliseconds ||
      (format == tfFrames && device_ != nullptr && device_->FrameRate() > 0)) {
    time_format_ = format;
  }
}

std::int32_t TMediaPlayer::ToUnits(std::int32_t ms) const {
  // At 25 frames a second, 1039 ms gives 25.975, which becomes frame 25; the 1e-6 keeps a product
  // that lands just under a whole number from losing a frame.
  if (time_format_ != tfFrames || device_ == nullptr || device_->FrameRate() <= 0) return ms;
  // The frame showing at `ms`.
  return static_cast<std::int32_t>(std::floor(ms * device_->FrameRate() / 1000.0 + 1e-6));
}

std::int32_t TMediaPlayer::FromUnits(std::int32_t units) const {
  // At 30 frames a second, frame 1 gives 33.33, which rounds up to 34 ms; ToUnits(34) reads back
  // as frame 1, while 33 ms would read back as frame 0.
  if (time_format_ != tfFrames || device_ == nullptr || device_->FrameRate() <= 0) return units;
  // The first millisecond of that frame, so that the position reads back as the same frame.
  const double ms = std::ceil(units * 1000.0 / device_->FrameRate() - 1e-6);
  // Very large frame numbers are held inside the int32 range before the cast.
  return static_cast<std::int32_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
}

void TMediaPlayer::SetPosition(std::int32_t position) {
  RequireOpen();
  // The device keeps the resulting milliseconds within 0..Length().
  device_->Seek(FromUnits(position));
}

std::int32_t TMediaPlayer::Position() const {
  // Reading the position, length or mode of a closed player does not raise.
  return device_ != nullptr ? ToUnits(device_->Position()) : 0;
}

std::int32_t TMediaPlayer::Length() const {
  return device_ != nullptr ? ToUnits(device_->Length()) : 0;
}

TMPModes TMediaPlayer::Mode() const { return device_ != nullptr ? device_->Mode() : mpNotReady; }

// ---- the button bar ----

bool TMediaPlayer::ButtonEnabled(TMPBtnType button) const {
  // With AutoEnable off, a button is shown enabled even while nothing is open, and clicking it
  // then raises kNotOpen.
  if (!Enabled() || (enabled_buttons_ & (1u << button)) == 0) return false;
  return !auto_enable_ || device_ != nullptr;
}

int TMediaPlayer::ButtonAt(int x, int y) const {
  // Gives -1 outside the control or when no buttons are visible. Slices come from integer
  // division, so with width 253 and 9 buttons the second button spans x 28 to 55, and together the
  // slices cover the width without gaps.
  if (y < 0 || y >= Height() || x < 0 || x >= Width()) return -1;
  const std::vector<int> buttons = VisibleList(visible_buttons_);
  const int count = static_cast<int>(buttons.size());
  for (int i = 0; i < count; ++i) {
    if (x >= ButtonLeft(i, count, Width()) && x < ButtonLeft(i + 1, count, Width())) {
      return buttons[static_cast<std::size_t>(i)];
    }
  }
  return -1;
}

void TMediaPlayer::Paint(TCanvas& canvas) {
  const std::vector<int> buttons = VisibleList(visible_buttons_);
  const int count = static_cast<int>(buttons.size());
  for (int i = 0; i < count; ++i) {
    const int button = buttons[static_cast<std::size_t>(i)];
    TRect r = Rect(ButtonLeft(i, count, Width()), 0, ButtonLeft(i + 1, count, Width()), Height());
    // A pressed button swaps its light and shadow edges, and its glyph moves one pixel right and
    // down.
    const bool down = button == pressed_button_;
    Frame3D(canvas, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnHighlight : clBtnShadow, 1);
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect(r);
    // A disabled glyph is grey; an enabled one uses kGlyphColors if its bit is in ColoredButtons
    // and black otherwise.
    TColor glyph = clGrayText;
    if (ButtonEnabled(static_cast<TMPBtnType>(button))) {
      glyph = (colored_buttons_ & (1u << button)) != 0
                  ? kGlyphColors[static_cast<std::size_t>(button)]
                  : clBlack;
    }
    canvas.SetBrushColor(glyph);
    canvas.SetPenColor(glyph);
    Glyph(canvas, button, (r.Left + r.Right) / 2 + (down ? 1 : 0),
          (r.Top + r.Bottom) / 2 + (down ? 1 : 0));
  }
}

void TMediaPlayer::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const int hit = ButtonAt(x, y);
  // Only a left press on an enabled button is recorded as pressed.
  if (hit >= 0 && ButtonEnabled(static_cast<TMPBtnType>(hit))) {
    pressed_button_ = hit;
    Invalidate();
  }
}

void TMediaPlayer::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const int pressed = pressed_button_;
  // The press is cleared on any mouse button's release, before the base handler and the click run.
  pressed_button_ = -1;
  if (pressed >= 0) Invalidate();
  TCustomControl::MouseUp(button, shift, x, y);
  // Releasing over a different button or outside the bar cancels the click.
  if (button == mbLeft && pressed >= 0 && ButtonAt(x, y) == pressed) {
    ClickButton(static_cast<TMPBtnType>(pressed));
  }
}

void TMediaPlayer::ClickButton(TMPBtnType button) {
  bool do_default = true;
  // A handler can set do_default to false to skip the built-in command. An exception from that
  // command propagates, and OnPostClick is then not called.
  OnButtonClick(this, button, do_default);
  if (do_default) {
    switch (button) {
      case btPlay:
        Play();
        break;
      case btPause:
        Pause();
        break;
      case btStop:
        Stop();
        break;
      case btNext:
        Next();
        break;
      case btPrev:
        Previous();
        break;
      default:
        break;  // stepping, recording and ejecting: no device here does them
    }
  }
  OnPostClick(this, button);
}

}  // namespace menu
