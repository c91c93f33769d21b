/*
 * Registers TvdButtonImage's class information under its own name, on top of the picture button's,
 * adding nothing.
 */
#include "elements/vdButtonImage.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdButtonImage::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdButtonImage>("TvdButtonImage", &TfcImageBtn::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
