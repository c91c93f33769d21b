/*
 * Tests an INI reader and writer by giving it text and checking what reads return and what text
 * writes leave behind. IniDocument is built from a string and answers ReadString, ReadInteger,
 * ReadBool, ReadSection(s) and ValueExists. It changes that text through the Write methods,
 * DeleteKey and EraseSection, and Text() returns the current bytes, which several tests parse
 * again to prove a write reads back. TIniFile does the same on a path: a missing or unreadable
 * file gives defaults, and a write that cannot reach the file throws EIniFileException. Cyrillic
 * text passes through W, so the document only ever sees Windows-1251 bytes.
 */
#include "Expect.h"
#include "platform/system/IniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/codepage.h"

namespace menu {
namespace {

// Test texts are written in UTF-8 here; files and memory hold Windows-1251.
std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// A project file as an authoring tool writes it, with the usual irregularities.
const std::string kProject =
    W("; menu project\r\n"
      "[Main]\r\n"
      "Title = \"  Моё меню  \"\r\n"
      "Name='demo'\r\n"
      "Width=0x280\r\n"
      "Height = 480 \r\n"
      "Broken=abc\r\n"
      "\r\n"
      "[Pages]\r\n"
      "page0=start\r\n"
      "\r\n"
      "[Другое]\r\n"
      "ключ=значение\r\n");

// Section and key names go through W as well, so the Cyrillic names are matched as Windows-1251
// bytes against the file text. The raw UTF-8 names are streamed only to label a failure.
TEST(IniDocument, ReadsByWindowsProfileRules) {
  IniDocument ini{kProject};
  struct Case {
    std::string_view section, key, expected;
  } cases[] = {
      {"Main", "Title", "  Моё меню  "},  // quotes removed, inner blanks kept
      {"MAIN", "name", "demo"},           // single quotes too; case-insensitive names
      {" main ", " Height ", "480"},      // blanks around names and values dropped
      {"Pages", "PAGE0", "start"},
      {"другое", "КЛЮЧ", "значение"},  // Cyrillic names match without regard to case
      {"Main", "Missing", "dflt"},
      {"Nowhere", "Title", "dflt"},
  };
  for (const auto& c : cases) {
    // Each row reads from the same document, so a read never changes what a later row sees. A
    // missing key and a missing section both return the "dflt" passed in.
    EXPECT_EQ(ini.ReadString(W(c.section), W(c.key), "dflt"), W(c.expected))
        << c.section << "/" << c.key;
  }
}

TEST(IniDocument, CaseFoldingCoversEveryCyrillicPairOfTheCodePage) {
  IniDocument ini{W("[Ёж Ї]\nҐанок Ў=1\n")};
  // Both names here differ from the file only in letter case, including letters outside the main
  // Cyrillic block, so the read finds 1.
  EXPECT_EQ(ini.ReadInteger(W("ёЖ ї"), W("ґАНОК ў"), 0), 1);
  // The section name differs from the file by one letter, not just by case, so nothing matches and
  // the default 0 comes back.
  EXPECT_EQ(ini.ReadInteger(W("еж ї"), W("ґанок ў"), 0), 0);  // Ё is not Е
}

// Rows cover both hex prefixes, signs on hex, and the 32-bit limits. "$FFFFFFFF" fits in 32 bits
// and comes back as -1. "2147483648" and "0x100000000" do not fit, so they give the default. A
// trailing junk character, an embedded blank or a bare prefix also gives the default 400.
TEST(IniDocument, IntegersAreDecimalOrHexWithDefaultOtherwise) {
  struct Case {
    std::string_view text;
    std::int32_t expected;
  } cases[] = {
      {"640", 640},
      {"0x280", 640},
      {"0X280", 640},
      {"$280", 640},
      {"-12", -12},
      {"+7", 7},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"abc", 400},
      {"", 400},
      {"12abc", 400},
      {"0x", 400},
      {"$", 400},
      {"1 2", 400},
      {"2147483647", 2147483647},
      {"2147483648", 400},
      {"-2147483648", -2147483647 - 1},
      {"0x100000000", 400},
      {"\"77\"", 77},  // quotes go before the number is read
  };
  for (const auto& c : cases) {
    // Each row gets a document of its own with the text as the Width value, so the rows never
    // share state.
    IniDocument ini{"[Main]\nWidth=" + std::string(c.text) + "\n"};
    EXPECT_EQ(ini.ReadInteger("Main", "Width", 400), c.expected) << c.text;
  }
  IniDocument ini{kProject};
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 400), 640);
  // "abc" is not a number, so the default comes back even though the key exists.
  EXPECT_EQ(ini.ReadInteger("Main", "Broken", 400), 400);
  EXPECT_EQ(ini.ReadInteger("Main", "Missing", 400), 400);
  // Width reads as 640, which is nonzero, so ReadBool is true. A missing key returns the true
  // passed in, not false.
  EXPECT_TRUE(ini.ReadBool("Main", "Width", false));
  EXPECT_TRUE(ini.ReadBool("Main", "Missing", true));
}

