/*
 * Registers TvdButtonClassic's class information under its own name, on top of the shaped
 * button's, adding nothing.
 */
#include "elements/vdButtonClassic.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdButtonClassic::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdButtonClassic>("TvdButtonClassic", &TfcShapeBtn::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
