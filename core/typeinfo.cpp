/*
 * Lookups over the run-time type tables, with all names compared without regard to ASCII case.
 * ClassInfo::Finish merges a class's own properties into copies of its parent's list and hash map,
 * so FindProp is a single hash lookup. FindMethod and FindFieldClass instead walk the parent chain
 * and stop at the first match.
 */
#include "core/typeinfo.h"

#include <array>

#include "core/codepage.h"
#include "core/component.h"

namespace menu {

namespace {
constexpr std::array<std::string_view, 2> kBooleanNames = {"False", "True"};
}
// Ordinals follow the array: False is 0 and True is 1.
const EnumType kBooleanType("Boolean", kBooleanNames);

std::optional<std::int32_t> IdentMap::ToValue(std::string_view name) const {
  for (const auto& e : entries_) {
    if (SameTextAscii(e.name, name)) return e.value;
  }
  return std::nullopt;
}

std::optional<std::string_view> IdentMap::ToName(std::int32_t value) const {
  for (const auto& e : entries_) {
    if (e.value == value) return e.name;
  }
  return std::nullopt;
}

std::string_view EnumType::Name(std::int64_t ordinal) const {
  if (ordinal < 0 || ordinal >= Count()) return {};
  return names_[static_cast<std::size_t>(ordinal)];
}

int EnumType::Ordinal(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (SameTextAscii(names_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

bool PropInfo::HasSetter() const {
  switch (kind_) {
    case TypeKind::Integer:
    case TypeKind::Char:
    case TypeKind::Enumeration:
    case TypeKind::Set:
    case TypeKind::Int64:
      return static_cast<bool>(setOrd);
    case TypeKind::Float:
      return static_cast<bool>(setFloat);
    case TypeKind::String:
      return static_cast<bool>(setStr);
    case TypeKind::WString:
      return static_cast<bool>(setWStr);
    case TypeKind::Class:
      return static_cast<bool>(setObj);
    case TypeKind::Method:
      return static_cast<bool>(setMethod);
  }
  return false;
}

std::size_t NameHash::operator()(std::string_view name) const {
  // The hash upper-cases each byte, so names that NameEqual calls equal, such as "Caption" and
  // "CAPTION", hash the same, as the map requires.
  std::size_t h = 14695981039346656037ull;  // FNV-1a over upper-cased ASCII
  for (char c : name) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
  return h;
}

bool NameEqual::operator()(std::string_view a, std::string_view b) const {
  return SameTextAscii(a, b);
}

ClassInfo::ClassInfo(std::string name, const ClassInfo* parent)
    : name_(std::move(name)), parent_(parent) {}

bool ClassInfo::InheritsFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    // Compares addresses, and a class counts as inheriting from itself.
    if (c == &other) return true;
  }
  return false;
}

bool ClassInfo::IsComponentClass() const { return is_component_; }

// The parent's tables must already be finished, since they are copied as they stand.
void ClassInfo::Finish() {
  if (parent_ != nullptr) {
    all_props_ = parent_->all_props_;
    by_name_ = parent_->by_name_;
  }
  for (const auto& p : own_props_) {
    auto it = by_name_.find(p->Name());
    if (it != by_name_.end()) {
      // A redeclared property replaces the inherited one in its place.
      for (auto& slot : all_props_) {
        if (slot == it->second) slot = p.get();
      }
      it->second = p.get();
    } else {
      all_props_.push_back(p.get());
      by_name_.emplace(p->Name(), p.get());
    }
  }
}

const PropInfo* ClassInfo::FindProp(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    // Own methods come before the ancestors', so a descendant's method hides an ancestor's method
    // of the same name.
    for (const auto& m : c->methods_) {
      if (SameTextAscii(m.name, name)) return &m;
    }
  }
  return nullptr;
}

const ClassInfo* ClassInfo::FindFieldClass(std::string_view name) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->parent_) {
    for (const ClassInfo* f : c->field_classes_) {
      if (SameTextAscii(f->Name(), name)) return f;
    }
  }
  return nullptr;
}

}  // namespace menu
