#pragma once
// A static label: the class tells pages and the player that it never reacts to the pointer.

#include "platform/widgets/fcLabel.h"

namespace menu {

class TvdTextSimple : public TfcLabel {
 public:
  explicit TvdTextSimple(TComponent* owner) : TfcLabel(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
