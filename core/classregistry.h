#pragma once
// The classes that the object stream reader may create by name.

#include <initializer_list>
#include <string_view>

#include "core/typeinfo.h"

namespace menu {

// Registers each class and its ancestors up to the first one already registered. A different
// class under a registered name fails with "A class named %s already exists".
void RegisterStreamClasses(std::initializer_list<const ClassInfo*> classes);
void RegisterStreamClass(const ClassInfo& cls);
// ASCII case ignored; null when absent.
const ClassInfo* FindStreamClass(std::string_view name);

}  // namespace menu
