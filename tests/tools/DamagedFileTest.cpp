/*
 * Feeds damaged binary object streams to the dumper through DumpAll and checks the message it
 * fails with, the offset it reports, and that the text printed before the failure matches the
 * start of a good dump. The cases are every truncation of one stream that holds every kind of
 * value, streams back to back, bad signatures and tags, and length fields far larger than the
 * file. Nesting is tested at and past kMaxNesting in both directions: the reader's limit, and the
 * compiler refusing text that would not read back.
 */
#include "Expect.h"
#include "TextFormHelpers.h"
#include "core/exceptions.h"
#include "core/streamformat.h"

namespace menu::textform::test {
namespace {

// A stream with every kind of nesting and every length-carrying value.
std::string PageText() {
  // The text is written exactly as Dump prints it, which the first test asserts, so it serves as
  // the expected output too.
  return "object Page1: TvdPage\n"
         "  Caption = 'Menu'\n"
         "  Wide = #1055#1088#1080\n"
         "  Utf8 = #1044#1072' '#1085#1077#1090\n"
         "  Font.Style = [fsBold, fsItalic]\n"
         "  Lines.Strings = (\n"
         "    'one'\n"
         "    (\n"
         "      2\n"
         "      3.5))\n"
         "  Picture.Data = {0102030405}\n"
         "  Items = <\n"
         "    item [1]\n"
         "      Value = 70000\n"
         "    end>\n"
         "  Other = 1.5s\n"
         "  Big = 5000000000\n"
         "  inline Button1: TvdButton [2]\n"
         "    Amount = 2.5c\n"
         "    object Inner: TLabel\n"
         "      When = 1.5d\n"
         "    end\n"
         "  end\n"
         "end\n";
}

TEST(DamagedFile, EveryCutFailsWithReadErrorAfterPrintingWhatWasRead) {
  std::string full_text = PageText();
  Bytes full = Build(full_text);
  ASSERT_EQ(Dump(full), full_text);
  // Cuts run from 0 to size − 1, so every proper prefix is tried and the whole stream never is.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    DumpResult r = DumpAll(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_EQ(r.error, "Stream read error");
    // The offset cannot pass the bytes actually present.
    EXPECT_LE(r.offset, static_cast<std::int64_t>(cut));
    // Complete lines are those of the full text; the last one may stop short.
    ASSERT_FALSE(r.text.empty() && cut >= 4 + 1 + 7 + 1 + 5 + 1) << "nothing printed";
    // Short cuts may print nothing. From 19 bytes on, the header line must appear: the 4-byte
    // signature, the length-prefixed names TvdPage (1 + 7) and Page1 (1 + 5), and one more byte.
    if (r.text.empty()) continue;
    ASSERT_EQ(r.text.back(), '\n');
    // The search starts before the final newline, so it finds the end of the previous line, and
    // only the lines before the last printed one must match exactly. For "a\nb\n" it finds index
    // 1, last_line becomes 2, and "a\n" is compared.
    std::size_t last_line = r.text.rfind('\n', r.text.size() - 2);
    last_line = last_line == std::string::npos ? 0 : last_line + 1;
    EXPECT_EQ(full_text.substr(0, last_line), r.text.substr(0, last_line));
  }
}

TEST(DamagedFile, StreamsBackToBackStopAtTheFirstDamage) {
  Bytes one = Build("object A: T\nend\n");
  Bytes two = one;
  two.insert(two.end(), one.begin(), one.end());

  Bytes cut_between = two;
  cut_between.resize(one.size());
  // A cut exactly between two whole streams is a clean end, not an error.
  EXPECT_EQ(DumpAll(cut_between).error, "");

  Bytes cut_in_second = two;
  // Two bytes into the second stream, the first stream has printed in full before the read error.
  cut_in_second.resize(one.size() + 2);
  DumpResult r = DumpAll(cut_in_second);
  EXPECT_EQ(r.text, "object A: T\nend\n");
  EXPECT_EQ(r.error, "Stream read error");

  Bytes garbage_after = one;
  garbage_after.insert(garbage_after.end(), {'J', 'U', 'N', 'K', '!'});
  r = DumpAll(garbage_after);
  EXPECT_EQ(r.text, "object A: T\nend\n");
  EXPECT_EQ(r.error, "Invalid stream format");
  // The four bytes "JUNK" are read as a signature and rejected, so the offset lands just after
  // them.
  EXPECT_EQ(r.offset, static_cast<std::int64_t>(one.size() + 4));
}

TEST(DamagedFile, BadHeadersAndValuesGiveTheReadersMessages) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
    const char* printed;
  } cases[] = {
      {"empty file", {}, "Stream read error", ""},
      {"wrong signature", Hex("'TPF1' 01 'T' 00 00 00"), "Invalid stream format", ""},
      {"tag beyond the format", OneValue(Hex("15")), "Invalid property value",
       "object A: T\n  P =\n"},
      {"collection item without its list", OneValue(Hex("0E 02 01 00 00")),
       "Invalid property value", "object A: T\n  P = <\n    item [1]\n"},
      {"child position that is no integer", Hex("'TPF0' 01 'T' 00 00 F2 06 00 01 'U' 00 00 00 00"),
       "Stream read error", "object T\n"},
      {"set without its end", Hex("'TPF0' 01 'T' 01 'A' 01 'P' 0B 01 'a'"), "Stream read error",
       "object A: T\n  P = [a\n"},
  };
  // `printed` is the partial text that comes out before the failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DumpResult r = DumpAll(c.bytes);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.text, c.printed);
  }
}

