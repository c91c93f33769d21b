/*
 * Registers the hot label's class under its name, based on TfcLabel, with no properties of its
 * own.
 */
#include "elements/vdTextHot.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdTextHot::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdTextHot>("TvdTextHot", &TfcLabel::StaticClassInfo()).Build();
  return info;
}

}  // namespace menu
