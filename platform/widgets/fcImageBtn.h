#pragma once
// A button whose face is a bitmap, without the pixels of its transparent colour.

#include <memory>

#include "platform/widgets/fcCustomBitBtn.h"

namespace menu {

enum class TfcDitherStyle : int { dsDither, dsBlendDither, dsFill };

extern const EnumType kfcDitherStyleType;

// A bitmap face of a picture button: "Image.Data" is a BMP file without size prefix.
class TfcBitmap : public TBitmap {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void DefineExtraProperties(TFiler& filer) override;
};

// A button whose face is a bitmap, without the pixels of its transparent colour.
class TfcImageBtn : public TfcCustomBitBtn {
 public:
  explicit TfcImageBtn(TComponent* owner);
  ~TfcImageBtn() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TfcBitmap* Image() const { return image_.get(); }
  void SetImage(TBitmap* v) { image_->Assign(v); }
  TfcBitmap* ImageDown() const { return image_down_.get(); }
  void SetImageDown(TBitmap* v) { image_down_->Assign(v); }
  // The hover face and the saved normal face of the player's picture buttons.
  TfcBitmap* ImageMove() const { return image_move_.get(); }
  void SetImageMove(TBitmap* v) { image_move_->Assign(v); }
  TfcBitmap* ImageTemp() const { return image_temp_.get(); }
  void SetImageTemp(TBitmap* v) { image_temp_->Assign(v); }
  TColor TransparentColor() const { return transparent_color_; }
  void SetTransparentColor(TColor v);
  TfcDitherStyle DitherStyle() const { return dither_style_; }
  void SetDitherStyle(TfcDitherStyle v) { dither_style_ = v; }

  bool respectPalette = false;
  // Other image components to take the faces from; carried, nothing here draws them.
  TComponent* ExtImage() const { return ext_image_; }
  void SetExtImage(TComponent* v);
  TComponent* ExtImageDown() const { return ext_image_down_; }
  void SetExtImageDown(TComponent* v);

 protected:
  QImage DrawFace(bool down) const override;
  bool ShapeFollowsDown() const override { return true; }
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TfcBitmap> image_, image_down_, image_move_, image_temp_;
  TColor transparent_color_ = clNone;
  TComponent* ext_image_ = nullptr;
  TComponent* ext_image_down_ = nullptr;
  TfcDitherStyle dither_style_ = TfcDitherStyle::dsDither;
};

}  // namespace menu
