#pragma once
// TMegaShape: the platform's shape with a stored reference to another control, which nothing
// reads; pages may carry it.

#include "platform/vcl/Shape.h"

namespace menu {

class TMegaShape : public TShape {
 public:
  explicit TMegaShape(TComponent* owner) : TShape(owner) {}
  ~TMegaShape() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TControl* MegaParent() const { return mega_parent_; }
  void SetMegaParent(TControl* v);

 protected:
  // The reference is cleared when its control goes, so it never points at a freed one.
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TControl* mega_parent_ = nullptr;
};

}  // namespace menu
