/*
 * Gives TPersistent its class record and the default copy path, which rejects every assignment.
 */
#include "core/persistent.h"

#include "core/classbuilder.h"
#include "core/exceptions.h"

namespace menu {

const ClassInfo& TPersistent::StaticClassInfo() {
  static const ClassInfo info = ClassBuilder<TPersistent>("TPersistent", nullptr).Build();
  return info;
}

// A null source calls this object's own AssignTo with itself as dest; the base version names the
// source "nil".
void TPersistent::Assign(const TPersistent* source) {
  if (source != nullptr) {
    source->AssignTo(this);
  } else {
    AssignTo(this);
  }
}

void TPersistent::AssignTo(TPersistent* dest) const {
  std::string source_name = this == dest ? "nil" : ClassName();
  throw EConvertError(Format(msg::kAssignError, {source_name, dest->ClassName()}));
}

void TPersistent::DefineExtraProperties(TFiler&) {}

}  // namespace menu
