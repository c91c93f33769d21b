#pragma once
// Declares a class's run-time type table in one readable block:
//
//   static const ClassInfo info = ClassBuilder<TThing>("TThing", &TComponent::StaticClassInfo())
//       .Int("Width", &TThing::Width, &TThing::SetWidth).Default(64)
//       .Color("Color", &TThing::color_).Default(clWhite)
//       .Enum("Align", kAlignType, &TThing::Align, &TThing::SetAlign).Default(0)
//       .Object("Font", &TThing::Font)
//       .Event("OnClick", &TThing::on_click_)
//       .Build();
//
// Getters are const member functions or data members; setters are member functions taking
// the value, or the data member itself. A getter function without a setter is read-only.

#include <concepts>
#include <type_traits>
#include <utility>

#include "core/component.h"
#include "core/event.h"
#include "core/identmaps.h"
#include "core/typeinfo.h"

namespace menu {

namespace detail {
template <class S>
struct SetterArg;
template <class K, class P>
struct SetterArg<void (K::*)(P)> {
  using type = std::remove_cvref_t<P>;
};

template <class E>
struct EventTraits;
template <class... A>
struct EventTraits<TEvent<A...>> {
  using Fn = typename TEvent<A...>::Fn;
};
}  // namespace detail

template <class C>
class ClassBuilder {
 public:
  ClassBuilder(std::string name, const ClassInfo* parent) : info_(std::move(name), parent) {
    info_.is_component_ = std::is_base_of_v<TComponent, C>;
    if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*> &&
                  !std::is_abstract_v<C>) {
      info_.factory_ = [](TComponent* owner) -> TComponent* { return new C(owner); };
    }
  }

