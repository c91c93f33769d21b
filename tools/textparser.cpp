// Text to object streams: records, properties and values written with the writer's rules.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "core/codepage.h"
#include "core/writer.h"
#include "extended.h"
#include "textform.h"
#include "textlexer.h"
#include "textnames.h"

namespace menu::textform {

namespace {

// Largest length in bytes for names and identifiers; ShortName and Value check it before the name
// is written.
constexpr std::size_t kMaxShortString = 255;
// A class name this long begins with a byte that reads as an object prefix.
constexpr std::size_t kPrefixLength = 0xF0;

// Hex numbers count as integers even when they hold an E, as in '$1E'. '1.0', '1e3', '+Inf' and
// anything with a suffix do not.
bool IsInteger(const Token& t) {
  if (t.kind != TokenKind::Number || t.suffix != 0) return false;
  return t.text.find('$') != std::string::npos ||
         t.text.find_first_of(".eEIN") == std::string::npos;
}

// UTF-8 cannot carry a lone surrogate; such text keeps the UTF-16 form.
bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A high surrogate followed by a low one is a pair, and both units are skipped. Any other
    // surrogate unit is lone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

// Descends the grammar with one method per construct and writes each construct to writer_ as soon
// as it is recognized. depth_ counts open records, lists and collections against kMaxNesting.
class Parser {
 public:
  Parser(std::string_view text, TStream& out) : lexer_(text), writer_(out) {}

  // The text holds one or more root records, and each is written after its own signature. Empty
  // text fails at once because End is not 'object'.
  void ParseAll() {
    do {
      if (!IsRecordStart())
        Fail(lexer_.Peek(), "expected 'object', found " + lexer_.Peek().Describe());
      writer_.WriteSignature();
      Record();
    } while (lexer_.Peek().kind != TokenKind::End);
    writer_.FlushBuffer();
  }

 private:
  class Nesting {
   public:
    // The count is undone before throwing, because a destructor does not run when its constructor
    // throws.
    Nesting(int& depth, int line) : depth_(depth) {
      if (++depth_ > kMaxNesting) {
        --depth_;
        throw ETextError(line, std::string(msg::kTooDeep));
      }
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    int& depth_;
  };

  [[noreturn]] static void Fail(const Token& at, const std::string& message) {
    throw ETextError(at.line, message);
  }

  Token Expect(char punct) {
    Token t = lexer_.Next();
    if (!t.Is(punct)) Fail(t, "expected '" + std::string(1, punct) + "', found " + t.Describe());
    return t;
  }

  // A keyword that shapes records, unless it names a property ("end = 1").
  bool IsKeyword(std::string_view word) {
    // Peek(1) checks the token after the word, so a property named 'end' or 'object' is read as a
    // property.
    return lexer_.Peek().IsWord(word) && !lexer_.Peek(1).Is('=');
  }
  bool IsRecordStart() {
    return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline");
  }

  // Takes bare or escaped names. An escaped name may be empty (&''), so callers that need a name
  // refuse empty ones themselves.
  std::string ShortName(const Token& t, std::string_view what) {
    if (t.kind != TokenKind::Ident && t.kind != TokenKind::Name) {
      Fail(t, "expected " + std::string(what) + ", found " + t.Describe());
    }
    if (t.text.size() > kMaxShortString) Fail(t, std::string(what) + " longer than 255 bytes");
    return t.text;
  }

  // Writes the prefix, class name and object name, then the properties, a list end, the child
  // records and a closing list end. When there are no children, both list ends follow 'end'.
  void Record() {
    Token keyword = lexer_.Next();
    Nesting nest(depth_, keyword.line);
    std::uint8_t flags = 0;
    if (keyword.IsWord("inherited")) {
      flags |= flagInherited;
      if (lexer_.Peek().IsWord("inline")) {
        lexer_.Next();
        flags |= flagInline;
      }
    } else if (keyword.IsWord("inline")) {
      flags |= flagInline;
    }
    std::string name = ShortName(lexer_.Next(), "a class name");
    std::string class_name = name;
    // With 'Form1: TForm1' the first name is the object and the second the class. A single name is
    // the class, and the object name is left empty.
    if (lexer_.Peek().Is(':')) {
      lexer_.Next();
      class_name = ShortName(lexer_.Next(), "a class name");
    } else {
      name.clear();
    }
    std::int32_t position = 0;
    // A bracketed position, even [0], sets flagChildPos, so the position is written only when the
    // text gives one.
    if (lexer_.Peek().Is('[')) {
      lexer_.Next();
      position = Int32(lexer_.Next());
      Expect(']');
      flags |= flagChildPos;
    }
    // A child's class name with no flags before it must not read as the end of the children
    // (empty) nor as a prefix (long): an empty prefix goes first. The root has neither doubt.
    bool child = depth_ > 1;
    // depth_ already counts this record, so child is true for every record below a root.
    if (flags == 0 && (class_name.size() >= kPrefixLength || (child && class_name.empty()))) {
      writer_.WriteByte(kPrefixMask);
    }
    writer_.WritePrefix(flags, position);
    writer_.WriteStr(class_name);
    writer_.WriteStr(name);

    bool children = false;
    // All properties must come before the first child. The first child writes the list end that
    // closes the properties.
    while (!IsKeyword("end")) {
      const Token& t = lexer_.Peek();
      // The error names the line of the opening keyword, which locates the unclosed record better
      // than the end of text does.
      if (t.kind == TokenKind::End) Fail(keyword, "'" + keyword.text + "' without 'end'");
      if (IsRecordStart()) {
        if (!children) writer_.WriteListEnd();
        children = true;
        Record();
      } else {
        if (children) Fail(t, "properties must come before the child objects");
        Property();
      }
    }
    lexer_.Next();
    if (!children) writer_.WriteListEnd();
    writer_.WriteListEnd();
  }

