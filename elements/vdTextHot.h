#pragma once
// A hot label: the player's pointer feedback gives it the hover and press colours of its menu
// element properties (Col2, Col1) and restores TextCol2 afterwards; clNone switches one off.

#include "platform/widgets/fcLabel.h"

namespace menu {

class TvdTextHot : public TfcLabel {
 public:
  explicit TvdTextHot(TComponent* owner) : TfcLabel(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
