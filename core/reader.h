#pragma once
// Reads object streams: the value decoder (tags and payloads, every length checked against
// what is left) under the property binder that applies a stream to objects through their
// run-time type tables.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "component.h"
#include "persistent.h"
#include "stream.h"
#include "streamformat.h"

namespace menu {

class TCollection;

// Given the message of a failure inside a property entry, answers true to go on reading.
using ReadErrorHook = std::function<bool(const std::string& message)>;

// Reads one object stream into `instance` (or, when null, into a new object of the class
// the stream names). Leaves `stream` just after the record; raises EReadError and the other
// errors of the format with their fixed texts.
TComponent* ReadObjectStream(TStream& stream, TComponent* instance,
                             const ReadErrorHook& on_error = {});

// Drops pending cross-window references that `component` takes part in.
void RemoveFixupReferences(TComponent* component);

class TReader : public TFiler {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit TReader(TStream& stream);
  // Gives the bytes read ahead but not used back to the stream.
  ~TReader() override;
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  ReadErrorHook onError;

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

  // Records.
  void ReadSignature();
  // Reads the object prefix if present; `position` is set with flagChildPos.
  void ReadPrefix(std::uint8_t& flags, std::int32_t& position);
  void SkipRecord();

  TComponent* ReadRootComponent(TComponent* instance);
  TComponent* Root() const { return root_; }

  void DefineProperty(std::string_view name, const std::function<void(TReader&)>& read,
                      const std::function<void(TWriter&)>& write, bool has_data) override;
  void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& read,
                            const std::function<void(TStream&)>& write, bool has_data) override;

 private:
  struct Fixup {
    TPersistent* instance;
    const PropInfo* prop;
    std::string name;
    TComponent* holder;  // the component whose record held the reference
  };
  class Nesting;

  void Refill();
  [[noreturn]] void ReadFailed() const;
  [[noreturn]] void SkipAndFail(std::string_view message);
  void ReadBody(TComponent* object);
  void ReadChildRecord(TComponent* parent);
  void ReadProperty(TPersistent* instance);
  void ReadPropValue(TPersistent* instance, const PropInfo& prop);
  void ReadCollection(TCollection& collection);
  void SkipProperty();
  void SkipCollectionItems();
  void ResolveFixups();
  std::string UniqueRootName(TComponent* instance, const std::string& name) const;

  TStream& stream_;
  std::array<std::uint8_t, kBufferSize> buffer_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::int64_t stream_left_ = 0;  // bytes not yet taken into the buffer

  TComponent* root_ = nullptr;
  TComponent* current_ = nullptr;  // the component whose body is being read
  std::vector<TComponent*> loaded_;
  std::vector<Fixup> fixups_;
  std::string pending_name_;  // a property name waiting for DefineExtraProperties
  int depth_ = 0;
};

}  // namespace menu
