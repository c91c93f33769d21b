/*
 * Describes menu items and popup menus to the class registry and keeps the item tree. Each item
 * holds a list of child pointers and a pointer back to its parent. Add, Remove and the destructor
 * keep both sides in step, and Add first takes an item away from any earlier parent, so an item
 * sits in at most one list. A popup menu owns an invisible root item. When shown, it copies that
 * root's direct children into a temporary Qt menu and runs Click on the chosen one after the Qt
 * menu closes.
 */
#include "platform/vcl/Menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "core/classbuilder.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Font.h"

namespace menu {

namespace {
// The names follow the enum's order, so each name's index is its TPopupAlignment value; paLeft is
// 0.
constexpr std::string_view kPopupAlignmentNames[] = {"paLeft", "paRight", "paCenter"};
}
const EnumType kPopupAlignmentType("TPopupAlignment", kPopupAlignmentNames);

// Caption is bound through its getter and setter; every other property binds a public field
// directly, and all of them except Caption and Hint get a default.
const ClassInfo& TMenuItem::StaticClassInfo() {
  static const ClassInfo info = ClassBuilder<TMenuItem>("TMenuItem", &TComponent::StaticClassInfo())
                                    .Bool("AutoCheck", &TMenuItem::autoCheck)
                                    .Default(0)
                                    .Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
                                    .Bool("Checked", &TMenuItem::checked)
                                    .Default(0)
                                    .Bool("Default", &TMenuItem::isDefault)
                                    .Default(0)
                                    .Bool("Enabled", &TMenuItem::enabled)
                                    .Default(1)
                                    .Int("GroupIndex", &TMenuItem::groupIndex)
                                    .Default(0)
                                    .Str("Hint", &TMenuItem::hint)
                                    .Int("ImageIndex", &TMenuItem::imageIndex)
                                    .Default(-1)
                                    .Bool("RadioItem", &TMenuItem::radioItem)
                                    .Default(0)
                                    .Int("ShortCut", &TMenuItem::shortCut)
                                    .Default(0)
                                    .Bool("Visible", &TMenuItem::visible)
                                    .Default(1)
                                    .Event("OnClick", &TMenuItem::OnClick)
                                    .Build();
  return info;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Children are detached rather than deleted, so their own destructors later skip the Remove call
// on this freed item. Then this item takes itself out of its parent's list, so the parent keeps no
// dangling pointer.
TMenuItem::~TMenuItem() {
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  if (parent_ != nullptr) parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
  // Adding an item that is already under this one removes it and appends it again, so it moves to
  // the end of the list.
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  items_.push_back(item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  // std::erase drops every copy of the pointer. An item that was not in the list still loses its
  // parent pointer.
  std::erase(items_, item);
  item->parent_ = nullptr;
}

// A disabled item ignores the click entirely, AutoCheck included. AutoCheck flips Checked before
// OnClick, so the handler sees the new state. RadioItem and GroupIndex play no part here.
void TMenuItem::Click() {
  if (!enabled) return;
  if (autoCheck) checked = !checked;
  OnClick(this);
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  // An item parent adopts this one directly, and a popup menu puts it under its root item. Any
  // other kind of parent leaves the item unattached.
  if (auto* item = dynamic_cast<TMenuItem*>(parent)) {
    item->Add(this);
  } else if (auto* menu = dynamic_cast<TPopupMenu*>(parent)) {
    menu->Items()->Add(this);
  }
}

// Only an item parent is reported. For a top-level item of a popup menu this is the menu's root
// item, not the menu itself.
TComponent* TMenuItem::GetParentComponent() const { return parent_; }

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TMenuItem* item : items_) {
    // Only children owned by the given root are passed on; children owned by another component are
    // skipped.
    if (item->Owner() == root) proc(item);
  }
}

const ClassInfo& TPopupMenu::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TPopupMenu>("TPopupMenu", &TComponent::StaticClassInfo())
          .Enum("Alignment", kPopupAlignmentType, &TPopupMenu::alignment)
          .Default(paLeft)
          .Bool("AutoHotkeys", &TPopupMenu::autoHotkeys)
          .Default(1)
          .Bool("AutoPopup", &TPopupMenu::autoPopup)
          .Default(1)
          .Event("OnPopup", &TPopupMenu::OnPopup)
          .Build();
  return info;
}

// The root item has no owner, so the menu deletes it itself in its destructor.
TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() { delete items_; }

void TPopupMenu::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  items_->GetChildren(proc, root);
}

void TPopupMenu::Popup(int x, int y) {
  // OnPopup runs even when no menu can be shown, and it runs before the items are read, so a
  // handler can still change them.
  OnPopup(this);
  if (Application().Headless() ||
      qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return;
  }
  QMenu menu;
  std::vector<std::pair<QAction*, TMenuItem*>> actions;
  // Only the root's direct children appear; their own sub-items are not shown. Hidden items are
  // left out, and a caption of exactly "-" becomes a separator that still takes the item's enabled
  // state.
  for (int i = 0; i < items_->Count(); ++i) {
    TMenuItem* item = items_->Items(i);
    if (!item->visible) continue;
    QAction* a =
        item->Caption() == "-" ? menu.addSeparator() : menu.addAction(ToQString(item->Caption()));
    a->setEnabled(item->enabled);
    actions.emplace_back(a, item);
  }
  // exec blocks until the menu closes and returns the chosen action, or null when the menu is
  // dismissed; the saved pairs map that action back to its item.
  QAction* chosen = menu.exec(QPoint(x, y));
  for (const auto& [action, item] : actions) {
    TMenuItem* clicked = item;  // clang before 16 cannot capture a structured binding
    if (action == chosen) GuardEvent([clicked] { clicked->Click(); });
  }
}

}  // namespace menu