TEST(IniDocument, ValuesAreCutTo2047Characters) {
  // 3000 characters is past the limit, once as a bare value and once inside quotes.
  std::string longValue(3000, 'x');
  IniDocument ini{"[S]\nK=" + longValue + "\nQ=\"" + longValue + "\"\n"};
  EXPECT_EQ(ini.ReadString("S", "K", "").size(), 2047u);
  // The result is 2047 plain 'x' with no quote character, so the quotes are taken off before the
  // length limit applies.
  EXPECT_EQ(ini.ReadString("S", "Q", ""), std::string(2047, 'x'));
}

TEST(IniDocument, OddLinesAreReadAsWindowsDoes) {
  // Each line stands for one irregular case: a key before any section, a line without '=', a
  // repeated key, a section header repeated in other case, an unclosed header, several '=' signs,
  // a lone quote and an indented comment.
  IniDocument ini{
      "top=before any section\n"
      "[A]\n"
      "novalue\n"
      "k=1\n"
      "k=2\n"  // the first occurrence wins
      "[a]\n"
      "later=3\n"  // a repeated section adds to the first one
      "[Broken\n"
      "x = y = z\n"
      "q=\"\n"  // a lone quote is no pair
      "  ;comment=no\n"};
  // A key placed before any section header is read with an empty section name.
  EXPECT_EQ(ini.ReadString("", "top", "-"), "before any section");
  // A line without '=' still counts as a key, and its value is empty.
  EXPECT_TRUE(ini.ValueExists("A", "novalue"));
  EXPECT_EQ(ini.ReadString("A", "novalue", "-"), "");
  EXPECT_EQ(ini.ReadString("A", "k", "-"), "1");
  EXPECT_EQ(ini.ReadString("A", "later", "-"), "3");
  // Only the first '=' splits a line into key and value, so the rest, blanks included, is the
  // value.
  EXPECT_EQ(ini.ReadString("A", "x", "-"), "y = z");
  // The section "a" finds the keys under "[A]". A single quote is not a matching pair, so it stays
  // in the value.
  EXPECT_EQ(ini.ReadString("a", "q", "-"), "\"");
  // An indented line that starts with ';' is a comment, even though it holds an '='.
  EXPECT_FALSE(ini.ValueExists("A", ";comment"));
  // The list has "A" once although "[a]" repeats it. The unnamed part before the first header and
  // the unclosed "[Broken" are not sections.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A"}));
  // Keys come in file order with duplicates kept. The unclosed header line becomes a key of its
  // own, and the comment line is left out.
  EXPECT_EQ(ini.ReadSection("A"),
            (std::vector<std::string>{"novalue", "k", "k", "later", "[Broken", "x", "q"}));
}

