#pragma once
// Writes object streams: what an authoring tool stores for an object, from its run-time
// type table (defaults and stored tests decide), through a 4096-byte buffer.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/component.h"
#include "core/persistent.h"
#include "core/stream.h"
#include "core/streamformat.h"

namespace menu {

void WriteObjectStream(TStream& stream, TComponent* object);

class TWriter : public TFiler {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit TWriter(TStream& stream) : stream_(stream) {}
  // Writes what is still buffered; call FlushBuffer() to see a failure.
  ~TWriter() override;
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  void FlushBuffer();
  void Write(const void* data, std::size_t count);
  void WriteByte(std::uint8_t b) { Write(&b, 1); }

  // Values, each with its tag.
  void WriteValue(Tag tag) { WriteByte(tag); }
  void WriteInteger(std::int64_t value);  // smallest form; tagInt64 outside 32 bits
  void WriteBoolean(bool value) { WriteValue(value ? tagTrue : tagFalse); }
  // "False", "True", "Null", "nil" (any case) become their own tags.
  void WriteIdent(std::string_view ident);
  // 8-bit text by the string form rule: ASCII as tagString/tagLongString, text whose UTF-8
  // form is shorter than its UTF-16 form as tagUtf8String, else tagWideString.
  void WriteString(std::string_view text);
  void WriteWideString(std::u16string_view text);
  // A line of a string list: ASCII as tagString/tagLongString, else tagUtf8String.
  void WriteLine(std::string_view text);
  void WriteFloat(double value);  // tagExtended
  void WriteSingle(float value);
  void WriteCurrency(double value);
  void WriteDate(double value);
  void WriteBinary(const void* data, std::size_t count);
  void WriteListBegin() { WriteValue(tagList); }
  void WriteListEnd() { WriteValue(tagEnd); }

  // Payloads.
  void WriteStr(std::string_view text);  // short string, cut to 255 bytes
  void WriteInt32Payload(std::int32_t value);
  void WriteInt64Payload(std::int64_t value);

  // Records.
  void WriteSignature();
  void WritePrefix(std::uint8_t flags, std::int32_t position);
  void WriteRootComponent(TComponent* root);
  void WriteComponent(TComponent* component);
  void WriteProperties(TPersistent* instance);

  void DefineProperty(std::string_view name, const std::function<void(TValueReader&)>& read,
                      const std::function<void(TWriter&)>& write, bool has_data) override;
  void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& read,
                            const std::function<void(TStream&)>& write, bool has_data) override;

 private:
  void WriteProperty(TPersistent* instance, const PropInfo& prop);
  void WritePropName(std::string_view name);
  std::string ReferenceName(TComponent* component) const;
  void WriteUtf8(std::string_view utf8);
  void WriteAsciiString(std::string_view text);

  TStream& stream_;
  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::size_t used_ = 0;
  TComponent* root_ = nullptr;
  std::string prefix_;  // dotted path of the sub-object being written
};

}  // namespace menu
