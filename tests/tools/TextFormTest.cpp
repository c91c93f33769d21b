/*
 * Checks the text form of object streams in both directions: Build compiles text and Dump prints
 * bytes, and most cases compare each result with a fixed expectation and with the other direction.
 * ValueCases and the record table list normal forms that must survive both ways exactly. The
 * "other encodings" and "odd records" tables feed bytes the writer does not choose, and only
 * require that the printed text stays stable. Seeded random loops push extended, single, date and
 * currency bit patterns through Dump and then Build, and require identical bytes. The last tests
 * call FormatDouble, FormatSingle, FormatCurrency and AppendName directly.
 */
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "Expect.h"
#include "TextFormHelpers.h"
#include "core/codepage.h"
#include "core/streamformat.h"
#include "tools/textnames.h"

namespace menu::textform::test {
namespace {

// One value's normal printed form and its bytes; when the bytes are left empty, only the
// print-back round trip is checked.
struct ValueCase {
  const char* what;
  std::string text;  // the value as printed, inside "object A: T" at property level
  Bytes bytes;       // the value's tag and payload
};

// Every tag, each in the form the writer's rules choose for it.
std::vector<ValueCase> ValueCases() {
  // Builds the expected print of a 300-character string: the printer cuts it into quoted pieces of
  // at most 63 characters, so 300 gives 63+63+63+63+48, each piece on its own line indented four
  // spaces and joined by " +", with the value starting on a fresh line.
  std::string long_text(300, 'a');
  std::string long_printed = "\n";
  for (std::size_t done = 0; done < long_text.size(); done += 63) {
    // The last piece takes what is left: at done = 252 that is 48 characters.
    std::size_t n = std::min<std::size_t>(63, long_text.size() - done);
    long_printed +=
        "    '" + std::string(n, 'a') + "'" + (done + n < long_text.size() ? " +\n" : "");
  }
  // The expected bytes are this fixed header followed by the 300 raw characters.
  Bytes long_bytes = Hex("0C 2C 01 00 00");
  long_bytes.insert(long_bytes.end(), long_text.begin(), long_text.end());
  // The integer cases pin the narrowest tag: 127 stays int8, 128 moves to int16, 32768 to int32
  // and 2147483648 to int64, and the lowest value of each width still fits that width.
  return {
      {"tagEnd as a value", "Null", Hex("00")},
      {"tagList", "(\n    1\n    'a'\n    (\n      x))",
       Hex("01 02 01 06 01 'a' 01 07 01 'x' 00 00")},
      {"empty tagList", "()", Hex("01 00")},
      {"tagInt8 low", "-128", Hex("02 80")},
      {"tagInt8 high", "127", Hex("02 7F")},
      {"tagInt16 low", "-32768", Hex("03 00 80")},
      {"tagInt16 above int8", "128", Hex("03 80 00")},
      {"tagInt32 above int16", "32768", Hex("04 00 80 00 00")},
      {"tagInt32 low", "-2147483648", Hex("04 00 00 00 80")},
      {"tagExtended", "1.5", Hex("05 00 00 00 00 00 00 00 C0 FF 3F")},
      {"tagExtended whole", "-2.0", Hex("05 00 00 00 00 00 00 00 80 00 C0")},
      {"tagExtended negative zero", "-0.0", Hex("05 00 00 00 00 00 00 00 00 00 80")},
      {"tagExtended exponent", "1e+300", Bytes{}},
      {"tagExtended infinity", "-Inf", Hex("05 00 00 00 00 00 00 00 80 FF FF")},
      {"tagExtended NaN", "+NaN", Hex("05 00 00 00 00 00 00 00 C0 FF 7F")},
      {"tagString", "'It''s'", Hex("06 04 'It' 27 's'")},
      {"tagString with codes", "'a'#13#10'b'#0", Hex("06 05 'a' 0D 0A 'b' 00")},
      // The rule compares 0 with 0: empty text takes the UTF-16 form, as the writer's does.
      {"empty string", "''", Hex("12 00 00 00 00")},
      {"tagIdent", "clRed", Hex("07 05 'clRed'")},
      {"dotted tagIdent", "Form1.Button1", Hex("07 0D 'Form1.Button1'")},
      {"tagIdent spelt like a tag keyword", "&'True'", Hex("07 04 'True'")},
      {"tagIdent that is no identifier", "&'a b'#200", Hex("07 04 'a b' C8")},
      {"tagFalse", "False", Hex("08")},
      {"tagTrue", "True", Hex("09")},
      {"tagBinary", "{0A0BFF}", Hex("0A 03 00 00 00 0A 0B FF")},
      {"empty tagBinary", "{}", Hex("0A 00 00 00 00")},
      {"tagSet", "[fsBold, fsItalic]", Hex("0B 06 'fsBold' 08 'fsItalic' 00")},
      {"empty tagSet", "[]", Hex("0B 00")},
      {"tagLongString", long_printed, long_bytes},
      {"tagNil", "nil", Hex("0D")},
      {"tagCollection", "<\n    item\n      A = 1\n    end\n    item [300]\n    end>",
       Hex("0E 01 01 'A' 02 01 00 03 2C 01 01 00 00")},
      {"empty tagCollection", "<>", Hex("0E 00")},
      {"tagSingle", "1.5s", Hex("0F 00 00 C0 3F")},
      {"tagSingle shortest", "0.1s", Hex("0F CD CC CC 3D")},
      {"tagSingle infinity", "+Infs", Hex("0F 00 00 80 7F")},
      {"tagCurrency", "1.5c", Hex("10 98 3A 00 00 00 00 00 00")},
      {"tagCurrency smallest step", "-0.0001c", Hex("10 FF FF FF FF FF FF FF FF")},
      {"tagCurrency lowest", "-922337203685477.5808c", Hex("10 00 00 00 00 00 00 00 80")},
      {"tagDate", "2.5d", Hex("11 00 00 00 00 00 00 04 40")},
      // "При": UTF-8 takes as many bytes as UTF-16, so it stays UTF-16.
      {"tagWideString", "#1055#1088#1080", Hex("12 03 00 00 00 1F 04 40 04 38 04")},
      {"tagWideString with a lone surrogate", "'ab'#55296",
       Hex("12 03 00 00 00 'a' 00 'b' 00 00 D8")},
      {"tagInt64", "2147483648", Hex("13 00 00 00 80 00 00 00 00")},
      {"tagInt64 low", "-9223372036854775808", Hex("13 00 00 00 00 00 00 00 80")},
      // "Да нет": words with a blank between are shorter in UTF-8.
      {"tagUtf8String", "#1044#1072' '#1085#1077#1090",
       Hex("14 0B 00 00 00 D0 94 D0 B0 20 D0 BD D0 B5 D1 82")},
      {"tagUtf8String beyond the basic plane", "'x'#128512", Hex("14 05 00 00 00 'x' F0 9F 98 80")},
  };
}

// For each case the value text is wrapped by OneValueText and compiled, then compared with the
// wrapped bytes when the case gives any, then printed again; the print must equal the input
// exactly, so every case text must already be in the printer's layout.
TEST(TextForm, EveryValueFormCompilesToItsTagAndPrintsBack) {
  for (const ValueCase& c : ValueCases()) {
    SCOPED_TRACE(c.what);
    std::string text = OneValueText(c.text);
    Bytes built = Build(text);
    if (!c.bytes.empty()) {
      EXPECT_EQ(built, OneValue(c.bytes));
    }
    // This check runs even for cases without bytes, such as "1e+300".
    EXPECT_EQ(Dump(built), text);
  }
}

TEST(TextForm, FloatsOtherThanExtendedKeepTheirSuffix) {
  // A value that is exact in every float form, so the suffix alone tells them apart.
  EXPECT_EQ(Build(OneValueText("0.5s"))[10], tagSingle);
  // Each check expects the value's tag at offset 10 of the stream built from OneValueText's
  // wrapper.
  EXPECT_EQ(Build(OneValueText("0.5c"))[10], tagCurrency);
  EXPECT_EQ(Build(OneValueText("0.5d"))[10], tagDate);
  EXPECT_EQ(Build(OneValueText("0.5"))[10], tagExtended);
  // A whole number with a suffix still compiles to that suffix's tag, not to an integer tag.
  EXPECT_EQ(Build(OneValueText("5s"))[10], tagSingle);
}

// A whole object stream and its exact text, checked in both directions.
struct RecordCase {
  const char* what;
  std::string text;
  Bytes bytes;
};

// Each case must compile to exactly its bytes and print back to exactly its text, so the texts use
// the printer's two-space indent and end with a line break; the cases cover the prefixes written
// before a class name for inherited, inline and positioned children.
TEST(TextForm, RecordHeadersCarryNamesAndPrefixFlags) {
  const RecordCase cases[] = {
      {"named", "object A: T\nend\n", Hex("'TPF0' 01 'T' 01 'A' 00 00")},
      {"unnamed", "object T\nend\n", Hex("'TPF0' 01 'T' 00 00 00")},
      {"prefix on the root", "inline A: T\nend\n", Hex("'TPF0' F4 01 'T' 01 'A' 00 00")},
      {"inherited child", "object A: T\n  Tag = 1\n  inherited B: U\n  end\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 03 'Tag' 02 01 00 F1 01 'U' 01 'B' 00 00 00")},
      {"inline child with a position", "object A: T\n  inline B: U [3]\n  end\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 00 F6 02 03 01 'U' 01 'B' 00 00 00")},
      {"inherited inline child", "object A: T\n  inherited inline B: U\n  end\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 00 F5 01 'U' 01 'B' 00 00 00")},
      {"position only, as int16", "object A: T\n  object B: U [300]\n  end\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 00 F2 03 2C 01 01 'U' 01 'B' 00 00 00")},
      {"nested children",
       "object A: T\n  object B: U\n    object C: V\n    end\n  end\n  object W\n  end\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 00 01 'U' 01 'B' 00 01 'V' 01 'C' 00 00 00 01 'W' 00 00 00 00")},
      {"names that are keywords or empty", "object &'end': &'' [-1]\nend\n",
       Hex("'TPF0' F2 02 FF 00 03 'end' 00 00")},
      // An empty class name right where the children end needs an empty prefix before it.
      {"child with an empty class name", "object A: T\n  object &''\n  end\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 00 F0 00 00 00 00 00")},
      {"property names that are keywords", "object A: T\n  end = 1\n  object = 2\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 03 'end' 02 01 06 'object' 02 02 00 00")},
      {"streams back to back", "object A: T\nend\nobject B: U\nend\n",
       Hex("'TPF0' 01 'T' 01 'A' 00 00 'TPF0' 01 'U' 01 'B' 00 00")},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Build(c.text), c.bytes);
    EXPECT_EQ(Dump(c.bytes), c.text);
  }
}

