/*
 * Registers TvdPlayerMusic's class information under its own name, on top of the panel's, adding
 * no properties.
 */
#include "elements/vdPlayerMusic.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdPlayerMusic::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdPlayerMusic>("TvdPlayerMusic", &TPanel::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
