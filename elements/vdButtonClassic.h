#pragma once
// A drawn button: a shaped face with bevelled edges and a caption. The player's pointer
// feedback gives its face the hover and press colours of its menu element properties (Col2,
// Col1) and restores TextCol2 afterwards; clNone switches one off.

#include "platform/widgets/fcShapeBtn.h"

namespace menu {

class TvdButtonClassic : public TfcShapeBtn {
 public:
  explicit TvdButtonClassic(TComponent* owner) : TfcShapeBtn(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
