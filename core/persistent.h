#pragma once
// The base of every object that can be stored in an object stream.

#include <functional>
#include <string>
#include <string_view>

#include "core/typeinfo.h"

namespace menu {

class TValueReader;
class TWriter;
class TStream;

// What DefineExtraProperties declares to: the reader (which property name is pending) or
// the writer (which defined properties have data to store). A defined property reads its
// values with the value decoder alone.
class TFiler {
 public:
  virtual ~TFiler() = default;
  // A property stored as ordinary values, read and written with the filer's value services.
  virtual void DefineProperty(std::string_view name, const std::function<void(TValueReader&)>& read,
                              const std::function<void(TWriter&)>& write, bool has_data) = 0;
  // A property stored as one binary block (tagBinary).
  virtual void DefineBinaryProperty(std::string_view name,
                                    const std::function<void(TStream&)>& read,
                                    const std::function<void(TStream&)>& write, bool has_data) = 0;
};

class TPersistent {
 public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  static const ClassInfo& StaticClassInfo();
  virtual const ClassInfo& ClassType() const { return StaticClassInfo(); }
  const std::string& ClassName() const { return ClassType().Name(); }
  bool InheritsFrom(const ClassInfo& cls) const { return ClassType().InheritsFrom(cls); }

  // Copies `source` into this object; raises "Cannot assign a %s to a %s" when the kinds
  // do not fit.
  virtual void Assign(const TPersistent* source);

  // Declares stored properties beyond the published ones.
  virtual void DefineExtraProperties(TFiler& filer);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
};

}  // namespace menu
