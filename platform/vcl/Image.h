#pragma once
// TImage: a windowless control that shows one picture, at its top-left corner, centred or
// stretched (keeping the aspect with Proportional), and can size itself to the picture.

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"

namespace menu {

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TPicture* Picture() const { return picture_.get(); }
  // Copies the given picture's graphic; the caller keeps its own.
  void SetPicture(TPicture* picture) { picture_->Assign(picture); }
  // The state pictures of hot picture elements: pressed, hovered, and the saved normal one.
  // An empty one means the element has no such state. Setting one copies, as Picture does.
  TPicture* PictureDown() const { return picture_down_.get(); }
  void SetPictureDown(TPicture* picture) { picture_down_->Assign(picture); }
  TPicture* PictureMove() const { return picture_move_.get(); }
  void SetPictureMove(TPicture* picture) { picture_move_->Assign(picture); }
  TPicture* PictureTemp() const { return picture_temp_.get(); }
  void SetPictureTemp(TPicture* picture) { picture_temp_->Assign(picture); }

  // With AutoSize, a picture that holds a graphic decides the size (the width unless the
  // control is aligned to the top or bottom, the height unless aligned left or right); an
  // empty picture leaves the size as it is.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  // Scales a picture larger than the control down to fit, keeping its aspect; with Stretch
  // also scales a smaller one up.
  bool Proportional() const { return proportional_; }
  void SetProportional(bool value);
  // Bitmaps leave out their transparent colour. (GIF and icon pictures always let the
  // surface show through their transparent pixels.)
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  // Where the picture is drawn, in client coordinates.
  TRect DestRect() const;
  void Paint(TCanvas& canvas) override;
  void SetBounds(int left, int top, int width, int height) override;

  bool incrementalDisplay = false;  // carried: pictures are decoded whole
  TCarriedEvent OnProgress;

 protected:
  // Applies the picture: bitmaps take Transparent, AutoSize takes the size, and the control
  // repaints. Subclasses that show other pictures call it when those change.
  virtual void PictureChanged();

 private:
  void AdjustSize();

  std::unique_ptr<TPicture> picture_;
  std::unique_ptr<TPicture> picture_down_;
  std::unique_ptr<TPicture> picture_move_;
  std::unique_ptr<TPicture> picture_temp_;
  bool auto_size_ = false;
  bool center_ = false;
  bool stretch_ = false;
  bool proportional_ = false;
  bool transparent_ = false;
};

}  // namespace menu
