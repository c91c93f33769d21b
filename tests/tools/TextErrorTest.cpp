/*
 * Compiles broken text with Build and checks that each failure throws ETextError carrying a line
 * number and a message, with what() joining them as "line N: message". Another case checks that a
 * text which fails late writes no bytes at all, even when objects before the error were complete.
 */
#include "Expect.h"
#include "TextFormHelpers.h"

namespace menu::textform::test {
namespace {

// `line` is where the error is reported. At the end of the text, this is the line after the last
// newline: "// only a comment\n" gives 2. A missing 'end' points back to the line of its 'object'.
struct ErrorCase {
  std::string text;
  int line;
  std::string message;
};

TEST(TextErrors, BadTextNamesTheLineAndWhatIsWrong) {
  // Several limits are checked one step past the edge. 9223372036854775808 and 2147483648 are one
  // past the 64-bit and 32-bit signed maxima, #1114112 is one past the last Unicode code point,
  // and &#256 is one past a byte. 256-byte names exceed 255 bytes, and 300 parentheses exceed the
  // nesting limit. '\xED\xA0\x80' encodes a UTF-16 surrogate, which UTF-8 forbids.
  const ErrorCase cases[] = {
      {"", 1, "expected 'object', found end of text"},
      {"// only a comment\n", 2, "expected 'object', found end of text"},
      {"object A: T\nend\nfoo", 3, "expected 'object', found 'foo'"},
      {"object A: T\n  X 1\nend\n", 2, "expected '=', found '1'"},
      {"object A: T\n  X = \n", 3, "expected a value, found end of text"},
      {"object A: T\n  X = 1\n", 1, "'object' without 'end'"},
      {"object A: T\n  X = 'abc\nend\n", 2, "unterminated string"},
      {"object A: T\n  X = 12ab\nend\n", 2, "bad number '12ab'"},
      {"object A: T\n  X = 1.2.3\nend\n", 2, "bad number '1.2.3'"},
      {"object A: T\n  X = 9223372036854775808\nend\n", 2,
       "integer out of range: 9223372036854775808"},
      {"object A: T\n  X = 1e5000\nend\n", 2, "number out of range: 1e5000"},
      {"object A: T\n  X = 1e39s\nend\n", 2, "number out of range: 1e39"},
      {"object A: T\n  X = 922337203685478c\nend\n", 2, "currency out of range: 922337203685478"},
      {"object A: T\n  X = 1e15c\nend\n", 2, "currency out of range: 1e15"},
      {"object A: T\n  X = {0A0\n}\nend\n", 3, "binary data has an odd number of hex digits"},
      {"object A: T\n  X = {0A\nend\n", 3, "binary data holds a character that is no hex digit"},
      {"object A: T\n  X = {0A", 2, "binary data without '}'"},
      {"object A: T\n  X = (1\n  Null)\nend\n", 3, "a list cannot hold Null"},
      {"object A: T\n  X = (1\n", 2, "'(' without ')'"},
      {"object A: T\n  X = [a, ]\nend\n", 2, "expected a set member, found ']'"},
      {"object A: T\n  X = [a b]\nend\n", 2, "expected ',' or ']', found 'b'"},
      {"object A: T\n  X = [&'']\nend\n", 2, "a set member cannot be empty"},
      {"object A: T\n  X = <\n    thing\n  >\nend\n", 3, "expected 'item' or '>', found 'thing'"},
      {"object A: T\n  X = <\n    item\n", 3, "'item' without 'end'"},
      {"object A: T\n  X = 'a' + 1\nend\n", 2, "expected a string after '+'"},
      {"object A: T\n  X = #1114112\nend\n", 2, "character code out of range"},
      {"object A: T\n  X = &#256\nend\n", 2, "character code out of range"},
      {"object A: T\n  X = 'a'#\nend\n", 2, "a character code must follow '#'"},
      {"object A: T\n  X = '\xC3('\nend\n", 2, "text is not UTF-8"},
      {"object A: T\n  X = '\xED\xA0\x80'\nend\n", 2, "text is not UTF-8"},
      {"object A: T\n  X = ?\nend\n", 2, "unexpected character '?'"},
      {"object A: T\n  &'' = 1\nend\n", 2, "a property name cannot be empty"},
      {"object A: T\n  object B: U\n  end\n  X = 1\nend\n", 4,
       "properties must come before the child objects"},
      {"object A: T [2147483648]\nend\n", 1, "integer out of range: 2147483648"},
      {"object A: T [1.5]\nend\n", 1, "expected an integer, found '1.5'"},
      {"object A T\nend\n", 2, "expected '=', found 'end'"},
      {"object 5\nend\n", 1, "expected a class name, found '5'"},
      {"object A: T\n  " + std::string(256, 'P') + " = 1\nend\n", 2,
       "a property name longer than 255 bytes"},
      {"object A: " + std::string(256, 'T') + "\nend\n", 1, "a class name longer than 255 bytes"},
      {"object A: T\n  X = " + std::string(300, '(') + "\nend\n", 2, "Objects nested too deeply"},
  };
  for (const ErrorCase& c : cases) {
    // Some texts run to hundreds of characters, so the trace shows only the first 60.
    SCOPED_TRACE(c.text.substr(0, 60));
    try {
      Build(c.text);
      // This is reached only if Build returned. Any other exception type escapes the loop, and
      // googletest fails the test with it.
      ADD_FAILURE() << "no error";
    } catch (const ETextError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(e.Detail(), c.message);
      EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.message);
    }
  }
}

TEST(TextErrors, NothingIsWrittenWhenTheTextFails) {
  TMemoryStream out;
  EXPECT_TRUE(menu::test::ThrowsWithMessage<ETextError>(
      [&] { BuildObjectStreams("object A: T\nend\nobject B: U\n  X =\n", out); },
      "line 5: expected a value, found end of text"));
  EXPECT_EQ(out.Size(), 0);
}

}  // namespace
}  // namespace menu::textform::test