TEST(DamagedFile, HugeLengthFieldsFailWithoutTakingTheMemory) {
  struct Case {
    const char* what;
    Bytes value;
  } cases[] = {
      {"long string", Hex("0C FF FF FF 7F 'abc'")},
      {"negative long string", Hex("0C FF FF FF FF 'abc'")},
      {"UTF-8 string", Hex("14 00 00 00 40 'abc'")},
      {"wide string", Hex("12 FF FF FF 7F 'ab'")},
      {"wide string one unit short", Hex("12 03 00 00 00 'abcde'")},
      {"negative wide string", Hex("12 00 00 00 80")},
      {"binary", Hex("0A FF FF FF 7F 00")},
      {"negative binary", Hex("0A FE FF FF FF")},
      {"short string", Hex("06 FF 'abc'")},
      {"identifier", Hex("07 10 'abc'")},
      {"inside a list", Hex("01 0A 00 00 00 10 00")},
      {"inside a collection item", Hex("0E 01 01 'X' 0C 00 00 00 20 00 00")},
  };
  // Each length claims far more bytes than remain. Some claims are near 2 GiB and some are
  // negative, and every case must end with a read error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file ends with the value: no end markers to pad a short read.
    Bytes bytes = Hex("'TPF0' 01 'T' 00 01 'P'");
    bytes.insert(bytes.end(), c.value.begin(), c.value.end());
    EXPECT_EQ(DumpAll(bytes).error, "Stream read error");
  }
}

TEST(DamagedFile, NestingIsBoundedAsTheReaderBoundsIt) {
  // The root record counts as one level, as in the reader.
  auto nested_lists = [](int depth) {
    return OneValue([depth](TWriter& w) {
      for (int i = 0; i < depth; ++i) w.WriteListBegin();
      for (int i = 0; i < depth; ++i) w.WriteListEnd();
    });
  };
  // With the root record, kMaxNesting − 1 lists make kMaxNesting levels, which are allowed; one
  // more list fails, and 100000 fails the same way.
  EXPECT_EQ(DumpAll(nested_lists(kMaxNesting - 1)).error, "");
  EXPECT_EQ(DumpAll(nested_lists(kMaxNesting)).error, "Objects nested too deeply");
  EXPECT_EQ(DumpAll(nested_lists(100000)).error, "Objects nested too deeply");

  auto nested_records = [](int depth) {
    // Each record is a class "T", an empty name and the end of its empty property list. The next
    // record starts inside it as a child, and the second loop closes the child lists.
    return Write([depth](TWriter& w) {
      w.WriteSignature();
      for (int i = 0; i < depth; ++i) {
        w.WriteStr("T");
        w.WriteStr("");
        w.WriteListEnd();
      }
      for (int i = 0; i < depth; ++i) w.WriteListEnd();
    });
  };
  EXPECT_EQ(DumpAll(nested_records(kMaxNesting)).error, "");
  EXPECT_EQ(DumpAll(nested_records(kMaxNesting + 1)).error, "Objects nested too deeply");

  // What prints compiles, and the compiler refuses what would not print.
  std::string deepest = Dump(nested_lists(kMaxNesting - 1));
  // The deepest text that prints compiles back to the same bytes.
  EXPECT_EQ(Build(deepest), nested_lists(kMaxNesting - 1));
  std::string too_deep = "object A: T\n  P = " + std::string(kMaxNesting, '(') +
                         std::string(kMaxNesting, ')') + "\nend\n";
  EXPECT_TRUE(menu::test::ThrowsWithMessage<ETextError>([&] { Build(too_deep); },
                                                        "line 2: Objects nested too deeply"));
}

}  // namespace
}  // namespace menu::textform::test
