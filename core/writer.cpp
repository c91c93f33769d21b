/*
 * Writes object streams: a signature, then for each component its class name, its name, its stored
 * properties ended by tagEnd, then its child records and another tagEnd. Every byte goes through a
 * 4096-byte buffer that is handed to the stream when full, on FlushBuffer, or when the writer is
 * destroyed. Properties equal to their default, or empty or zero, are left out. Sub-objects are
 * written under dotted names built in prefix_, and collections follow as tagCollection lists. Each
 * string value takes the shortest of the short, long, UTF-8 and UTF-16 forms.
 */
#include "core/writer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/codepage.h"
#include "core/collection.h"
#include "core/exceptions.h"

namespace menu {

// The explicit flush lets a stream write failure reach the caller, because the destructor swallows
// it.
void WriteObjectStream(TStream& stream, TComponent* object) {
  TWriter writer(stream);
  writer.WriteRootComponent(object);
  writer.FlushBuffer();
}

TWriter::~TWriter() {
  try {
    FlushBuffer();
  } catch (const Exception&) {
    // Destructors do not throw; callers that care flush first.
  }
}

// used_ is zeroed before the stream write, so if WriteBuffer throws, the destructor's flush finds
// nothing and those bytes are dropped rather than written twice.
void TWriter::FlushBuffer() {
  if (used_ == 0) return;
  std::size_t n = used_;
  used_ = 0;
  stream_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(n));
}

// Flushes only when the buffer is already full, so it may be left full on return. Example: with
// used_ 4000 and count 200, 96 bytes fill the buffer, it is flushed, and the other 104 start a new
// buffer.
void TWriter::Write(const void* data, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  while (count > 0) {
    if (used_ == kBufferSize) FlushBuffer();
    std::size_t n = std::min(count, kBufferSize - used_);
    std::memcpy(buffer_.data() + used_, in, n);
    used_ += n;
    in += n;
    count -= n;
  }
}

// Little-endian, two's complement through the unsigned cast: -2 gives FE FF FF FF.
void TWriter::WriteInt32Payload(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                       std::uint8_t(v >> 24)};
  Write(b, 4);
}

void TWriter::WriteInt64Payload(std::int64_t value) {
  auto v = static_cast<std::uint64_t>(value);
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  Write(b, 8);
}

// Picks the smallest tag that holds the value: 100 is tagInt8 64, 200 is tagInt16 C8 00, -129 is
// tagInt16, and 5000000000 is tagInt64.
void TWriter::WriteInteger(std::int64_t value) {
  if (value >= -128 && value <= 127) {
    WriteValue(tagInt8);
    WriteByte(static_cast<std::uint8_t>(value));
  } else if (value >= -32768 && value <= 32767) {
    WriteValue(tagInt16);
    auto v = static_cast<std::uint16_t>(value);
    std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    Write(b, 2);
  } else if (value >= std::numeric_limits<std::int32_t>::min() &&
             value <= std::numeric_limits<std::int32_t>::max()) {
    WriteValue(tagInt32);
    WriteInt32Payload(static_cast<std::int32_t>(value));
  } else {
    WriteValue(tagInt64);
    WriteInt64Payload(value);
  }
}

// The four special words match in any letter case, and "Null" is written as tagEnd.
void TWriter::WriteIdent(std::string_view ident) {
  if (SameTextAscii(ident, "False")) {
    WriteValue(tagFalse);
  } else if (SameTextAscii(ident, "True")) {
    WriteValue(tagTrue);
  } else if (SameTextAscii(ident, "Null")) {
    WriteValue(tagEnd);
  } else if (SameTextAscii(ident, "nil")) {
    WriteValue(tagNil);
  } else {
    WriteValue(tagIdent);
    WriteStr(ident);
  }
}

// The length byte limits the payload to 255 bytes, and anything past that is cut off without
// notice.
void TWriter::WriteStr(std::string_view text) {
  std::size_t len = std::min<std::size_t>(text.size(), 255);
  WriteByte(static_cast<std::uint8_t>(len));
  Write(text.data(), len);
}

// Up to 255 bytes uses the short form, and longer text uses a 4-byte count followed by the bytes.
void TWriter::WriteAsciiString(std::string_view text) {
  if (text.size() <= 255) {
    WriteValue(tagString);
    WriteStr(text);
  } else {
    WriteValue(tagLongString);
    WriteInt32Payload(static_cast<std::int32_t>(text.size()));
    Write(text.data(), text.size());
  }
}

// ASCII text has the same bytes in UTF-8, so it takes the plain string forms instead.
void TWriter::WriteUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) {
    WriteAsciiString(utf8);
  } else {
    WriteValue(tagUtf8String);
    WriteInt32Payload(static_cast<std::int32_t>(utf8.size()));
    Write(utf8.data(), utf8.size());
  }
}

void TWriter::WriteString(std::string_view text) { WriteWideString(Cp1251ToUtf16(text)); }

