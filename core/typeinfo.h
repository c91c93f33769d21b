#pragma once
// Run-time type tables: for every stream class, its published properties in declaration
// order (ancestors first) with type, getter, setter, declared default and stored test, its
// published methods and the classes of its published fields. The object stream reader and
// writer work from these tables alone.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace menu {

class TPersistent;
class TComponent;
class ClassInfo;

enum class TypeKind {
  Integer,
  Char,
  Enumeration,
  Set,
  Float,
  String,
  WString,
  Int64,
  Class,
  Method
};
enum class FloatType { Single, Double, Extended, Comp, Currency, Date };

// Names for some values of an integer type (colours, cursors, charsets).
struct IdentMapEntry {
  std::string_view name;
  std::int32_t value;
};
class IdentMap {
 public:
  constexpr IdentMap(std::string_view type_name, std::span<const IdentMapEntry> entries)
      : type_name_(type_name), entries_(entries) {}
  std::string_view TypeName() const { return type_name_; }
  // Names compare without regard to ASCII letter case.
  std::optional<std::int32_t> ToValue(std::string_view name) const;
  // The first entry with this value.
  std::optional<std::string_view> ToName(std::int32_t value) const;
  std::span<const IdentMapEntry> Entries() const { return entries_; }

 private:
  std::string_view type_name_;
  std::span<const IdentMapEntry> entries_;
};

// The member names of an enumeration, by ordinal; sets use the names of their element type.
class EnumType {
 public:
  constexpr EnumType(std::string_view type_name, std::span<const std::string_view> names)
      : type_name_(type_name), names_(names) {}
  std::string_view TypeName() const { return type_name_; }
  int Count() const { return static_cast<int>(names_.size()); }
  std::string_view Name(std::int64_t ordinal) const;  // empty when out of range
  int Ordinal(std::string_view name) const;           // -1 when no member; ASCII case ignored

 private:
  std::string_view type_name_;
  std::span<const std::string_view> names_;
};

extern const EnumType kBooleanType;

// A published method: binds to an event of matching signature on a given instance.
struct MethodInfo {
  std::string name;
  // Returns std::function<void(Args...)> wrapped in std::any, calling the method on `self`.
  std::function<std::any(TPersistent& self)> bind;
};

// One published property. Only the accessors of its kind are set.
class PropInfo {
 public:
  PropInfo(std::string name, TypeKind kind) : name_(std::move(name)), kind_(kind) {}

  const std::string& Name() const { return name_; }
  TypeKind Kind() const { return kind_; }

  const IdentMap* identMap = nullptr;  // Integer
  const EnumType* enumType = nullptr;  // Enumeration, Set (element type)
  FloatType floatType = FloatType::Extended;
  std::optional<std::int64_t> defaultValue;  // ordinal kinds; none: always written
  bool componentRef = false;                 // Class: holds a reference, not a sub-object

  bool HasSetter() const;
  bool IsStored(const TPersistent& obj) const { return storedTest ? storedTest(obj) : stored; }

  bool stored = true;
  std::function<bool(const TPersistent&)> storedTest;

  std::function<std::int64_t(const TPersistent&)> getOrd;  // Integer, Char, Enum, Set, Int64
  std::function<void(TPersistent&, std::int64_t)> setOrd;
  std::function<double(const TPersistent&)> getFloat;
  std::function<void(TPersistent&, double)> setFloat;
  std::function<std::string(const TPersistent&)> getStr;
  std::function<void(TPersistent&, const std::string&)> setStr;
  std::function<std::u16string(const TPersistent&)> getWStr;
  std::function<void(TPersistent&, const std::u16string&)> setWStr;
  std::function<TPersistent*(const TPersistent&)> getObj;
  std::function<void(TPersistent&, TPersistent*)> setObj;
  // Events: bind to a published method of `root` (false: signatures differ), clear, name.
  std::function<bool(TPersistent&, const MethodInfo&, TPersistent& root)> setMethod;
  std::function<void(TPersistent&)> clearMethod;
  std::function<std::string(const TPersistent&)> getMethodName;  // empty: unassigned

 private:
  std::string name_;
  TypeKind kind_;
};

// Hashing and comparing names without regard to ASCII letter case, without copies.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const;
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

class ClassInfo {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;

  ClassInfo(std::string name, const ClassInfo* parent);
  ClassInfo(ClassInfo&&) = default;
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& Name() const { return name_; }
  const ClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const ClassInfo& other) const;
  bool IsComponentClass() const;

  // Creates an instance owned by `owner`; null for classes that cannot be created by name.
  TComponent* Create(TComponent* owner) const { return factory_ ? factory_(owner) : nullptr; }
  bool CanCreate() const { return static_cast<bool>(factory_); }

  // Own and inherited properties, ancestors first; a redeclared property keeps its place.
  const std::vector<const PropInfo*>& Props() const { return all_props_; }
  const PropInfo* FindProp(std::string_view name) const;  // ASCII case ignored
  const MethodInfo* FindMethod(std::string_view name) const;
  // Classes of published fields, own first, then the ancestors'.
  const ClassInfo* FindFieldClass(std::string_view name) const;

 private:
  template <class C>
  friend class ClassBuilder;
  void Finish();

  std::string name_;
  const ClassInfo* parent_;
  Factory factory_;
  std::vector<std::unique_ptr<PropInfo>> own_props_;
  std::vector<const PropInfo*> all_props_;
  std::unordered_map<std::string, const PropInfo*, NameHash, NameEqual> by_name_;
  std::vector<MethodInfo> methods_;
  std::vector<const ClassInfo*> field_classes_;
  bool is_component_ = false;
};

}  // namespace menu