  void Property() {
    Token name = lexer_.Next();
    std::string path = ShortName(name, "a property name");
    if (path.empty()) Fail(name, "a property name cannot be empty");
    Expect('=');
    writer_.WriteStr(path);
    Value(false);
  }

  // in_list is true only for list elements, where Null is refused.
  void Value(bool in_list) {
    Token t = lexer_.Next();
    switch (t.kind) {
      case TokenKind::Number:
        Number(t);
        return;
      case TokenKind::String: {
        std::u16string text = std::move(t.str);
        // Strings joined with '+' form one text; this is how strings that the printer splits over
        // several lines read back.
        while (lexer_.Peek().Is('+')) {
          lexer_.Next();
          Token more = lexer_.Next();
          if (more.kind != TokenKind::String) Fail(more, "expected a string after '+'");
          text += more.str;
        }
        Text(text);
        return;
      }
      case TokenKind::Ident:
        if (t.text.size() > kMaxShortString) Fail(t, "identifier longer than 255 bytes");
        if (in_list && SameTextAscii(t.text, "Null")) Fail(t, "a list cannot hold Null");
        writer_.WriteIdent(t.text);
        return;
      case TokenKind::Name:
        if (t.text.size() > kMaxShortString) Fail(t, "identifier longer than 255 bytes");
        // Escaped names skip WriteIdent and are written with tagIdent directly, so their bytes go
        // out as given.
        writer_.WriteValue(tagIdent);
        writer_.WriteStr(t.text);
        return;
      case TokenKind::Punct:
        if (t.Is('[')) return Set();
        if (t.Is('(')) return List(t);
        if (t.Is('{')) {
          // ReadHex reads from the lexer's raw position, which works here because no token after
          // '{' has been peeked.
          std::vector<std::uint8_t> data = lexer_.ReadHex(t.line);
          writer_.WriteBinary(data.data(), data.size());
          return;
        }
        if (t.Is('<')) return Collection(t);
        break;
      default:
        break;
    }
    Fail(t, "expected a value, found " + t.Describe());
  }

  void Text(const std::u16string& text) {
    if (!HasLoneSurrogate(text)) {
      writer_.WriteWideString(text);
      return;
    }
    // Text with a lone surrogate is written by hand: the tag, the unit count, then each unit low
    // byte first.
    writer_.WriteValue(tagWideString);
    writer_.WriteInt32Payload(static_cast<std::int32_t>(text.size()));
    for (char16_t ch : text) {
      std::uint8_t b[2] = {static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(ch >> 8)};
      writer_.Write(b, 2);
    }
  }

  // A trailing comma fails because ']' is not a member name. The empty string written last ends
  // the set, which is why empty members are refused.
  void Set() {
    writer_.WriteValue(tagSet);
    if (lexer_.Peek().Is(']')) {
      lexer_.Next();
    } else {
      while (true) {
        Token member = lexer_.Next();
        std::string name = ShortName(member, "a set member");
        if (name.empty()) Fail(member, "a set member cannot be empty");
        writer_.WriteStr(name);
        Token sep = lexer_.Next();
        if (sep.Is(']')) break;
        if (!sep.Is(',')) Fail(sep, "expected ',' or ']', found " + sep.Describe());
      }
    }
    writer_.WriteStr({});
  }

  void List(const Token& open) {
    Nesting nest(depth_, open.line);
    writer_.WriteListBegin();
    while (!lexer_.Peek().Is(')')) {
      if (lexer_.Peek().kind == TokenKind::End) Fail(open, "'(' without ')'");
      Value(true);
    }
    lexer_.Next();
    writer_.WriteListEnd();
  }

  // Each item is 'item', an optional [index] written as an integer before its list, then
  // properties up to 'end'. A '>' ends the collection.
  void Collection(const Token& open) {
    Nesting nest(depth_, open.line);
    writer_.WriteValue(tagCollection);
    while (true) {
      Token t = lexer_.Next();
      if (t.Is('>')) break;
      if (!t.IsWord("item")) Fail(t, "expected 'item' or '>', found " + t.Describe());
      if (lexer_.Peek().Is('[')) {
        lexer_.Next();
        writer_.WriteInteger(Int32(lexer_.Next()));
        Expect(']');
      }
      writer_.WriteListBegin();
      while (!IsKeyword("end")) {
        if (lexer_.Peek().kind == TokenKind::End) Fail(t, "'item' without 'end'");
        Property();
      }
      lexer_.Next();
      writer_.WriteListEnd();
    }
    writer_.WriteListEnd();
  }

