#include "classregistry.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "codepage.h"
#include "exceptions.h"

namespace menu {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<std::string, const ClassInfo*> by_name;  // lower-case keys
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterStreamClass(const ClassInfo& cls) {
  Registry& reg = TheRegistry();
  std::lock_guard guard(reg.lock);
  for (const ClassInfo* c = &cls; c != nullptr; c = c->Parent()) {
    auto [it, inserted] = reg.by_name.emplace(AsciiLowerCase(c->Name()), c);
    if (inserted) continue;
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
  Registry& reg = TheRegistry();
  std::lock_guard guard(reg.lock);
  auto it = reg.by_name.find(AsciiLowerCase(name));
  return it == reg.by_name.end() ? nullptr : it->second;
}

}  // namespace menu
