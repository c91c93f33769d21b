/*
 * Registers TvdImageHot's class information, publishing OnMouseLeave and the three stored
 * pictures, and gives every hot image its own three empty pictures from construction.
 */
#include "elements/vdImageHot.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdImageHot::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdImageHot>("TvdImageHot", &TImage::StaticClassInfo())
          .Event("OnMouseLeave", &TvdImageHot::OnMouseLeave)
          .Object("ImageDown", &TvdImageHot::ImageDown, &TvdImageHot::SetImageDown)
          .Object("ImageMove", &TvdImageHot::ImageMove, &TvdImageHot::SetImageMove)
          .Object("ImageTemp", &TvdImageHot::ImageTemp, &TvdImageHot::SetImageTemp)
          .Build();
  return info;
}

// The three pictures exist from the start, so the getters never return null and the setters always
// have a picture to copy into.
TvdImageHot::TvdImageHot(TComponent* owner)
    : TImage(owner),
      image_down_(std::make_unique<TPicture>()),
      image_move_(std::make_unique<TPicture>()),
      image_temp_(std::make_unique<TPicture>()) {}

TvdImageHot::~TvdImageHot() = default;

}  // namespace menu
