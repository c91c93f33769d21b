#pragma once
// Profile (INI) files read and written by the Windows profile rules: section and key names
// match without regard to case, blanks around keys and values are dropped, a value enclosed
// in one pair of quotes loses them, values are read up to 2047 characters, and a missing key
// gives the caller's default. Writing a key changes only that key's line: unknown sections,
// keys, comments and their order stay as they are. Text is Windows-1251 bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"

namespace menu {

class EIniFileException : public Exception {
  using Exception::Exception;
};

// The longest value a read returns; longer values are cut.
inline constexpr std::size_t kIniMaxValueLength = 2047;

// Integer text as profile readers take it: optional sign, then decimal digits, or hexadecimal
// digits after "0x" or "$" (up to 32 bits, so "$FFFFFFFF" is -1). Anything else is no number.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

// A profile held in memory line by line.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string_view text);

  // The whole text, unchanged lines byte for byte as they were read.
  std::string Text() const;

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names in file order, each once (as first written).
  std::vector<std::string> ReadSections() const;
  // Key names of a section in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;

  // Replaces the value of the key's first occurrence, or adds the key at the end of its
  // section, or adds the section at the end of the text. A value that would not read back as
  // written (blanks at either end, or enclosed in quotes) is written in double quotes; the
  // value ends at a line break.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Removes every line of the key in the section; no-op when missing.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines.
  void EraseSection(std::string_view section);

 private:
  enum class Kind { Blank, Comment, Section, Key, Other };
  struct Line {
    std::string text;  // as in the file, without the line break
    Kind kind = Kind::Other;
    std::string name;         // section or key name, trimmed
    std::size_t valueAt = 0;  // for keys: where the value begins in `text` (after '=' and blanks)
    bool hasEquals = false;
  };

  static Line ParseLine(std::string_view text);
  // Index of the line holding the key, searching every section of that name in order.
  std::optional<std::size_t> FindKeyLine(std::string_view section, std::string_view key) const;
  // [first, last) line ranges of the bodies of the sections with that name.
  std::vector<std::pair<std::size_t, std::size_t>> SectionBodies(std::string_view section) const;

  std::vector<Line> lines_;
  std::string eol_ = "\r\n";
  bool finalEol_ = true;
  std::string bom_;
};

// A profile file on disk. Reads the whole file once; a missing file reads as empty. Each write
// updates the file at once (by a replacing rename) and raises EIniFileException
// "Unable to write to %s" when it cannot; a file that exists but could not be read is never
// overwritten.
class TIniFile {
 public:
  explicit TIniFile(std::filesystem::path fileName);

  const std::filesystem::path& FileName() const { return fileName_; }
  const IniDocument& Document() const { return doc_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const {
    return doc_.ReadString(section, key, defaultValue);
  }
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const {
    return doc_.ReadInteger(section, key, defaultValue);
  }
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return doc_.ReadBool(section, key, defaultValue);
  }
  bool SectionExists(std::string_view section) const { return doc_.SectionExists(section); }
  bool ValueExists(std::string_view section, std::string_view key) const {
    return doc_.ValueExists(section, key);
  }
  std::vector<std::string> ReadSections() const { return doc_.ReadSections(); }
  std::vector<std::string> ReadSection(std::string_view section) const {
    return doc_.ReadSection(section);
  }

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  // Writes the document to the file (the writes above call it).
  void UpdateFile();

 private:
  std::filesystem::path fileName_;
  IniDocument doc_;
  bool unreadable_ = false;
};

}  // namespace menu
