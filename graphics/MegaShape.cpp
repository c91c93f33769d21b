/*
 * Registers MegaParent as a streamed reference and keeps it from outliving its control: setting
 * moves the free-notification subscription from the old control to the new one, and a removal
 * notice clears it.
 */
#include "graphics/MegaShape.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TMegaShape::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TMegaShape>("TMegaShape", &TShape::StaticClassInfo())
          .Ref("MegaParent", &TMegaShape::MegaParent, &TMegaShape::SetMegaParent)
          .Build();
  return info;
}

// Drops the subscription before the shape goes.
TMegaShape::~TMegaShape() { SetMegaParent(nullptr); }

void TMegaShape::SetMegaParent(TControl* v) {
  if (v == mega_parent_) return;
  if (mega_parent_ != nullptr) mega_parent_->RemoveFreeNotification(this);
  mega_parent_ = v;
  if (mega_parent_ != nullptr) mega_parent_->FreeNotification(this);
}

void TMegaShape::Notification(TComponent* component, TOperation operation) {
  TShape::Notification(component, operation);
  if (operation == TOperation::opRemove && component == mega_parent_) mega_parent_ = nullptr;
}

}  // namespace menu