// With a 240-character class name, bytes 0-3 are the 'TPF0' signature, byte 4 must be the empty
// prefix 0xF0 and byte 5 the length 240; the text still prints back unchanged.
TEST(TextForm, LongClassNameWithoutFlagsGetsAnEmptyPrefix) {
  // Its length byte (0xF0 or more) would otherwise read as an object prefix.
  std::string long_class(240, 'T');
  std::string text = "object A: " + long_class + "\nend\n";
  Bytes built = Build(text);
  ASSERT_GT(built.size(), 5u);
  EXPECT_EQ(built[4], 0xF0);
  EXPECT_EQ(built[5], 240);
  EXPECT_EQ(Dump(built), text);
}

// Bytes that pmptool build never writes but any page file may hold: they print in the
// normal form, and that form compiles to bytes that print the same again.
TEST(TextForm, OtherEncodingsOfAValuePrintInTheNormalForm) {
  // Raw value bytes in forms the writer does not choose, with the text each must print as; the
  // Windows-1251 case takes its expected code point from Cp1251ToUtf16, so it follows that
  // converter's mapping.
  struct Case {
    const char* what;
    Bytes value;
    std::string text;
  } const cases[] = {
      {"8-bit text is Windows-1251", Hex("06 06 CF F0 E8 E2 E5 F2"),
       "#1055#1088#1080#1074#1077#1090"},
      {"the unassigned byte of Windows-1251", Hex("06 01 98"),
       "#" + std::to_string(Cp1251ToUtf16("\x98")[0])},
      {"short text as a long string", Hex("0C 02 00 00 00 'ab'"), "'ab'"},
      {"ASCII as UTF-16", Hex("12 02 00 00 00 'a' 00 'b' 00"), "'ab'"},
      {"control characters", Hex("06 03 09 7F 'x'"), "#9#127'x'"},
      {"malformed UTF-8", Hex("14 02 00 00 00 'a' FF"), "'a'#65533"},
      {"a surrogate pair in UTF-16", Hex("12 02 00 00 00 3D D8 00 DE"), "#128512"},
      {"a lone low surrogate", Hex("12 01 00 00 00 00 DC"), "#56320"},
      {"a small integer as int64", Hex("13 05 00 00 00 00 00 00 00"), "5"},
      {"a small integer as int32", Hex("04 FF FF FF FF"), "-1"},
      {"an empty identifier", Hex("07 00"), "&''"},
      {"the identifier null", Hex("07 04 'null'"), "&'null'"},
      {"a set member that is no identifier", Hex("0B 03 'a.b' 01 'c' 00"), "[&'a.b', c]"},
      {"an extended value finer than a double", Hex("05 FF FF FF FF FF FF FF FF FF 3F"),
       "1.9999999999999999999e+00"},
      {"an extended value beyond a double", Hex("05 00 00 00 00 00 00 00 80 FE 7F"),
       "5.9486574767861588254e+4931"},
      {"an extended value below a double", Hex("05 00 00 00 00 00 00 00 80 01 00"),
       "3.3621031431120935063e-4932"},
      {"an item index as int32", Hex("0E 04 07 00 00 00 01 00 00"), "<\n    item [7]\n    end>"},
  };
  // The recompiled text only has to print the same again; its bytes may differ from the input, for
  // example the int64 holding 5 prints as 5 and recompiles under whatever tag the writer picks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = OneValueText(c.text);
    EXPECT_EQ(Dump(OneValue(c.value)), text);
    EXPECT_EQ(Dump(Build(text)), text);
  }
}

