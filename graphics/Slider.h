#pragma once
// TSlider: a focusable control for choosing an integer between MinValue and MaxValue by
// dragging a thumb along a ruler, pressing beside the thumb (with a 400 ms repeat) or pressing
// keys. Ruler and thumb are bitmaps with olive as the transparent colour; the ruler image is
// stretched to the control's length by repeating its middle part, and tick marks can be drawn
// beside it. TSliderThumb is the thumb, a child control showing one of two states.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/Timer.h"

namespace menu {

enum TSliderOrientation : int { soHorizontal, soVertical };
enum TSliderOption : int { soShowFocus, soShowPoints, soSmooth };
using TSliderOptions = std::uint32_t;  // bits of TSliderOption
inline constexpr TSliderOptions kAllSliderOptions =
    (1u << soShowFocus) | (1u << soShowPoints) | (1u << soSmooth);

extern const EnumType kSliderOrientationType;
extern const EnumType kSliderOptionType;

// The transparent colour of the slider's images: olive.
inline constexpr TColor kSliderKeyColor = 0x008080;
// The number under which the thumb's hand cursor is registered.
inline constexpr int kSliderHandCursor = 14000;

// Draws `source` (a part of it, `area`) at (x, y) leaving out the pixels of the key colour.
void DrawKeyed(TCanvas& canvas, int x, int y, const TBitmap& source, const TRect& area);

class TSliderThumb : public TCustomControl {
 public:
  explicit TSliderThumb(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Copies the image, then takes its size: the width divided by the number of states.
  void SetImage(const TBitmap& image);
  const TBitmap& Image() const { return image_; }
  int NumStates() const { return states_; }
  void SetNumStates(int states);
  bool Down() const { return down_; }
  void SetDown(bool down);

  void Paint(TCanvas& canvas) override;

 private:
  void FitToImage();
  TBitmap image_;
  int states_ = 2;
  bool down_ = false;
};

class TSlider : public TCustomControl {
 public:
  enum ImageIndex { kHThumb, kHRuler, kVThumb, kVRuler };
  enum class Step { kMin, kMax, kUp, kDown, kNone };

  explicit TSlider(TComponent* owner);
  ~TSlider() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The four images. Assigning a bitmap copies it and marks it the user's; none brings back
  // the default image.
  TBitmap* Image(ImageIndex i) const { return images_[i].get(); }
  void SetImage(ImageIndex i, const TBitmap* image);
  TBitmap* ImageHThumb() const { return Image(kHThumb); }
  void SetImageHThumb(TBitmap* v) { SetImage(kHThumb, v); }
  TBitmap* ImageHRuler() const { return Image(kHRuler); }
  void SetImageHRuler(TBitmap* v) { SetImage(kHRuler, v); }
  TBitmap* ImageVThumb() const { return Image(kVThumb); }
  void SetImageVThumb(TBitmap* v) { SetImage(kVThumb, v); }
  TBitmap* ImageVRuler() const { return Image(kVRuler); }
  void SetImageVRuler(TBitmap* v) { SetImage(kVRuler, v); }
  bool UserImage(ImageIndex i) const { return (user_images_ >> i) & 1u; }
  // An image is stored only while it is the user's.
  template <ImageIndex I>
  bool ImageStored() const {
    return UserImage(I);
  }
  std::uint8_t UserImages() const { return user_images_; }

  std::int32_t EdgeSize() const { return edge_size_; }
  void SetEdgeSize(std::int32_t v);
  std::int32_t NumThumbStates() const { return thumb_->NumStates(); }
  void SetNumThumbStates(std::int32_t v);
  TSliderOrientation Orientation() const { return orientation_; }
  void SetOrientation(TSliderOrientation v);
  TSliderOptions Options() const { return options_; }
  void SetOptions(TSliderOptions v);
  std::int32_t Increment() const { return increment_; }
  void SetIncrement(std::int32_t v);
  std::int32_t MinValue() const { return min_value_; }
  void SetMinValue(std::int32_t v);
  std::int32_t MaxValue() const { return max_value_; }
  void SetMaxValue(std::int32_t v);
  std::int32_t Value() const { return value_; }
  // Clamps to MaxValue, then to MinValue, stores, places the thumb; OnChange when it changed.
  void SetValue(std::int32_t v);

  TNotifyEvent OnChange, OnDrawPoints, OnStopTracking;

  // Layout and mapping, for painting, input and tests.
  void BuildRuler();
  void AdjustElements();
  const TBitmap& Ruler() const { return ruler_; }
  TPoint RulerOrigin() const { return ruler_origin_; }
  TRect PointsRect() const { return points_rect_; }
  TSliderThumb* Thumb() const { return thumb_; }
  int TrackLength() const;
  int ValueToPosition(std::int32_t v) const;
  std::int32_t PositionToValue(int p) const;
  void SetThumbPosition(int p);
  void StepValue(Step kind);
  Step RulerHitTest(int x, int y) const;
  bool Tracking() const { return tracking_; }
  bool RepeatRunning() const { return repeat_->Enabled(); }
  // The default tick marks: every k-th multiple of `step` apart, at least 3 pixels between.
  void DrawPoints(TCanvas& canvas, int step, int length, int end_length);

  void Paint(TCanvas& canvas) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void FocusChanged(bool focused) override;
  void DefineExtraProperties(TFiler& filer) override;
  void ObjectLoaded() override;
  // The thumb is part of the slider, never a stored child.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Resize() override;
  void WidgetCreated() override;

 private:
  bool Horizontal() const { return orientation_ == soHorizontal; }
  const TBitmap& ThumbImage() const { return *images_[Horizontal() ? kHThumb : kVThumb]; }
  const TBitmap& RulerImage() const { return *images_[Horizontal() ? kHRuler : kVRuler]; }
  void LoadDefaultImage(ImageIndex i);
  void ImageChanged(ImageIndex i);
  void RepeatStep();
  void ThumbMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void ThumbMouseMove(TShiftState shift, int x, int y);
  void ThumbMouseUp(TMouseButton button, TShiftState shift, int x, int y);

  std::array<std::unique_ptr<TGlyphBitmap>, 4> images_;
  std::uint8_t user_images_ = 0;
  TBitmap ruler_;
  TPoint ruler_origin_;
  TRect points_rect_;
  TSliderThumb* thumb_ = nullptr;
  TTimer* repeat_ = nullptr;
  bool constructing_ = true;

  std::int32_t edge_size_ = 2;
  TSliderOrientation orientation_ = soHorizontal;
  TSliderOptions options_ = kAllSliderOptions;
  std::int32_t increment_ = 10;
  std::int32_t min_value_ = 0;
  std::int32_t max_value_ = 100;
  std::int32_t value_ = 0;

  bool tracking_ = false;
  int drag_offset_ = 0;
  bool ruler_pressed_ = false;
  TPoint last_pointer_;
  Step step_direction_ = Step::kNone;
  bool focused_ = false;
};

}  // namespace menu
