/*
 * Describes the control tree to Qt's accessibility layer through three process-wide maps: class
 * names to AccessibleKind entries, widgets to the windowed controls that own them, and windowless
 * controls to the Qt ids of their registered interfaces. Resolve merges kind entries along a
 * control's class chain for the public queries. The factory gives each ControlWidget a
 * WidgetAccessible, whose children ChildrenOf rebuilds on every query. AccessibleOf hands out a
 * ControlAccessible for each windowless child. The control layer must report widgets made and gone
 * and windowless controls joined, shown, hidden and gone, so that the maps keep step with the
 * controls.
 */
#include "platform/vcl/Accessible.h"

#include <QAccessibleWidget>
#include <QMetaEnum>
#include <QWidget>
#include <QWindow>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/ControlWidget.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Font.h"
#include "platform/vcl/StdCtrls.h"

namespace menu {

namespace {

// ---- What each class tells

std::string CaptionOrHint(const TControl& c) {
  // Accelerator markers are stripped first; an empty caption falls back to the hint, which may
  // itself be empty.
  std::string caption = StripAccelChars(c.Caption());
  return !caption.empty() ? caption : c.hint;
}

// A button: its caption or hint, else what names its picture.
std::string ButtonName(const TControl& c) {
  std::string name = CaptionOrHint(c);
  return !name.empty() ? name : PictureName(c);
}

std::map<std::string, AccessibleKind, std::less<>>& Kinds() {
  // Built once by the lambda on the first call; RegisterAccessibleKind later edits this same map.
  // std::less<> lets find take a key without building a std::string.
  static std::map<std::string, AccessibleKind, std::less<>> kinds = [] {
    using R = QAccessible::Role;
    const auto caption = [](const TControl& c) { return StripAccelChars(c.Caption()); };
    std::map<std::string, AccessibleKind, std::less<>> k;
    // The TControl entry sets pressable to false explicitly, so a chain that reaches it without an
    // earlier answer settles there; its role and CaptionOrHint serve classes without their own.
    k["TControl"] = {.role = R::Client, .name = CaptionOrHint, .pressable = false};
    k["TForm"] = {.role = R::Window, .name = caption};
    k["TPanel"] = {.role = R::Pane};
    k["TScrollBox"] = {.role = R::Pane};
    k["TLabel"] = {.role = R::StaticText, .name = caption};
    k["TfcLabel"] = {.role = R::StaticText, .name = caption};
    k["TRzLEDDisplay"] = {.role = R::StaticText, .name = caption};
    // Lines are joined with a newline between them and none at the end: lines "a" and "b" give
    // "a\nb".
    k["TMemo"] = {.role = R::EditableText, .name = [](const TControl& c) {
                    std::string text;
                    for (const std::string& line : static_cast<const TMemo&>(c).Lines()->Lines()) {
                      if (!text.empty()) text += '\n';
                      text += line;
                    }
                    return text;
                  }};
    k["TImage"] = {.role = R::Graphic, .name = PictureName};
    k["TRxGIFAnimator"] = {.role = R::Graphic, .name = PictureName};
    k["TSpeedButton"] = {.role = R::Button, .name = ButtonName, .pressable = true};
    k["TfcCustomBitBtn"] = {.role = R::Button, .name = ButtonName, .pressable = true};
    k["TProgressBar"] = {.role = R::ProgressBar};
    // Decoration: left out.
    for (const char* decoration : {"TShape", "TRzBackground", "TRzBorder"}) {
      k[decoration] = {.role = R::NoRole};
    }
    return k;
  }();
  return kinds;
}

// The fields of a control's class, each from the nearest class in the chain that has it.
struct Resolved {
  // Pointers into the Kinds() entries; the caller reads them at once, before any registration can
  // replace an entry.
  const AccessibleKind* role = nullptr;
  const AccessibleKind* name = nullptr;
  bool pressable = false;
};

// Walks from the control's own class up through its parents and takes each field from the first
// registered class that sets it. Example: a class deriving from TSpeedButton and registered with
// only a name gets the Button role and pressable true from TSpeedButton. Unregistered classes are
// skipped.
Resolved Resolve(const TControl& control) {
  Resolved r;
  bool pressable_found = false;
  const auto& kinds = Kinds();
  for (const ClassInfo* info = &control.ClassType(); info != nullptr; info = info->Parent()) {
    auto it = kinds.find(info->Name());
    if (it == kinds.end()) continue;
    const AccessibleKind& k = it->second;
    // An entry whose role is NoRole still counts as having a role, so a decoration class hides its
    // descendants too unless one of them registers its own role.
    if (r.role == nullptr && (k.role || k.role_of)) r.role = &k;
    if (r.name == nullptr && k.name) r.name = &k;
    // The separate flag is needed because false is an answer: an explicit false on a subclass must
    // stop a true further up the chain from being taken.
    if (!pressable_found && k.pressable) {
      r.pressable = *k.pressable;
      pressable_found = true;
    }
  }
  return r;
}

// ---- Which control a widget belongs to

std::unordered_map<const QWidget*, TWinControl*>& WidgetControls() {
  // Filled by AccessibleWidgetMade and emptied by AccessibleWidgetGone; a widget that is not in it
  // belongs to no control.
  static std::unordered_map<const QWidget*, TWinControl*> map;
  return map;
}

TWinControl* ControlOfWidget(const QWidget* widget) {
  auto it = WidgetControls().find(widget);
  return it != WidgetControls().end() ? it->second : nullptr;
}

// ---- The interfaces

// Library widgets of controls (memo, HTML view) keep Qt's own description and take the
// control's name whenever they are listed, before their interface is asked for.
void NameLibraryWidget(TWinControl& control, QWidget* widget) {
  // The flag turns away a nested call made while setAccessibleName runs. The equality check skips
  // widgets that already carry the control's name, so listing the same children again sets
  // nothing.
  static bool naming = false;
  if (naming) return;
  const QString name = ToQString(AccessibleName(control));
  if (widget->accessibleName() == name) return;
  naming = true;
  widget->setAccessibleName(name);
  naming = false;
}

// The children a windowed control shows: its visible windowless children in z-order, then
// its visible child widgets (those of controls in the tree, and library widgets such as scroll
// bars; plain helper widgets are left out).
std::vector<QAccessibleInterface*> ChildrenOf(TWinControl& control, QWidget* widget) {
  std::vector<QAccessibleInterface*> list;
  if (AccessiblePressable(control)) return list;
  for (int i = 0; i < control.ControlCount(); ++i) {
    TControl* c = control.Controls(i);
    // Windowed children are skipped here because the second loop lists them through their widgets,
    // so each child appears once.
    if (dynamic_cast<TWinControl*>(c) != nullptr || !AccessibleShown(*c)) continue;
    if (QAccessibleInterface* iface = AccessibleOf(c)) list.push_back(iface);
  }
  for (QObject* o : widget->children()) {
    if (!o->isWidgetType()) continue;
    auto* w = static_cast<QWidget*>(o);
    if (w->isWindow() || w->isHidden()) continue;
    if (TWinControl* c = ControlOfWidget(w)) {
      if (!AccessibleShown(*c)) continue;
      // ControlWidgets get their name from WidgetAccessible; any other widget of a control is a
      // library widget, and the name is pushed onto it.
      if (dynamic_cast<ControlWidget*>(w) == nullptr) NameLibraryWidget(*c, w);
    } else if (w->metaObject() == &QWidget::staticMetaObject) {
      continue;
    }
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w)) {
      list.push_back(iface);
    }
  }
  return list;
}

