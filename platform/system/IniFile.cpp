/*
 * Reads and writes profile files while keeping their text. IniDocument splits the text into lines,
 * each classed as blank, comment, section header or key, and keeps each line's own text, so Text()
 * gives back the byte-order mark, line breaks and untouched lines as they were. A lookup finds
 * every body of a section, since one name may head several, with names compared by SameTextCp1251,
 * and takes the first matching key. A write edits the key's line in place, or else inserts a new
 * one. TIniFile loads a regular file of at most 16 MiB and rewrites the whole file after each
 * change through a temporary file.
 */
#include "platform/system/IniFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>

#include "core/codepage.h"
#include "platform/system/TextCase.h"

namespace menu {
namespace {

// A profile is a small text; anything larger is not read (and so never rewritten).
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Example: `  "a b"  ` reads as `a b`, while `'x"` keeps its quotes because they differ. The
// result is cut to kIniMaxValueLength.
std::string ReadValueText(std::string_view raw) {
  std::string_view v = Trim(raw);
  if (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  if (v.size() > kIniMaxValueLength) v = v.substr(0, kIniMaxValueLength);
  return std::string(v);
}

// A value is one line, so text after a line break is dropped. Quotes are added where reading would
// otherwise lose something: ` a` is written as `" a"` so its blank survives, and `"q"` becomes
// `""q""` so reading strips only the outer pair.
std::string WrittenValueText(std::string_view value) {
  std::size_t br = value.find_first_of("\r\n");
  if (br != std::string_view::npos) value = value.substr(0, br);
  bool needsQuotes =
      !value.empty() &&
      (IsBlank(value.front()) || IsBlank(value.back()) ||
       (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
  if (needsQuotes) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// It takes an optional sign, then `$` or `0x` for hexadecimal, and no blanks. Examples: `-$10`
// gives -16, `$FFFFFFFF` gives -1, `-$FFFFFFFF` gives 1, and decimal `4294967295` fits 32 bits but
// exceeds the int32 range, so it gives nullopt.
std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  bool hex = false;
  if (!s.empty() && s.front() == '$') {
    hex = true;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    hex = true;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    int d = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
    // Checking after each digit keeps value well inside 64 bits.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  std::int64_t result;
  if (hex) {
    // Hexadecimal fills the 32 bits: "$FFFFFFFF" is -1.
    result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  } else {
    result = static_cast<std::int64_t>(value);
  }
  if (negative) result = -result;
  if (result < std::numeric_limits<std::int32_t>::min() ||
      result > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(result);
}

IniDocument::Line IniDocument::ParseLine(std::string_view text) {
  Line line;
  // The untrimmed text is kept so that an untouched line is written back exactly.
  line.text = std::string(text);
  std::string_view t = Trim(text);
  if (t.empty()) {
    line.kind = Kind::Blank;
    return line;
  }
  if (t.front() == ';') {
    line.kind = Kind::Comment;
    return line;
  }
  if (t.front() == '[') {
    // The last bracket closes the name: `[a]b]` names `a]b`, and text after it is ignored.
    std::size_t close = t.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = Kind::Section;
      line.name = std::string(Trim(t.substr(1, close - 1)));
      return line;
    }
    // Without its closing bracket the line is an ordinary key line, as Windows reads it.
  }
  line.kind = Kind::Key;
  // The search runs on the untrimmed text, so valueAt indexes line.text. Blanks after `=` are
  // skipped, so a rewrite keeps the key's own `key = ` prefix. Without `=`, valueAt points at the
  // end and the value reads as empty.
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    line.name = std::string(t);
    line.valueAt = text.size();
    return line;
  }
  line.hasEquals = true;
  line.name = std::string(Trim(text.substr(0, eq)));
  std::size_t v = eq + 1;
  while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
  line.valueAt = v;
  return line;
}

IniDocument::IniDocument(std::string_view text) {
  // A UTF-8 byte-order mark is set aside and written back by Text().
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    bom_ = std::string(text.substr(0, 3));
    text.remove_prefix(3);
  }
  if (text.empty()) return;
  std::size_t firstNl = text.find('\n');
  if (firstNl != std::string_view::npos) {
    // The style of the first line break is used for every line, including lines added later.
    eol_ = (firstNl > 0 && text[firstNl - 1] == '\r') ? "\r\n" : "\n";
  }
  // A final break does not add an empty last line: the loop stops when pos reaches the end.
  finalEol_ = text.back() == '\n';
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view l = text.substr(pos, end - pos);
    // A '\r' belongs to the line break before '\n' only; at the very end it is text.
    if (nl != std::string_view::npos && !l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines_.push_back(ParseLine(l));
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
  }
}

std::string IniDocument::Text() const {
  std::string out = bom_;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    // Every line but the last is followed by a break, and the last gets one only when the text had
    // a final break.
    if (i + 1 < lines_.size() || finalEol_) out += eol_;
  }
  return out;
}

// It returns half-open index ranges, one per body. Example: with lines `[a]`, `x=1`, `[b]`, `[A]`,
// `y=2` and section `a`, the result is (1,2) and (4,5), since SameTextCp1251 matches `A`.
std::vector<std::pair<std::size_t, std::size_t>> IniDocument::SectionBodies(
    std::string_view section) const {
  std::vector<std::pair<std::size_t, std::size_t>> bodies;
  // Lines before the first section header form the section with the empty name.
  bool inSection = section.empty();
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section) continue;
    if (inSection) bodies.emplace_back(start, i);
    inSection = SameTextCp1251(lines_[i].name, section);
    start = i + 1;
  }
  if (inSection) bodies.emplace_back(start, lines_.size());
  return bodies;
}

std::optional<std::size_t> IniDocument::FindKeyLine(std::string_view section,
                                                    std::string_view key) const {
  std::string_view k = Trim(key);
  // Bodies are searched in order and the first match wins, so a duplicate key further on is never
  // read.
  for (auto [first, last] : SectionBodies(Trim(section))) {
    for (std::size_t i = first; i < last; ++i) {
      if (lines_[i].kind == Kind::Key && SameTextCp1251(lines_[i].name, k)) return i;
    }
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  auto i = FindKeyLine(section, key);
  if (!i) return std::nullopt;
  const Line& line = lines_[*i];
  return ReadValueText(std::string_view(line.text).substr(line.valueAt));
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  auto v = Find(section, key);
  return v ? *v : std::string(defaultValue);
}

std::int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
  auto v = Find(section, key);
  if (!v) return defaultValue;
  // A value that does not parse gives the default, just as a missing key does.
  return ParseIniInteger(*v).value_or(defaultValue);
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
  // Any nonzero integer is true; text such as `yes` gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniDocument::SectionExists(std::string_view section) const {
  std::string_view s = Trim(section);
  for (const Line& line : lines_) {
    if (line.kind == Kind::Section && SameTextCp1251(line.name, s)) return true;
  }
  return false;
}

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const {
  return FindKeyLine(section, key).has_value();
}

std::vector<std::string> IniDocument::ReadSections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    bool seen = false;
    // The first spelling of each name is kept; later names that SameTextCp1251 matches are
    // skipped.
    for (const auto& n : names) seen = seen || SameTextCp1251(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniDocument::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto [first, last] : SectionBodies(Trim(section))) {
    for (std::size_t i = first; i < last; ++i) {
      // Keys of all the section's bodies are listed, duplicates included, in file order.
      if (lines_[i].kind == Kind::Key) keys.push_back(lines_[i].name);
    }
  }
  return keys;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  std::string_view s = Trim(section);
  std::string_view k = Trim(key);
  std::string written = WrittenValueText(value);
  if (auto i = FindKeyLine(s, k)) {
    Line& line = lines_[*i];
    // Everything up to valueAt is kept, so `Key = old` becomes `Key = new` with its spacing; a
    // line without `=` gets one. Parsing again refreshes the line's fields.
    std::string text =
        line.hasEquals ? line.text.substr(0, line.valueAt) + written : line.text + "=" + written;
    line = ParseLine(text);
    return;
  }
  Line newLine = ParseLine(std::string(k) + "=" + written);
  auto bodies = SectionBodies(s);
  // For an empty document and the empty section name, the key falls through to the append below.
  // That path appends the same line but also sets finalEol_.
  if (!bodies.empty() && (!s.empty() || !lines_.empty())) {
    auto [first, last] = bodies.front();
    // After the section's last non-blank line, so blank separators stay before the next one.
    std::size_t at = last;
    while (at > first && lines_[at - 1].kind == Kind::Blank) --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(newLine));
    return;
  }
  // A new section is set apart from earlier text by a blank line, unless one is already there.
  if (!lines_.empty() && lines_.back().kind != Kind::Blank) lines_.push_back(ParseLine(""));
  if (!s.empty()) lines_.push_back(ParseLine("[" + std::string(s) + "]"));
  lines_.push_back(std::move(newLine));
  // The new text then ends with a line break.
  finalEol_ = true;
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  // Every match in every body is removed. The search runs again after each erase because erasing
  // shifts the later indices.
  while (auto i = FindKeyLine(section, key)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*i));
  }
}

