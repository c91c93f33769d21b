#pragma once
// A hot picture: the player's pointer feedback shows PictureMove under the pointer and
// PictureDown while pressed, and restores the normal picture saved in PictureTemp; an empty
// state picture switches that change off.

#include <memory>

#include "platform/vcl/Image.h"

namespace menu {

class TvdImageHot : public TImage {
 public:
  explicit TvdImageHot(TComponent* owner);
  ~TvdImageHot() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Pictures that pages may store and nothing shows: the state changes all go through the
  // state pictures of the image. Setting one copies the given picture.
  TPicture* ImageDown() const { return image_down_.get(); }
  void SetImageDown(TPicture* picture) { image_down_->Assign(picture); }
  TPicture* ImageMove() const { return image_move_.get(); }
  void SetImageMove(TPicture* picture) { image_move_->Assign(picture); }
  TPicture* ImageTemp() const { return image_temp_.get(); }
  void SetImageTemp(TPicture* picture) { image_temp_->Assign(picture); }

  // OnMouseLeave (published here) is raised once each time the pointer leaves the picture,
  // after the pointer tracking has moved on to whatever lies beneath.

 private:
  std::unique_ptr<TPicture> image_down_;
  std::unique_ptr<TPicture> image_move_;
  std::unique_ptr<TPicture> image_temp_;
};

}  // namespace menu