// The topmost child whose rectangle holds the screen point, if any.
QAccessibleInterface* ChildAt(const std::vector<QAccessibleInterface*>& children, int x, int y) {
  // Searched from the end because later entries lie on top: windowless children come bottom first,
  // and widgets follow them.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->isValid() && !(*it)->state().invisible && (*it)->rect().contains(x, y)) return *it;
  }
  return nullptr;
}

QStringList PressActions() { return {QAccessibleActionInterface::pressAction()}; }

// The widget of a windowed control that paints itself (ControlWidget).
class WidgetAccessible : public QAccessibleWidget {
 public:
  explicit WidgetAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

  // Turns invalid as soon as AccessibleWidgetGone drops the widget from the map, even while the Qt
  // widget still exists.
  bool isValid() const override { return QAccessibleWidget::isValid() && Control() != nullptr; }
  QAccessible::Role role() const override {
    const TWinControl* c = Control();
    return c != nullptr ? AccessibleRole(*c) : QAccessible::Client;
  }
  QString text(QAccessible::Text t) const override {
    const TWinControl* c = Control();
    if (t != QAccessible::Name || c == nullptr) return QAccessibleWidget::text(t);
    if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
    return ToQString(AccessibleName(*c));
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (const TWinControl* c = Control(); c != nullptr && AccessiblePressable(*c)) {
      // Only adds focusability for pressable controls; it never clears a flag Qt already set.
      s.focusable = true;
    }
    return s;
  }
  // Each query rebuilds the child list, so an index taken from an earlier call may name a
  // different child after the tree changed.
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    auto children = Children();
    return index >= 0 && static_cast<std::size_t>(index) < children.size() ? children[index]
                                                                           : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    auto children = Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i] == child) return static_cast<int>(i);
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override { return ChildAt(Children(), x, y); }
  QStringList actionNames() const override {
    const TWinControl* c = Control();
    return c != nullptr && AccessiblePressable(*c) ? PressActions()
                                                   : QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    TWinControl* c = Control();
    if (c != nullptr && AccessiblePressable(*c) && action == pressAction()) {
      AccessiblePress(c);
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  TWinControl* Control() const { return ControlOfWidget(widget()); }
  std::vector<QAccessibleInterface*> Children() const {
    TWinControl* c = Control();
    return c != nullptr ? ChildrenOf(*c, widget()) : std::vector<QAccessibleInterface*>{};
  }
};

// A windowless control: described by itself, placed in its parent's widget.
class ControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // Holds a raw control pointer; AccessibleControlGone calls Invalidate before the interface is
  // deleted, and isValid also asks TControl::IsAlive.
  explicit ControlAccessible(TControl* control) : control_(control) {}
  void Invalidate() { control_ = nullptr; }

  bool isValid() const override { return control_ != nullptr && TControl::IsAlive(control_); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    QWidget* w = ParentWidget();
    return w != nullptr ? w->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    QWidget* w = ParentWidget();
    return w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name:
        return ToQString(AccessibleName(*control_));
      case QAccessible::Description:
        // The hint is the description only when it differs from the name, so a control named by
        // its hint does not have it read twice.
        return control_->hint != AccessibleName(*control_) ? ToQString(control_->hint) : QString();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    QWidget* w = ParentWidget();
    if (w == nullptr) return {};
    // ChildRect gives the control's place in its parent's widget coordinates, and mapToGlobal
    // turns it into screen coordinates. Example: (10, 20) in a widget whose origin is at (100,
    // 200) on screen starts at (110, 220).
    QRect r = control_->Parent()->ChildRect(*control_).ToQRect();
    r.moveTopLeft(w->mapToGlobal(r.topLeft()));
    return r;
  }
  QAccessible::Role role() const override {
    return isValid() ? AccessibleRole(*control_) : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invisible = true;
      return s;
    }
    QWidget* w = ParentWidget();
    // Invisible when the control is hidden, when its parent has no widget, or when that widget is
    // not shown.
    s.invisible = !control_->Visible() || w == nullptr || !w->isVisible();
    s.disabled = !control_->Enabled();
    s.focusable = AccessiblePressable(*control_);
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                             : nullptr;
  }

  QStringList actionNames() const override {
    return isValid() && AccessiblePressable(*control_) ? PressActions() : QStringList{};
  }
  void doAction(const QString& action) override {
    if (isValid() && AccessiblePressable(*control_) && action == pressAction()) {
      AccessiblePress(control_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QWidget* ParentWidget() const {
    if (!isValid() || control_->Parent() == nullptr) return nullptr;
    return control_->Parent()->Widget();
  }
  TControl* control_;
};

std::unordered_map<const TControl*, QAccessible::Id>& ControlIds() {
  static std::unordered_map<const TControl*, QAccessible::Id> ids;
  return ids;
}

// Null for anything but widgets of controls, and for library widgets, so Qt uses its own
// interfaces for those.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (ControlOfWidget(widget) == nullptr) return nullptr;
  // Library widgets keep Qt's own description (named when listed: naming them here would ask
  // for their interface again while it is being made).
  return dynamic_cast<ControlWidget*>(widget) != nullptr ? new WidgetAccessible(widget) : nullptr;
}

}  // namespace

