/*
 * Drives the object-stream reader end to end. Each test builds a byte stream with the WriteFn
 * helpers and TWriter, reads it into a TTestNode through ReadInto or ReadObjectStream, and checks
 * the fields, the component tree or the error text that results. The tests cover property values,
 * events, references, string lists, collections and child records. They also cover how errors are
 * worded, when a hook lets reading go on, and how damaged, truncated or over-deep streams fail.
 * Several tests reuse the fixture's root to check what a read leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Expect.h"
#include "StreamHelpers.h"
#include "TestClasses.h"
#include "core/classregistry.h"
#include "core/codepage.h"
#include "core/colors.h"
#include "core/exceptions.h"

namespace menu::test {
namespace {

// The fixture's root is a top-level node with no owner, so a read into it is the read of a root
// record; each test gets a fresh one.
class Reader : public ::testing::Test {
 protected:
  // Classes must be registered before any read, because the reader creates child records by the
  // class name it finds in the stream.
  void SetUp() override { RegisterTestClasses(); }
  TTestNode root{nullptr};
};

using WriteFn = std::function<void(TWriter&)>;

// One property entry: the path, then the value.
WriteFn Prop(const std::string& path, const WriteFn& value) {
  // Each helper returns a closure, so entries can be put together first and written later inside
  // RootStream; captures are by value because the arguments are gone by then.
  return [=](TWriter& w) {
    w.WriteStr(path);
    value(w);
  };
}
// WriteInteger chooses the tag itself; the cases below expect -5 to arrive as an int8 and 100000
// as an int32.
WriteFn Int(std::int64_t v) {
  return [=](TWriter& w) { w.WriteInteger(v); };
}
// An identifier value is the tag, then the name; it carries enum, colour, boolean, cursor,
// charset, event and reference values.
WriteFn Ident(const std::string& v) {
  return [=](TWriter& w) {
    w.WriteValue(tagIdent);
    w.WriteStr(v);
  };
}
// Puts the bytes out exactly as given, for hand-built tags and lengths.
WriteFn Raw(std::vector<std::uint8_t> bytes) {
  return [=](TWriter& w) { w.Write(bytes.data(), bytes.size()); };
}
WriteFn Str8(const std::string& v) {
  return [=](TWriter& w) {
    w.WriteValue(tagString);
    w.WriteStr(v);
  };
}
// Copies the list into a vector because an initializer_list's elements last only until the end of
// the full expression, while the closure runs later.
WriteFn Seq(std::initializer_list<WriteFn> parts) {
  std::vector<WriteFn> all(parts);
  return [=](TWriter& w) {
    for (const auto& p : all) p(w);
  };
}

// Each case reads one property entry into a fresh node and checks the field it lands in. For
// example, the int16 bytes D4 FE are little-endian 0xFED4, which is -300 as a signed 16-bit value,
// and int8 FF sign-extends to -1.
TEST_F(Reader, ValuesOfEveryKindReachTheirProperties) {
  struct Case {
    const char* what;
    WriteFn entry;
    std::function<void(const TTestNode&)> check;
  } cases[] = {
      {"int8 sign-extends", Prop("Col1", Raw({tagInt8, 0xFF})),
       [](auto& n) { EXPECT_EQ(n.col1, -1); }},
      {"colour name any case", Prop("Col1", Ident("clred")),
       [](auto& n) { EXPECT_EQ(n.col1, 0x0000FF); }},
      {"colour name upper", Prop("Col1", Ident("CLNONE")),
       [](auto& n) { EXPECT_EQ(n.col1, clNone); }},
      {"system colour", Prop("Col1", Ident("clBtnFace")),
       [](auto& n) { EXPECT_EQ(static_cast<std::uint32_t>(n.col1), 0x8000000Fu); }},
      {"int16", Prop("Count", Raw({tagInt16, 0xD4, 0xFE})),
       [](auto& n) { EXPECT_EQ(n.count, -300); }},
      {"int32", Prop("Count", Int(100000)), [](auto& n) { EXPECT_EQ(n.count, 100000); }},
      {"boolean tag", Prop("Flag", Raw({tagTrue})), [](auto& n) { EXPECT_TRUE(n.flag); }},
      {"boolean ident", Prop("Flag", Ident("TRUE")), [](auto& n) { EXPECT_TRUE(n.flag); }},
      {"enum any case", Prop("Align", Ident("ALCLIENT")),
       [](auto& n) { EXPECT_EQ(n.align, TAlign::alClient); }},
      {"set ignores non-members",
       Prop("Font.Style", Seq({Raw({tagSet}),
                               [](TWriter& w) {
                                 // fsBold is element 0 of the set type, so it sets bit 0 and style
                                 // becomes 1; fsFoo is no member and is dropped without an error.
                                 w.WriteStr("fsBold");
                                 w.WriteStr("fsFoo");
                                 // An empty name ends the set.
                                 w.WriteStr("");
                               }})),
       [](auto& n) { EXPECT_EQ(n.font->style, 1u); }},
      {"extended", Prop("Ratio", [](TWriter& w) { w.WriteFloat(2.5); }),
       [](auto& n) { EXPECT_EQ(n.ratio, 2.5); }},
      {"float from integer", Prop("Ratio", Int(3)), [](auto& n) { EXPECT_EQ(n.ratio, 3.0); }},
      {"currency", Prop("Amount", [](TWriter& w) { w.WriteCurrency(12.3456); }),
       [](auto& n) { EXPECT_DOUBLE_EQ(n.amount, 12.3456); }},
      {"currency from integer", Prop("Amount", Int(5)), [](auto& n) { EXPECT_EQ(n.amount, 5.0); }},
      {"single", Prop("Single", [](TWriter& w) { w.WriteSingle(1.5f); }),
       [](auto& n) { EXPECT_EQ(n.single, 1.5); }},
      {"date", Prop("When", [](TWriter& w) { w.WriteDate(45000.25); }),
       [](auto& n) { EXPECT_EQ(n.when, 45000.25); }},
      {"short string", Prop("Caption", Str8("Hi")), [](auto& n) { EXPECT_EQ(n.caption, "Hi"); }},
      {"long string", Prop("Caption", Raw({tagLongString, 3, 0, 0, 0, 'a', 'b', 'c'})),
       [](auto& n) { EXPECT_EQ(n.caption, "abc"); }},
      {"wide string to 8-bit", Prop("Caption", [](TWriter& w) { w.WriteWideString(u"Нет"); }),
       [](auto& n) { EXPECT_EQ(n.caption, "\xCD\xE5\xF2"); }},
      {"utf-8 to 8-bit",
       Prop("Caption", Raw({tagUtf8String, 6, 0, 0, 0, 0xD0, 0x9D, 0xD0, 0xB5, 0xD1, 0x82})),
       [](auto& n) { EXPECT_EQ(n.caption, "\xCD\xE5\xF2"); }},
      {"8-bit to wide", Prop("Title", Str8("\xCD\xE5\xF2")),
       [](auto& n) { EXPECT_EQ(n.title, u"Нет"); }},
      {"int64", Prop("Big", [](TWriter& w) { w.WriteInteger(std::int64_t{1} << 40); }),
       [](auto& n) { EXPECT_EQ(n.big, std::int64_t{1} << 40); }},
      {"int64 from int8", Prop("Big", Int(-5)), [](auto& n) { EXPECT_EQ(n.big, -5); }},
      {"char", Prop("Letter", Str8("x")), [](auto& n) { EXPECT_EQ(n.letter, 'x'); }},
      {"empty char", Prop("Letter", Str8("")), [](auto& n) { EXPECT_EQ(n.letter, 0); }},
      {"cursor alias", Prop("Cursor", Ident("crSize")), [](auto& n) { EXPECT_EQ(n.cursor, -22); }},
      {"charset", Prop("Charset", Ident("russian_charset")),
       [](auto& n) { EXPECT_EQ(n.charset, 204); }},
      {"dotted path", Prop("Font.Color", Ident("clBlue")),
       [](auto& n) { EXPECT_EQ(n.font->color, 0xFF0000); }},
      {"string list",
       Prop("Lines.Strings",
            [](TWriter& w) {
              // A string list value is a list start, the items in either string form, then the
              // list end; the wide item is stored as 8-bit text, as in the Caption cases.
              w.WriteListBegin();
              w.WriteLine("one");
              w.WriteWideString(u"два");
              w.WriteListEnd();
            }),
       [](auto& n) {
         EXPECT_EQ(n.lines->Lines(), (std::vector<std::string>{"one", "\xE4\xE2\xE0"}));
       }},
      {"event bound to a published method of the root", Prop("OnClick", Ident("handleclick")),
       [](auto& n) {
         // ASSERT stops this case before MethodName is asked of an unbound event.
         ASSERT_TRUE(n.on_click);
         // The stored identifier was lowercase, yet the bound method reports its published
         // spelling, so method lookup ignores case.
         EXPECT_EQ(n.on_click.MethodName(), "HandleClick");
       }},
      {"reference to the root", Prop("Buddy", Ident("Owner")),
       [](auto& n) { EXPECT_EQ(n.buddy, &n); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh node per case keeps one case's values out of the next; with no owner it reads as a
    // root.
    TTestNode node(nullptr);
    // An empty message means the read succeeded.
    ASSERT_EQ(ReadInto(RootStream("Node1", c.entry), &node), "");
    c.check(node);
  }
}

// The bound event, when called, reaches HandleClick, which records the sender; a nil value read
// later into the same root unbinds it.
TEST_F(Reader, StoredEventCallsTheMethod) {
  ASSERT_EQ(ReadInto(RootStream("Root1", Prop("OnClick", Ident("HandleClick"))), &root), "");
  root.on_click(&root);
  EXPECT_EQ(root.clicks, (std::vector<TPersistent*>{&root}));
  ASSERT_EQ(ReadInto(RootStream("Root1", Prop("OnClick", Raw({tagNil}))), &root), "");
  EXPECT_FALSE(root.on_click);
}

TEST_F(Reader, EmptyStringListClearsTheList) {
  // The two existing lines must be dropped, not kept, when the stored list has no items.
  root.lines->SetText("old\r\nlines");
  // tagList followed straight by tagEnd is a list with no items.
  ASSERT_EQ(ReadInto(RootStream("Root1", Prop("Lines.Strings", Raw({tagList, tagEnd}))), &root),
            "");
  EXPECT_EQ(root.lines->Count(), 0);
}

// The same word stored as a wide string and as 8-bit text must yield identical Caption bytes.
TEST_F(Reader, WideAndEightBitFormsOfAWordCompareEqual) {
  TTestNode a(nullptr), b(nullptr);
  ASSERT_EQ(
      ReadInto(RootStream("A", Prop("Caption", [](TWriter& w) { w.WriteWideString(u"Нет"); })), &a),
      "");
  ASSERT_EQ(ReadInto(RootStream("B", Prop("Caption", Str8("\xCD\xE5\xF2"))), &b), "");
  EXPECT_EQ(a.caption, b.caption);
}

// Each failing entry is followed by "Count = 9": with a hook that goes on, the failing value
// must have been skipped so that Count is read; without one, the read ends with the message.
TEST_F(Reader, PropertyErrorsCarryTheirContextAndSkipTheValue) {
  struct Case {
    WriteFn entry;
    std::string path;
    std::string inner;
  } cases[] = {
      {Prop("Count", Str8("text")), "Count", "Invalid property value"},
      {Prop("Count", Ident("clRed")), "Count", "Invalid property value"},
      {Prop("Col1", Ident("clFoo")), "Col1", "Invalid property value"},
      {Prop("Align", Ident("alMiddle")), "Align", "Invalid property value"},
      {Prop("Flag", Int(1)), "Flag", "Invalid property value"},
      {Prop("Anchors", Int(1)), "Anchors", "Invalid property value"},
      {Prop("Letter", Str8("ab")), "Letter", "Invalid property value"},
      {Prop("Ratio", Str8("1.5")), "Ratio", "Invalid property value"},
      {Prop("Caption", Raw({tagList, tagInt8, 1, tagEnd})), "Caption", "Invalid property value"},
      {Prop("OnClick", Ident("NoSuchMethod")), "OnClick", "Invalid property value"},
      {Prop("OnOther", Ident("HandleClick")), "OnOther", "Invalid property value"},
      {Prop("Buddy", Int(5)), "Buddy", "Invalid property value"},
      {Prop("Font", Raw({tagCollection, tagEnd})), "Font", "Invalid property value"},
      {Prop("Lines.Strings", Int(5)), "Lines.Strings", "Invalid property value"},
      {Prop("ReadOnlyValue", Int(1)), "ReadOnlyValue", "Property is read-only"},
      {Prop("Foo", Int(1)), "Foo", "Property Foo does not exist"},
      {Prop("Font.Foo", Raw({tagSet, 3, 'a', 'b', 'c', 0})), "Font.Foo",
       "Property Foo does not exist"},
      {Prop("Nope.Color", Int(1)), "Nope.Color", "Property Nope does not exist"},
      {Prop("Caption.Color", Int(1)), "Caption.Color", "Invalid property path"},
      {Prop("Font", Raw({tagNil})), "Font", "Cannot assign a nil to a TTestFont"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The message is the root's name, the full property path and the inner text. For example,
    // "Error reading Root1.Font.Foo: Property Foo does not exist" names only the missing part
    // after the colon.
    std::string expected = "Error reading Root1." + c.path + ": " + c.inner;
    auto stream = RootStream("Root1", Seq({c.entry, Prop("Count", Int(9))}));

    // Without a hook the first error ends the read, so Count keeps its 0.
    TTestNode strict(nullptr);
    EXPECT_EQ(ReadInto(stream, &strict), expected);
    EXPECT_EQ(strict.count, 0);

    TTestNode lenient(nullptr);
    std::vector<std::string> seen;
    // Returning true tells the reader to go on after reporting; the hook collects each message it
    // gets.
    auto hook = [&](const std::string& m) {
      seen.push_back(m);
      return true;
    };
    EXPECT_EQ(ReadInto(stream, &lenient, hook), "");
    // Exactly one message is expected: skipping the bad value must not cause a second error.
    EXPECT_EQ(seen, std::vector<std::string>{expected});
    // Count = 9 shows that the reader skipped the whole failing value, lists and sets included,
    // and picked up at the next entry.
    EXPECT_EQ(lenient.count, 9);
  }
}

// With an empty root name, the class name stands in its place in the message.
TEST_F(Reader, AnUnnamedObjectIsNamedByItsClassInMessages) {
  EXPECT_EQ(ReadInto(RootStream("", Prop("Foo", Int(1))), &root),
            "Error reading TTestNode.Foo: Property Foo does not exist");
}

// Count comes before the bad Foo entry and stays applied; Flag comes after it and is never read;
// the loading and reading states are cleared although the read failed.
TEST_F(Reader, ValuesReadBeforeAFailureStay) {
  EXPECT_NE(ReadInto(RootStream("Root1", Seq({Prop("Count", Int(4)), Prop("Foo", Int(1)),
                                              Prop("Flag", Raw({tagTrue}))})),
                     &root),
            "");
  EXPECT_EQ(root.count, 4);
  EXPECT_FALSE(root.flag);
  EXPECT_FALSE(root.HasState(csLoading | csReading));
}

// Changing one byte of the leading signature stops the read before any record is applied, so
// neither Count nor the name is set.
TEST_F(Reader, WrongSignatureAppliesNothing) {
  auto stream = RootStream("Root1", Prop("Count", Int(4)));
  stream[3] = '1';
  EXPECT_EQ(ReadInto(stream, &root), "Invalid stream format");
  EXPECT_EQ(root.count, 0);
  EXPECT_EQ(root.Name(), "");
}

// Each stream is cut short or states a length larger than what follows; reading must end in the
// named error, with the property context once a property name has been read.
TEST_F(Reader, DamagedStreamsFailWithReadErrors) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string error;
  } cases[] = {
      {"empty file", {}, "Stream read error"},
      {"cut inside a property name", Bytes([](TWriter& w) {
         w.WriteSignature();
         w.WriteStr("TTestNode");
         w.WriteStr("Root1");
         w.WriteStr("Count");
         w.WriteInteger(3);
         // A length byte of 5 with only three characters after it cuts the property name; no
         // property is open yet, so the message has no context.
         w.Write(
             "\x05"
             "Col",
             4);
       }),
       "Stream read error"},
      {"cut inside a value", Bytes([](TWriter& w) {
         w.WriteSignature();
         w.WriteStr("TTestNode");
         w.WriteStr("Root1");
         w.WriteStr("Count");
         // A tag followed by fewer value bytes than it needs; the property name is already read,
         // so the message names Root1.Count.
         w.Write("\x04\x01\x02", 3);
       }),
       "Error reading Root1.Count: Stream read error"},
      {"long string longer than the file",
       RootStream("Root1", Prop("Caption", Raw({tagLongString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}))),
       "Error reading Root1.Caption: Stream read error"},
      {"negative long string length",
       RootStream("Root1", Prop("Caption", Raw({tagUtf8String, 0xFF, 0xFF, 0xFF, 0xFF}))),
       "Error reading Root1.Caption: Stream read error"},
      {"wide string longer than the file",
       RootStream("Root1", Prop("Title", Raw({tagWideString, 0x00, 0x00, 0x00, 0x40, 'a', 0}))),
       "Error reading Root1.Title: Stream read error"},
      {"skipped binary longer than the file",
       RootStream("Root1", Prop("Foo", Raw({tagBinary, 0xFF, 0xFF, 0xFF, 0x7F}))),
       "Error reading Root1.Foo: Stream read error"},
      {"lists nested without end",
       RootStream("Root1", Prop("Count", Raw(std::vector<std::uint8_t>(100000, tagList)))),
       "Error reading Root1.Count: Objects nested too deeply"},
  };
  // Lengths are little-endian 32-bit: FF FF FF 7F is 2147483647 bytes against one byte present, FF
  // FF FF FF is -1 when signed, and 00 00 00 40 is 0x40000000 wide characters. The 100000 tagList
  // bytes open lists that never end, which must hit the depth limit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTestNode node(nullptr);
    EXPECT_EQ(ReadInto(c.bytes, &node), c.error);
  }
}

// Cuts a valid stream at every length from 0 up to one byte short. Every prefix must fail with a
// read error, or with a format error when the signature itself is cut.
TEST_F(Reader, EveryTruncationOfAValidStreamFailsCleanly) {
  // A child record written without a prefix: class, name, Caption, end of properties, end of its
  // own children.
  auto child = [](TWriter& w) {
    w.WriteStr("TTestLeaf");
    w.WriteStr("Leaf1");
    w.WriteStr("Caption");
    w.WriteString("leaf");
    w.WriteListEnd();
    w.WriteListEnd();
  };
  // The body holds an int16 Count (300 needs more than one byte), a set ended by an empty name and
  // a collection with one item, so cuts fall inside each kind of value.
  auto full = RootStream("Root1",
                         Seq({Prop("Count", Int(300)),
                              Prop("Font.Style", Raw({tagSet, 6, 'f', 's', 'B', 'o', 'l', 'd', 0})),
                              Prop("Items", Raw({tagCollection, tagList, 7, 'C', 'a', 'p', 't', 'i',
                                                 'o', 'n', tagString, 1, 'x', tagEnd, tagEnd}))}),
                         child);
  // The full stream must read cleanly, or the failures of its prefixes would prove nothing.
  ASSERT_EQ(ReadInto(full, &root), "");
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    TTestNode node(nullptr);
    std::string error = ReadInto(cut, &node);
    EXPECT_TRUE(error.ends_with("Stream read error") || error == "Invalid stream format")
        << n << ": " << error;
  }
}

// Writes kDepth records, each nested in the one before. The reader must refuse the depth with an
// error rather than recurse without bound, and leave no child behind.
TEST_F(Reader, DeeplyNestedRecordsAreRefused) {
  constexpr int kDepth = 400;
  auto bytes = Bytes([](TWriter& w) {
    w.WriteSignature();
    for (int i = 0; i < kDepth; ++i) {
      w.WriteStr("TTestNode");
      w.WriteStr("N" + std::to_string(i));
      // Ends this record's property list; the next record written is then its child.
      w.WriteListEnd();
    }
    // Enough list ends follow that the stream is not cut, so the error can only come from the
    // depth.
    for (int i = 0; i < 2 * kDepth; ++i) w.WriteListEnd();
  });
  EXPECT_EQ(ReadInto(bytes, &root), "Objects nested too deeply");
  // Children created before the refusal were destroyed.
  EXPECT_EQ(root.ComponentCount(), 0);
}

TEST_F(Reader, BackToBackStreamsInOneFileReadOneAfterAnother) {
  // The first stream is longer than the read buffer, so the reader must give back what it
  // read ahead for the second call to start on the second signature.
  std::string long_caption(5000, 'x');
  auto first =
      RootStream("First", Prop("Caption", [&](TWriter& w) { w.WriteString(long_caption); }));
  auto second = RootStream("Second", Prop("Count", Int(2)));
  // A real file is used because the read-ahead under test belongs to the file stream.
  auto path = std::filesystem::temp_directory_path() / "menu_back_to_back.pmp";
  {
    TFileStream out(path.string(), TFileStream::Mode::Create);
    out.WriteBuffer(first.data(), static_cast<std::int64_t>(first.size()));
    out.WriteBuffer(second.data(), static_cast<std::int64_t>(second.size()));
  }
  TFileStream in(path.string(), TFileStream::Mode::Read);
  TTestNode a(nullptr), b(nullptr);
  // Reads one stream; the position must then stand exactly on the second signature.
  ReadObjectStream(in, &a);
  EXPECT_EQ(in.Position(), static_cast<std::int64_t>(first.size()));
  ReadObjectStream(in, &b);
  EXPECT_EQ(in.Position(), in.Size());
  EXPECT_EQ(a.caption, long_caption);
  EXPECT_EQ(b.Name(), "Second");
  EXPECT_EQ(b.count, 2);
  std::filesystem::remove(path);
}

// MainForm and MainForm_1 are registered top-level components, and a root read as mainform must
// not clash with them. Names compare ignoring case and the suffix counts past taken ones: _1 is
// taken, so the root becomes mainform_2.
TEST_F(Reader, RootNamesAvoidTopLevelWindows) {
  TTestNode window(nullptr), other(nullptr);
  window.SetName("MainForm");
  other.SetName("MainForm_1");
  RegisterGlobalComponent(&window);
  RegisterGlobalComponent(&other);
  ASSERT_EQ(ReadInto(RootStream("mainform", [](TWriter&) {}), &root), "");
  EXPECT_EQ(root.Name(), "mainform_2");
  // A window reading its own layout keeps its name.
  ASSERT_EQ(ReadInto(RootStream("MainForm", [](TWriter&) {}), &window), "");
  EXPECT_EQ(window.Name(), "MainForm");
}

// With no instance given, the reader creates the root from the class name in the stream and hands
// it to the caller. On failure it throws EReadError and destroys what it made.
TEST_F(Reader, NewRootIsCreatedByClassNameAndDestroyedOnFailure) {
  auto good = RootStream("Made", Prop("Count", Int(3)));
  TMemoryStream ms(good);
  // The caller owns the returned component.
  std::unique_ptr<TComponent> made(ReadObjectStream(ms, nullptr));
  ASSERT_NE(dynamic_cast<TTestNode*>(made.get()), nullptr);
  EXPECT_EQ(made->Name(), "Made");

  // The failed read leaves nothing behind (LeakSanitizer checks).
  TMemoryStream bad(RootStream("Made", Prop("Foo", Int(3))));
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EReadError>(
      [&] { ReadObjectStream(bad, nullptr); },
      "Error reading Made.Foo: Property Foo does not exist"));

  // A stream naming an unregistered class fails as soon as the class is looked up.
  auto unknown = Bytes([](TWriter& w) {
    w.WriteSignature();
    w.WriteStr("TNope");
    w.WriteStr("X");
  });
  EXPECT_EQ(ReadInto(unknown, nullptr), "Class TNope not found");
}

// Child records: creation by class, parents, order, inherited records and name rules.
WriteFn Child(const std::string& cls, const std::string& name, const WriteFn& props = {},
              const WriteFn& children = {}, std::uint8_t flags = 0, int pos = 0) {
  // Writes a child record: the prefix with flags and position, then class, name, properties, end,
  // nested children, end. flagInherited and flagChildPos change how the record is applied.
  return [=](TWriter& w) {
    w.WritePrefix(flags, pos);
    w.WriteStr(cls);
    w.WriteStr(name);
    if (props) props(w);
    w.WriteListEnd();
    if (children) children(w);
    w.WriteListEnd();
  };
}

// A, B and C are records under the root and A1 sits inside A. All four are owned by the root, but
// only A, B and C are parented to it, while A1 is parented to A.
TEST_F(Reader, ChildrenAreOwnedByTheRootAndParentedByTheirRecord) {
  auto stream = RootStream(
      "Root1", [](TWriter&) {},
      Seq({Child("TTestLeaf", "A", {}, Child("TTestLeaf", "A1")), Child("TTestNode", "B"),
           Child("TTestLeaf", "C", {}, {}, flagChildPos, 0)}));
  ASSERT_EQ(ReadInto(stream, &root), "");
  ASSERT_EQ(root.ComponentCount(), 4);
  auto* a = dynamic_cast<TTestNode*>(root.FindComponent("A"));
  // Lookup by name ignores case.
  auto* a1 = dynamic_cast<TTestNode*>(root.FindComponent("a1"));
  ASSERT_TRUE(a && a1);
  EXPECT_EQ(a1->parent, a);
  EXPECT_EQ(a1->Owner(), &root);
  EXPECT_EQ(a->ClassName(), "TTestLeaf");
  // C asked for position 0 among the root's children.
  ASSERT_EQ(root.children.size(), 3u);
  // C, read last with position 0, was moved to index 0, which pushes A and B to 1 and 2.
  EXPECT_EQ(root.children[0]->Name(), "C");
  EXPECT_EQ(root.children[1]->Name(), "A");
}

// ObjectLoaded runs after the whole stream is read: the root first, then children in the order
// their records finished, so A1 comes before A, which encloses it.
TEST_F(Reader, ObjectLoadedRunsRootFirstThenInCompletionOrder) {
  std::vector<std::string> loaded;
  struct TLogged : TTestNode {
    // The reader constructs nodes from the class info with only an owner, so the log pointer
    // reaches them through a static.
    explicit TLogged(TComponent* o) : TTestNode(o) { log = Log(); }
    static std::vector<std::string>*& Log() {
      static std::vector<std::string>* l = nullptr;
      return l;
    }
  };
  // Static so the class info outlives the test and is built once; it is registered under the name
  // the stream uses.
  static const ClassInfo logged =
      ClassBuilder<TLogged>("TLoggedNode", &TTestNode::StaticClassInfo()).Build();
  RegisterStreamClass(logged);
  TLogged::Log() = &loaded;
  root.log = &loaded;
  auto stream = RootStream(
      "Root1", [](TWriter&) {},
      Seq({Child("TLoggedNode", "A", {}, Child("TLoggedNode", "A1")), Child("TLoggedNode", "B")}));
  ASSERT_EQ(ReadInto(stream, &root), "");
  EXPECT_EQ(loaded, (std::vector<std::string>{"Root1", "A1", "A", "B"}));
  // Cleared so that no later object points at the local vector.
  TLogged::Log() = nullptr;
}

// Setters called by the reader see csLoading, on the root and on children alike; once the read
// ends, the state is gone.
TEST_F(Reader, SettersSeeTheLoadingState) {
  auto stream = RootStream("Root1", Prop("Caption", Str8("x")),
                           Child("TTestNode", "Kid", Prop("Caption", Str8("y"))));
  ASSERT_EQ(ReadInto(stream, &root), "");
  EXPECT_TRUE(root.caption_set_while_loading);
  EXPECT_TRUE(static_cast<TTestNode*>(root.FindComponent("Kid"))->caption_set_while_loading);
  EXPECT_FALSE(root.HasState(csLoading | csReading));
  root.SetCaption("later");
  EXPECT_TRUE(root.caption_set_while_loading);  // unchanged: no longer loading
}

// Each case adds one faulty child record to a root that already owns Existing. The error text is
// checked, and the failed child must not remain.
TEST_F(Reader, ChildRecordErrors) {
  // Owned by root and freed with it.
  auto* existing = new TTestNode(&root);
  existing->SetName("Existing");
  struct Case {
    const char* what;
    WriteFn child;
    std::string error;
  } cases[] = {
      {"unknown class", Child("TNope", "X"), "Class TNope not found"},
      {"not a component class", Child("TTestFont", "X"), "Class TTestFont not found"},
      {"inherited record without its object", Child("TTestNode", "Ghost", {}, {}, flagInherited),
       "Ancestor for 'Ghost' not found"},
      {"bad name", Child("TTestNode", "9lives"), "''9lives'' is not a valid component name"},
      {"taken name", Child("TTestNode", "EXISTING"), "A component named EXISTING already exists"},
      {"error inside a child", Child("TTestNode", "Kid", Prop("Foo", Int(1))),
       "Error reading Kid.Foo: Property Foo does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Names compare ignoring case, so EXISTING clashes with Existing; 9lives fails the name check;
    // TTestFont is not among the registered component classes.
    EXPECT_EQ(ReadInto(RootStream(
                           "Root1", [](TWriter&) {}, c.child),
                       &root),
              c.error);
    EXPECT_EQ(root.ComponentCount(), 1);  // a child that failed is gone
  }
  // An inherited record updates the object that exists.
  ASSERT_EQ(ReadInto(RootStream(
                         "Root1", [](TWriter&) {},
                         Child("TTestNode", "existing", Prop("Count", Int(8)), {}, flagInherited)),
                     &root),
            "");
  // An inherited record named existing finds the object Existing and updates it instead of
  // creating another.
  EXPECT_EQ(existing->count, 8);
  EXPECT_EQ(root.ComponentCount(), 1);
}

// In messages, bytes below 32 and 127 show as # and the decimal code: \x01 is #1, \x1F is #31, \t
// is #9, \x7F is #127 and \r\n is #13#10. Bytes of 128 and up, and a plain #, are left as they
// are.
TEST_F(Reader, DamagedNamesShowTheirControlBytesEscaped) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    WriteFn child;
    std::string error;
  } cases[] = {
      {"class", Child("T\x01Nope\x1F", "X"), "Class T#1Nope#31 not found"},
      {"name", Child("TTestNode", "a\0b\tc"s), "''a#0b#9c'' is not a valid component name"},
      {"property", Child("TTestNode", "Kid", Prop("F\x7Fo\r\no", Int(1))),
       "Error reading Kid.F#127o#13#10o: Property F#127o#13#10o does not exist"},
      // Letters of both code pages and a plain '#' stay as they are.
      {"Windows-1251 letters", Child("T\xCF\xF3\xED\xEA\xF2", "X"),
       "Class T\xCF\xF3\xED\xEA\xF2 not found"},
      {"UTF-8 letters", Child("T\xD0\x9F#1", "X"), "Class T\xD0\x9F#1 not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadInto(RootStream(
                           "Root1", [](TWriter&) {}, c.child),
                       &root),
              c.error);
  }
}

// A collection value with no items leaves the three existing items alone; one with items replaces
// them all.
TEST_F(Reader, CollectionsReplaceTheirItemsOnlyWhenItemsAreStored) {
  for (int i = 0; i < 3; ++i) root.items.AddItem()->value = i;
  ASSERT_EQ(ReadInto(RootStream("Root1", Prop("Items", Raw({tagCollection, tagEnd}))), &root), "");
  EXPECT_EQ(root.items.Count(), 3);

  auto items = [](TWriter& w) {
    w.WriteValue(tagCollection);
    w.WriteInteger(5);  // an item index, read and ignored
    w.WriteListBegin();
    w.WriteStr("Value");
    w.WriteInteger(42);
    w.WriteListEnd();
    w.WriteListBegin();
    w.WriteStr("Caption");
    w.WriteString("second");
    w.WriteListEnd();
    w.WriteListEnd();
  };
  // The two stored items replace the three, and each is filled from its own property list.
  ASSERT_EQ(ReadInto(RootStream("Root1", Prop("Items", items)), &root), "");
  ASSERT_EQ(root.items.Count(), 2);
  EXPECT_EQ(root.items[0]->value, 42);
  EXPECT_EQ(root.items[1]->caption, "second");

  // An unknown property inside an item is reported under the root's name with just the item's
  // property name, not under Items.
  EXPECT_EQ(ReadInto(RootStream("Root1", Prop("Items", Raw({tagCollection, tagList, 3, 'F', 'o',
                                                            'o', tagInt8, 1, tagEnd, tagEnd}))),
                     &root),
            "Error reading Root1.Foo: Property Foo does not exist");
}

TEST_F(Reader, ReferencesResolveAfterTheBody) {
  // Buddy names a child that comes later in the stream.
  auto stream = RootStream("Root1", Prop("Buddy", Ident("Later")), Child("TTestNode", "Later"));
  // The reference is resolved once the body and the children are read.
  ASSERT_EQ(ReadInto(stream, &root), "");
  EXPECT_EQ(root.buddy, root.FindComponent("Later"));

  root.DestroyComponents();
  root.buddy = &root;
  // A name that matches nothing sets the reference to nullptr, replacing the earlier value.
  ASSERT_EQ(ReadInto(RootStream("Root1", Prop("Buddy", Ident("Missing"))), &root), "");
  EXPECT_EQ(root.buddy, nullptr);
}

// A dotted name stays pending while no global component has its first part. It resolves during a
// later read, here the read of an unrelated root after OtherForm is registered.
TEST_F(Reader, DottedReferencesWaitForTheirWindow) {
  ASSERT_EQ(ReadInto(RootStream("Root1", Prop("Buddy", Ident("OtherForm.Button1"))), &root), "");
  EXPECT_EQ(root.buddy, nullptr);
  {
    TTestNode form(nullptr);
    form.SetName("OtherForm");
    // Owned by form and freed with it.
    auto* button = new TTestNode(&form);
    button->SetName("Button1");
    RegisterGlobalComponent(&form);
    TTestNode unrelated(nullptr);
    ASSERT_EQ(ReadInto(RootStream("Unrelated", [](TWriter&) {}), &unrelated), "");
    EXPECT_EQ(root.buddy, button);
  }
}

// A pending dotted reference must be dropped when its object is destroyed, so a later read that
// finds the form writes nothing into freed memory.
TEST_F(Reader, PendingWindowReferencesDieWithTheirObject) {
  {
    TTestNode doomed(nullptr);
    ASSERT_EQ(ReadInto(RootStream("Doomed", Prop("Buddy", Ident("LateForm.Thing"))), &doomed), "");
  }
  // Resolving now must not touch the destroyed object (AddressSanitizer checks).
  TTestNode form(nullptr);
  form.SetName("LateForm");
  (new TTestNode(&form))->SetName("Thing");
  RegisterGlobalComponent(&form);
  TTestNode other(nullptr);
  // This read is the one that would resolve the pending reference.
  EXPECT_EQ(ReadInto(RootStream("Other", [](TWriter&) {}), &other), "");
}

}  // namespace
}  // namespace menu::test
