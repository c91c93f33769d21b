/*
 * Implements the item list of a collection. Items are created by the collection's factory, held by
 * unique_ptr in insertion order and found by position. Assign rebuilds the list from another
 * collection by making fresh items and copying each source item into one.
 */
#include "core/collection.h"

#include <algorithm>

#include "core/classbuilder.h"
#include "core/exceptions.h"

namespace menu {

const ClassInfo& TCollectionItem::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TCollectionItem>("TCollectionItem", &TPersistent::StaticClassInfo()).Build();
  return info;
}

// A linear search for this item's pointer, so the cost grows with the size of the collection; -1
// when the collection does not hold it.
int TCollectionItem::Index() const {
  for (int i = 0; i < collection_->Count(); ++i) {
    if (collection_->Items(i) == this) return i;
  }
  return -1;
}

const ClassInfo& TCollection::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TCollection>("TCollection", &TPersistent::StaticClassInfo()).Build();
  return info;
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw EComponentError(Format(msg::kListIndexError, {std::to_string(index)}));
  }
  return items_[static_cast<std::size_t>(index)].get();
}

TCollectionItem* TCollection::Add() {
  items_.push_back(factory_(this));
  return items_.back().get();
}

void TCollection::Delete(int index) {
  // Called only for its range check, so a bad index throws before erase is reached.
  Items(index);  // checks the index
  items_.erase(items_.begin() + index);
}

void TCollection::Clear() { items_.clear(); }

void TCollection::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TCollection*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Returns early on self-assignment because Clear would destroy the very items about to be
  // copied.
  if (other == this) return;
  Clear();
  // Each copy is made by this collection's own factory and then filled by the item's Assign from
  // the source item.
  for (const auto& item : other->items_) Add()->Assign(item.get());
}

}  // namespace menu
