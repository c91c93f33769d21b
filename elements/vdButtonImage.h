#pragma once
// A picture button: a bitmap face without its transparent colour. The player shows its
// ImageMove under the pointer and restores the saved ImageTemp when the pointer leaves; while
// pressed the button shows its own ImageDown, or its normal face moved by the offsets.

#include "platform/widgets/fcImageBtn.h"

namespace menu {

class TvdButtonImage : public TfcImageBtn {
 public:
  explicit TvdButtonImage(TComponent* owner) : TfcImageBtn(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
