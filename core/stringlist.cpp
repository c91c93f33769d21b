/*
 * Keeps string lines in a vector and reports every change through the virtual Changed hook; each
 * class's type table is built on first use. DefineExtraProperties stores the lines as a list value
 * under the defined property "Strings". The lines are read back in one pass with a single Changed
 * call.
 */
#include "core/stringlist.h"

#include "core/classbuilder.h"
#include "core/codepage.h"
#include "core/exceptions.h"
#include "core/valuereader.h"
#include "core/writer.h"

namespace menu {

const ClassInfo& TStrings::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TStrings>("TStrings", &TPersistent::StaticClassInfo()).Build();
  return info;
}

const ClassInfo& TStringList::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TStringList>("TStringList", &TStrings::StaticClassInfo()).Build();
  return info;
}

const std::string& TStrings::operator[](int index) const {
  if (index < 0 || index >= Count()) {
    throw EComponentError(Format(msg::kListIndexError, {std::to_string(index)}));
  }
  return lines_[static_cast<std::size_t>(index)];
}

void TStrings::Add(std::string line) {
  lines_.push_back(std::move(line));
  Changed();
}

void TStrings::Insert(int index, std::string line) {
  // An index equal to Count is allowed and appends the line.
  if (index < 0 || index > Count()) {
    throw EComponentError(Format(msg::kListIndexError, {std::to_string(index)}));
  }
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

// Uses operator[] only for its bounds check, which throws before erase runs.
void TStrings::Delete(int index) {
  (void)(*this)[index];
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  // Clearing an empty list sends no Changed.
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

int TStrings::IndexOf(std::string_view line) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameTextAscii(lines_[static_cast<std::size_t>(i)], line)) return i;
  }
  return -1;
}

std::string TStrings::Text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void TStrings::SetText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, j - i));
    // A CR LF pair counts as one break, and a final break adds no empty line: "a\r\nb\n\nc" gives
    // a, b, "" and c, while "a\r\n" gives only a.
    i = j + ((text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ? 2 : 1);
  }
  SetLines(std::move(lines));
}

void TStrings::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  Changed();
}

void TStrings::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TStrings*>(source)) {
    // Self-assignment is skipped; sources that are not string lists go to TPersistent::Assign.
    if (other != this) SetLines(other->lines_);
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::DefineExtraProperties(TFiler& filer) {
  filer.DefineProperty(
      "Strings",
      [this](TValueReader& r) {
        r.ReadListBegin();
        // The old lines are dropped only after the list opening has been read. Wide or UTF-8
        // entries arrive as 8-bit text from ReadString.
        lines_.clear();
        while (!r.EndOfList()) lines_.push_back(r.ReadString());
        r.ReadListEnd();
        Changed();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (const auto& line : lines_) w.WriteLine(line);
        w.WriteListEnd();
      },
      !lines_.empty());
}

}  // namespace menu
