/*
 * Registers TvdTextSimple's class record under that name, derived from TfcLabel's, with no
 * properties of its own.
 */
#include "elements/vdTextSimple.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdTextSimple::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdTextSimple>("TvdTextSimple", &TfcLabel::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