void RegisterAccessibleKind(const std::string& class_name, AccessibleKind kind) {
  // operator[] inserts or overwrites the whole entry; fields left empty in the new kind then come
  // from ancestors, not from the replaced entry.
  Kinds()[class_name] = std::move(kind);
}

QAccessible::Role AccessibleRole(const TControl& control) {
  const Resolved r = Resolve(control);
  // No class in the chain sets a role, so the control reads as a generic client area.
  if (r.role == nullptr) return QAccessible::Client;
  return r.role->role_of ? r.role->role_of(control) : *r.role->role;
}

std::string AccessibleName(const TControl& control) {
  // The control's own accessibleName skips the class lookup but is trimmed like any other name.
  std::string name = control.accessibleName;
  if (name.empty()) {
    const Resolved r = Resolve(control);
    if (r.name != nullptr) name = r.name->name(control);
  }
  // Spaces around a name (a panel's caption of one space) are not read out.
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // Example: "  OK " gives first 2 and last 3, so substr(2, 2) is "OK". A name of only spaces
  // returns empty at the check above.
  return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
}

bool AccessiblePressable(const TControl& control) { return Resolve(control).pressable; }

bool AccessibleShown(const TControl& control) {
  return control.Visible() && AccessibleRole(control) != QAccessible::NoRole;
}

