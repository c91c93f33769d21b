#pragma once
// A static picture: the class tells pages and the player that it never reacts to the pointer.

#include "platform/vcl/Image.h"

namespace menu {

class TvdImageSimple : public TImage {
 public:
  explicit TvdImageSimple(TComponent* owner) : TImage(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
