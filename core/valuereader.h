#pragma once
// The value decoder of object streams: bytes, value tags and their payloads, skipping of
// whole values and records. Every length is checked against what is left. It knows nothing
// of objects; the property binder (reader.h) sits on top of it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/streamformat.h"

namespace menu {

class TValueReader {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit TValueReader(TStream& stream);
  // Gives the bytes read ahead but not used back to the stream.
  virtual ~TValueReader();
  TValueReader(const TValueReader&) = delete;
  TValueReader& operator=(const TValueReader&) = delete;

  // Bytes.
  void Read(void* buffer, std::size_t count);
  std::uint8_t ReadByte();
  // Bytes left in the buffer and the stream.
  std::int64_t Remaining() const;
  // Fails with "Stream read error" when `count` is negative or more than is left.
  void CheckLength(std::int64_t count) const;

  // Values. The Read* calls take a whole value, tag included.
  Tag NextValue();  // the next tag, not consumed
  Tag ReadValue();  // the next tag, consumed
  bool EndOfList() { return NextValue() == tagEnd; }
  void CheckValue(Tag tag);  // consumes; another tag: skips that value, "Invalid property value"
  void ReadListBegin() { CheckValue(tagList); }
  void ReadListEnd() { CheckValue(tagEnd); }
  std::int32_t ReadInteger();
  std::int64_t ReadInt64();
  bool ReadBoolean();
  std::string ReadString();         // any of the four string forms, as Windows-1251
  std::u16string ReadWideString();  // any of the four string forms, as UTF-16
  std::string ReadIdent();          // tagIdent, or False/True/nil/Null by their tags
  double ReadFloat();               // tagExtended or an integer
  double ReadSingle();              // tagSingle or an integer
  double ReadCurrency();            // tagCurrency (amount) or an integer
  double ReadDate();                // tagDate or an integer
  std::vector<std::uint8_t> ReadBinary();
  void SkipValue();

  // Payloads after a tag that was read with ReadValue.
  std::string ReadStr();  // short string
  std::int64_t ReadIntPayload(Tag tag);
  std::string ReadLongPayload();     // 4-byte count, then bytes
  std::u16string ReadWidePayload();  // 4-byte count of UTF-16 units
  std::array<std::uint8_t, 10> ReadExtendedPayload();

  // Record framing.
  void ReadSignature();
  // Reads the object prefix if present; `position` is set with flagChildPos.
  void ReadPrefix(std::uint8_t& flags, std::int32_t& position);
  void SkipRecord();

 protected:
  // Bounds the nesting of records, lists and collections.
  class Nesting {
   public:
    explicit Nesting(TValueReader& reader);
    ~Nesting() { --reader_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    TValueReader& reader_;
  };

  [[noreturn]] void ReadFailed() const;
  // Skips the value ahead, then fails with `message`.
  [[noreturn]] void SkipAndFail(std::string_view message);

 private:
  void Refill();
  void SkipProperty();
  void SkipCollectionItems();

  TStream& stream_;
  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::int64_t stream_left_ = 0;  // bytes not yet taken into the buffer
  int depth_ = 0;
};

}  // namespace menu
