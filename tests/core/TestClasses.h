/*
 * Defines the stream classes the core tests read into. TTestFont and TTestItem are plain
 * persistent values. TTestNode is a component with properties of many kinds, published methods for
 * events, and hooks that keep a parent/child tree. Each class describes its properties through a
 * static ClassInfo built once with ClassBuilder, and RegisterTestClasses makes TTestNode and
 * TTestLeaf known by name. TTestNode also records what reading did to it: captions set while
 * loading, clicks and the order of ObjectLoaded calls.
 */
#pragma once
// A small zoo of stream classes covering every property kind, for the core tests.

#include <string>
#include <vector>

#include "core/classbuilder.h"
#include "core/classregistry.h"
#include "core/collection.h"
#include "core/component.h"
#include "core/stringlist.h"

namespace menu::test {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Names are listed in the order of TAlign's values, so the index of a name is the value it reads
// as.
inline constexpr std::string_view kAlignNames[] = {"alNone", "alTop",   "alBottom",
                                                   "alLeft", "alRight", "alClient"};
inline constexpr EnumType kAlignType("TAlign", kAlignNames);

// A set's members are bits by index: fsBold is bit 0, value 1; fsItalic is bit 1, value 2.
inline constexpr std::string_view kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline",
                                                       "fsStrikeOut"};
inline constexpr EnumType kFontStyleType("TFontStyle", kFontStyleNames);

// A persistent value that is no component, so it can only be read as the Font sub-object, not as a
// child record.
class TTestFont : public TPersistent {
 public:
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TTestFont>("TTestFont", &TPersistent::StaticClassInfo())
            .Color("Color", &TTestFont::color)
            .Default(0)
            .Str("Name", &TTestFont::name)
            .Set("Style", kFontStyleType, &TTestFont::style)
            .Default(0)
            .Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  // Copies all three fields from another TTestFont; any other source goes to the base class.
  void Assign(const TPersistent* source) override {
    if (const auto* f = dynamic_cast<const TTestFont*>(source)) {
      color = f->color;
      name = f->name;
      style = f->style;
      return;
    }
    TPersistent::Assign(source);
  }

  std::int32_t color = 0;
  std::string name = "Arial";
  std::uint32_t style = 0;
};

class TTestItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TTestItem>("TTestItem", &TCollectionItem::StaticClassInfo())
            .Str("Caption", &TTestItem::caption)
            .Int("Value", &TTestItem::value)
            .Default(0)
            .Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  // Copies caption and value from another TTestItem; any other source goes to the base class.
  void Assign(const TPersistent* source) override {
    const auto* i = dynamic_cast<const TTestItem*>(source);
    if (i == nullptr) return TPersistent::Assign(source);
    caption = i->caption;
    value = i->value;
  }

  std::string caption;
  std::int32_t value = 0;
};

// A component that holds children as a windowed control does, and records what happens to it.
class TTestNode : public TComponent {
 public:
  // The collection is given this node as its owner.
  explicit TTestNode(TComponent* owner) : TComponent(owner), items(this) {}
  // Destroys owned components first, then unlinks from its parent and clears each child's back
  // pointer, so no node is left pointing at this one.
  ~TTestNode() override {
    DestroyComponents();
    SetParent(nullptr);
    for (TTestNode* c : children) c->parent = nullptr;
  }

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Published accessors.
  std::string Caption() const { return caption; }
  // Sets the flag only while csLoading is set; later calls leave it as it is.
  void SetCaption(const std::string& v) {
    caption = v;
    if (HasState(csLoading)) caption_set_while_loading = true;
  }
  // Has a getter and no setter, so a stored value for it is read-only.
  std::int32_t ReadOnlyValue() const { return 7; }
  TTestFont* Font() const { return font.get(); }
  // Copies into the existing font instead of taking the pointer; the node keeps owning its own
  // font.
  void SetFont(TTestFont* f) { font->Assign(f); }
  TStringList* Lines() const { return lines.get(); }
  void SetLines(TStringList* l) { lines->Assign(l); }
  TCollection* Items() const { return const_cast<TOwnedCollection<TTestItem>*>(&items); }
  void SetItems(TCollection* c) { items.Assign(c); }
  TComponent* Buddy() const { return buddy; }
  void SetBuddy(TComponent* b) { buddy = b; }

  // Published methods.
  void HandleClick(TPersistent* sender) { clicks.push_back(sender); }
  void HandleOther(int) {}

