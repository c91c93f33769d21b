#pragma once
// Menu items and context menus. A popup menu shows as a Qt menu; headless runs never open
// one, and tests click items directly.

#include <string>
#include <vector>

#include "core/component.h"
#include "core/event.h"

namespace menu {

enum TPopupAlignment : int { paLeft, paRight, paCenter };
extern const EnumType kPopupAlignmentType;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  TMenuItem* ParentItem() const { return parent_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);

  // Runs OnClick, as choosing the item does.
  virtual void Click();

  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool radioItem = false;
  bool autoCheck = false;
  bool isDefault = false;
  std::int32_t groupIndex = 0;
  std::int32_t imageIndex = -1;
  std::int32_t shortCut = 0;
  std::string hint;
  TNotifyEvent OnClick;

 private:
  std::string caption_;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The invisible root item; menu items are its children.
  TMenuItem* Items() const { return items_; }
  // Shows the menu at a screen point (not in headless runs) and runs the chosen item.
  virtual void Popup(int x, int y);

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void SetChildOrder(TComponent*, int) override {}

  bool autoPopup = true;
  TPopupAlignment alignment = paLeft;
  bool autoHotkeys = true;
  TNotifyEvent OnPopup;

 private:
  TMenuItem* items_;
};

}  // namespace menu
