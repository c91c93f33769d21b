#include "reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "classregistry.h"
#include "codepage.h"
#include "collection.h"
#include "exceptions.h"

namespace menu {

namespace {

// A property error already carries its "Error reading ..." context.
class EPropertyError : public EReadError {
  using EReadError::EReadError;
};

struct GlobalFixup {
  TPersistent* instance;
  const PropInfo* prop;
  std::string name;
  TComponent* root;
  TComponent* holder;
};

std::recursive_mutex& NameSpaceLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::vector<GlobalFixup>& GlobalFixups() {
  static std::vector<GlobalFixup> list;
  return list;
}

std::vector<std::string_view> SplitDots(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Walks a dotted name through owned components; "Owner" stays on the current one.
TComponent* FindNested(TComponent* from, std::string_view path) {
  TComponent* current = from;
  for (std::string_view part : SplitDots(path)) {
    if (current == nullptr) return nullptr;
    if (!SameTextAscii(part, "Owner")) current = current->FindComponent(part);
  }
  return current;
}

// Completes cross-window references whose window now exists.
void ResolveGlobalFixups() {
  auto& list = GlobalFixups();
  for (std::size_t i = 0; i < list.size();) {
    const GlobalFixup& f = list[i];
    std::string_view name = f.name;
    std::size_t dot = name.find('.');
    TComponent* window = FindGlobalComponent(name.substr(0, dot));
    TComponent* target = window ? FindNested(window, name.substr(dot + 1)) : nullptr;
    if (target != nullptr) {
      f.prop->setObj(*f.instance, target);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace

void RemoveFixupReferences(TComponent* component) {
  std::lock_guard guard(NameSpaceLock());
  std::erase_if(GlobalFixups(), [component](const GlobalFixup& f) {
    return f.root == component || f.holder == component;
  });
}

TComponent* ReadObjectStream(TStream& stream, TComponent* instance, const ReadErrorHook& on_error) {
  std::lock_guard guard(NameSpaceLock());
  TReader reader(stream);
  reader.onError = on_error;
  reader.ReadSignature();
  return reader.ReadRootComponent(instance);
}

// Bounds the nesting of records, lists and collections.
class TReader::Nesting {
 public:
  explicit Nesting(TReader& reader) : reader_(reader) {
    if (++reader_.depth_ > kMaxNesting) {
      --reader_.depth_;
      throw EReadError(std::string(msg::kTooDeep));
    }
  }
  ~Nesting() { --reader_.depth_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  TReader& reader_;
};

TReader::TReader(TStream& stream) : stream_(stream) {
  std::int64_t size = stream_.Size();
  std::int64_t pos = stream_.Position();
  stream_left_ = size > pos ? size - pos : 0;
}

TReader::~TReader() {
  if (end_ > pos_) stream_.Seek(-static_cast<std::int64_t>(end_ - pos_), SeekOrigin::Current);
}

// ---- bytes

void TReader::ReadFailed() const { throw EReadError(std::string(msg::kReadError)); }

void TReader::Refill() {
  std::int64_t n = stream_.Read(buffer_.data(), kBufferSize);
  if (n <= 0) ReadFailed();
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  stream_left_ = std::max<std::int64_t>(0, stream_left_ - n);
}

void TReader::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    if (pos_ == end_) {
      // Large blocks go straight from the stream.
      if (count >= kBufferSize) {
        std::int64_t n = stream_.Read(out, static_cast<std::int64_t>(count));
        if (n <= 0) ReadFailed();
        stream_left_ = std::max<std::int64_t>(0, stream_left_ - n);
        out += n;
        count -= static_cast<std::size_t>(n);
        continue;
      }
      Refill();
    }
    std::size_t n = std::min(count, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, n);
    pos_ += n;
    out += n;
    count -= n;
  }
}

std::uint8_t TReader::ReadByte() {
  if (pos_ == end_) Refill();
  return buffer_[pos_++];
}

std::int64_t TReader::Remaining() const {
  return static_cast<std::int64_t>(end_ - pos_) + stream_left_;
}

void TReader::CheckLength(std::int64_t count) const {
  if (count < 0 || count > Remaining()) ReadFailed();
}

// ---- values

Tag TReader::NextValue() {
  if (pos_ == end_) Refill();
  return static_cast<Tag>(buffer_[pos_]);
}

Tag TReader::ReadValue() { return static_cast<Tag>(ReadByte()); }

void TReader::SkipAndFail(std::string_view message) {
  SkipValue();
  throw EReadError(std::string(message));
}

void TReader::CheckValue(Tag tag) {
  if (NextValue() != tag) SkipAndFail(msg::kInvalidPropertyValue);
  ReadByte();
}

std::string TReader::ReadStr() {
  std::uint8_t len = ReadByte();
  std::string s(len, '\0');
  Read(s.data(), len);
  return s;
}

std::int64_t TReader::ReadIntPayload(Tag tag) {
  switch (tag) {
    case tagInt8: {
      return static_cast<std::int8_t>(ReadByte());
    }
    case tagInt16: {
      std::uint8_t b[2];
      Read(b, 2);
      return static_cast<std::int16_t>(b[0] | (b[1] << 8));
    }
    case tagInt32: {
      std::uint8_t b[4];
      Read(b, 4);
      return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                       (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24));
    }
    default: {  // tagInt64, tagCurrency
      std::uint8_t b[8];
      Read(b, 8);
      std::uint64_t v = 0;
      for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
      return static_cast<std::int64_t>(v);
    }
  }
}

std::string TReader::ReadLongPayload() {
  auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
  CheckLength(count);
  std::string s(static_cast<std::size_t>(count), '\0');
  Read(s.data(), s.size());
  return s;
}

std::u16string TReader::ReadWidePayload() {
  auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
  if (count < 0 || count > Remaining() / 2) ReadFailed();
  std::u16string s(static_cast<std::size_t>(count), u'\0');
  for (auto& ch : s) {
    std::uint8_t b[2];
    Read(b, 2);
    ch = static_cast<char16_t>(b[0] | (b[1] << 8));
  }
  return s;
}

std::array<std::uint8_t, 10> TReader::ReadExtendedPayload() {
  std::array<std::uint8_t, 10> b{};
  Read(b.data(), b.size());
  return b;
}

std::int32_t TReader::ReadInteger() {
  Tag tag = NextValue();
  if (tag != tagInt8 && tag != tagInt16 && tag != tagInt32) SkipAndFail(msg::kInvalidPropertyValue);
  ReadByte();
  return static_cast<std::int32_t>(ReadIntPayload(tag));
}

std::int64_t TReader::ReadInt64() {
  if (NextValue() == tagInt64) {
    ReadByte();
    return ReadIntPayload(tagInt64);
  }
  return ReadInteger();
}

bool TReader::ReadBoolean() {
  Tag tag = NextValue();
  if (tag != tagFalse && tag != tagTrue) SkipAndFail(msg::kInvalidPropertyValue);
  ReadByte();
  return tag == tagTrue;
}

std::string TReader::ReadString() {
  Tag tag = NextValue();
  switch (tag) {
    case tagString:
      ReadByte();
      return ReadStr();
    case tagLongString:
      ReadByte();
      return ReadLongPayload();
    case tagWideString:
      ReadByte();
      return Utf16ToCp1251(ReadWidePayload());
    case tagUtf8String:
      ReadByte();
      return Utf8ToCp1251(ReadLongPayload());
    default:
      SkipAndFail(msg::kInvalidPropertyValue);
  }
}

std::u16string TReader::ReadWideString() {
  Tag tag = NextValue();
  switch (tag) {
    case tagString:
      ReadByte();
      return Cp1251ToUtf16(ReadStr());
    case tagLongString:
      ReadByte();
      return Cp1251ToUtf16(ReadLongPayload());
    case tagWideString:
      ReadByte();
      return ReadWidePayload();
    case tagUtf8String:
      ReadByte();
      return Utf8ToUtf16(ReadLongPayload());
    default:
      SkipAndFail(msg::kInvalidPropertyValue);
  }
}

std::string TReader::ReadIdent() {
  Tag tag = NextValue();
  switch (tag) {
    case tagIdent:
      ReadByte();
      return ReadStr();
    case tagFalse:
      ReadByte();
      return "False";
    case tagTrue:
      ReadByte();
      return "True";
    case tagNil:
      ReadByte();
      return "nil";
    case tagEnd:
      ReadByte();
      return "Null";
    default:
      SkipAndFail(msg::kInvalidPropertyValue);
  }
}

double TReader::ReadFloat() {
  if (NextValue() == tagExtended) {
    ReadByte();
    return ExtendedToDouble(ReadExtendedPayload());
  }
  return ReadInteger();
}

double TReader::ReadSingle() {
  if (NextValue() == tagSingle) {
    ReadByte();
    std::uint8_t b[4];
    Read(b, 4);
    std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    return std::bit_cast<float>(bits);
  }
  return ReadInteger();
}

double TReader::ReadCurrency() {
  if (NextValue() == tagCurrency) {
    ReadByte();
    return static_cast<double>(ReadIntPayload(tagCurrency)) / 10000.0;
  }
  return ReadInteger();
}

double TReader::ReadDate() {
  if (NextValue() == tagDate) {
    ReadByte();
    return std::bit_cast<double>(static_cast<std::uint64_t>(ReadIntPayload(tagInt64)));
  }
  return ReadInteger();
}

std::vector<std::uint8_t> TReader::ReadBinary() {
  CheckValue(tagBinary);
  auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
  CheckLength(count);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
  Read(data.data(), data.size());
  return data;
}

void TReader::SkipValue() {
  Tag tag = ReadValue();
  auto skip = [this](std::int64_t count) {
    CheckLength(count);
    while (count > 0) {
      if (pos_ == end_) Refill();
      auto n = std::min<std::int64_t>(count, static_cast<std::int64_t>(end_ - pos_));
      pos_ += static_cast<std::size_t>(n);
      count -= n;
    }
  };
  switch (tag) {
    case tagList: {
      Nesting nest(*this);
      while (!EndOfList()) SkipValue();
      ReadByte();
      break;
    }
    case tagInt8:
      skip(1);
      break;
    case tagInt16:
      skip(2);
      break;
    case tagInt32:
    case tagSingle:
      skip(4);
      break;
    case tagExtended:
      skip(10);
      break;
    case tagString:
    case tagIdent:
      skip(ReadByte());
      break;
    case tagBinary:
    case tagLongString:
    case tagUtf8String:
      skip(static_cast<std::int32_t>(ReadIntPayload(tagInt32)));
      break;
    case tagWideString: {
      auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
      if (count < 0) ReadFailed();
      skip(std::int64_t{count} * 2);
      break;
    }
    case tagSet:
      while (true) {
        std::uint8_t len = ReadByte();
        if (len == 0) break;
        skip(len);
      }
      break;
    case tagCollection:
      SkipCollectionItems();
      break;
    case tagCurrency:
    case tagDate:
    case tagInt64:
      skip(8);
      break;
    default:  // tagEnd, tagFalse, tagTrue, tagNil and unknown tags carry nothing
      break;
  }
}

void TReader::SkipCollectionItems() {
  Nesting nest(*this);
  while (!EndOfList()) {
    Tag tag = NextValue();
    if (tag == tagInt8 || tag == tagInt16 || tag == tagInt32) SkipValue();
    if (ReadValue() != tagList) ReadFailed();
    while (!EndOfList()) SkipProperty();
    ReadByte();
  }
  ReadByte();
}

void TReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

// ---- records

void TReader::ReadSignature() {
  std::uint8_t sig[4];
  Read(sig, 4);
  if (!std::equal(std::begin(sig), std::end(sig), kStreamSignature.begin())) {
    throw EReadError(std::string(msg::kInvalidStreamFormat));
  }
}

void TReader::ReadPrefix(std::uint8_t& flags, std::int32_t& position) {
  flags = 0;
  position = -1;
  std::uint8_t b = static_cast<std::uint8_t>(NextValue());
  if ((b & kPrefixMask) != kPrefixMask) return;
  ReadByte();
  flags = b & 0x0F;
  if (flags & flagChildPos) {
    Tag tag = ReadValue();
    if (tag != tagInt8 && tag != tagInt16 && tag != tagInt32) ReadFailed();
    position = static_cast<std::int32_t>(ReadIntPayload(tag));
  }
}

void TReader::SkipRecord() {
  Nesting nest(*this);
  std::uint8_t flags;
  std::int32_t position;
  ReadPrefix(flags, position);
  ReadStr();
  ReadStr();
  while (!EndOfList()) SkipProperty();
  ReadByte();
  while (!EndOfList()) SkipRecord();
  ReadByte();
}

std::string TReader::UniqueRootName(TComponent* instance, const std::string& name) const {
  auto taken = [instance](const std::string& n) {
    TComponent* found = FindGlobalComponent(n);
    return found != nullptr && found != instance;
  };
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
    instance->SetName(created ? name : UniqueRootName(instance, name));
    root_ = instance;
    ReadBody(instance);
    ResolveFixups();
  } catch (...) {
    fixups_.clear();
    for (TComponent* c : loaded_) c->SetState(csLoading | csReading, false);
    delete created;
    throw;
  }
  for (TComponent* c : loaded_) c->ObjectLoaded();
  ResolveGlobalFixups();
  return instance;
}

void TReader::ReadBody(TComponent* object) {
  Nesting nest(*this);
  TComponent* outer = current_;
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
    if (flags & flagInherited) {
      child = root_->FindComponent(name);
      if (child == nullptr) throw EReadError(Format(msg::kAncestorNotFound, {name}));
    } else {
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
    if (std::find(loaded_.begin(), loaded_.end(), child) == loaded_.end()) loaded_.push_back(child);
  } catch (...) {
    if (created != nullptr) {
      std::erase(loaded_, created);
      std::erase_if(fixups_, [created](const Fixup& f) { return f.holder == created; });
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
    std::string message = Format(msg::kPropertyException, {who, ".", path, e.what()});
    // A value that could not be skipped leaves nowhere to go on from.
    std::string_view inner = e.what();
    bool can_go_on = inner != msg::kReadError && inner != msg::kTooDeep;
    if (can_go_on && onError && onError(message)) return;
    throw EPropertyError(message);
  }
}

void TReader::ReadPropValue(TPersistent* instance, const PropInfo& prop) {
  if (!prop.HasSetter()) {
    auto* held = prop.Kind() == TypeKind::Class ? dynamic_cast<TComponent*>(prop.getObj(*instance))
                                                : nullptr;
    if (held == nullptr || !held->IsSubComponent()) SkipAndFail(msg::kReadOnlyProperty);
  }
  switch (prop.Kind()) {
    case TypeKind::Integer: {
      std::int64_t value;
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
        fixups_.push_back(Fixup{instance, &prop, ReadStr(), current_});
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

void TReader::ResolveFixups() {
  for (const Fixup& f : fixups_) {
    if (TComponent* target = FindNested(root_, f.name)) {
      f.prop->setObj(*f.instance, target);
    } else if (f.name.find('.') == std::string::npos) {
      f.prop->setObj(*f.instance, nullptr);
    } else {
      GlobalFixups().push_back(GlobalFixup{f.instance, f.prop, f.name, root_, f.holder});
    }
  }
  fixups_.clear();
}

// ---- defined properties

void TReader::DefineProperty(std::string_view name, const std::function<void(TReader&)>& read,
                             const std::function<void(TWriter&)>&, bool) {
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
