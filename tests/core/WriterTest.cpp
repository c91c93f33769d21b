/*
 * Checks how TWriter encodes values and how whole components are written: integers in the smallest
 * tagged width, strings in one of several tagged forms, special identifiers as their own tags, and
 * doubles as 10-byte extended floats. Written runs a callback against a writer and returns the
 * bytes it produced. StoredNames writes a component with WriteObjectStream and reads back only the
 * property names. The later tests write a TTestNode tree with WriteObjectStream and read it into a
 * fresh node with ReadObjectStream, so the writer is checked against the reader.
 */
#include <gtest/gtest.h>

#include "StreamHelpers.h"
#include "TestClasses.h"
#include "core/classregistry.h"
#include "core/colors.h"
#include "core/exceptions.h"

namespace menu::test {
namespace {

std::vector<std::uint8_t> Written(const std::function<void(TWriter&)>& fn) { return Bytes(fn); }

// Multi-byte forms are signed and little-endian, and each case sits at the edge of a width. For
// example, 128 is one past the int8 maximum, so it takes tagInt16 with bytes 0x80, 0. Likewise
// 2147483648 is one past the int32 maximum, so it takes the eight bytes of tagInt64.
TEST(Writer, IntegersTakeTheSmallestForm) {
  struct Case {
    std::int64_t value;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {0, {tagInt8, 0}},
      {-128, {tagInt8, 0x80}},
      {127, {tagInt8, 0x7F}},
      {128, {tagInt16, 0x80, 0}},
      {-32768, {tagInt16, 0x00, 0x80}},
      {32768, {tagInt32, 0x00, 0x80, 0, 0}},
      {-2147483648LL, {tagInt32, 0, 0, 0, 0x80}},
      {2147483648LL, {tagInt64, 0, 0, 0, 0x80, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Streaming the value into the failure message names the case that failed.
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteInteger(c.value); }), c.bytes) << c.value;
  }
}

TEST(Writer, StringFormFollowsTheShorterEncoding) {
  std::string long_ascii(300, 'a');
  struct Case {
    const char* what;
    std::string text;  // Windows-1251
    Tag tag;
  } cases[] = {
      {"ascii", "Hello", tagString},
      {"long ascii", long_ascii, tagLongString},
      {"cyrillic words with spaces", "\xC4\xE0 \xED\xE5\xF2 \xE4\xE0 \xED\xE5\xF2", tagUtf8String},
      {"one cyrillic word", "\xCD\xE5\xF2", tagWideString},
      {"empty", "", tagWideString},
  };
  // Only the tag byte is compared here, so each form's length prefix and body are left to the
  // read-back check below.
  for (const auto& c : cases) {
    auto bytes = Written([&](TWriter& w) { w.WriteString(c.text); });
    EXPECT_EQ(bytes[0], c.tag) << c.what;
    // Whatever the form, reading gives the same 8-bit text back.
    TMemoryStream ms(bytes);
    TValueReader r(ms);
    EXPECT_EQ(r.ReadString(), c.text) << c.what;
  }
  // String list lines: ASCII stays 8-bit, anything else is UTF-8.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteLine("\xCD\xE5\xF2"); })[0], tagUtf8String);
  // An empty line is tagString with a zero length byte and nothing after it.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteLine(""); }),
            (std::vector<std::uint8_t>{tagString, 0}));
}

// Matching is case-insensitive, as TRUE and NIL show, and null becomes tagEnd. Any other name is
// tagIdent with a one-byte length, here 5 for alTop, followed by its characters.
TEST(Writer, SpecialIdentifiersBecomeTheirTags) {
  EXPECT_EQ(Written([](TWriter& w) {
              w.WriteIdent("false");
              w.WriteIdent("TRUE");
              w.WriteIdent("null");
              w.WriteIdent("NIL");
              w.WriteIdent("alTop");
            }),
            (std::vector<std::uint8_t>{tagFalse, tagTrue, tagEnd, tagNil, tagIdent, 5, 'a', 'l',
                                       'T', 'o', 'p'}));
}