  // The magnitude is parsed unsigned so that the most negative value fits. '-9223372036854775808'
  // has magnitude 2^63, equal to the negative limit, and 0 - magnitude wraps to the same bits as
  // the int64 minimum.
  static std::int64_t Integer(const Token& t) {
    std::string_view text = t.text;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
      negative = text[0] == '-';
      text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text[0] == '$') {
      base = 16;
      text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || res.ptr != text.data() + text.size())
      Fail(t, "bad number '" + t.text + "'");
    std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (res.ec == std::errc::result_out_of_range || magnitude > limit) {
      Fail(t, "integer out of range: " + t.text);
    }
    return negative ? static_cast<std::int64_t>(0 - magnitude)
                    : static_cast<std::int64_t>(magnitude);
  }

  static std::int32_t Int32(const Token& t) {
    if (!IsInteger(t)) Fail(t, "expected an integer, found " + t.Describe());
    std::int64_t v = Integer(t);
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
      Fail(t, "integer out of range: " + t.text);
    }
    return static_cast<std::int32_t>(v);
  }

  template <class F>
  static F Float(const Token& t) {
    std::string_view text = t.text;
    bool negative = !text.empty() && text[0] == '-';
    // from_chars takes no leading '+', so the sign is stripped here and put back at the end. A
    // negated NaN keeps its sign bit, which the printer shows as -NaN.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    if (text == "Inf")
      return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    if (text == "NaN")
      return negative ? -std::numeric_limits<F>::quiet_NaN() : std::numeric_limits<F>::quiet_NaN();
    if (!text.empty() && text[0] == '$') return static_cast<F>(Integer(t));
    F value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || res.ptr != text.data() + text.size())
      Fail(t, "bad number '" + t.text + "'");
    if (res.ec == std::errc::result_out_of_range) {
      // from_chars leaves the value alone; strtod tells underflow (kept) from overflow.
      std::string copy(text);
      value = static_cast<F>(std::strtod(copy.c_str(), nullptr));
      if (std::isinf(value)) Fail(t, "number out of range: " + t.text);
    } else if (res.ec != std::errc{}) {
      Fail(t, "bad number '" + t.text + "'");
    }
    return negative ? -value : value;
  }

  // Currency amounts are exact to four decimals; more need rounding through a double.
  static std::int64_t Currency(const Token& t) {
    std::string_view text = t.text;
    std::size_t dot = text.find('.');
    // '12.5c' is plain: '12' plus the fraction padded to '5000' gives 125000, the amount in
    // ten-thousandths, exact as an integer. '1.23456c' has five decimals and goes through the
    // double path.
    bool plain = text.find_first_of("eE$IN") == std::string_view::npos &&
                 (dot == std::string_view::npos || text.size() - dot - 1 <= 4);
    if (plain) {
      std::string digits(text.substr(0, dot));
      std::string frac = dot == std::string_view::npos ? "" : std::string(text.substr(dot + 1));
      frac.resize(4, '0');
      Token whole = t;
      whole.text = digits + frac;
      try {
        return Integer(whole);
      } catch (const ETextError&) {
        Fail(t, "currency out of range: " + t.text);
      }
    }
    double scaled = Float<double>(t) * 10000.0;
    // Written as !(x < limit) so that NaN is refused as well; the limit keeps llround inside
    // int64.
    if (!(std::fabs(scaled) < 9.2e18)) Fail(t, "currency out of range: " + t.text);
    return std::llround(scaled);
  }

  // The suffix picks single, currency or date. Unsuffixed integers are written as integers, and
  // other numbers try ParseWideExtended before falling back to a double.
  void Number(const Token& t) {
    switch (t.suffix) {
      case 's':
        writer_.WriteSingle(Float<float>(t));
        return;
      case 'c':
        writer_.WriteValue(tagCurrency);
        writer_.WriteInt64Payload(Currency(t));
        return;
      case 'd':
        writer_.WriteDate(Float<double>(t));
        return;
      default:
        if (IsInteger(t)) {
          writer_.WriteInteger(Integer(t));
        } else if (const std::optional<ExtendedBytes> wide = ParseWideExtended(t.text)) {
          writer_.WriteValue(tagExtended);
          writer_.Write(wide->data(), wide->size());
        } else {
          writer_.WriteFloat(Float<double>(t));
        }
    }
  }

  Lexer lexer_;
  TWriter writer_;
  // Nesting guards keep depth_ balanced on every exit, including throws.
  int depth_ = 0;
};

}  // namespace

void BuildObjectStreams(std::string_view text, TStream& stream) {
  // Nothing reaches the stream unless the whole text compiles.
  TMemoryStream built;
  Parser(text, built).ParseAll();
  stream.WriteBuffer(built.Data().data(), static_cast<std::int64_t>(built.Data().size()));
}

}  // namespace menu::textform