TEST(TextForm, OddRecordsPrintInTheNormalForm) {
  // Record bytes with prefixes, positions or names the writer would not produce, checked like the
  // value table: print them, then compile and print again.
  struct Case {
    const char* what;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"an empty prefix", Hex("'TPF0' F0 01 'T' 01 'A' 00 00"), "object A: T\nend\n"},
      {"the meaningless flag 8", Hex("'TPF0' F8 01 'T' 01 'A' 00 00"),
       "object A: T\n"
       "end\n"},
      {"a position as int32", Hex("'TPF0' F2 04 05 00 00 00 01 'T' 00 00 00"),
       "object T [5]\nend\n"},
      {"a property name with a blank", Hex("'TPF0' 01 'T' 00 03 'a b' 02 01 00 00"),
       "object T\n  &'a b' = 1\nend\n"},
      {"a property path with an empty part", Hex("'TPF0' 01 'T' 00 04 'a..b' 02 01 00 00"),
       "object T\n  &'a..b' = 1\nend\n"},
      {"a class name with a dot", Hex("'TPF0' 03 'T.U' 00 00 00"), "object &'T.U'\nend\n"},
      {"an empty class name", Hex("'TPF0' 00 00 00 00"), "object &''\nend\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Dump(c.bytes), c.text);
    EXPECT_EQ(Dump(Build(c.text)), c.text);
  }
}

