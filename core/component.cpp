/*
 * Implements component ownership, naming and destruction notices. An owner keeps its children in a
 * vector and deletes them, last first, when it is destroyed, and each child holds a back pointer
 * to its owner. Free-notification links are recorded on both sides, so whichever end is destroyed
 * first tells the other and unlinks itself. Names must be identifiers and unique among an owner's
 * children, with ASCII case ignored. A process-wide list and a destruction hook let outside code
 * look components up by name and learn when one goes.
 */
#include "core/component.h"

#include <algorithm>

#include "core/classbuilder.h"
#include "core/codepage.h"
#include "core/exceptions.h"
#include "core/valuereader.h"
#include "core/writer.h"

namespace menu {

namespace {

// Null until SetComponentDestroyedHook is called; the destructor calls it only when it has been
// set.
ComponentDestroyedHook& DestroyedHook() {
  static ComponentDestroyedHook hook = nullptr;
  return hook;
}

std::vector<TComponent*>& GlobalComponents() {
  static std::vector<TComponent*> list;
  return list;
}

}  // namespace

bool IsValidIdent(std::string_view name) {
  // ASCII only: a letter or underscore first, then letters, digits or underscores, so a name with
  // Windows-1251 letters is rejected.
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !alpha(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void SetComponentDestroyedHook(ComponentDestroyedHook hook) { DestroyedHook() = hook; }

void RegisterGlobalComponent(TComponent* component) { GlobalComponents().push_back(component); }

void UnregisterGlobalComponent(TComponent* component) {
  auto& list = GlobalComponents();
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

// The first registered component with a matching name wins; names are compared with ASCII case
// ignored.
TComponent* FindGlobalComponent(std::string_view name) {
  for (TComponent* c : GlobalComponents()) {
    if (SameTextAscii(c->Name(), name)) return c;
  }
  return nullptr;
}

const ClassInfo& TComponent::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TComponent>("TComponent", &TPersistent::StaticClassInfo())
          .Str("Name", &TComponent::Name, &TComponent::SetName)
          .Stored(false)
          .Int("Tag", &TComponent::Tag, &TComponent::SetTag)
          .Default(0)
          .Build();
  return info;
}

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set first, so the hook and every Notification handler can see that this component is going.
  state_ |= csDestroying;
  if (ComponentDestroyedHook hook = DestroyedHook()) hook(this);
  UnregisterGlobalComponent(this);
  // Tell those who asked, and forget those we asked.
  while (!free_notifies_.empty()) {
    TComponent* other = free_notifies_.back();
    free_notifies_.pop_back();
    EraseLast(other->free_notifies_, this);
    other->Notification(this, TOperation::opRemove);
  }
  // Children are destroyed after the notices are sent and before this component leaves its owner.
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  state_ |= csDestroying;
  while (!components_.empty()) {
    TComponent* child = components_.back();
    // Detaching before delete leaves the child's owner_ null, so its destructor does not call
    // RemoveComponent a second time.
    RemoveComponent(child);
    delete child;
  }
}

void TComponent::SetState(std::uint32_t flags, bool on) {
  state_ = on ? (state_ | flags) : (state_ & ~flags);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (SameTextAscii(c->name_, name)) return c;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // A component that moves from another owner leaves it first. The empty current name makes
  // ValidateRename check the component's existing name against this owner's children, so a
  // duplicate throws before the component joins the list.
  if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
  ValidateRename(component, {}, component->name_);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Null and components owned by someone else are ignored.
  if (component == nullptr || component->owner_ != this) return;
  Notification(component, TOperation::opRemove);
  EraseLast(components_, component);
  component->owner_ = nullptr;
}

void TComponent::ValidateRename(TComponent* component, std::string_view current,
                                std::string_view next) {
  // An empty new name, or a change of letter case only, never clashes: renaming "Button1" to
  // "BUTTON1" skips the search.
  if (next.empty() || SameTextAscii(current, next)) return;
  TComponent* found = FindComponent(next);
  // Finding the component itself is allowed, so a component is never rejected over its own name.
  if (found != nullptr && found != component) {
    throw EComponentError(Format(msg::kDuplicateName, {next}));
  }
}

void TComponent::SetName(const std::string& name) {
  if (name_ == name) return;
  if (!name.empty() && !IsValidIdent(name)) {
    throw EComponentError(Format(msg::kInvalidName, {name}));
  }
  if (owner_ != nullptr) {
    owner_->ValidateRename(this, name_, name);
  } else {
    // Without an owner, the check runs over this component's own children, so it cannot take a
    // name that one of them holds.
    ValidateRename(nullptr, name_, name);
  }
  name_ = name;
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  // One link per pair: both lists gain the other component only when this list does not yet hold
  // it.
  if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end()) {
    free_notifies_.push_back(component);
    component->free_notifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  auto drop = [](std::vector<TComponent*>& list, TComponent* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
  };
  drop(free_notifies_, component);
  drop(component->free_notifies_, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

// Clears only the loading flag and leaves every other state bit as it was.
void TComponent::ObjectLoaded() { state_ &= ~csLoading; }

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::SetChildOrder(TComponent*, int) {}

// The design position is stored as extra properties named Left and Top, each written only when it
// is non-zero.
void TComponent::DefineExtraProperties(TFiler& filer) {
  TPersistent::DefineExtraProperties(filer);
  filer.DefineProperty(
      "Left", [this](TValueReader& r) { design_left_ = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(design_left_); }, design_left_ != 0);
  filer.DefineProperty(
      "Top", [this](TValueReader& r) { design_top_ = r.ReadInteger(); },
      [this](TWriter& w) { w.WriteInteger(design_top_); }, design_top_ != 0);
}

}  // namespace menu
