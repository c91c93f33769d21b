#pragma once
// What screen readers learn of controls, through Qt's accessibility interfaces.
//
// A windowed control's widget is described by the control: its role and name, and as children
// its visible windowless children in z-order (bottom first), then its visible child widgets.
// A windowless control has an interface of its own, made on demand and deleted when the control
// leaves its parent or is destroyed, so no interface outlives its control. A control that can be
// pressed is focusable and has the press action, which clicks it as the pointer does: press and
// release in its middle, through the control layer's pointer routing.
//
// Role, name and pressing come from the control's class, looked up by class name along the
// class chain (RegisterAccessibleKind); the control layer registers its own classes, programs
// register theirs. A control's `accessibleName` field, when set, names that control alone.

#include <QAccessible>
#include <functional>
#include <optional>
#include <string>

namespace menu {

class TControl;
class TWinControl;

struct AccessibleKind {
  // QAccessible::NoRole leaves the class out of the tree (decoration).
  std::optional<QAccessible::Role> role = std::nullopt;
  // For classes whose role depends on the object; wins over `role`.
  std::function<QAccessible::Role(const TControl&)> role_of = nullptr;
  // The name, in Windows-1251 like all 8-bit text.
  std::function<std::string(const TControl&)> name = nullptr;
  // Focusable, with the press action; its own children are not shown (the name says it all).
  std::optional<bool> pressable = std::nullopt;
};

// Registers (or replaces) what a class and its descendants tell screen readers; a field left
// empty is taken from the nearest ancestor that has it.
void RegisterAccessibleKind(const std::string& class_name, AccessibleKind kind);

// What a control tells screen readers.
QAccessible::Role AccessibleRole(const TControl& control);
std::string AccessibleName(const TControl& control);
bool AccessiblePressable(const TControl& control);
// Whether the control is in the tree: visible, and not of a class left out.
bool AccessibleShown(const TControl& control);

// The role's name as Qt spells it ("StaticText", "Graphic" ...).
std::string AccessibleRoleName(QAccessible::Role role);

// The base name of a file path (either slash), for naming pictures by their file.
std::string BaseFileName(std::string_view path);
// A picture's name: its caption, else the file its element names (Img, Img1), else the
// element's name.
std::string PictureName(const TControl& control);

// The interface of a control: its widget's for a windowed control (null without one), its own
// for a windowless one. Installs the interface factory on first use.
QAccessibleInterface* AccessibleOf(TControl* control);
// Installs the factory that describes the widgets of windowed controls (once; needs the
// application object).
void InstallAccessibleFactory();

// Called by the control layer: the widget of a windowed control was made or is going.
void AccessibleWidgetMade(TWinControl* control, QWidget* widget);
void AccessibleWidgetGone(QWidget* widget);
// A windowless control joined a parent: screen readers hear of it.
void AccessibleControlJoined(TControl* control);
// A windowless control was shown or hidden: screen readers hear of it.
void AccessibleVisibilityChanged(TControl* control);
// A windowless control left its parent or is being destroyed: its interface goes.
void AccessibleControlGone(TControl* control);

// Clicks `control` as the pointer does in its middle (the press action).
void AccessiblePress(TControl* control);

}  // namespace menu