// Prints a 200-character UTF-16 string and checks four things: the value starts on its own line,
// no line is longer than 80 characters, the print spans more than five lines, and it compiles back
// to identical bytes.
TEST(TextForm, LongStringsSplitIntoJoinedPiecesThatCompileToOneString) {
  std::u16string text;
  // Positions where i % 3 == 0 (67 of the 200) hold U+0416, so the string is not all ASCII.
  for (int i = 0; i < 200; ++i) text += static_cast<char16_t>(i % 3 == 0 ? 0x0416 : 'a' + i % 26);
  Bytes bytes = OneValue([&](TWriter& w) { w.WriteWideString(text); });
  std::string printed = Dump(bytes);
  EXPECT_NE(printed.find("  P =\n    "), std::string::npos) << printed;
  std::size_t lines = 0;
  // Walks the print line by line; any text after the last line break is not measured.
  for (std::size_t start = 0, end; (end = printed.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80u) << printed.substr(start, end - start);
    ++lines;
  }
  EXPECT_GT(lines, 5u);
  EXPECT_EQ(Build(printed), bytes);
}

// A 100-character string inside a list splits into 63 and 37 characters, and the continuation
// piece starts at the list element's four-space indent, not the property's.
TEST(TextForm, LongStringsInListsContinueAtTheElementsIndent) {
  std::string line(100, 'x');
  Bytes bytes = OneValue([&](TWriter& w) {
    w.WriteListBegin();
    w.WriteString(line);
    w.WriteListEnd();
  });
  EXPECT_EQ(Dump(bytes), OneValueText("(\n    '" + std::string(63, 'x') + "' +\n    '" +
                                      std::string(37, 'x') + "')"));
  EXPECT_EQ(Build(Dump(bytes)), bytes);
}

