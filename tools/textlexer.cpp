/*
 * Turns the text form into tokens on demand. Peek fills a deque of lookahead tokens by calling
 * Scan, and Next pops the front, so the parser can look ahead without rescanning. Scan skips
 * blanks and // comments and counts newlines into line_. It then chooses identifier, number,
 * string, escaped name or punctuation from the first one or two characters. Quoted text is checked
 * as UTF-8 and kept as UTF-16 for strings or as raw bytes for names; ReadHex reads straight from
 * pos_, past the queue, so no token after '{' may have been peeked when it is called.
 */
#include "textlexer.h"

#include "core/codepage.h"
#include "textform.h"

namespace menu::textform {

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Code points above 0xFFFF become a surrogate pair. For example, 0x1F600 gives c - 0x10000 =
// 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low unit of 0xDC00 + 0x200 = 0xDE00. Smaller
// values, including surrogate codes that come from #N, go in as one unit.
void AppendCodePoint(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

bool Token::IsWord(std::string_view word) const {
  return kind == TokenKind::Ident && SameTextAscii(text, word);
}

std::string Token::Describe() const {
  switch (kind) {
    case TokenKind::End:
      return "end of text";
    case TokenKind::String:
      return "a string";
    case TokenKind::Name:
      return "a name";
    default:
      return "'" + text + "'";
  }
}

Lexer::Lexer(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

void Lexer::Fail(const std::string& message) const { throw ETextError(line_, message); }

const Token& Lexer::Peek(std::size_t ahead) {
  while (ahead_.size() <= ahead) ahead_.push_back(Scan());
  return ahead_[ahead];
}

Token Lexer::Next() {
  Peek();
  Token t = std::move(ahead_.front());
  ahead_.pop_front();
  return t;
}

// Only '\n' advances line_, so CR LF counts as one line. A // comment stops before its newline so
// that the next pass counts it. A lone '/' is left for Scan, which rejects it.
void Lexer::SkipBlanks() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else {
      break;
    }
  }
}

Token Lexer::Scan() {
  SkipBlanks();
  Token t;
  t.line = line_;
  if (pos_ >= text_.size()) return t;
  char c = text_[pos_];
  char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
  if (IsIdentStart(c)) {
    t.kind = TokenKind::Ident;
    std::size_t start = pos_;
    while (true) {
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      // A dot joins parts only when an identifier start follows it. So 'Font.Name' is one token,
      // while in 'a.1' the token stops at 'a' and the dot then fails as an unexpected character.
      if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsIdentStart(text_[pos_ + 1])) {
        ++pos_;
        continue;
      }
      break;
    }
    t.text = std::string(text_.substr(start, pos_ - start));
  } else if (IsDigit(c) || c == '$' ||
             ((c == '-' || c == '+') &&
              (IsDigit(next) || next == '$' || next == 'I' || next == 'N'))) {
    // A sign starts a number only before a digit, '$', 'I' or 'N'. So '+Inf' and '-$10' are
    // numbers, a '+' before a blank is concatenation punctuation, and '-x' is an error.
    t.kind = TokenKind::Number;
    ScanNumber(t);
  } else if (c == '\'' || c == '#') {
    t.kind = TokenKind::String;
    ScanLiteral(t, false);
  } else if (c == '&' && (next == '\'' || next == '#')) {
    t.kind = TokenKind::Name;
    ++pos_;
    ScanLiteral(t, true);
  } else if (std::string_view("=:[](){}<>,+").find(c) != std::string_view::npos) {
    t.kind = TokenKind::Punct;
    t.text = std::string(1, c);
    ++pos_;
  } else {
    auto b = static_cast<unsigned char>(c);
    Fail(b >= 32 && b < 127 ? "unexpected character '" + std::string(1, c) + "'"
                            : "unexpected byte " + std::to_string(b));
  }
  return t;
}

