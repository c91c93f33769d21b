/*
 * Keeps one process-wide map from lower-cased class names to class tables, fills it by walking
 * each registered class up its parent chain, and answers lookups by name with ASCII case ignored.
 */
#include "core/classregistry.h"

#include <string>
#include <unordered_map>

#include "core/codepage.h"
#include "core/exceptions.h"

namespace menu {
namespace {

// Lower-case names.
std::unordered_map<std::string, const ClassInfo*>& StreamClasses() {
  // A function-local static, so the map is built on first use whatever order static objects are
  // initialised in.
  static std::unordered_map<std::string, const ClassInfo*> by_name;
  return by_name;
}

}  // namespace

void RegisterStreamClass(const ClassInfo& cls) {
  auto& by_name = StreamClasses();
  for (const ClassInfo* c = &cls; c != nullptr; c = c->Parent()) {
    auto [it, inserted] = by_name.emplace(AsciiLowerCase(c->Name()), c);
    if (inserted) continue;
    // Only the class passed in is checked for a clash; an ancestor already present ends the walk
    // whatever entry holds its name.
    if (c == &cls && it->second != c) {
      throw EFilerError(Format(msg::kDuplicateClass, {c->Name()}));
    }
    break;  // this name and the ancestors behind it are known already
  }
}

void RegisterStreamClasses(std::initializer_list<const ClassInfo*> classes) {
  for (const ClassInfo* c : classes) RegisterStreamClass(*c);
}

const ClassInfo* FindStreamClass(std::string_view name) {
  auto& by_name = StreamClasses();
  auto it = by_name.find(AsciiLowerCase(name));
  return it == by_name.end() ? nullptr : it->second;
}

}  // namespace menu
