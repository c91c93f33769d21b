#pragma once
// TRxGIFAnimator: a windowless control that plays a GIF animation. The frames come composed
// by the GIF decoder (each frame's disposal already applied), so the animator only shows one
// whole picture after another, each for its own delay, from a message timer.

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"

namespace menu {

class TTimer;

// How long a frame that stores no delay (0) stays, as other GIF viewers do.
inline constexpr int kGifDefaultFrameDelayMs = 100;

class TRxGIFAnimator : public TGraphicControl {
 public:
  explicit TRxGIFAnimator(TComponent* owner);
  ~TRxGIFAnimator() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The animation with all its frames. Setting it copies the given image; it is stored as
  // "Image.Data": a 4-byte size, then the GIF file.
  TGIFImage* Image() const { return image_.get(); }
  void SetImage(TGIFImage* image);

  // While true, the frames advance, each after its own delay.
  bool Animate() const { return animate_; }
  void SetAnimate(bool value);
  // After the last frame the animation starts again from the first; without Loop it stops
  // on the last frame (and Animate turns false).
  bool Loop() const { return loop_; }
  void SetLoop(bool value) { loop_ = value; }
  // The frame shown. Out-of-range values are ignored (kept until the image comes while the
  // control is being read).
  int FrameIndex() const { return frame_index_; }
  void SetFrameIndex(int value);
  int FrameCount() const { return image_->FrameCount(); }
  // How long the frame shown stays while animating, in milliseconds.
  int FrameDelay() const;

  // The GIF's transparent pixels show what lies beneath; without, the control's Color.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  // A control that holds frames takes their size.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  // Carried: frames are always drawn on the user-interface thread.
  bool AsyncDrawing() const { return async_drawing_; }
  void SetAsyncDrawing(bool value) { async_drawing_ = value; }

  // Raised when the image changes, after a new frame shows, and when the animation starts
  // and stops.
  TNotifyEvent OnChange;
  TNotifyEvent OnFrameChanged;
  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

  // Where the frame is drawn, in client coordinates.
  TRect DestRect() const;
  void Paint(TCanvas& canvas) override;
  void SetBounds(int left, int top, int width, int height) override;
  void ObjectLoaded() override;

 private:
  void ImageChanged();
  void NextFrame();
  void ShowFrame(int index);
  void UpdateTimer();
  void AdjustSize();

  std::unique_ptr<TGIFImage> image_;
  std::unique_ptr<TTimer> timer_;
  bool animate_ = false;
  bool loop_ = true;
  int frame_index_ = 0;
  bool transparent_ = true;
  bool auto_size_ = true;
  bool center_ = false;
  bool stretch_ = false;
  bool async_drawing_ = false;
};

}  // namespace menu
