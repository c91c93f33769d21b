/*
 * Decides whether a name can stand bare where it is used, and otherwise writes it as an escaped
 * literal that the lexer reads back as the same bytes. A bare name must pass the identifier checks
 * for its use. For class names and identifier values it must also not be a keyword that the parser
 * would read as a record word or as False/True/nil/Null. Escaped output quotes runs of printable
 * ASCII, doubling quotes, and writes every other byte as #N.
 */
#include "textnames.h"

#include "core/codepage.h"
#include "core/component.h"

namespace menu::textform {

bool IsDottedIdent(std::string_view name) {
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    std::string_view part = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (!IsValidIdent(part)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool IsRecordKeyword(std::string_view word) {
  for (std::string_view k : {"object", "inherited", "inline", "end"}) {
    if (SameTextAscii(word, k)) return true;
  }
  return false;
}

bool IsTagKeyword(std::string_view word) {
  for (std::string_view k : {"False", "True", "nil", "Null"}) {
    if (SameTextAscii(word, k)) return true;
  }
  return false;
}

namespace {

bool IsBare(std::string_view name, NameUse use) {
  switch (use) {
    case NameUse::Header:
      return IsValidIdent(name) && !IsRecordKeyword(name);
    case NameUse::Property:
      return IsDottedIdent(name);
    case NameUse::Ident:
      return IsDottedIdent(name) && !IsTagKeyword(name);
    case NameUse::SetMember:
      return IsValidIdent(name);
  }
  return false;
}

}  // namespace

void AppendName(std::string& out, std::string_view name, NameUse use) {
  if (IsBare(name, use)) {
    out += name;
    return;
  }
  out += '&';
  bool quoted = false;
  for (char ch : name) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 32 && b < 127) {
      if (!quoted) out += '\'';
      quoted = true;
      out += ch;
      if (ch == '\'') out += '\'';
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += '#';
      out += std::to_string(b);
    }
  }
  // An empty name gets '' so that it never prints as a lone '&'.
  if (quoted || name.empty()) out += quoted ? "'" : "''";
}

}  // namespace menu::textform