// 70 bytes holding 0 to 69 print as two full lines of 32 bytes (64 hex digits each) and a last
// line of 6 bytes, with the closing brace on that last line.
TEST(TextForm, LongBinaryBlocksWrapAtThirtyTwoBytes) {
  Bytes block(70);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
  Bytes bytes = OneValue([&](TWriter& w) { w.WriteBinary(block.data(), block.size()); });
  std::string printed = Dump(bytes);
  EXPECT_EQ(printed,
            OneValueText("{\n"
                         "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                         "    202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F\n"
                         "    404142434445}"));
  EXPECT_EQ(Build(printed), bytes);
}

TEST(TextForm, HandWrittenTextHasSomeFreedom) {
  // Comments, free layout, lower-case hex, $hex integers and #$hex codes, UTF-8 in quotes,
  // case-insensitive keywords.
  std::string text =
      "// a page\n"
      "OBJECT A: T  // the root\n"
      "  P = ( $10 -$10 'Жук'#$41 {0a 0B\n ff} ) Q = null\n"
      "  R = 'a' +\n"
      "  'b' + #99\n"
      "  S = 1.5E2 T = 1.C U = 5d\n"
      "END";
  // In the normal form $10 becomes 16, the quoted UTF-8 turns into #codes joined with 'A', and the
  // hex block is upper-case on one line. Null prints as Null, 'a' + 'b' + #99 joins to 'abc',
  // 1.5E2 prints as 150.0, 1.C and 5d keep their currency and date suffixes, and a line break is
  // added after END.
  EXPECT_EQ(Dump(Build(text)),
            "object A: T\n"
            "  P = (\n"
            "    16\n"
            "    -16\n"
            "    #1046#1091#1082'A'\n"
            "    {0A0BFF})\n"
            "  Q = Null\n"
            "  R = 'abc'\n"
            "  S = 150.0\n"
            "  T = 1.0c\n"
            "  U = 5.0d\n"
            "end\n");
}