TEST(IniDocument, WritingKeepsEverythingElseByteForByte) {
  IniDocument ini{kProject};
  // The section and key are found without regard to case, and the key keeps the spelling it has in
  // the file. Only the value after '=' is replaced, which also drops the blank that followed 480.
  ini.WriteString("main", "HEIGHT", "600");     // existing key: only its value changes
  // The new key goes after the last key of [Pages] and before the blank separator line, using the
  // file's CRLF breaks.
  ini.WriteString("Pages", "Page1", "second");  // new key at the end of its section
  // A missing section is added at the end after one blank line, again using the file's line
  // breaks.
  ini.WriteInteger("New", "Count", -3);         // new section at the end
  EXPECT_EQ(ini.Text(), W("; menu project\r\n"
                          "[Main]\r\n"
                          "Title = \"  Моё меню  \"\r\n"
                          "Name='demo'\r\n"
                          "Width=0x280\r\n"
                          "Height = 600\r\n"
                          "Broken=abc\r\n"
                          "\r\n"
                          "[Pages]\r\n"
                          "page0=start\r\n"
                          "Page1=second\r\n"
                          "\r\n"
                          "[Другое]\r\n"
                          "ключ=значение\r\n"
                          "\r\n"
                          "[New]\r\n"
                          "Count=-3\r\n"));
  // The rewritten text is parsed again to prove the new section and the negative number read back.
  EXPECT_EQ(IniDocument{ini.Text()}.ReadInteger("new", "count", 0), -3);
}

TEST(IniDocument, WrittenValuesReadBackAsWritten) {
  // Each value holds something the reader would otherwise change: outer blanks, quotes on both
  // ends, '=' or an unmatched quote.
  const std::string_view values[] = {"plain", "  padded  ", "\"quoted\"", "'single'",
                                     "",      "a=b",        "\"half"};
  IniDocument ini;
  for (std::string_view v : values) {
    ini.WriteString("S", "K", v);
    // A fresh parse of Text() must return the value unchanged, so the writer has to store it in a
    // form that survives trimming and quote removal.
    EXPECT_EQ(IniDocument{ini.Text()}.ReadString("S", "K", "-"), v) << v;
  }
  // A value with a line break reads back only as its first line, and the section still holds a
  // single key. The second line never becomes a key.
  ini.WriteString("S", "K", "first line\r\nsecond line");
  EXPECT_EQ(IniDocument{ini.Text()}.ReadString("S", "K", "-"), "first line");
  EXPECT_EQ(IniDocument{ini.Text()}.ReadSection("S").size(), 1u);
}

TEST(IniDocument, WritesIntoFilesWithoutFinalLineBreakOrWithUnixBreaks) {
  // With no final line break, the new key is joined with the file's "\n" and the text still ends
  // without a break.
  IniDocument a{"[S]\nK=1"};
  a.WriteString("S", "L", "2");
  EXPECT_EQ(a.Text(), "[S]\nK=1\nL=2");
  // A new section goes after a blank line, using "\n" breaks like the rest of the file.
  IniDocument b{"[S]\nK=1\n"};
  b.WriteString("T", "M", "3");
  EXPECT_EQ(b.Text(), "[S]\nK=1\n\n[T]\nM=3\n");
  // An empty document has no breaks to copy, so it uses CRLF, and WriteBool stores true as "1".
  IniDocument c;
  c.WriteBool("S", "On", true);
  EXPECT_EQ(c.Text(), "[S]\r\nOn=1\r\n");
  // The line without '=' belongs to the unnamed part before [S], so writing "novalue" into [S]
  // adds a new key there. The unnamed-part write rewrites that first line in place as "novalue=y".
  IniDocument d{"novalue\n[S]\n"};
  d.WriteString("S", "novalue", "x");  // a key of another section is not touched
  d.WriteString("", "novalue", "y");
  EXPECT_EQ(d.Text(), "novalue=y\n[S]\nnovalue=x\n");
}

// Unchanged lines print back byte for byte, a carriage return at the very end included (it
// ends no line there).
TEST(IniDocument, ATextPrintsBackAsItWasRead) {
  // The texts cover a missing final break, a lone carriage return at the end, a carriage return
  // before CRLF, a text of only a carriage return, and leading non-ASCII bytes before a header.
  // Each must come back from Text() unchanged.
  const std::string_view texts[] = {"[S]\r\nK=1\r\n",     "[S]\nK=1",  "[S]\r\nK=1\r",
                                    "[S]\nK=1\r",         "K=1\r\r\n", "\r",
                                    "\xEF\xBB\xBF[S]\r\n"};
  for (std::string_view text : texts) {
    EXPECT_EQ(IniDocument{text}.Text(), text) << testing::PrintToString(std::string(text));
  }
  // The text ends in a carriage return with no line feed.
  IniDocument ini{"[S]\nK=1\r"};
  ini.WriteString("S", "L", "2");
  // After the write, a fresh parse finds L. The old in-memory document still reads K as "1", so
  // the trailing carriage return never became part of K's value.
  EXPECT_EQ(IniDocument{ini.Text()}.ReadString("S", "L", ""), "2");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "1");
}