void Lexer::ScanNumber(Token& t) {
  std::size_t start = pos_;
  if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
  auto rest = text_.substr(pos_);
  if (rest.substr(0, 3) == "Inf" || rest.substr(0, 3) == "NaN") {
    pos_ += 3;
  } else if (text_[pos_] == '$') {
    ++pos_;
    while (pos_ < text_.size() && IsHexDigit(text_[pos_])) ++pos_;
  } else {
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      std::size_t e = pos_ + 1;
      if (e < text_.size() && (text_[e] == '-' || text_[e] == '+')) ++e;
      if (e < text_.size() && IsDigit(text_[e])) {
        pos_ = e;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      }
    }
  }
  t.text = std::string(text_.substr(start, pos_ - start));
  bool hex = t.text.find('$') != std::string::npos;
  if (!hex && pos_ < text_.size()) {
    // The suffix letter is case-folded and taken only when no identifier character follows. '1.5S'
    // gives text '1.5' and suffix 's', while '1.5sx' fails below. Hex numbers never get a suffix,
    // since c and d are hex digits that the loop has already consumed.
    char s = static_cast<char>(text_[pos_] | 0x20);
    if ((s == 's' || s == 'c' || s == 'd') &&
        (pos_ + 1 >= text_.size() || !IsIdentChar(text_[pos_ + 1]))) {
      t.suffix = s;
      ++pos_;
    }
  }
  // Any identifier character or dot left touching the number, as in '1.2.3' or '1e', makes the
  // whole run an error instead of two tokens.
  if (pos_ < text_.size() && (IsIdentChar(text_[pos_]) || text_[pos_] == '.')) {
    while (pos_ < text_.size() && (IsIdentChar(text_[pos_]) || text_[pos_] == '.')) ++pos_;
    Fail("bad number '" + std::string(text_.substr(start, pos_ - start)) + "'");
  }
}

// Reads runs until a character that is neither a quote nor '#', so 'a'#13#10'b' is one token
// holding four characters.
void Lexer::ScanLiteral(Token& t, bool bytes) {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\'') {
      ++pos_;
      while (true) {
        if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
          Fail("unterminated string");
        }
        char q = text_[pos_];
        if (q == '\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            pos_ += 2;
            if (bytes)
              t.text += '\'';
            else
              t.str += u'\'';
            continue;
          }
          ++pos_;
          break;
        }
        if (bytes) {
          t.text += q;
          ++pos_;
          continue;
        }
        AppendCodePoint(t.str, ScanUtf8());
      }
    } else if (c == '#') {
      ++pos_;
      std::uint32_t value = 0;
      std::size_t digits = 0;
      bool hex = pos_ < text_.size() && text_[pos_] == '$';
      if (hex) ++pos_;
      while (pos_ < text_.size() && (hex ? IsHexDigit(text_[pos_]) : IsDigit(text_[pos_]))) {
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexValue(text_[pos_]));
        ++pos_;
        // At most eight digits are read, so value stays within 32 bits before the range check.
        // Leading zeros count toward the eight.
        if (++digits > 8) Fail("character code out of range");
      }
      if (digits == 0) Fail("a character code must follow '#'");
      if (value > (bytes ? 0xFFu : 0x10FFFFu)) Fail("character code out of range");
      if (bytes) {
        t.text += static_cast<char>(value);
      } else {
        AppendCodePoint(t.str, value);
      }
    } else {
      break;
    }
  }
}

char32_t Lexer::ScanUtf8() {
  auto b = static_cast<unsigned char>(text_[pos_]);
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || pos_ + len > text_.size()) Fail("text is not UTF-8");
  char32_t c = len == 1 ? b : b & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    auto cont = static_cast<unsigned char>(text_[pos_ + i]);
    if ((cont & 0xC0) != 0x80) Fail("text is not UTF-8");
    c = (c << 6) | (cont & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, where the value is below the least one that needs len bytes; for
  // example, 0xC0 0x80 decodes to 0, which is below 0x80. Also refuses values past 0x10FFFF and
  // values in the surrogate range.
  if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) Fail("text is not UTF-8");
  pos_ += len;
  return c;
}

// Pairs hex digits into bytes and skips blanks and // comments anywhere, even between the two
// digits of a byte. high holds the first digit of a pair, or -1 when no pair is open. Running out
// of text reports open_line, where the '{' stood.
std::vector<std::uint8_t> Lexer::ReadHex(int open_line) {
  std::vector<std::uint8_t> data;
  int high = -1;
  while (true) {
    SkipBlanks();
    if (pos_ >= text_.size()) throw ETextError(open_line, "binary data without '}'");
    char c = text_[pos_];
    if (c == '}') {
      ++pos_;
      break;
    }
    if (!IsHexDigit(c)) Fail("binary data holds a character that is no hex digit");
    if (high < 0) {
      high = HexValue(c);
    } else {
      data.push_back(static_cast<std::uint8_t>(high * 16 + HexValue(c)));
      high = -1;
    }
    ++pos_;
  }
  if (high >= 0) Fail("binary data has an odd number of hex digits");
  return data;
}

}  // namespace menu::textform