// Each double is turned into extended bytes with DoubleToExtended, printed and compiled again, and
// the bytes must match exactly; the list covers the edges of the double range, subnormals,
// negative zero and up to 2000 random bit patterns.
TEST(TextForm, FloatsSurviveExtendedToTextAndBack) {
  std::vector<double> values = {0.1,
                                1.0 / 3,
                                -2.5e-300,
                                123456789012345678.0,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::nextafter(1.0, 2.0),
                                -0.0};
  // The fixed seed gives the same random values on every run.
  std::mt19937_64 random(12345);
  for (int i = 0; i < 2000; ++i) {
    double d = std::bit_cast<double>(random());
    // Random bits can form infinities and NaNs; those are dropped, and only finite values join the
    // list.
    if (std::isfinite(d)) values.push_back(d);
  }
  for (double d : values) {
    SCOPED_TRACE(d);
    auto ext = DoubleToExtended(d);
    Bytes bytes = OneValue([&](TWriter& w) {
      w.WriteValue(tagExtended);
      w.Write(ext.data(), ext.size());
    });
    Bytes again = Build(Dump(bytes));
    // ASSERT stops at the first value that fails, and its print goes into the message.
    ASSERT_EQ(again, bytes) << Dump(bytes);
  }
}

// Extended values no double holds: beyond a double's range, below it, or with more precision
// than a double has. They print with enough digits to come back as the same ten bytes.
TEST(TextForm, ExtendedValuesBeyondADoubleSurviveTextExactly) {
  // Hand-written input and its normal print: values beyond a double's range, the largest and
  // smallest extended values, a 21-digit 0.1 that is not the double 0.1, and pi with more digits
  // than a double holds.
  struct Case {
    const char* text;    // how it is written by hand
    const char* prints;  // how the dump shows it
  } cases[] = {{"1e3999", "1.00000000000000000e+3999"},
               {"-1e-4001", "-1.00000000000000000e-4001"},
               {"1.18973149535723176502e+4932", "1.189731495357231765e+4932"},  // the largest
               {"3.6451995318824746025e-4951", "3.64519953188247460e-4951"},    // the smallest
               {"1.00000000000000000000e-1", "1.00000000000000000e-01"},  // not the double 0.1
               {"3.14159265358979323846", "3.1415926535897932385e+00"}};
  // Each input must print as given, and that print must compile to the same bytes as the
  // hand-written text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Bytes built = Build(OneValueText(c.text));
    const std::string text = Dump(built);
    EXPECT_EQ(text, OneValueText(c.prints));
    EXPECT_EQ(Build(text), built);
  }
  // A double's own value keeps its short form.
  EXPECT_EQ(Dump(Build(OneValueText("0.1"))), OneValueText("0.1"));
  // The 18-digit form has 18 written digits and an exponent, so ParseWideExtended takes the
  // extended way and yields the extended value nearest 0.1, not the double 0.1's bytes.
  EXPECT_NE(Build(OneValueText("0.1")), Build(OneValueText("1.00000000000000000e-01")));
  // Random extended bytes of every exponent print and read back exactly.
  std::mt19937_64 random(4242);
  for (int i = 0; i < 3000; ++i) {
    std::array<std::uint8_t, 10> ext{};
    // Setting the top bit makes the explicit integer bit of the 80-bit format one, as in a normal
    // number.
    const std::uint64_t mantissa = random() | 0x8000000000000000ull;  // normal numbers
    // The exponent field runs from 1 to 0x7FFE, leaving out 0 (zeros and denormals) and 0x7FFF
    // (infinity and NaN).
    const auto exponent = static_cast<std::uint16_t>(1 + random() % 0x7FFE);
    for (int b = 0; b < 8; ++b)
      ext[static_cast<std::size_t>(b)] = std::uint8_t(mantissa >> (8 * b));
    // Bytes 0-7 hold the mantissa low byte first; bytes 8 and 9 hold the exponent, with a random
    // sign in bit 7 of byte 9.
    ext[8] = std::uint8_t(exponent);
    ext[9] = std::uint8_t((exponent >> 8) | ((random() & 1) << 7));
    const Bytes bytes = OneValue([&](TWriter& w) {
      w.WriteValue(tagExtended);
      w.Write(ext.data(), ext.size());
    });
    ASSERT_EQ(Build(Dump(bytes)), bytes) << Dump(bytes);
  }
  // Beyond even the extended range a number is refused.
  EXPECT_TRUE(menu::test::ThrowsWithMessage<ETextError>([&] { Build(OneValueText("1e5000")); },
                                                        "line 2: number out of range: 1e5000"));
}

