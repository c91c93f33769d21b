/*
 * Keeps the pending component references of one read in a FixupList and sets them against the root
 * when reading ends. A dotted name that is not found there moves to a process-wide list, which
 * ResolveGlobalFixups retries against the registered windows; each success removes its entry. The
 * destroy hook is installed when the first reference is deferred, and it drops any entry whose
 * root or holder is destroyed.
 */
#include "core/fixups.h"

#include <algorithm>
#include <string_view>

#include "core/codepage.h"

namespace menu {

namespace {

// root and holder are kept so that RemoveFixupReferences can find every entry a destroyed
// component takes part in.
struct GlobalFixup {
  TPersistent* instance;
  const PropInfo* prop;
  std::string name;
  TComponent* root;
  TComponent* holder;
};

std::vector<GlobalFixup>& GlobalFixups() {
  static std::vector<GlobalFixup> list;
  return list;
}

// A pending reference must not outlive the components it names or sits in.
void WatchDestroyedComponents() {
  // The static initializer runs once, so the hook is set at the first deferred reference and never
  // again.
  static const bool watching = [] {
    SetComponentDestroyedHook(&RemoveFixupReferences);
    return true;
  }();
  (void)watching;
}

// Empty pieces are kept: "a..b" gives "a", "", "b", and "" gives one empty piece.
std::vector<std::string_view> SplitDots(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Walks a dotted name through owned components; "Owner" stays on the current one.
TComponent* FindNested(TComponent* from, std::string_view path) {
  TComponent* current = from;
  for (std::string_view part : SplitDots(path)) {
    if (current == nullptr) return nullptr;
    // e.g. "Owner.Button1" from a form finds the form's Button1; an unknown piece yields null.
    if (!SameTextAscii(part, "Owner")) current = current->FindComponent(part);
  }
  return current;
}

}  // namespace

void FixupList::Add(TPersistent* instance, const PropInfo& prop, std::string name,
                    TComponent* holder) {
  fixups_.push_back(Fixup{instance, &prop, std::move(name), holder});
}

void FixupList::DropHeldBy(TComponent* holder) {
  std::erase_if(fixups_, [holder](const Fixup& f) { return f.holder == holder; });
}

void FixupList::Resolve(TComponent* root) {
  for (const Fixup& f : fixups_) {
    if (TComponent* target = FindNested(root, f.name)) {
      f.prop->setObj(*f.instance, target);
    } else if (f.name.find('.') == std::string::npos) {
      f.prop->setObj(*f.instance, nullptr);
    } else {
      WatchDestroyedComponents();
      GlobalFixups().push_back(GlobalFixup{f.instance, f.prop, f.name, root, f.holder});
    }
  }
  fixups_.clear();
}

void ResolveGlobalFixups() {
  auto& list = GlobalFixups();
  // i advances only when an entry stays, since erasing moves the next entry into place i.
  for (std::size_t i = 0; i < list.size();) {
    const GlobalFixup& f = list[i];
    std::string_view name = f.name;
    // Every entry here contains a dot, as Resolve defers only dotted names, so dot + 1 is in
    // range.
    std::size_t dot = name.find('.');
    TComponent* window = FindGlobalComponent(name.substr(0, dot));
    TComponent* target = window ? FindNested(window, name.substr(dot + 1)) : nullptr;
    if (target != nullptr) {
      f.prop->setObj(*f.instance, target);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void RemoveFixupReferences(TComponent* component) {
  std::erase_if(GlobalFixups(), [component](const GlobalFixup& f) {
    return f.root == component || f.holder == component;
  });
}

}  // namespace menu