// UTF-8 is chosen only when it is strictly shorter than two bytes per UTF-16 unit. "abc" gives 3 <
// 6 and becomes tagString, "Café" gives 5 < 8 and becomes tagUtf8String, and a six-letter Cyrillic
// word gives 12, not < 12, so it becomes tagWideString. Empty text gives 0 < 0, which is false, so
// it is written as tagWideString with count 0.
void TWriter::WriteWideString(std::u16string_view text) {
  std::string utf8 = Utf16ToUtf8(text);
  if (utf8.size() < 2 * text.size()) {
    WriteUtf8(utf8);
    return;
  }
  WriteValue(tagWideString);
  WriteInt32Payload(static_cast<std::int32_t>(text.size()));
  // The count is in UTF-16 units, so a surrogate pair counts as two. Each unit is written low byte
  // first.
  for (char16_t ch : text) {
    std::uint8_t b[2] = {std::uint8_t(ch), std::uint8_t(ch >> 8)};
    Write(b, 2);
  }
}

// A line never becomes tagWideString: any non-ASCII line is converted with Cp1251ToUtf8 and stored
// as tagUtf8String.
void TWriter::WriteLine(std::string_view text) {
  if (IsAscii(text)) {
    WriteAsciiString(text);
  } else {
    std::string utf8 = Cp1251ToUtf8(text);
    WriteValue(tagUtf8String);
    WriteInt32Payload(static_cast<std::int32_t>(utf8.size()));
    Write(utf8.data(), utf8.size());
  }
}

void TWriter::WriteFloat(double value) {
  WriteValue(tagExtended);
  auto bytes = DoubleToExtended(value);
  Write(bytes.data(), bytes.size());
}

// Stores the float's raw 32-bit pattern as a little-endian payload.
void TWriter::WriteSingle(float value) {
  WriteValue(tagSingle);
  WriteInt32Payload(std::bit_cast<std::int32_t>(value));
}

// The amount is scaled by 10000 and rounded to the nearest integer: 12.345 is stored as 123450.
void TWriter::WriteCurrency(double value) {
  WriteValue(tagCurrency);
  WriteInt64Payload(static_cast<std::int64_t>(std::llround(value * 10000.0)));
}

// Stores the double's raw 64-bit pattern.
void TWriter::WriteDate(double value) {
  WriteValue(tagDate);
  WriteInt64Payload(std::bit_cast<std::int64_t>(value));
}

void TWriter::WriteBinary(const void* data, std::size_t count) {
  WriteValue(tagBinary);
  WriteInt32Payload(static_cast<std::int32_t>(count));
  Write(data, count);
}

void TWriter::WriteSignature() { Write(kStreamSignature.data(), kStreamSignature.size()); }

// Flags of zero write no prefix byte at all. Otherwise one byte is written, and with flagChildPos
// the position follows as a tagged integer.
void TWriter::WritePrefix(std::uint8_t flags, std::int32_t position) {
  if (flags == 0) return;
  WriteByte(static_cast<std::uint8_t>(kPrefixMask | flags));
  if (flags & flagChildPos) WriteInteger(position);
}

// root_ must be set before any record is written, because ReferenceName and GetChildren compare
// against it.
void TWriter::WriteRootComponent(TComponent* root) {
  root_ = root;
  WriteSignature();
  WriteComponent(root);
}

// csWriting is set only while this component's record and its children are being written.
void TWriter::WriteComponent(TComponent* component) {
  component->SetState(csWriting, true);
  WriteStr(component->ClassName());
  WriteStr(component->Name());
  WriteProperties(component);
  WriteListEnd();
  component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
  WriteListEnd();
  component->SetState(csWriting, false);
}

// Stored type-table properties come first, then DefineExtraProperties, which calls back into
// DefineProperty and DefineBinaryProperty.
void TWriter::WriteProperties(TPersistent* instance) {
  for (const PropInfo* prop : instance->ClassType().Props()) {
    if (prop->IsStored(*instance)) WriteProperty(instance, *prop);
  }
  instance->DefineExtraProperties(*this);
}

// With prefix_ "Font." and name "Size" this writes "Font.Size", cut to 255 bytes like any short
// string.
void TWriter::WritePropName(std::string_view name) {
  std::string path = prefix_;
  path += name;
  WriteStr(path);
}

// The root is "Owner". A component owned by the root, owned by nothing, or owned by an unnamed
// owner gets its bare name. Otherwise it is qualified: "Btn" owned by a non-root "Other" gives
// "Other.Btn".
std::string TWriter::ReferenceName(TComponent* component) const {
  if (component == root_) return "Owner";
  TComponent* owner = component->Owner();
  if (owner == root_ || owner == nullptr || owner->Name().empty()) return component->Name();
  return owner->Name() + "." + component->Name();
}

