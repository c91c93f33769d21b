/*
 * Reads a component tree from an object stream: a signature, then one root record whose properties
 * and child records nest. TReader tracks the root, the record being read (current_), every
 * component met (loaded_) and the references still to set (fixups_). Component references wait
 * until the whole root is read; then ObjectLoaded runs and cross-window references are retried.
 */
#include "core/reader.h"

#include <algorithm>

#include "core/classregistry.h"
#include "core/codepage.h"
#include "core/collection.h"
#include "core/exceptions.h"

namespace menu {

namespace {

// A property error already carries its "Error reading ..." context.
class EPropertyError : public EReadError {
  using EReadError::EReadError;
};

}  // namespace

// Each call uses a fresh TReader, so no state passes between reads; a null instance makes the
// reader create the root from its stored class.
TComponent* ReadObjectStream(TStream& stream, TComponent* instance, const ReadErrorHook& on_error) {
  TReader reader(stream);
  reader.onError = on_error;
  reader.ReadSignature();
  return reader.ReadRootComponent(instance);
}

// ---- records

std::string TReader::UniqueRootName(TComponent* instance, const std::string& name) const {
  auto taken = [instance](const std::string& n) {
    TComponent* found = FindGlobalComponent(n);
    return found != nullptr && found != instance;
  };
  // e.g. if "Main" is taken the result is "Main_1", then "Main_2" if that too is taken; the
  // instance itself never counts as taken, and an empty name is returned as is.
  if (name.empty() || !taken(name)) return name;
  for (int i = 1;; ++i) {
    std::string candidate = name + "_" + std::to_string(i);
    if (!taken(candidate)) return candidate;
  }
}

TComponent* TReader::ReadRootComponent(TComponent* instance) {
  std::uint8_t flags;
  std::int32_t position;
  ReadPrefix(flags, position);
  std::string class_name = ReadStr();
  TComponent* created = nullptr;
  // Only a root created here is deleted on failure; an instance passed in survives with its
  // loading flags cleared.
  if (instance == nullptr) {
    const ClassInfo* cls = FindStreamClass(class_name);
    if (cls == nullptr || !cls->CanCreate()) {
      throw EClassNotFound(Format(msg::kClassNotFound, {class_name}));
    }
    created = cls->Create(nullptr);
    instance = created;
  }
  try {
    std::string name = ReadStr();
    instance->SetState(csLoading, true);
    loaded_.push_back(instance);
    // A freshly created root keeps its stored name; reading into an existing one renames it away
    // from other registered windows.
    instance->SetName(created ? name : UniqueRootName(instance, name));
    root_ = instance;
    ReadBody(instance);
    fixups_.Resolve(root_);
  } catch (...) {
    fixups_.Clear();
    for (TComponent* c : loaded_) c->SetState(csLoading | csReading, false);
    delete created;
    throw;
  }
  // ObjectLoaded runs only after the whole tree and its local references are in place.
  for (TComponent* c : loaded_) c->ObjectLoaded();
  ResolveGlobalFixups();
  return instance;
}

void TReader::ReadBody(TComponent* object) {
  Nesting nest(*this);
  TComponent* outer = current_;
  // current_ names the record whose properties are being read; it is restored so that the parent's
  // later properties and errors point at the parent again.
  current_ = object;
  object->SetState(csReading, true);
  while (!EndOfList()) ReadProperty(object);
  ReadByte();
  while (!EndOfList()) ReadChildRecord(object);
  ReadByte();
  object->SetState(csReading, false);
  current_ = outer;
}

void TReader::ReadChildRecord(TComponent* parent) {
  std::uint8_t flags;
  std::int32_t position;
  ReadPrefix(flags, position);
  std::string class_name = ReadStr();
  std::string name = ReadStr();
  TComponent* child = nullptr;
  TComponent* created = nullptr;
  try {
    // An inherited record fills a component that already exists under the root instead of creating
    // one.
    if (flags & flagInherited) {
      child = root_->FindComponent(name);
      if (child == nullptr) throw EReadError(Format(msg::kAncestorNotFound, {name}));
    } else {
      // The root's own field classes are tried before the global registry, and each new child is
      // owned by the root whatever its parent record.
      const ClassInfo* cls = root_->ClassType().FindFieldClass(class_name);
      if (cls == nullptr) cls = FindStreamClass(class_name);
      if (cls == nullptr || !cls->IsComponentClass() || !cls->CanCreate()) {
        throw EClassNotFound(Format(msg::kClassNotFound, {class_name}));
      }
      created = cls->Create(root_);
      child = created;
      if (flags & flagInline) child->SetState(csInline, true);
      child->SetState(csLoading, true);
      child->SetParentComponent(parent);
      child->SetName(name);
    }
    child->SetState(csLoading, true);
    ReadBody(child);
    if (flags & flagChildPos) parent->SetChildOrder(child, position);
    // An inherited component may be met twice; it is listed once, so ObjectLoaded runs on it once.
    if (std::find(loaded_.begin(), loaded_.end(), child) == loaded_.end()) loaded_.push_back(child);
  } catch (...) {
    // Only a component created here is undone; without the drop, references its record added to
    // fixups_ would point into freed memory.
    if (created != nullptr) {
      std::erase(loaded_, created);
      fixups_.DropHeldBy(created);
      delete created;
    }
    throw;
  }
}

// ---- properties

void TReader::ReadProperty(TPersistent* instance) {
  std::string path = ReadStr();
  try {
    TPersistent* object = instance;
    std::string_view last = path;
    // e.g. "Font.Color" takes the object held in the class property Font, then reads Color there;
    // a link that is not a property holding an object fails.
    for (std::size_t dot; (dot = last.find('.')) != std::string_view::npos;) {
      std::string_view part = last.substr(0, dot);
      last.remove_prefix(dot + 1);
      const PropInfo* prop = object->ClassType().FindProp(part);
      if (prop == nullptr) SkipAndFail(Format(msg::kUnknownProperty, {part}));
      TPersistent* sub = prop->Kind() == TypeKind::Class ? prop->getObj(*object) : nullptr;
      if (sub == nullptr) SkipAndFail(msg::kInvalidPropertyPath);
      object = sub;
    }
    if (const PropInfo* prop = object->ClassType().FindProp(last)) {
      ReadPropValue(object, *prop);
    } else {
      // A name missing from the class table is offered to DefineExtraProperties; a matching
      // definition clears pending_name_ to show it was taken.
      pending_name_ = std::string(last);
      object->DefineExtraProperties(*this);
      if (!pending_name_.empty()) {
        pending_name_.clear();
        SkipAndFail(Format(msg::kUnknownProperty, {last}));
      }
    }
  } catch (const EPropertyError&) {
    throw;
  } catch (const Exception& e) {
    pending_name_.clear();
    std::string who = current_->Name().empty() ? current_->ClassName() : current_->Name();
    // e.g. "Error reading Button1.Caption: Invalid property value"; a record without a name shows
    // its class name instead.
    std::string message = Format(msg::kPropertyException, {who, ".", path, e.what()});
    // A value that could not be skipped leaves nowhere to go on from.
    std::string_view inner = e.what();
    bool can_go_on = inner != msg::kReadError && inner != msg::kTooDeep;
    // onError returning true skips this property and goes on with the next.
    if (can_go_on && onError && onError(message)) return;
    throw EPropertyError(message);
  }
}

void TReader::ReadPropValue(TPersistent* instance, const PropInfo& prop) {
  // A property without a setter is read only when it holds a sub-component; anything else is
  // refused as read-only.
  if (!prop.HasSetter()) {
    auto* held = prop.Kind() == TypeKind::Class ? dynamic_cast<TComponent*>(prop.getObj(*instance))
                                                : nullptr;
    if (held == nullptr || !held->IsSubComponent()) SkipAndFail(msg::kReadOnlyProperty);
  }
  switch (prop.Kind()) {
    case TypeKind::Integer: {
      std::int64_t value;
      // An integer may be stored as an identifier, e.g. clRed for a TColor, which the property's
      // IdentMap turns into its value.
      if (NextValue() == tagIdent) {
        ReadByte();
        std::string ident = ReadStr();
        auto mapped = prop.identMap ? prop.identMap->ToValue(ident) : std::nullopt;
        if (!mapped) throw EReadError(std::string(msg::kInvalidPropertyValue));
        value = *mapped;
      } else {
        value = ReadInteger();
      }
      prop.setOrd(*instance, value);
      break;
    }
    case TypeKind::Char: {
      std::u16string wide = ReadWideString();
      // At most one UTF-16 unit is allowed; it is converted to the 8-bit code page, and an empty
      // value stores 0.
      if (wide.size() > 1) throw EReadError(std::string(msg::kInvalidPropertyValue));
      std::string narrow = Utf16ToCp1251(wide);
      prop.setOrd(*instance, narrow.empty() ? 0 : static_cast<unsigned char>(narrow[0]));
      break;
    }
    case TypeKind::Enumeration: {
      std::string ident = ReadIdent();
      int ordinal = prop.enumType->Ordinal(ident);
      if (ordinal < 0) throw EReadError(std::string(msg::kInvalidPropertyValue));
      prop.setOrd(*instance, ordinal);
      break;
    }
    case TypeKind::Set: {
      CheckValue(tagSet);
      std::int64_t bits = 0;
      while (true) {
        std::string name = ReadStr();
        // A set is a list of element names closed by an empty name; unknown names and ordinals
        // above 31 are dropped without error.
        if (name.empty()) break;
        int ordinal = prop.enumType->Ordinal(name);
        if (ordinal >= 0 && ordinal <= 31) bits |= std::int64_t{1} << ordinal;
      }
      prop.setOrd(*instance, bits);
      break;
    }
    case TypeKind::Float: {
      double value;
      switch (prop.floatType) {
        case FloatType::Single:
          value = ReadSingle();
          break;
        case FloatType::Currency:
          value = ReadCurrency();
          break;
        case FloatType::Date:
          value = ReadDate();
          break;
        default:
          value = ReadFloat();
      }
      prop.setFloat(*instance, value);
      break;
    }
    case TypeKind::String:
      prop.setStr(*instance, ReadString());
      break;
    case TypeKind::WString:
      prop.setWStr(*instance, ReadWideString());
      break;
    case TypeKind::Int64:
      prop.setOrd(*instance, ReadInt64());
      break;
    case TypeKind::Class: {
      Tag tag = NextValue();
      if (tag == tagNil) {
        ReadByte();
        if (prop.setObj) prop.setObj(*instance, nullptr);
      } else if (tag == tagCollection) {
        auto* collection = dynamic_cast<TCollection*>(prop.getObj(*instance));
        if (collection == nullptr) SkipAndFail(msg::kInvalidPropertyValue);
        ReadByte();
        ReadCollection(*collection);
      } else if (tag == tagIdent && prop.componentRef) {
        ReadByte();
        // References wait until the root is read, since the target may come later in the stream;
        // the current record is kept as holder.
        fixups_.Add(instance, prop, ReadStr(), current_);
      } else {
        SkipAndFail(msg::kInvalidPropertyValue);
      }
      break;
    }
    case TypeKind::Method: {
      Tag tag = NextValue();
      if (tag == tagNil) {
        ReadByte();
        prop.clearMethod(*instance);
      } else if (tag == tagIdent) {
        ReadByte();
        std::string name = ReadStr();
        // Handlers are looked up among the root's published methods and bound to the root,
        // whichever record holds the event.
        const MethodInfo* method = root_->ClassType().FindMethod(name);
        if (method == nullptr || !prop.setMethod(*instance, *method, *root_)) {
          throw EReadError(std::string(msg::kInvalidPropertyValue));
        }
      } else {
        SkipAndFail(msg::kInvalidPropertyValue);
      }
      break;
    }
  }
}

void TReader::ReadCollection(TCollection& collection) {
  Nesting nest(*this);
  // An empty list leaves the existing items in place; a list with any item clears them all first.
  if (!EndOfList()) collection.Clear();
  while (!EndOfList()) {
    Tag tag = NextValue();
    if (tag == tagInt8 || tag == tagInt16 || tag == tagInt32) ReadInteger();  // item index
    CheckValue(tagList);
    TCollectionItem* item = collection.Add();
    while (!EndOfList()) ReadProperty(item);
    ReadByte();
  }
  ReadByte();
}

// ---- defined properties

void TReader::DefineProperty(std::string_view name, const std::function<void(TValueReader&)>& read,
                             const std::function<void(TWriter&)>&, bool) {
  // Only the definition whose name matches the pending one, ignoring ASCII case, reads; clearing
  // the name stops later definitions in the same call from reading too.
  if (pending_name_.empty() || !read || !SameTextAscii(name, pending_name_)) return;
  pending_name_.clear();
  read(*this);
}

void TReader::DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& read,
                                   const std::function<void(TStream&)>&, bool) {
  if (pending_name_.empty() || !read || !SameTextAscii(name, pending_name_)) return;
  pending_name_.clear();
  if (NextValue() != tagBinary) SkipAndFail(msg::kInvalidPropertyValue);
  TMemoryStream block(ReadBinary());
  read(block);
}

}  // namespace menu
