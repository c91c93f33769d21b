// The text form agrees with the object reader and writer: what pmptool compiles reads into
// objects through their class tables, and what the writer stores prints as expected.

#include "TextFormHelpers.h"
#include "core/codepage.h"
#include "core/colors.h"
#include "core/reader.h"
#include "tests/fuzz/FuzzClasses.h"

namespace menu::textform::test {
namespace {

using fuzz::TFuzzBox;
using fuzz::TFuzzPage;

// The page uses every value kind. fsNoSuchStyle is an unknown set member that does not appear in
// the anchors read back (0b101, bits of fsBold and fsUnderline). "inherited Box1" changes the Box1
// already read, and "inline Box2 [0]" asks for position 0.
const char* const kPage = R"(object Page1: TFuzzPage
  Count = -1
  Color = clred
  Cursor = crHandPoint
  Charset = RUSSIAN_CHARSET
  Layout = lyClient
  Visible = False
  Anchors = [fsBold, fsNoSuchStyle, fsUnderline]
  Ratio = 2.5
  Single = 0.25s
  Amount = 12.5c
  When = 45000.5d
  Caption = 'Да нет'
  Title = #1053#1077#1090
  Accel = 'Ж'
  Big = 5000000000
  Font.Name = 'Times New Roman'
  Font.Style = [fsItalic]
  Lines.Strings = (
    'one'
    'два'
    #1090#1088#1080)
  Items = <
    item [5]
      Caption = 'first'
      Value = 1
    end
    item
      Caption = 'second'
    end>
  Buddy = Box1
  OnClick = Clicked
  object Box1: TFuzzBox
    Width = 100
    Data = {0102030405}
    object Inner: TFuzzPage
      Caption = 'inner'
    end
  end
  inherited Box1: TFuzzBox
    Caption = 'updated'
  end
  inline Box2: TFuzzBox [0]
    Left = 10
    Top = 20
  end
end
)";

class ReaderAgreement : public ::testing::Test {
 protected:
  // The classes are registered before each test, so the reader can create TFuzzPage and TFuzzBox
  // from their names in the stream.
  void SetUp() override { fuzz::RegisterFuzzClasses(); }
};

TEST_F(ReaderAgreement, CompiledTextReadsIntoEveryPropertyKind) {
  TMemoryStream in(Build(kPage));
  TFuzzPage page(nullptr);
  ReadObjectStream(in, &page);
  // The reader must consume the whole stream.
  EXPECT_EQ(in.Position(), in.Size());

  EXPECT_EQ(page.Name(), "Page1");
  EXPECT_EQ(page.count, -1);
  // The lowercase "clred" still reads as red, 0x0000FF, and crHandPoint and RUSSIAN_CHARSET read
  // as -21 and 204.
  EXPECT_EQ(page.color, 0x0000FF);
  EXPECT_EQ(page.cursor, -21);
  EXPECT_EQ(page.charset, 204);
  EXPECT_EQ(page.layout, fuzz::TLayout::lyClient);
  EXPECT_FALSE(page.visible);
  EXPECT_EQ(page.anchors, 0b101u);
  EXPECT_EQ(page.ratio, 2.5);
  EXPECT_EQ(page.single, 0.25);
  EXPECT_EQ(page.amount, 12.5);
  EXPECT_EQ(page.when, 45000.5);
  // Narrow strings are held in code page 1251, while Title is held as UTF-16.
  EXPECT_EQ(page.caption, Utf8ToCp1251("Да нет"));
  EXPECT_EQ(page.title, u"Нет");
  EXPECT_EQ(page.accel, Utf8ToCp1251("Ж")[0]);
  EXPECT_EQ(page.big, 5000000000);
  EXPECT_EQ(page.font->name, "Times New Roman");
  EXPECT_EQ(page.font->style, 0b10u);
  EXPECT_EQ(page.lines->Lines(),
            (std::vector<std::string>{"one", Utf8ToCp1251("два"), Utf8ToCp1251("три")}));
  ASSERT_EQ(page.items.Count(), 2);
  EXPECT_EQ(page.items[0]->caption, "first");
  EXPECT_EQ(page.items[0]->value, 1);
  EXPECT_EQ(page.items[1]->caption, "second");

  // Box1's inherited entry updates the existing child instead of adding one, so there are two
  // children, and Box2 sits first because of its [0].
  ASSERT_EQ(page.children.size(), 2u);
  auto* box2 = dynamic_cast<TFuzzBox*>(page.children[0]);  // moved to position 0
  auto* box1 = dynamic_cast<TFuzzBox*>(page.children[1]);
  ASSERT_NE(box1, nullptr);
  ASSERT_NE(box2, nullptr);
  EXPECT_EQ(box1->Name(), "Box1");
  EXPECT_EQ(box1->width, 100);
  EXPECT_EQ(box1->caption, "updated");
  EXPECT_EQ(box1->data, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  ASSERT_EQ(box1->children.size(), 1u);
  EXPECT_EQ(box1->children[0]->Name(), "Inner");
  // Inner is owned by the root page, not by Box1, its parent.
  EXPECT_EQ(box1->children[0]->Owner(), &page);
  EXPECT_TRUE(box2->HasState(csInline));
  EXPECT_EQ(box2->DesignLeft(), 10);
  EXPECT_EQ(box2->DesignTop(), 20);
  // "Buddy = Box1" resolves to the object of that name once reading is done.
  EXPECT_EQ(page.buddy, box1);

  // OnClick is bound to the page's Clicked handler, so calling it records the sender.
  page.on_click(box1);
  EXPECT_EQ(page.clicks, std::vector<TPersistent*>{box1});
}

TEST_F(ReaderAgreement, WhatTheWriterStoresPrintsInTheTextForm) {
  TFuzzPage page(nullptr);
  page.SetName("Page1");
  page.count = 300;
  page.color = clBtnFace;
  page.visible = false;
  page.anchors = 0b11;
  page.ratio = 0.1;
  page.caption = Utf8ToCp1251("Меню");
  page.lines->Add("line");
  page.items.AddItem()->value = 7;
  // Box1 is created with the page as owner and is also made its child, so it is written as a
  // nested object.
  auto* box = new TFuzzBox(&page);
  box->SetName("Box1");
  box->SetParent(&page);
  box->data = {0xAB};
  page.SetBuddy(box);

  TMemoryStream out;
  WriteObjectStream(out, &page);
  // The expected text lists only the properties set here. The code-page caption prints as #codes
  // of its Unicode characters, and the color prints by name.
  EXPECT_EQ(Dump(out.Data()),
            "object Page1: TFuzzPage\n"
            "  Count = 300\n"
            "  Color = clBtnFace\n"
            "  Visible = False\n"
            "  Anchors = [fsBold, fsItalic]\n"
            "  Ratio = 0.1\n"
            "  Caption = #1052#1077#1085#1102\n"
            "  Lines.Strings = (\n"
            "    'line')\n"
            "  Items = <\n"
            "    item\n"
            "      Value = 7\n"
            "    end>\n"
            "  Buddy = Box1\n"
            "  object Box1: TFuzzBox\n"
            "    Data = {AB}\n"
            "  end\n"
            "end\n");
}

}  // namespace
}  // namespace menu::textform::test
