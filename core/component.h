#pragma once
// Components: named objects with an owner that destroys what it owns.
//
// Thread contract: the component model, the object stream reader (with its pending
// references) and the class registry are used from one thread only, the user-interface
// thread. None of them locks.

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/persistent.h"

namespace menu {

// Removes the last occurrence of `value`, searching from the back: lists of children are torn
// down last first, so each removal is quick however long the list.
template <class T>
bool EraseLast(std::vector<T>& list, const T& value) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == value) {
      list.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

enum ComponentStateFlag : std::uint32_t {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
  csAncestor = 1u << 5,
  csUpdating = 1u << 6,
  csFixups = 1u << 7,
  csInline = 1u << 8,
};

enum class TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  // Destroys the owned components, newest first, then leaves the owner. A class whose
  // owned components need its own parts while they go calls DestroyComponents() first in
  // its destructor.
  ~TComponent() override;
  void DestroyComponents();

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // Validates: an identifier, unique among the owner's components (ASCII case ignored).
  void SetName(const std::string& name);
  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const {
    return components_.at(static_cast<std::size_t>(index));
  }
  TComponent* FindComponent(std::string_view name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  std::uint32_t ComponentState() const { return state_; }
  bool HasState(std::uint32_t flags) const { return (state_ & flags) != 0; }
  void SetState(std::uint32_t flags, bool on);
  // A sub-component is stored as part of its owner's properties, not as a reference.
  bool IsSubComponent() const { return sub_component_; }
  void SetSubComponent(bool value) { sub_component_ = value; }

  // Design position of non-visual components, stored as "Left" and "Top".
  std::int32_t DesignLeft() const { return design_left_; }
  std::int32_t DesignTop() const { return design_top_; }
  void SetDesignPos(std::int32_t left, std::int32_t top) {
    design_left_ = left;
    design_top_ = top;
  }

  // Asks `component` to tell this one when it goes (Notification with opRemove).
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Object stream hooks.
  virtual void ObjectLoaded();
  // Calls `proc` for each child to store inside this object's record, in child order.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
  // Accepts `parent` as the object whose record holds this one's (controls: a windowed one).
  virtual void SetParentComponent(TComponent* parent);
  virtual TComponent* GetParentComponent() const { return nullptr; }
  // Moves `child` to position `order` among this object's children.
  virtual void SetChildOrder(TComponent* child, int order);

  void DefineExtraProperties(TFiler& filer) override;

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  virtual void ValidateRename(TComponent* component, std::string_view current,
                              std::string_view next);

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::int32_t tag_ = 0;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;
  std::uint32_t state_ = 0;
  bool sub_component_ = false;
  std::int32_t design_left_ = 0;
  std::int32_t design_top_ = 0;
};

// True for a letter or underscore followed by letters, digits and underscores.
bool IsValidIdent(std::string_view name);

// Called from every component's destructor, before anything is torn down; the object
// stream reader sets it to forget references it still waits to complete.
using ComponentDestroyedHook = void (*)(TComponent* component);
void SetComponentDestroyedHook(ComponentDestroyedHook hook);

// Top-level windows of the program, by name: unique root names and references across windows.
void RegisterGlobalComponent(TComponent* component);
void UnregisterGlobalComponent(TComponent* component);
TComponent* FindGlobalComponent(std::string_view name);

}  // namespace menu
