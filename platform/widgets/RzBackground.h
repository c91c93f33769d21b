#pragma once
// TRzBackground: a windowless control that paints a page or window background: a two-colour
// gradient, a texture tiled from the top left corner, and over both a picture (tiled,
// centred, clipped, fitted or stretched), then an optional frame.

#include <QImage>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"

namespace menu {

// How the gradient runs. "End" kinds go from the start colour at one edge to the stop colour
// at the other (horizontal bands: top to bottom; vertical bands: left to right); "Center"
// kinds from both edges to the stop colour in the middle; box kinds from the border to the
// middle; diagonal kinds from one corner to the opposite one.
enum TGradientDirection : int {
  gdDiagonalUp,
  gdDiagonalDown,
  gdHorizontalEnd,
  gdHorizontalCenter,
  gdHorizontalBox,
  gdVerticalEnd,
  gdVerticalCenter,
  gdVerticalBox,
  gdSquareBox,
  gdBigSquareBox
};
enum TImageStyle : int { isCenter, isClip, isFit, isStretch, isTiled };
// The frame kinds of the Raize controls (shared with their borders).
enum TFrameStyle : int {
  fsNone,
  fsFlat,
  fsGroove,
  fsBump,
  fsLowered,
  fsButtonDown,
  fsRaised,
  fsButtonUp,
  fsStatus,
  fsPopup,
  fsFlatBold,
  fsFlatRounded
};
extern const EnumType kGradientDirectionType;
extern const EnumType kImageStyleType;
extern const EnumType kFrameStyleType;

// The gradient of `direction` from `start` to `stop` (system colours resolved) on a
// `width` x `height` area: one band per pixel row or column, each channel interpolated
// linearly and rounded to the nearest, so the first band has the start colour and the last
// the stop colour.
QImage PaintGradient(int width, int height, TColor start, TColor stop,
                     TGradientDirection direction);

class TRzBackground : public TGraphicControl {
 public:
  explicit TRzBackground(TComponent* owner);
  ~TRzBackground() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Inactive, the control paints nothing.
  bool Active() const { return active_; }
  void SetActive(bool value);
  TColor GradientColorStart() const { return gradient_start_; }
  void SetGradientColorStart(TColor value);
  TColor GradientColorStop() const { return gradient_stop_; }
  void SetGradientColorStop(TColor value);
  TGradientDirection GradientDirection() const { return gradient_direction_; }
  void SetGradientDirection(TGradientDirection value);
  bool ShowGradient() const { return show_gradient_; }
  void SetShowGradient(bool value);
  // Drawn over the gradient per ImageStyle.
  TPicture* Image() const { return image_.get(); }
  void SetImage(TPicture* picture) { image_->Assign(picture); }
  TImageStyle ImageStyle() const { return image_style_; }
  void SetImageStyle(TImageStyle value);
  bool ShowImage() const { return show_image_; }
  void SetShowImage(bool value);
  // Tiled from the top left corner over the gradient, under the picture.
  TPicture* Texture() const { return texture_.get(); }
  void SetTexture(TPicture* picture) { texture_->Assign(picture); }
  bool ShowTexture() const { return show_texture_; }
  void SetShowTexture(bool value);
  TColor FrameColor() const { return frame_color_; }
  void SetFrameColor(TColor value);
  TFrameStyle FrameStyle() const { return frame_style_; }
  void SetFrameStyle(TFrameStyle value);

  void Paint(TCanvas& canvas) override;
  bool PaintsOpaque() const override { return active_ && show_gradient_; }

 private:
  void PaintTiled(TCanvas& canvas, const TGraphic& graphic, const TRect& area) const;
  void PaintImage(TCanvas& canvas, const TGraphic& graphic, const TRect& area) const;
  void PaintFrame(TCanvas& canvas, TRect r) const;

  bool active_ = true;
  TColor gradient_start_ = 0xFFFFFF;  // clWhite
  TColor gradient_stop_ = clBtnFace;
  TGradientDirection gradient_direction_ = gdHorizontalEnd;
  bool show_gradient_ = true;
  std::unique_ptr<TPicture> image_;
  TImageStyle image_style_ = isTiled;
  bool show_image_ = true;
  std::unique_ptr<TPicture> texture_;
  bool show_texture_ = true;
  TColor frame_color_ = clBtnShadow;
  TFrameStyle frame_style_ = fsNone;

  // The gradient as last painted, kept while size, colours and direction stay.
  struct GradientCache {
    QImage image;
    TColor start = 0, stop = 0;
    TGradientDirection direction = gdHorizontalEnd;
  };
  GradientCache cache_;
};

}  // namespace menu
