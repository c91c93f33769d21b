/*
 * Declares the published classes that the object-stream fuzzing and the tools tests read and
 * write, each describing its properties through a ClassInfo built once, on first use, by a
 * ClassBuilder chain. TFuzzPage has a property of every builder kind, together with an owned font,
 * a string list, a collection of TFuzzItem, a component reference and an event. TFuzzBox adds a
 * raw binary block through DefineExtraProperties. Both derive from TFuzzNode, whose parent pointer
 * and child list let the reader attach child records and reorder them. RegisterFuzzClasses must
 * run before a stream naming these classes is read, and it registers them only once per process.
 */
#pragma once
// Stream classes for fuzzing the object reader: a page with a published property of every
// kind, and a box that the reader creates by name for child records. The tools tests use
// them too, to read streams that pmptool compiled.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/classbuilder.h"
#include "core/classregistry.h"
#include "core/collection.h"
#include "core/component.h"
#include "core/exceptions.h"
#include "core/identmaps.h"
#include "core/reader.h"
#include "core/stringlist.h"
#include "core/writer.h"

namespace menu::fuzz {

enum class TLayout { lyNone, lyTop, lyBottom, lyLeft, lyRight, lyClient };
inline constexpr std::string_view kLayoutNames[] = {"lyNone", "lyTop",   "lyBottom",
                                                    "lyLeft", "lyRight", "lyClient"};
// An ordinal is a name's index in kLayoutNames, so lyNone is 0 and lyClient is 5, matching the
// enum's order. The page's Layout default of 0 is therefore lyNone.
inline constexpr EnumType kLayoutType("TLayout", kLayoutNames);

inline constexpr std::string_view kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline",
                                                   "fsStrikeOut"};
// This one set type serves both the font's Style and the page's Anchors.
inline constexpr EnumType kStyleType("TFontStyle", kStyleNames);

class TFuzzFont : public TPersistent {
 public:
  // The static local is built on the first call only, and later calls return that same object.
  // Each Default here equals the initial value of its member (Color 0, Size 8, Style 0).
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TFuzzFont>("TFuzzFont", &TPersistent::StaticClassInfo())
            .Color("Color", &TFuzzFont::color)
            .Default(0)
            .Str("Name", &TFuzzFont::name)
            .Int("Size", &TFuzzFont::size)
            .Default(8)
            .Set("Style", kStyleType, &TFuzzFont::style)
            .Default(0)
            .Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Constructed values equal what the writer leaves out, so a read object writes out
  // the same as a copy read from that output.
  std::int32_t color = 0;
  std::string name;
  std::int32_t size = 8;
  std::uint32_t style = 0;
};

class TFuzzItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TFuzzItem>("TFuzzItem", &TCollectionItem::StaticClassInfo())
            .Str("Caption", &TFuzzItem::caption)
            .Int("Value", &TFuzzItem::value)
            .Default(0)
            .Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  std::string caption;
  std::int32_t value = 0;
};

// Holds child records as a windowed control does; the base of both stream classes.
class TFuzzNode : public TComponent {
 public:
  using TComponent::TComponent;
  // Owned components are destroyed first. The node then leaves its parent's list. Finally, every
  // child still listed has its parent pointer cleared, so a child that outlives this node never
  // erases itself from a freed vector.
  ~TFuzzNode() override {
    DestroyComponents();
    SetParent(nullptr);
    for (TFuzzNode* c : children) c->parent = nullptr;
  }

  // The old parent's list is cleared of this node before the new list gets it, so a node sits in
  // at most one list, once. Setting the same parent again moves the node to the end of that list.
  void SetParent(TFuzzNode* p) {
    if (parent != nullptr) std::erase(parent->children, this);
    parent = p;
    if (parent != nullptr) parent->children.push_back(this);
  }
  // A parent that is not a TFuzzNode casts to null, which detaches the node.
  void SetParentComponent(TComponent* p) override { SetParent(dynamic_cast<TFuzzNode*>(p)); }
  // Only children whose owner is `root` are reported; children owned by other components are
  // skipped.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override {
    for (TFuzzNode* c : children) {
      if (c->Owner() == root) proc(c);
    }
  }
  // A child not in the list is ignored. The order is clamped after removal: with three children,
  // order 10 puts the child last (index 2), and a negative order puts it first.
  void SetChildOrder(TComponent* child, int order) override {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    TFuzzNode* node = *it;
    children.erase(it);
    order = std::clamp(order, 0, static_cast<int>(children.size()));
    children.insert(children.begin() + order, node);
  }

  TFuzzNode* parent = nullptr;
  std::vector<TFuzzNode*> children;
};

class TFuzzPage : public TFuzzNode {
 public:
  // The item collection is constructed with this page as its owner.
  explicit TFuzzPage(TComponent* owner) : TFuzzNode(owner), items(this) {}

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TFuzzFont* Font() const { return font.get(); }
  TStringList* Lines() const { return lines.get(); }
  // Lines and Items copy the given contents through Assign instead of taking the pointer, so the
  // page keeps sole ownership of its members.
  void SetLines(TStringList* l) { lines->Assign(l); }
  // The getter is const but hands out the mutable collection, hence the cast.
  TCollection* Items() const { return const_cast<TOwnedCollection<TFuzzItem>*>(&items); }
  void SetItems(TCollection* c) { items.Assign(c); }
  TComponent* Buddy() const { return buddy; }
  // The old buddy's free notification is removed before the new one is requested, so that if the
  // current buddy is destroyed, Notification clears the pointer.
  void SetBuddy(TComponent* b) {
    if (buddy != nullptr) RemoveFreeNotification(buddy);
    buddy = b;
    if (buddy != nullptr) FreeNotification(buddy);
  }
  // Always 42. With Stored(false) and no setter, it is published but never written.
  std::int32_t Fixed() const { return 42; }
  // Published as the method "Clicked", so a stream binding OnClick to that name reaches it. Each
  // call records its sender.
  void Clicked(TPersistent* sender) { clicks.push_back(sender); }

