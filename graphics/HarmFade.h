#pragma once
// THarmFade: a windowless control that shows one picture (or plain colour) and changes it into
// a second one, either by a blend in which every pixel moves towards the second picture in up
// to 33 levels, or by a dissolve in which the pixels of the second picture replace those of
// the first one by one in random order. A run may return to the first picture after a pause.
//
// Runs are synchronous: every step repaints the control at once and the call returns when the
// change is over. Only with ProcessMsgs do other events get handled, between two steps.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/graphics/Bitmap24.h"

namespace menu {

// One mixing step over blocks of pixel bytes of the same layout:
//   dest = (work * (32 - alpha) + target * alpha) div 32   for every byte.
// The bytes go four at a time as 32-bit words, two bytes to each multiplication; the filler
// bytes at the ends of rows are mixed too, which does no harm. With alpha 0 (or less) nothing
// is written; alpha 32 copies the target. Only the common length of the three blocks is used.
void MixRows(std::span<const std::uint8_t> work, std::span<const std::uint8_t> target,
             std::span<std::uint8_t> dest, int alpha);

// A pixel position of a dissolve (8 bytes, as the order of a whole picture must stay small).
struct TDissolvePoint {
  std::int32_t row = 0;
  std::int32_t col = 0;
  bool operator==(const TDissolvePoint&) const = default;
};

// All width x height positions, row by row, then shuffled: entry j is exchanged with an entry
// picked at random from the whole list, for every j in turn.
std::vector<TDissolvePoint> BuildDissolveOrder(int width, int height, std::uint32_t seed);

class THarmFade : public TGraphicControl {
 public:
  explicit THarmFade(TComponent* owner);
  ~THarmFade() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The two pictures are owned; assigning copies the given picture's content (none empties).
  // A change of either rebuilds the bitmaps, except while a way back has them exchanged.
  TPicture* PicFrom() const { return pic_from_.get(); }
  void SetPicFrom(TPicture* v);
  TPicture* PicTo() const { return pic_to_.get(); }
  void SetPicTo(TPicture* v);
  // Shown where the matching picture is empty, and behind icons and metafiles.
  TColor ColorFrom() const { return color_from_; }
  void SetColorFrom(TColor v);
  TColor ColorTo() const { return color_to_; }
  void SetColorTo(TColor v);
  // Steps of a dissolve, 1 .. Width x Height at the time it is set.
  std::int32_t DisolvRate() const { return disolv_rate_; }
  void SetDisolvRate(std::int32_t v);
  // A blend has BlendRate + 1 steps; 1 .. 255.
  std::int32_t BlendRate() const { return blend_rate_; }
  void SetBlendRate(std::int32_t v);
  // True: both pictures are scaled to the control. False: a picture sizes the control.
  bool StretchToFit() const { return stretch_to_fit_; }
  void SetStretchToFit(bool v);
  // Handle pending events between two steps of a run.
  bool ProcessMsgs() const { return process_msgs_; }
  void SetProcessMsgs(bool v) { process_msgs_ = v; }
  // After a blend, pause SwapDelay seconds, then go back to the From picture: by a dissolve
  // with SwapOnReverse, else by a blend.
  bool AutoReverse() const { return auto_reverse_; }
  void SetAutoReverse(bool v) { auto_reverse_ = v; }
  bool SwapOnReverse() const { return swap_on_reverse_; }
  void SetSwapOnReverse(bool v) { swap_on_reverse_ = v; }
  std::int32_t SwapDelay() const { return swap_delay_; }
  void SetSwapDelay(std::int32_t v) { swap_delay_ = v; }

  TNotifyEvent OnBegin;  // a blend starts (after its Reset)
  TNotifyEvent OnEnd;    // a blend is over, the way back included
  TNotifyEvent OnReset;  // the bitmaps were rebuilt

  // Rebuilds the source and target bitmaps from the pictures and colours, so the From side
  // shows again, and schedules a repaint.
  void Reset();
  // Changes the display from the From to the To side (and back with AutoReverse). A call while
  // a run is in progress (from a handler, with ProcessMsgs) is ignored.
  void Blend();
  // The two ways back, which a blend starts by itself with AutoReverse. Ignored during a run.
  void ReverseBlend();
  void ReverseDissolve();
  bool Running() const { return running_; }

  // What the control displays, and what a blend moves it to (for inspection).
  const Bitmap24& Source() const { return source_; }
  const Bitmap24& Target() const { return target_; }

  void Paint(TCanvas& canvas) override;
  // Moving or resizing rebuilds the bitmaps.
  void SetBounds(int left, int top, int width, int height) override;
  // Presses, moves and releases raise no events here; OnClick, OnMouseEnter and OnMouseLeave
  // still fire.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void Resize() override;
  // Shows a step of a run at once. Derived classes may watch the steps here.
  virtual void ShowStep();

 private:
  template <class Fn>
  void Exclusive(Fn&& run);
  void RunBlend();
  void BlendBack();
  void DissolveBack();
  void ReverseStart();
  void BlendSteps();
  void AfterStep();
  void CopySourceToWork();
  void CopyFromTarget(std::span<const TDissolvePoint> points);
  void ExchangePictures();
  void PictureChanged();

  std::unique_ptr<TPicture> pic_from_;
  std::unique_ptr<TPicture> pic_to_;
  TColor color_from_ = 0;       // clBlack
  TColor color_to_ = 0xFFFFFF;  // clWhite
  std::int32_t disolv_rate_ = 125;
  std::int32_t blend_rate_ = 32;
  bool stretch_to_fit_ = true;
  bool process_msgs_ = false;
  bool auto_reverse_ = false;
  bool swap_on_reverse_ = true;
  std::int32_t swap_delay_ = 1;

  // 24 bits a pixel, rows padded to four bytes: the source is what shows, the target what a
  // blend ends on, the work bitmap the source as it was when the blend began.
  Bitmap24 source_;
  Bitmap24 target_;
  Bitmap24 work_;
  bool swapped_ = false;  // a way back has exchanged the two sides
  bool saved_stretch_ = true;
  bool running_ = false;
};

}  // namespace menu
