/*
 * Registers TvdImageAnimated's class information under its own name, on top of the GIF animator's,
 * adding no properties.
 */
#include "elements/vdImageAnimated.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdImageAnimated::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdImageAnimated>("TvdImageAnimated", &TRxGIFAnimator::StaticClassInfo())
          .Build();
  return info;
}

}  // namespace menu
