#pragma once
// An animated GIF on a page. The player switches Animate on before reading the element, so
// every animation runs from the moment its page is loaded.

#include "platform/widgets/RxGIFAnimator.h"

namespace menu {

class TvdImageAnimated : public TRxGIFAnimator {
 public:
  explicit TvdImageAnimated(TComponent* owner) : TRxGIFAnimator(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