  std::int32_t count = 0;
  std::int32_t color = 0x00FFFFFF;
  std::int32_t cursor = 0;
  std::int32_t charset = 1;
  TLayout layout = TLayout::lyNone;
  bool visible = true;
  std::uint32_t anchors = 0;
  double ratio = 0;
  double single = 0;
  double amount = 0;
  double when = 0;
  std::string caption;
  std::u16string title;
  char accel = 0;
  std::int64_t big = 0;
  std::unique_ptr<TFuzzFont> font = std::make_unique<TFuzzFont>();
  std::unique_ptr<TStringList> lines = std::make_unique<TStringList>();
  TOwnedCollection<TFuzzItem> items;
  TComponent* buddy = nullptr;
  TNotifyEvent on_click;
  std::vector<TPersistent*> clicks;

 protected:
  // The base notification runs first; then a removed buddy clears the reference, so the page never
  // holds a pointer to a destroyed component.
  void Notification(TComponent* component, TOperation operation) override {
    TFuzzNode::Notification(component, operation);
    if (operation == TOperation::opRemove && component == buddy) buddy = nullptr;
  }
};

// One builder call for each property kind: integer, colour, cursor, charset, enumeration, boolean,
// set, four float kinds, narrow and wide string, character, 64-bit integer, read-only integer,
// three objects, a reference, an event and a method. Where a Default is given, it equals the
// member's initial value.
inline const ClassInfo& TFuzzPage::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TFuzzPage>("TFuzzPage", &TComponent::StaticClassInfo())
          .Int("Count", &TFuzzPage::count)
          .Default(0)
          .Color("Color", &TFuzzPage::color)
          .Default(0x00FFFFFF)
          .Cursor("Cursor", &TFuzzPage::cursor)
          .Default(0)
          .Charset("Charset", &TFuzzPage::charset)
          .Default(1)
          .Enum("Layout", kLayoutType, &TFuzzPage::layout)
          .Default(0)
          .Bool("Visible", &TFuzzPage::visible)
          .Default(1)
          .Set("Anchors", kStyleType, &TFuzzPage::anchors)
          .Default(0)
          .Float("Ratio", &TFuzzPage::ratio)
          .Float("Single", &TFuzzPage::single, nullptr, FloatType::Single)
          .Float("Amount", &TFuzzPage::amount, nullptr, FloatType::Currency)
          .Float("When", &TFuzzPage::when, nullptr, FloatType::Date)
          .Str("Caption", &TFuzzPage::caption)
          .WStr("Title", &TFuzzPage::title)
          .Char("Accel", &TFuzzPage::accel)
          .Default(0)
          .Int64("Big", &TFuzzPage::big)
          .Int("Fixed", &TFuzzPage::Fixed)
          .Stored(false)
          .Object("Font", &TFuzzPage::Font)
          .Object("Lines", &TFuzzPage::Lines, &TFuzzPage::SetLines)
          .Object("Items", &TFuzzPage::Items, &TFuzzPage::SetItems)
          .Ref("Buddy", &TFuzzPage::Buddy, &TFuzzPage::SetBuddy)
          .Event("OnClick", &TFuzzPage::on_click)
          .Method("Clicked", &TFuzzPage::Clicked)
          .Build();
  return info;
}

// A child that stores a raw block, as pictures do.
class TFuzzBox : public TFuzzNode {
 public:
  using TFuzzNode::TFuzzNode;
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info = ClassBuilder<TFuzzBox>("TFuzzBox", &TComponent::StaticClassInfo())
                                      .Int("Width", &TFuzzBox::width)
                                      .Default(64)
                                      .Str("Caption", &TFuzzBox::caption)
                                      .Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The base's extra properties are defined first. The last argument, !data.empty(), makes an
  // empty block unstored.
  void DefineExtraProperties(TFiler& filer) override {
    TFuzzNode::DefineExtraProperties(filer);
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          // The block takes the whole stream handed to the reader; for example, Data =
          // {0102030405} gives 5 bytes.
          data.resize(static_cast<std::size_t>(s.Size()));
          s.ReadBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        },
        [this](TStream& s) { s.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size())); },
        !data.empty());
  }

  // Starts at 64, equal to the Width default given to the builder.
  std::int32_t width = 64;
  std::string caption;
  std::vector<std::uint8_t> data;
};

// The static initializer runs the registration once; later calls do nothing. Only the page and the
// box are registered by name.
inline void RegisterFuzzClasses() {
  static const bool done = [] {
    RegisterStreamClasses({&TFuzzPage::StaticClassInfo(), &TFuzzBox::StaticClassInfo()});
    return true;
  }();
  (void)done;
}

}  // namespace menu::fuzz
