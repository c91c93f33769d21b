/*
 * Builds TvdShape's class information once, on first call, with TManyShape's class as its parent.
 */
#include "graphics/vdShape.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdShape::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdShape>("TvdShape", &TManyShape::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
