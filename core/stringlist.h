#pragma once
// String lists: lines of 8-bit text, stored as the defined property "Strings".

#include <string>
#include <string_view>
#include <vector>

#include "core/persistent.h"

namespace menu {

class TStrings : public TPersistent {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;  // "List index out of bounds (%d)"
  const std::vector<std::string>& Lines() const { return lines_; }
  void Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  int IndexOf(std::string_view line) const;  // ASCII case ignored; -1 when absent
  // All lines, each followed by "\r\n"; setting splits at "\r\n", "\n" or "\r".
  std::string Text() const;
  void SetText(std::string_view text);
  void SetLines(std::vector<std::string> lines);

  void Assign(const TPersistent* source) override;
  void DefineExtraProperties(TFiler& filer) override;

 protected:
  virtual void Changed() {}

 private:
  std::vector<std::string> lines_;
};

class TStringList : public TStrings {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
