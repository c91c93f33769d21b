#pragma once
// Tokens of the text form, with the line each starts on.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace menu::textform {

enum class TokenKind {
  End,     // end of the text
  Ident,   // a bare name, possibly dotted: Font.Name
  Name,    // an escaped name &'text'#N: raw bytes
  Number,  // -12, $1F, 1.5, 2e-3, +Inf, with an optional suffix s, c or d
  String,  // 'text'#13#10'more': UTF-16 text
  Punct,   // = : [ ] ( ) { } < > , +
};

struct Token {
  TokenKind kind = TokenKind::End;
  int line = 1;
  std::string text;  // Ident, Name, Number (without suffix), Punct
  std::u16string str;
  char suffix = 0;  // Number: 0, 's', 'c' or 'd'

  bool Is(char punct) const {
    return kind == TokenKind::Punct && text.size() == 1 && text[0] == punct;
  }
  bool IsWord(std::string_view word) const;  // an Ident equal to `word`, ASCII case ignored
  std::string Describe() const;              // for error messages
};

class Lexer {
 public:
  explicit Lexer(std::string_view text);

  const Token& Peek(std::size_t ahead = 0);
  Token Next();
  // After '{' has been taken and nothing beyond it: hex digits up to '}', blanks ignored.
  std::vector<std::uint8_t> ReadHex(int open_line);

 private:
  Token Scan();
  void SkipBlanks();
  void ScanNumber(Token& t);
  // Quoted runs and #N codes, adjacent. In names #N is a byte, in strings a code point.
  void ScanLiteral(Token& t, bool bytes);
  char32_t ScanUtf8();  // one character of a quoted run
  [[noreturn]] void Fail(const std::string& message) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::deque<Token> ahead_;
};

}  // namespace menu::textform
