// What screen readers see of controls: the windowless children of a windowed control as its
// accessible children in z-order, interfaces that go with their controls, and the press action
// delivered through the pointer routing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <string>
#include <vector>

#include "PanelScene.h"
#include "WidgetsEnvironment.h"
#include "platform/vcl/Accessible.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"

namespace menu {
namespace {

TLabel* AddLabel(PanelScene& s, const std::string& caption, int left) {
  auto* label = new TLabel(&s.form);
  label->SetParent(s.panel);
  label->SetAutoSize(false);
  label->SetBounds(left, 10, 40, 20);
  label->SetCaption(caption);
  return label;
}

std::vector<std::string> ChildNames(QAccessibleInterface* iface) {
  std::vector<std::string> names;
  for (int i = 0; i < iface->childCount(); ++i) {
    names.push_back(iface->child(i)->text(QAccessible::Name).toStdString());
  }
  return names;
}

TEST(Accessible, WindowlessChildrenInZOrderAndTheirInterfacesGoWithThem) {
  PanelScene s;
  s.form.Show();
  TLabel* a = AddLabel(s, "&alpha", 0);
  TLabel* b = AddLabel(s, "beta", 50);
  TLabel* hidden = AddLabel(s, "gamma", 100);
  hidden->Hide();
  QAccessibleInterface* panel = AccessibleOf(s.panel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ChildNames(panel), (std::vector<std::string>{"alpha", "beta"}));
  a->BringToFront();
  EXPECT_EQ(ChildNames(panel), (std::vector<std::string>{"beta", "alpha"}));

  QAccessibleInterface* ia = AccessibleOf(a);
  EXPECT_EQ(ia->role(), QAccessible::StaticText);
  EXPECT_EQ(ia->parent(), panel);
  EXPECT_EQ(ia->rect(), QRect(s.panel->Widget()->mapToGlobal(QPoint(0, 10)), QSize(40, 20)));
  const QAccessible::Id id_a = QAccessible::uniqueId(ia);
  delete a;
  EXPECT_EQ(QAccessible::accessibleInterface(id_a), nullptr);

  // Leaving the parent takes the interface too; joining again gives a new one in its place.
  const QAccessible::Id id_b = QAccessible::uniqueId(AccessibleOf(b));
  b->SetParent(nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(id_b), nullptr);
  EXPECT_TRUE(ChildNames(panel).empty());
  b->SetParent(s.panel);
  EXPECT_EQ(ChildNames(panel), (std::vector<std::string>{"beta"}));
  EXPECT_EQ(AccessibleOf(b)->parent(), panel);
  delete b;
}

TEST(Accessible, ThePressActionClicksTheControlEvenUnderAnother) {
  PanelScene s;
  s.form.Show();
  auto* button = new TSpeedButton(&s.form);
  button->SetParent(s.panel);
  button->SetBounds(10, 10, 40, 40);
  button->accessibleName = "Play";
  // A label on top covers the button's middle: a click at that point would go to the label.
  TLabel* cover = AddLabel(s, "cover", 20);
  cover->SetBounds(20, 20, 20, 20);
  std::vector<std::string> events;
  button->OnMouseDown = [&](TPersistent* sender, TMouseButton, TShiftState, int x, int y) {
    events.push_back(sender == button ? "down " + std::to_string(x) + "," + std::to_string(y)
                                      : "down elsewhere");
  };
  button->OnClick = [&](TPersistent* sender) {
    events.push_back(sender == button ? "click" : "?");
  };
  button->OnMouseUp = [&](TPersistent*, TMouseButton, TShiftState, int, int) {
    events.push_back("up");
  };
  cover->OnClick = [&](TPersistent*) { events.push_back("cover clicked"); };

  QAccessibleInterface* iface = AccessibleOf(button);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Button);
  EXPECT_EQ(iface->text(QAccessible::Name), "Play");
  EXPECT_TRUE(iface->state().focusable);
  ASSERT_NE(iface->actionInterface(), nullptr);
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(events, (std::vector<std::string>{"down 20,20", "click", "up"}));

  // A label has no press action.
  EXPECT_TRUE(AccessibleOf(cover)->actionInterface()->actionNames().isEmpty());
}

}  // namespace
}  // namespace menu