  // Ordinal kinds. Values pass through std::int64_t.
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Int(std::string name, G get, S set = nullptr) {
    return Ordinal(std::move(name), TypeKind::Integer, get, set);
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Color(std::string name, G get, S set = nullptr) {
    Ordinal(std::move(name), TypeKind::Integer, get, set);
    last_->identMap = &kColorIdents;
    return *this;
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Cursor(std::string name, G get, S set = nullptr) {
    Ordinal(std::move(name), TypeKind::Integer, get, set);
    last_->identMap = &kCursorIdents;
    return *this;
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Charset(std::string name, G get, S set = nullptr) {
    Ordinal(std::move(name), TypeKind::Integer, get, set);
    last_->identMap = &kCharsetIdents;
    return *this;
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Char(std::string name, G get, S set = nullptr) {
    return Ordinal(std::move(name), TypeKind::Char, get, set);
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Enum(std::string name, const EnumType& type, G get, S set = nullptr) {
    Ordinal(std::move(name), TypeKind::Enumeration, get, set);
    last_->enumType = &type;
    return *this;
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Bool(std::string name, G get, S set = nullptr) {
    return Enum(std::move(name), kBooleanType, get, set);
  }
  // A set of `type`, held as a bit mask (bit n = member with ordinal n).
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Set(std::string name, const EnumType& type, G get, S set = nullptr) {
    Ordinal(std::move(name), TypeKind::Set, get, set);
    last_->enumType = &type;
    return *this;
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Int64(std::string name, G get, S set = nullptr) {
    return Ordinal(std::move(name), TypeKind::Int64, get, set);
  }

  template <class G, class S = std::nullptr_t>
  ClassBuilder& Float(std::string name, G get, S set = nullptr,
                      FloatType type = FloatType::Extended) {
    auto& p = Add(std::move(name), TypeKind::Float);
    p.floatType = type;
    p.getFloat = [get](const TPersistent& o) { return static_cast<double>(Get(get, o)); };
    p.setFloat = Setter<double>(get, set);
    return *this;
  }

  // 8-bit (Windows-1251) and wide strings.
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Str(std::string name, G get, S set = nullptr) {
    auto& p = Add(std::move(name), TypeKind::String);
    p.getStr = [get](const TPersistent& o) { return std::string(Get(get, o)); };
    p.setStr = Setter<const std::string&>(get, set);
    return *this;
  }
  template <class G, class S = std::nullptr_t>
  ClassBuilder& WStr(std::string name, G get, S set = nullptr) {
    auto& p = Add(std::move(name), TypeKind::WString);
    p.getWStr = [get](const TPersistent& o) { return std::u16string(Get(get, o)); };
    p.setWStr = Setter<const std::u16string&>(get, set);
    return *this;
  }

  // A sub-object (font, picture, string list, collection). A setter, if any, copies into it.
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Object(std::string name, G get, S set = nullptr) {
    auto& p = Add(std::move(name), TypeKind::Class);
    p.getObj = [get](const TPersistent& o) -> TPersistent* { return Get(get, o); };
    if constexpr (!std::is_null_pointer_v<S>) {
      using R = std::remove_pointer_t<typename detail::SetterArg<S>::type>;
      p.setObj = [set](TPersistent& o, TPersistent* v) {
        std::invoke(set, static_cast<C&>(o), dynamic_cast<R*>(v));
      };
    }
    return *this;
  }

  // A reference to a component elsewhere, stored by name.
  template <class G, class S = std::nullptr_t>
  ClassBuilder& Ref(std::string name, G get, S set = nullptr) {
    auto& p = Add(std::move(name), TypeKind::Class);
    p.componentRef = true;
    p.getObj = [get](const TPersistent& o) -> TPersistent* { return Get(get, o); };
    using R = std::remove_pointer_t<
        std::remove_cvref_t<decltype(Get(get, std::declval<const TPersistent&>()))>>;
    if (auto setter = Setter<R*>(get, set)) {
      // A component of another class than the property's leaves the property unchanged.
      p.setObj = [setter](TPersistent& o, TPersistent* v) {
        auto* typed = dynamic_cast<R*>(v);
        if (v == nullptr || typed != nullptr) setter(o, typed);
      };
    }
    return *this;
  }

  // An event held in a TEvent<...> data member.
  template <class E, class K>
  ClassBuilder& Event(std::string name, E K::*field) {
    static_assert(std::is_base_of_v<K, C>);
    using Ev = std::remove_cvref_t<E>;
    using Fn = typename detail::EventTraits<Ev>::Fn;
    auto& p = Add(std::move(name), TypeKind::Method);
    p.setMethod = [field](TPersistent& o, const MethodInfo& m, TPersistent& root) {
      std::any bound = m.bind(root);
      auto* fn = std::any_cast<Fn>(&bound);
      if (fn == nullptr) return false;
      static_cast<C&>(o).*field = Ev(std::move(*fn), m.name);
      return true;
    };
    p.clearMethod = [field](TPersistent& o) { (static_cast<C&>(o).*field).Clear(); };
    p.getMethodName = [field](const TPersistent& o) {
      const Ev& ev = static_cast<const C&>(o).*field;
      return ev ? ev.MethodName() : std::string();
    };
    return *this;
  }

  // A published method that stored events may name.
  template <class... A>
  ClassBuilder& Method(std::string name, void (C::*method)(A...)) {
    info_.methods_.push_back(MethodInfo{std::move(name), [method](TPersistent& self) -> std::any {
                                          C* c = &static_cast<C&>(self);
                                          return std::function<void(A...)>([c, method](A... a) {
                                            (c->*method)(std::forward<A>(a)...);
                                          });
                                        }});
    return *this;
  }

  // The class of a published field, found by name before the registry.
  ClassBuilder& Field(const ClassInfo& cls) {
    info_.field_classes_.push_back(&cls);
    return *this;
  }

  // Modifiers of the property declared last.
  ClassBuilder& Default(std::int64_t value) {
    last_->defaultValue = value;
    return *this;
  }
  ClassBuilder& Stored(bool stored) {
    last_->stored = stored;
    return *this;
  }
  ClassBuilder& Stored(bool (C::*test)() const) {
    last_->storedTest = [test](const TPersistent& o) { return (static_cast<const C&>(o).*test)(); };
    return *this;
  }

  // A class that the reader must not create by name.
  ClassBuilder& Abstract() {
    info_.factory_ = nullptr;
    return *this;
  }

  ClassInfo Build() {
    info_.Finish();
    return std::move(info_);
  }

 private:
  template <class G>
  static decltype(auto) Get(G get, const TPersistent& o) {
    return std::invoke(get, static_cast<const C&>(o));
  }

  // The setter of a property: the given member function, or the data member the getter names.
  template <class V, class G, class S>
  static std::function<void(TPersistent&, V)> Setter(G get, S set) {
    if constexpr (!std::is_null_pointer_v<S>) {
      using P = typename std::conditional_t<std::is_member_object_pointer_v<S>,
                                            std::type_identity<void>, detail::SetterArg<S>>::type;
      if constexpr (std::is_member_object_pointer_v<S>) {
        return [set](TPersistent& o, V v) {
          auto& field = static_cast<C&>(o).*set;
          field = static_cast<std::remove_cvref_t<decltype(field)>>(v);
        };
      } else {
        return
            [set](TPersistent& o, V v) { std::invoke(set, static_cast<C&>(o), static_cast<P>(v)); };
      }
    } else if constexpr (std::is_member_object_pointer_v<G>) {
      return [get](TPersistent& o, V v) {
        auto& field = static_cast<C&>(o).*get;
        field = static_cast<std::remove_cvref_t<decltype(field)>>(v);
      };
    } else {
      return nullptr;
    }
  }

  template <class G, class S>
  ClassBuilder& Ordinal(std::string name, TypeKind kind, G get, S set) {
    auto& p = Add(std::move(name), kind);
    p.getOrd = [get](const TPersistent& o) { return static_cast<std::int64_t>(Get(get, o)); };
    p.setOrd = Setter<std::int64_t>(get, set);
    return *this;
  }

  PropInfo& Add(std::string name, TypeKind kind) {
    info_.own_props_.push_back(std::make_unique<PropInfo>(std::move(name), kind));
    last_ = info_.own_props_.back().get();
    return *last_;
  }

  ClassInfo info_;
  PropInfo* last_ = nullptr;
};

}  // namespace menu
