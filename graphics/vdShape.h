#pragma once
// TvdShape: the decorative shape element of menu pages, a TManyShape under its own class name.

#include "graphics/Gpshape.h"

namespace menu {

class TvdShape : public TManyShape {
 public:
  explicit TvdShape(TComponent* owner) : TManyShape(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