void IniDocument::EraseSection(std::string_view section) {
  std::string_view s = Trim(section);
  std::vector<Line> kept;
  // The header line itself falls within the section and is dropped. With the empty name, the lines
  // before the first header are removed.
  bool inSection = s.empty();
  for (Line& line : lines_) {
    if (line.kind == Kind::Section) inSection = SameTextCp1251(line.name, s);
    if (!inSection) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

TIniFile::TIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {
  std::error_code ec;
  auto status = std::filesystem::status(fileName_, ec);
  // A missing file, or an error reading its status, leaves an empty document that can still be
  // written.
  if (ec || status.type() == std::filesystem::file_type::not_found) return;
  // Only a regular file is read: a pipe or a device would block or never end.
  if (!std::filesystem::is_regular_file(status)) {
    unreadable_ = true;
    return;
  }
  auto size = std::filesystem::file_size(fileName_, ec);
  std::ifstream in(fileName_, std::ios::binary);
  // A file too large, or one that cannot be opened, is marked unreadable, so it is never
  // overwritten.
  if (ec || size > kMaxFileSize || !in) {
    unreadable_ = true;
    return;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount shrinks the text if the file got shorter after its size was read.
  text.resize(static_cast<std::size_t>(in.gcount()));
  doc_ = IniDocument(text);
}

void TIniFile::UpdateFile() {
  auto fail = [this] {
    throw EIniFileException(Format("Unable to write to %s", {Utf8ToCp1251(fileName_.string())}));
  };
  if (unreadable_) fail();
  std::filesystem::path temp = fileName_;
  // The temporary file sits beside the target and is named after the process, so the rename
  // replaces the file in one step and a reader sees either the whole old text or the whole new
  // one.
  temp += ".~" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    std::string text = doc_.Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // close flushes the data, so the stream state here also covers write errors; on failure the
    // partial temporary file is removed.
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      fail();
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, fileName_, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    fail();
  }
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (unreadable_) UpdateFile();  // raises before anything changes
  doc_.WriteString(section, key, value);
  // doc_ already holds the change when this runs, so if the write fails, later reads in this
  // process still see it.
  UpdateFile();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (unreadable_) UpdateFile();
  doc_.DeleteKey(section, key);
  UpdateFile();
}

void TIniFile::EraseSection(std::string_view section) {
  if (unreadable_) UpdateFile();
  doc_.EraseSection(section);
  UpdateFile();
}

}  // namespace menu
