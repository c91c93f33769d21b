#pragma once
// Reads object streams into components: the property binder on top of the value decoder
// (valuereader.h).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/fixups.h"
#include "core/persistent.h"
#include "core/stream.h"
#include "core/valuereader.h"

namespace menu {

class TCollection;

// Given the message of a failure inside a property entry, answers true to go on reading.
using ReadErrorHook = std::function<bool(const std::string& message)>;

// Reads one object stream into `instance` (or, when null, into a new object of the class
// the stream names). Leaves `stream` just after the record; raises EReadError and the other
// errors of the format with their fixed texts.
TComponent* ReadObjectStream(TStream& stream, TComponent* instance,
                             const ReadErrorHook& on_error = {});

// Applies one object stream to components through their run-time type tables: records
// become components, properties are set by name, component references are completed at the
// end of the root record (fixups.h).
class TReader : public TValueReader, public TFiler {
 public:
  explicit TReader(TStream& stream) : TValueReader(stream) {}

  ReadErrorHook onError;

  TComponent* ReadRootComponent(TComponent* instance);
  TComponent* Root() const { return root_; }

  void DefineProperty(std::string_view name, const std::function<void(TValueReader&)>& read,
                      const std::function<void(TWriter&)>& write, bool has_data) override;
  void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& read,
                            const std::function<void(TStream&)>& write, bool has_data) override;

 private:
  void ReadBody(TComponent* object);
  void ReadChildRecord(TComponent* parent);
  void ReadProperty(TPersistent* instance);
  void ReadPropValue(TPersistent* instance, const PropInfo& prop);
  void ReadCollection(TCollection& collection);
  std::string UniqueRootName(TComponent* instance, const std::string& name) const;

  TComponent* root_ = nullptr;
  TComponent* current_ = nullptr;  // the component whose body is being read
  std::vector<TComponent*> loaded_;
  FixupList fixups_;
  std::string pending_name_;  // a property name waiting for DefineExtraProperties
};

}  // namespace menu