std::string AccessibleRoleName(QAccessible::Role role) {
  const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
  // valueToKey gives null for a value the enum does not list, and the number is printed instead.
  return key != nullptr ? key : std::to_string(static_cast<int>(role));
}

std::string BaseFileName(std::string_view path) {
  // Both slash kinds count, so "a\b/c.bmp" gives "c.bmp". A path ending in a slash gives an empty
  // string, and a path with no slash is returned whole.
  const auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PictureName(const TControl& control) {
  std::string name = StripAccelChars(control.Caption());
  if (name.empty()) name = BaseFileName(control.Img);
  if (name.empty()) name = BaseFileName(control.Img1);
  if (name.empty()) name = control.Name();
  return name;
}

void InstallAccessibleFactory() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

QAccessibleInterface* AccessibleOf(TControl* control) {
  if (control == nullptr || !TControl::IsAlive(control)) return nullptr;
  InstallAccessibleFactory();
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // A windowed control is described through its widget, so Qt builds or reuses that widget's
    // interface through the factory.
    return win->Widget() != nullptr ? QAccessible::queryAccessibleInterface(win->Widget())
                                    : nullptr;
  }
  auto& ids = ControlIds();
  if (auto it = ids.find(control); it != ids.end()) {
    return QAccessible::accessibleInterface(it->second);
  }
  auto* iface = new ControlAccessible(control);
  // Registration hands the interface to Qt under a new id; AccessibleControlGone removes it with
  // deleteAccessibleInterface.
  ids[control] = QAccessible::registerAccessibleInterface(iface);
  return iface;
}

void AccessibleWidgetMade(TWinControl* control, QWidget* widget) {
  InstallAccessibleFactory();
  WidgetControls()[widget] = control;
}

void AccessibleWidgetGone(QWidget* widget) {
  if (widget != nullptr) WidgetControls().erase(widget);
}

void AccessibleControlJoined(TControl* control) {
  // With no accessibility client active, or with the control not yet inside a widget, nothing is
  // sent and no interface is made.
  if (!QAccessible::isActive() || control->Parent() == nullptr ||
      control->Parent()->Widget() == nullptr) {
    return;
  }
  if (QAccessibleInterface* iface = AccessibleOf(control)) {
    QAccessibleEvent event(iface, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&event);
  }
}

void AccessibleVisibilityChanged(TControl* control) {
  if (!QAccessible::isActive() || control->Parent() == nullptr ||
      control->Parent()->Widget() == nullptr) {
    return;
  }
  if (QAccessibleInterface* iface = AccessibleOf(control)) {
    QAccessibleEvent event(iface,
                           control->Visible() ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
  }
}

void AccessibleControlGone(TControl* control) {
  auto& ids = ControlIds();
  auto it = ids.find(control);
  if (it == ids.end()) return;
  const QAccessible::Id id = it->second;
  ids.erase(it);
  if (auto* iface = static_cast<ControlAccessible*>(QAccessible::accessibleInterface(id))) {
    // From here on the interface answers as an invalid one and touches no control.
    iface->Invalidate();
    if (QAccessible::isActive()) {
      QAccessibleEvent event(iface, QAccessible::ObjectDestroyed);
      QAccessible::updateAccessibility(&event);
    }
  }
  QAccessible::deleteAccessibleInterface(id);
}

void AccessiblePress(TControl* control) {
  if (!TControl::IsAlive(control)) return;
  auto* win = dynamic_cast<TWinControl*>(control);
  // A windowless control is clicked through its parent, the windowed control that holds it.
  TWinControl* host = win != nullptr ? win : control->Parent();
  if (host == nullptr) return;
  // GuardEvent shows any exception from the click's handlers instead of letting it reach Qt.
  GuardEvent([&] { host->PressAndRelease(control); });
}

}  // namespace menu