  // Tree hooks.
  void SetParent(TTestNode* p) {
    // Moves this node between children lists: it leaves the old parent's list, then joins the end
    // of the new one.
    if (parent != nullptr) std::erase(parent->children, this);
    parent = p;
    if (parent != nullptr) parent->children.push_back(this);
  }
  // A parent that is no TTestNode becomes nullptr.
  void SetParentComponent(TComponent* p) override { SetParent(dynamic_cast<TTestNode*>(p)); }
  // Reports only children owned by root, so children of other owners are passed over.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override {
    for (TTestNode* c : children) {
      if (c->Owner() == root) proc(c);
    }
  }
  // Takes the child out, then reinserts it with the order clamped to the remaining count. With 2
  // others, order 0 puts it first and order 9 puts it last.
  void SetChildOrder(TComponent* child, int order) override {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    auto* node = *it;
    children.erase(it);
    order = std::clamp(order, 0, static_cast<int>(children.size()));
    children.insert(children.begin() + order, node);
  }
  // Logs the name after the base class has done its part, which gives the tests the call order.
  void ObjectLoaded() override {
    TComponent::ObjectLoaded();
    if (log != nullptr) log->push_back(Name());
  }

  // The initial values match the Default given in the class info, so col1 and charset start at
  // their declared defaults.
  std::int32_t col1 = 0x00FFFFFF;
  std::int32_t count = 0;
  bool flag = false;
  TAlign align = TAlign::alNone;
  std::uint32_t anchors = 0;
  double ratio = 0;
  double amount = 0;
  double single = 0;
  double when = 0;
  std::string caption;
  std::u16string title;
  std::int64_t big = 0;
  char letter = 0;
  std::int32_t cursor = 0;
  std::int32_t charset = 1;
  // Font and lines always exist, so the reader fills them through their getters.
  std::unique_ptr<TTestFont> font = std::make_unique<TTestFont>();
  std::unique_ptr<TStringList> lines = std::make_unique<TStringList>();
  TOwnedCollection<TTestItem> items;
  TComponent* buddy = nullptr;
  TNotifyEvent on_click;
  TEvent<int> on_other;
  bool caption_set_while_loading = false;
  std::vector<TPersistent*> clicks;
  TTestNode* parent = nullptr;
  std::vector<TTestNode*> children;
  std::vector<std::string>* log = nullptr;
};

// Each property names its field or accessor. Default marks the value a field starts with, and
// Stored(false) marks ReadOnlyValue. Object properties are read through their getters, Ref is
// resolved after the body, and Event binds to a Method of matching signature.
inline const ClassInfo& TTestNode::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TTestNode>("TTestNode", &TComponent::StaticClassInfo())
          .Color("Col1", &TTestNode::col1)
          .Default(0x00FFFFFF)
          .Int("Count", &TTestNode::count)
          .Default(0)
          .Bool("Flag", &TTestNode::flag)
          .Default(0)
          .Enum("Align", kAlignType, &TTestNode::align)
          .Default(0)
          .Set("Anchors", kFontStyleType, &TTestNode::anchors)
          .Default(0)
          .Float("Ratio", &TTestNode::ratio)
          .Float("Amount", &TTestNode::amount, nullptr, FloatType::Currency)
          .Float("Single", &TTestNode::single, nullptr, FloatType::Single)
          .Float("When", &TTestNode::when, nullptr, FloatType::Date)
          .Str("Caption", &TTestNode::Caption, &TTestNode::SetCaption)
          .WStr("Title", &TTestNode::title)
          .Int64("Big", &TTestNode::big)
          .Char("Letter", &TTestNode::letter)
          .Default(0)
          .Cursor("Cursor", &TTestNode::cursor)
          .Default(0)
          .Charset("Charset", &TTestNode::charset)
          .Default(1)
          .Int("ReadOnlyValue", &TTestNode::ReadOnlyValue)
          .Stored(false)
          .Object("Font", &TTestNode::Font, &TTestNode::SetFont)
          .Object("Lines", &TTestNode::Lines, &TTestNode::SetLines)
          .Object("Items", &TTestNode::Items, &TTestNode::SetItems)
          .Ref("Buddy", &TTestNode::Buddy, &TTestNode::SetBuddy)
          .Event("OnClick", &TTestNode::on_click)
          .Event("OnOther", &TTestNode::on_other)
          .Method("HandleClick", &TTestNode::HandleClick)
          .Method("HandleOther", &TTestNode::HandleOther)
          .Build();
  return info;
}

// A second class, so that class lookup by name is exercised.
class TTestLeaf : public TTestNode {
 public:
  using TTestNode::TTestNode;
  // Adds no properties of its own; only its class name differs from TTestNode.
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TTestLeaf>("TTestLeaf", &TTestNode::StaticClassInfo()).Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

inline void RegisterTestClasses() {
  // Only the two component classes are registered for creation by name.
  RegisterStreamClasses({&TTestNode::StaticClassInfo(), &TTestLeaf::StaticClassInfo()});
}

}  // namespace menu::test
