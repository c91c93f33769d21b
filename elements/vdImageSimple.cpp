#include "elements/vdImageSimple.h"

#include "core/classbuilder.h"

namespace menu {

// Registers TvdImageSimple's class information under its own name, on top of the plain picture's,
// adding nothing.
const ClassInfo& TvdImageSimple::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdImageSimple>("TvdImageSimple", &TImage::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