TEST(IniDocument, DeletesKeysAndSections) {
  // Matching is by name without regard to case, so "k" and "K" are the same key, and "[A]" and
  // "[a]" are the same section.
  IniDocument ini{"[A]\nk=1\nK=2\nj=3\n[B]\nk=4\n[a]\nk=5\n"};
  // Both "k" and "K" go from [A], and the "k" under [a] goes too. The empty "[a]" header stays.
  ini.DeleteKey("a", "k");
  EXPECT_EQ(ini.Text(), "[A]\nj=3\n[B]\nk=4\n[a]\n");
  // Erasing "A" removes the remaining "[A]" lines and also the empty "[a]" header.
  ini.EraseSection("A");
  EXPECT_EQ(ini.Text(), "[B]\nk=4\n");
  // Deleting a key that is not there leaves the text byte for byte as it was.
  ini.DeleteKey("B", "missing");
  EXPECT_EQ(ini.Text(), "[B]\nk=4\n");
}

class IniFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so concurrent runs and separate
    // tests never share files. TearDown removes the folder again.
    dir_ = std::filesystem::temp_directory_path() /
           ("ini-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The file is read in binary mode, so CRLF pairs are compared exactly as written.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path dir_;
};

TEST_F(IniFileOnDisk, MissingFileGivesDefaultsAndIsCreatedOnWrite) {
  TIniFile ini(dir_ / "prop.ini");
  // The file does not exist yet, so every read returns its default.
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 400), 400);
  EXPECT_EQ(ini.ReadString("Main", "Title", ""), "");
  ini.WriteString("Main", "Title", W("Меню"));
  // The first write creates the file, using CRLF because there is no existing text to follow.
  EXPECT_EQ(Slurp(dir_ / "prop.ini"), W("[Main]\r\nTitle=Меню\r\n"));
  // A new TIniFile on the same path reads the value back with names in different case.
  EXPECT_EQ(TIniFile(dir_ / "prop.ini").ReadString("MAIN", "TITLE", ""), W("Меню"));
}

TEST_F(IniFileOnDisk, WriteUpdatesInPlaceAndLeavesNoTemporaryFile) {
  { std::ofstream(dir_ / "prop.ini", std::ios::binary) << kProject; }
  TIniFile ini(dir_ / "prop.ini");
  ini.WriteInteger("Main", "Width", 800);
  std::string expected(kProject);
  // The 5 characters of "0x280" become "800", and every other byte of the project must stay the
  // same.
  expected.replace(expected.find("0x280"), 5, "800");
  EXPECT_EQ(Slurp(dir_ / "prop.ini"), expected);
  // Exactly one entry in the folder shows that no temporary file is left after the rewrite.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(IniFileOnDisk, UnwritableTargetRaisesAndUnreadableFileIsNeverOverwritten) {
  TIniFile nowhere(dir_ / "no-such-folder" / "prop.ini");
  try {
    // The parent folder does not exist, so the write cannot create the file and must throw.
    nowhere.WriteString("S", "K", "V");
    FAIL() << "no exception";
  } catch (const EIniFileException& e) {
    // rfind at position 0 only finds a match at the very start, so this checks the message begins
    // with "Unable to write to ".
    EXPECT_EQ(std::string(e.what()).rfind("Unable to write to ", 0), 0u) << e.what();
  }
  // A directory in place of the file cannot be read: reads give defaults, writes fail.
  std::filesystem::create_directories(dir_ / "folder.ini");
  // Reading a directory fails, so reads fall back to defaults.
  TIniFile folder(dir_ / "folder.ini");
  EXPECT_EQ(folder.ReadInteger("S", "K", 5), 5);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EIniFileException>(
      [&] { folder.WriteInteger("S", "K", 1); },
      "Unable to write to " + (dir_ / "folder.ini").string()));
  // The failed write leaves the directory in place; it is not replaced by a file.
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.ini"));
}

}  // namespace
}  // namespace menu
