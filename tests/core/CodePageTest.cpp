/*
 * Tests conversions between Windows-1251 bytes, UTF-16 and UTF-8, plus ASCII-only case rules.
 * Every byte maps to one UTF-16 unit and back again, characters outside the page become '?', each
 * malformed UTF-8 sequence becomes one U+FFFD, and only ASCII letters change case.
 */
#include <gtest/gtest.h>

#include "core/codepage.h"

namespace menu {
namespace {

TEST(CodePage, EveryByteRoundTripsThroughUnicode) {
  // All 256 bytes, controls included, must decode to exactly one unit and encode back to the same
  // byte, both directly through UTF-16 and through UTF-8.
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::u16string wide = Cp1251ToUtf16(one);
    ASSERT_EQ(wide.size(), 1u) << b;
    EXPECT_EQ(Utf16ToCp1251(wide), one) << b;
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << b;
  }
}

TEST(CodePage, KnownLetters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {{0xC0, u'А'}, {0xFF, u'я'}, {0xA8, u'Ё'},      {0xB8, u'ё'},
               {0xB9, u'№'}, {0x88, u'€'}, {0x98, u'\u0098'}, {0x96, u'–'},
               {0xAA, u'Є'}, {0xA5, u'Ґ'}, {0x41, u'A'}};
  // 0x98 decodes to U+0098 and encodes back to 0x98, so even that byte round-trips instead of
  // turning into '?'.
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1251ToUtf16(std::string(1, static_cast<char>(c.byte)))[0], c.unicode);
    EXPECT_EQ(static_cast<unsigned char>(Utf16ToCp1251(std::u16string(1, c.unicode))[0]), c.byte);
  }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // A character missing from the page becomes one '?' and leaves its neighbours in place.
  EXPECT_EQ(Utf16ToCp1251(u"a\u4E2Db"), "a?b");
  EXPECT_EQ(Utf16ToCp1251(u"\U0001F600"), "?");  // one character, two units
}

TEST(CodePage, Utf8DecodingReplacesMalformedSequences) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"\xD0\x9D\xD0\xB5\xD1\x82", u"Нет"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xC0\xAFz", u"a\uFFFDz"},  // overlong
      {"\xED\xA0\x80", u"\uFFFD"},  // encoded surrogate
      {"\xE2\x82", u"\uFFFD"},      // cut short
      {"\xFF", u"\uFFFD"},
  };
  // Each malformed sequence gives exactly one U+FFFD, whatever its length.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(Utf16ToUtf8(u"Нет \U0001F600"), "\xD0\x9D\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80");
}

TEST(CodePage, AsciiCaseRulesLeaveCyrillicAlone) {
  EXPECT_TRUE(SameTextAscii("clRed", "CLRED"));
  EXPECT_FALSE(SameTextAscii("\xC0", "\xE0"));  // А and а are different to ASCII rules
  EXPECT_EQ(AsciiUpperCase("mid\xE0"), "MID\xE0");
}

}  // namespace
}  // namespace menu