// For 2000 random 64-bit patterns, a list holds the low 32 bits as a single, all 64 bits as a date
// and all 64 as a currency, and print then compile must give the same bytes; NaN patterns are
// skipped for single and date, while every currency pattern is kept.
TEST(TextForm, SingleDateAndCurrencySurviveTextExactly) {
  std::mt19937_64 random(777);
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t bits = random();
    // The cast keeps only the low 32 bits.
    auto single = static_cast<std::uint32_t>(bits);
    Bytes bytes = OneValue([&](TWriter& w) {
      w.WriteListBegin();
      if (!std::isnan(std::bit_cast<float>(single))) w.WriteSingle(std::bit_cast<float>(single));
      if (!std::isnan(std::bit_cast<double>(bits))) w.WriteDate(std::bit_cast<double>(bits));
      w.WriteValue(tagCurrency);
      w.WriteInt64Payload(static_cast<std::int64_t>(bits));
      w.WriteListEnd();
    });
    ASSERT_EQ(Build(Dump(bytes)), bytes) << Dump(bytes);
  }
}

// FormatCurrency divides by 10000 exactly: 10000 gives 1.0c, -12345 gives -1.2345c, and int64's
// largest value gives 922337203685477.5807c; whole values still get ".0".
TEST(TextForm, FloatFormatsAlwaysShowAFloat) {
  EXPECT_EQ(FormatDouble(100), "100.0");
  EXPECT_EQ(FormatDouble(1e21), "1e+21");
  EXPECT_EQ(FormatDouble(0.1), "0.1");
  EXPECT_EQ(FormatDouble(-std::numeric_limits<double>::quiet_NaN()), "-NaN");
  EXPECT_EQ(FormatSingle(0.1f), "0.1s");
  EXPECT_EQ(FormatCurrency(0), "0.0c");
  EXPECT_EQ(FormatCurrency(10000), "1.0c");
  EXPECT_EQ(FormatCurrency(-12345), "-1.2345c");
  EXPECT_EQ(FormatCurrency(std::numeric_limits<std::int64_t>::max()), "922337203685477.5807c");
}

// Keywords such as end and Inline are quoted in headers but stay bare as property names. Dotted
// paths are bare as properties and identifiers but quoted as headers and set members. A trailing
// dot or a leading digit forces quotes, and NIL is quoted as an identifier. Control and high bytes
// print as #codes of the byte value, so 0x01 and 0xC0 give #1 and #192.
TEST(TextNames, BareOnlyWhereTheNameReadsBack) {
  struct Case {
    std::string name;
    NameUse use;
    const char* printed;
  } cases[] = {
      {"Button1", NameUse::Header, "Button1"},
      {"end", NameUse::Header, "&'end'"},
      {"Inline", NameUse::Header, "&'Inline'"},
      {"a.b", NameUse::Header, "&'a.b'"},
      {"Font.Name", NameUse::Property, "Font.Name"},
      {"end", NameUse::Property, "end"},
      {"Font.", NameUse::Property, "&'Font.'"},
      {"1st", NameUse::Property, "&'1st'"},
      {"Form1.Edit1", NameUse::Ident, "Form1.Edit1"},
      {"NIL", NameUse::Ident, "&'NIL'"},
      {"fsBold", NameUse::SetMember, "fsBold"},
      {"a.b", NameUse::SetMember, "&'a.b'"},
      {"it's", NameUse::Ident, "&'it''s'"},
      {std::string("\x01z\xC0", 3), NameUse::Ident, "&#1'z'#192"},
      {"", NameUse::Header, "&''"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendName(out, c.name, c.use);
    EXPECT_EQ(out, c.printed) << c.name;
  }
}

}  // namespace
}  // namespace menu::textform::test
