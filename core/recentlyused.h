#pragma once
// A few values by key, the most recently used first: when it is full, the least recently used
// one goes to make room. For small caches, where a look through all entries is cheap.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace menu {

template <typename Key, typename Value>
class RecentlyUsed {
 public:
  explicit RecentlyUsed(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

  // The value kept for `key`, now the most recently used; null when there is none. The
  // pointer holds until the next Keep.
  Value* Find(const Key& key) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&key](const auto& item) { return item.first == key; });
    if (it == items_.end()) return nullptr;
    std::rotate(items_.begin(), it, it + 1);
    return &items_.front().second;
  }

  // Keeps `value` for `key` (which must not be kept already) as the most recently used.
  Value& Keep(Key key, Value value) {
    if (items_.size() >= capacity_) items_.pop_back();
    items_.insert(items_.begin(), {std::move(key), std::move(value)});
    return items_.front().second;
  }

  std::size_t Size() const { return items_.size(); }

 private:
  std::size_t capacity_;
  std::vector<std::pair<Key, Value>> items_;
};

}  // namespace menu
