#include "elements/vdTextSimple.h"

#include "classbuilder.h"

namespace menu {

const ClassInfo& TvdTextSimple::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdTextSimple>("TvdTextSimple", &TfcLabel::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
