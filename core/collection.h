/*
 * Declares collections that own their items through unique_ptr and make new ones with a factory
 * given at construction. Each item keeps a plain back pointer to the collection that made it.
 * TOwnedCollection fixes the factory to one item class and casts the results back to that class.
 */
#pragma once
// Collections: owned lists of items whose properties are stored as one collection value.

#include <functional>
#include <memory>
#include <vector>

#include "core/persistent.h"

namespace menu {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* collection) : collection_(collection) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  TCollection* Collection() const { return collection_; }
  int Index() const;

 private:
  // Not owned; it is set once in the constructor and no shown code changes it.
  TCollection* collection_;
};

class TCollection : public TPersistent {
 public:
  using ItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection*)>;

  // The factory is passed this collection, and Add hands back whatever pointer it returns.
  explicit TCollection(ItemFactory factory, TPersistent* owner = nullptr)
      : factory_(std::move(factory)), owner_(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TPersistent* Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem* Items(int index) const;  // "List index out of bounds (%d)"
  TCollectionItem* Add();
  void Delete(int index);
  void Clear();
  void Assign(const TPersistent* source) override;

 private:
  ItemFactory factory_;
  // Not owned and may be null.
  TPersistent* owner_;
  std::vector<std::unique_ptr<TCollectionItem>> items_;
};

// A collection of one item class, with typed access.
template <class Item>
class TOwnedCollection : public TCollection {
 public:
  explicit TOwnedCollection(TPersistent* owner = nullptr)
      : TCollection([](TCollection* c) { return std::make_unique<Item>(c); }, owner) {}
  // The static_cast holds because this collection's factory makes only Item objects; Items throws
  // on an index out of range.
  Item* operator[](int index) const { return static_cast<Item*>(Items(index)); }
  Item* AddItem() { return static_cast<Item*>(Add()); }
};

}  // namespace menu