void TWriter::WriteProperty(TPersistent* instance, const PropInfo& prop) {
  // A property without defaultValue never counts as default, so its ordinal is written even when
  // it is 0.
  auto is_default = [&](std::int64_t v) { return prop.defaultValue && *prop.defaultValue == v; };
  switch (prop.Kind()) {
    case TypeKind::Integer: {
      std::int64_t v = prop.getOrd(*instance);
      if (is_default(v)) return;
      WritePropName(prop.Name());
      // With an identMap that names the value, the name is written as an ident instead of the
      // number.
      auto name =
          prop.identMap ? prop.identMap->ToName(static_cast<std::int32_t>(v)) : std::nullopt;
      if (name) {
        WriteIdent(*name);
      } else {
        WriteInteger(v);
      }
      return;
    }
    case TypeKind::Char: {
      std::int64_t v = prop.getOrd(*instance);
      if (is_default(v)) return;
      WritePropName(prop.Name());
      // An ordinal of 0 becomes an empty string, which WriteWideString stores as tagWideString
      // with count 0.
      WriteString(v == 0 ? std::string() : std::string(1, static_cast<char>(v)));
      return;
    }
    case TypeKind::Enumeration: {
      std::int64_t v = prop.getOrd(*instance);
      if (is_default(v)) return;
      WritePropName(prop.Name());
      WriteIdent(prop.enumType->Name(v));
      return;
    }
    case TypeKind::Set: {
      std::int64_t v = prop.getOrd(*instance);
      if (is_default(v)) return;
      WritePropName(prop.Name());
      WriteValue(tagSet);
      // Only bits 0 to 31 below the enum's count are checked. Value 5 writes the names of elements
      // 0 and 2, and the empty short string (a single zero byte) ends the set.
      for (int i = 0; i < prop.enumType->Count() && i < 32; ++i) {
        if (v & (std::int64_t{1} << i)) WriteStr(prop.enumType->Name(i));
      }
      WriteStr({});
      return;
    }
    case TypeKind::Float: {
      double v = prop.getFloat(*instance);
      // Float kinds ignore defaultValue: only zero is skipped, and -0.0 compares equal to 0.0, so
      // it is skipped too.
      if (v == 0.0) return;
      WritePropName(prop.Name());
      switch (prop.floatType) {
        case FloatType::Single:
          WriteSingle(static_cast<float>(v));
          break;
        case FloatType::Currency:
          WriteCurrency(v);
          break;
        case FloatType::Date:
          WriteDate(v);
          break;
        default:
          WriteFloat(v);
      }
      return;
    }
    case TypeKind::String: {
      std::string v = prop.getStr(*instance);
      if (v.empty()) return;
      WritePropName(prop.Name());
      WriteString(v);
      return;
    }
    case TypeKind::WString: {
      std::u16string v = prop.getWStr(*instance);
      if (v.empty()) return;
      WritePropName(prop.Name());
      WriteWideString(v);
      return;
    }
    case TypeKind::Int64: {
      std::int64_t v = prop.getOrd(*instance);
      // Int64 also ignores defaultValue, and only zero is left out.
      if (v == 0) return;
      WritePropName(prop.Name());
      WriteInteger(v);
      return;
    }
    case TypeKind::Class: {
      TPersistent* object = prop.getObj(*instance);
      if (object == nullptr) return;
      auto* component = dynamic_cast<TComponent*>(object);
      // A component that is not a sub-component is written only as a name reference, and only when
      // the property is a component reference and the component has a name. Otherwise nothing is
      // written.
      if (component != nullptr && !component->IsSubComponent()) {
        if (!prop.componentRef || component->Name().empty()) return;
        WritePropName(prop.Name());
        WriteIdent(ReferenceName(component));
        return;
      }
      // A sub-object: its own properties under "Name.", then a collection's items.
      std::string outer = prefix_;
      // Nesting builds dotted paths such as "A.B.C". The outer prefix is put back after the nested
      // properties.
      prefix_ = outer + prop.Name() + ".";
      WriteProperties(object);
      prefix_ = outer;
      if (auto* collection = dynamic_cast<TCollection*>(object)) {
        WritePropName(prop.Name());
        WriteValue(tagCollection);
        for (int i = 0; i < collection->Count(); ++i) {
          WriteListBegin();
          // Collection items are written with an empty prefix, so their property names are not
          // dotted.
          prefix_.clear();
          WriteProperties(collection->Items(i));
          prefix_ = outer;
          WriteListEnd();
        }
        WriteListEnd();
      }
      return;
    }
    case TypeKind::Method: {
      std::string name = prop.getMethodName(*instance);
      if (name.empty()) return;
      WritePropName(prop.Name());
      WriteIdent(name);
      return;
    }
  }
}

// The read callback is ignored here. The write callback must emit exactly one value after the
// name.
void TWriter::DefineProperty(std::string_view name, const std::function<void(TValueReader&)>&,
                             const std::function<void(TWriter&)>& write, bool has_data) {
  if (!has_data || !write) return;
  WritePropName(name);
  write(*this);
}

// The callback writes into a memory block first, because tagBinary needs the byte count before the
// data.
void TWriter::DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>&,
                                   const std::function<void(TStream&)>& write, bool has_data) {
  if (!has_data || !write) return;
  WritePropName(name);
  TMemoryStream block;
  write(block);
  WriteBinary(block.Data().data(), block.Data().size());
}

}  // namespace menu
