#pragma once
// Component references read from object streams, completed once the components they name
// exist: within the window being read, or across windows when the window named first
// (`Window.Component`) is registered later.

#include <string>
#include <vector>

#include "core/component.h"
#include "core/typeinfo.h"

namespace menu {

// The references met while one root component is read.
class FixupList {
 public:
  // `holder` is the component whose record held the reference.
  void Add(TPersistent* instance, const PropInfo& prop, std::string name, TComponent* holder);
  // Forgets the references that `holder`'s record held (its reading failed).
  void DropHeldBy(TComponent* holder);
  void Clear() { fixups_.clear(); }
  // Sets each reference to its component under `root`; a plain name that is not there
  // becomes nil, a dotted one waits for its window (ResolveGlobalFixups).
  void Resolve(TComponent* root);

 private:
  struct Fixup {
    TPersistent* instance;
    const PropInfo* prop;
    std::string name;
    TComponent* holder;
  };
  std::vector<Fixup> fixups_;
};

// Completes the cross-window references whose window now exists.
void ResolveGlobalFixups();
// Drops the pending cross-window references that `component` takes part in.
void RemoveFixupReferences(TComponent* component);

}  // namespace menu