TEST(Writer, ExtendedFloatsConvertExactly) {
  // 5e-324 is the smallest subnormal double and 0.0 has a zero exponent, so the conversion must
  // cover both ends of the range without rounding.
  for (double v : {1.0, -2.5, 0.1, 1e300, 5e-324, 123456.789, 0.0}) {
    EXPECT_EQ(ExtendedToDouble(DoubleToExtended(v)), v) << v;
  }
  // 1.0 is 0x3FFF exponent with the explicit integer bit.
  EXPECT_EQ(DoubleToExtended(1.0),
            (std::array<std::uint8_t, 10>{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
}

// Property names written for an object, in order.
std::vector<std::string> StoredNames(TComponent& c) {
  TMemoryStream ms;
  WriteObjectStream(ms, &c);
  ms.SetPosition(0);
  TValueReader r(ms);
  // The signature and the two strings after it come before the property list, so they are consumed
  // before any names are collected.
  r.ReadSignature();
  r.ReadStr();
  r.ReadStr();
  std::vector<std::string> names;
  while (!r.EndOfList()) {
    names.push_back(r.ReadStr());
    // Each value is skipped without being decoded, which leaves the reader at the next name or at
    // the end of the list.
    r.SkipValue();
  }
  return names;
}

TEST(Writer, DefaultsEmptyValuesAndUnstoredPropertiesAreLeftOut) {
  TTestNode node(nullptr);
  node.SetName("Node1");
  // Non-empty strings and collections are always written.
  EXPECT_EQ(StoredNames(node), (std::vector<std::string>{"Font.Name", "Items"}));

  // Col1 is written because it differs from its default, and Charset is not because it equals it.
  // SetDesignPos(10, 0) adds only Left. Names come out in the order the writer visits them, so
  // Left follows Items.
  node.col1 = 0;     // differs from the default
  node.charset = 1;  // equals the default
  node.caption = "x";
  node.big = 1;
  node.font->style = 1;
  node.lines->Add("line");
  node.SetDesignPos(10, 0);
  EXPECT_EQ(StoredNames(node),
            (std::vector<std::string>{"Col1", "Caption", "Big", "Font.Name", "Font.Style",
                                      "Lines.Strings", "Items", "Left"}));
}

TEST(Writer, WhatIsWrittenReadsBackTheSame) {
  // Registers the test classes so that ReadObjectStream can construct the child components it
  // meets in the stream.
  RegisterTestClasses();
  TTestNode src(nullptr);
  src.SetName("Root1");
  src.col1 = clNone;
  // The values are chosen to need the wider forms: -70000 does not fit int16, and -(2^50) needs
  // int64.
  src.count = -70000;
  src.flag = true;
  src.align = TAlign::alRight;
  src.anchors = 0b1010;
  src.ratio = 0.1;
  src.amount = -3.25;
  src.single = 0.5;
  src.when = 45000.75;
  src.caption = "\xCF\xF0\xE8\xE2\xE5\xF2 world";
  src.title = u"Заголовок";
  src.big = -(std::int64_t{1} << 50);
  src.letter = 'Q';
  src.cursor = -21;
  src.charset = 204;
  src.font->color = 0x123456;
  src.font->name = "Times New Roman";
  src.lines->SetText("a\r\n\xE1\r\n");
  src.items.AddItem()->caption = "one";
  src.items.AddItem()->value = 2;
  src.on_click = TNotifyEvent([](TPersistent*) {}, "HandleClick");
  auto* kid = new TTestLeaf(&src);
  kid->SetName("Kid");
  kid->SetParent(&src);
  kid->count = 5;
  // Grandkid is owned by the root but parented by Kid, so reading must restore ownership and
  // parenting separately, and buddy must resolve to the component read back under that name.
  auto* grandkid = new TTestNode(&src);
  grandkid->SetName("Grandkid");
  grandkid->SetParent(kid);
  src.buddy = grandkid;

  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  TTestNode dst(nullptr);
  ReadObjectStream(ms, &dst);
  // The reader must consume the stream exactly to its end, leaving nothing written unread.
  EXPECT_EQ(ms.Position(), ms.Size());

  EXPECT_EQ(dst.Name(), "Root1");
  EXPECT_EQ(dst.col1, src.col1);
  EXPECT_EQ(dst.count, src.count);
  EXPECT_EQ(dst.flag, src.flag);
  EXPECT_EQ(dst.align, src.align);
  EXPECT_EQ(dst.anchors, src.anchors);
  EXPECT_EQ(dst.ratio, src.ratio);
  EXPECT_EQ(dst.amount, src.amount);
  EXPECT_EQ(dst.single, src.single);
  EXPECT_EQ(dst.when, src.when);
  EXPECT_EQ(dst.caption, src.caption);
  EXPECT_EQ(dst.title, src.title);
  EXPECT_EQ(dst.big, src.big);
  EXPECT_EQ(dst.letter, src.letter);
  EXPECT_EQ(dst.cursor, src.cursor);
  EXPECT_EQ(dst.charset, src.charset);
  EXPECT_EQ(dst.font->color, src.font->color);
  EXPECT_EQ(dst.font->name, src.font->name);
  EXPECT_EQ(dst.lines->Lines(), src.lines->Lines());
  ASSERT_EQ(dst.items.Count(), 2);
  EXPECT_EQ(dst.items[0]->caption, "one");
  EXPECT_EQ(dst.items[1]->value, 2);
  EXPECT_EQ(dst.on_click.MethodName(), "HandleClick");
  auto* dkid = dynamic_cast<TTestLeaf*>(dst.FindComponent("Kid"));
  auto* dgrand = dynamic_cast<TTestNode*>(dst.FindComponent("Grandkid"));
  ASSERT_TRUE(dkid && dgrand);
  EXPECT_EQ(dkid->count, 5);
  EXPECT_EQ(dgrand->parent, dkid);
  EXPECT_EQ(dst.buddy, dgrand);
}

TEST(Writer, BufferedOutputArrivesWhole) {
  TTestNode node(nullptr);
  node.SetName("Big");
  // 2000 lines make the stream larger than 8192 bytes, and the EXPECT_GT below guards that the
  // test keeps covering output of that size.
  for (int i = 0; i < 2000; ++i) node.lines->Add("line number " + std::to_string(i));
  TMemoryStream ms;
  WriteObjectStream(ms, &node);
  EXPECT_GT(ms.Size(), 8192);
  ms.SetPosition(0);
  TTestNode back(nullptr);
  ReadObjectStream(ms, &back);
  EXPECT_EQ(back.lines->Lines(), node.lines->Lines());
}

}  // namespace
}  // namespace menu::test
