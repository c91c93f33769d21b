// What screen readers see of a page: the accessibility tree of a main window made here, read
// through Qt's interfaces as the platform bridge reads it. Windowless elements have interfaces of
// their own; hidden and decorative ones are left out; an element's interface goes with it; the
// press action clicks as the pointer does.

#include <QAccessible>
#include <QWidget>
#include <sstream>
#include <vector>

#include "PlayerRun.h"
#include "Wait.h"
#include "WidgetsEnvironment.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ScriptedPointer.h"
#include "player/Main.h"

namespace menu::test {
namespace {

std::string Marker(const std::string& cls) {
  return "object TLabel\n  Caption = '" + cls + "'\nend\n";
}

std::string StartPage() {
  return HeaderRecords("start") + Marker("TvdTextSimple") +
         "object Title: TvdTextSimple\n  Left = 10\n  Top = 10\n  Caption = 'Welcome'\nend\n" +
         Marker("TvdTextHot") +
         "object Go: TvdTextHot\n  Left = 10\n  Top = 40\n  Width = 90\n  Height = 20\n"
         "  AutoSize = False\n  Caption = 'Next &page'\n  ToGo = 'second'\nend\n" +
         Marker("TvdTextHot") +
         "object Web: TvdTextHot\n  Left = 10\n  Top = 70\n  Caption = 'Our site'\n"
         "  ToShow = 'http://example.org'\nend\n" +
         Marker("TvdTextSimple") +
         "object Secret: TvdTextSimple\n  Left = 10\n  Top = 100\n  Caption = 'Hidden text'\n"
         "  Visible = False\nend\n" +
         Marker("TvdButtonClassic") +
         "object Btn: TvdButtonClassic\n  Left = 200\n  Top = 10\n  Width = 80\n  Height = 30\n"
         "  Caption = 'Press me'\nend\n" +
         Marker("TvdImageSimple") +
         "object Logo: TvdImageSimple\n  Left = 200\n  Top = 60\n  Width = 20\n  Height = 20\n"
         "  Img = 'pics\\logo.bmp'\nend\n" +
         Marker("TvdImageSimple") +
         "object Plain: TvdImageSimple\n  Left = 230\n  Top = 60\n  Width = 20\n  Height = 20\n"
         "end\n" +
         Marker("TvdShape") +
         "object Deco: TvdShape\n  Left = 300\n  Top = 10\n  Width = 20\n  Height = 20\nend\n" +
         Marker("TvdTextMultiline") +
         "object Memo: TvdTextMultiline\n  Left = 10\n  Top = 150\n  Width = 150\n"
         "  Height = 60\n  Lines.Strings = (\n    'first line'\n    'second line')\nend\n";
}

std::string SecondPage() {
  return HeaderRecords("second") + Marker("TvdTextSimple") +
         "object Other: TvdTextSimple\n  Left = 10\n  Top = 10\n  Caption = 'Second page'\nend\n";
}

struct Node {
  QAccessibleInterface* iface;
  QAccessible::Role role;
  QString name;
};

// Every interface under `root`, depth first; checks on the way that each child knows its
// parent and its place.
void Walk(QAccessibleInterface* root, std::vector<Node>& out, int depth = 0) {
  ASSERT_LT(depth, 16);
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->isValid());
    EXPECT_EQ(root->indexOfChild(child), i) << child->text(QAccessible::Name).toStdString();
    QAccessibleInterface* parent = child->parent();
    EXPECT_EQ(parent, root) << child->text(QAccessible::Name).toStdString();
    out.push_back({child, child->role(), child->text(QAccessible::Name)});
    Walk(child, out, depth + 1);
  }
}

const Node* Find(const std::vector<Node>& nodes, const QString& name) {
  for (const Node& n : nodes) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project.Write("Pages/data.pll",
                  "[Main]\nTitle=Access demo\nWidth=400\nHeight=300\n[Pages]\nPage0=start\n");
    project.Page("start", StartPage());
    project.Page("second", SecondPage());
    Application().SetHeadless(true);
    Application().ClearMessageLog();
    trace.SetOutput(traced);
    trace.SetEnabled(true);
    form = std::make_unique<TMainForm>(nullptr, project.Dir().string(), &trace);
    form->SetClearPause(0);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return OnPage("start"); }));
  }
  void TearDown() override { form.reset(); }

  bool OnPage(const std::string& page) const {
    return form->FPageName == page && !form->Loading() && !form->FElements.empty() &&
           form->FReleased;
  }
  std::vector<Node> Tree() {
    std::vector<Node> nodes;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(form->Widget());
    EXPECT_NE(root, nullptr);
    if (root == nullptr) return nodes;
    nodes.push_back({root, root->role(), root->text(QAccessible::Name)});
    Walk(root, nodes);
    return nodes;
  }
  TControl* Element(const std::string& name) const {
    for (TControl* c : form->FElements) {
      if (c->Name() == name) return c;
    }
    return nullptr;
  }

  Project project{"accessibility"};
  std::ostringstream traced;
  Trace trace;
  std::unique_ptr<TMainForm> form;
};

TEST_F(AccessibilityTest, EachElementHasItsRoleAndName) {
  const std::vector<Node> nodes = Tree();
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes[0].role, QAccessible::Window);
  EXPECT_EQ(nodes[0].name, "Access demo");  // the project's title

  struct Case {
    const char* name;
    QAccessible::Role role;
    bool pressable;
  };
  const Case cases[] = {
      {"Welcome", QAccessible::StaticText, false},
      {"Next page", QAccessible::Button, true},   // accelerator marks are not spoken
      {"Our site", QAccessible::Link, true},      // a hot text that opens a web address
      {"Press me", QAccessible::Button, true},    // a windowed element
      {"logo.bmp", QAccessible::Graphic, false},  // a picture named by its file
      {"Plain", QAccessible::Graphic, false},     // a stored picture: the element's name
      {"first line\nsecond line", QAccessible::EditableText, false},  // the memo's own widget
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Node* n = Find(nodes, QString::fromUtf8(c.name));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->role, c.role);
    EXPECT_FALSE(n->iface->state().invisible);
    if (c.pressable) {
      EXPECT_TRUE(n->iface->state().focusable);
    }
    auto* actions = n->iface->actionInterface();
    const bool has_press = actions != nullptr && actions->actionNames().contains(
                                                     QAccessibleActionInterface::pressAction());
    EXPECT_EQ(has_press, c.pressable);
  }
  // Hidden and decorative elements are not in the tree.
  EXPECT_EQ(Find(nodes, "Hidden text"), nullptr);
  for (const Node& n : nodes) EXPECT_NE(n.role, QAccessible::NoRole);
  EXPECT_EQ(Find(nodes, "Deco"), nullptr);
}

TEST_F(AccessibilityTest, AWindowlessElementSitsWhereItIsDrawnAndIsFoundThere) {
  const std::vector<Node> nodes = Tree();
  const Node* go = Find(nodes, "Next page");
  ASSERT_NE(go, nullptr);
  TControl* element = Element("Go");
  ASSERT_NE(element, nullptr);
  QWidget* scene = form->Scene->Widget();
  const QRect expected(scene->mapToGlobal(QPoint(10, 40)), QSize(90, 20));
  EXPECT_EQ(go->iface->rect(), expected);
  // The scene answers hit tests with the element on top at a point.
  QAccessibleInterface* scene_iface = go->iface->parent();
  ASSERT_NE(scene_iface, nullptr);
  EXPECT_EQ(scene_iface->childAt(expected.center().x(), expected.center().y()), go->iface);
  // Hiding the element takes it out of the tree.
  element->Hide();
  EXPECT_EQ(Find(Tree(), "Next page"), nullptr);
  element->Show();
  EXPECT_NE(Find(Tree(), "Next page"), nullptr);
}

// Pressing a hot text through its interface runs the same click as the pointer: the same trace,
// and the page switch. The old page's interfaces go with their elements.
TEST_F(AccessibilityTest, ThePressActionClicksAsThePointerDoes) {
  // The pointer's click first, for the trace to compare with.
  const std::string before_click = traced.str();
  ScriptedPointer pointer;
  QWidget* scene = form->Scene->Widget();
  pointer.Send(scene, ScriptedPointer::Kind::kDown, 55, 50);
  pointer.Send(scene, ScriptedPointer::Kind::kUp, 55, 50);
  ASSERT_TRUE(PumpUntil([&] { return OnPage("second"); })) << traced.str();
  const std::string by_pointer = traced.str().substr(before_click.size());

  // Back to the start page, then the press action.
  form->ShowPage("start");
  ASSERT_TRUE(PumpUntil([&] { return OnPage("start"); }));
  const std::vector<Node> nodes = Tree();
  const Node* go = Find(nodes, "Next page");
  ASSERT_NE(go, nullptr);
  const QAccessible::Id id = QAccessible::uniqueId(go->iface);
  std::vector<QAccessible::Id> old_ids;
  for (const Node& n : nodes) {
    if (n.iface->object() == nullptr) old_ids.push_back(QAccessible::uniqueId(n.iface));
  }
  ASSERT_GE(old_ids.size(), 4u);

  const std::string before_press = traced.str();
  go->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(PumpUntil([&] { return OnPage("second"); })) << traced.str();
  EXPECT_EQ(traced.str().substr(before_press.size()), by_pointer);
  EXPECT_NE(by_pointer.find("page second"), std::string::npos) << by_pointer;

  // The old page's elements are gone, and so are their interfaces.
  const std::vector<Node> after = Tree();
  EXPECT_NE(Find(after, "Second page"), nullptr);
  EXPECT_EQ(Find(after, "Next page"), nullptr);
  EXPECT_EQ(Find(after, "Welcome"), nullptr);
  for (QAccessible::Id old : old_ids) {
    QAccessibleInterface* iface = QAccessible::accessibleInterface(old);
    // An id may be taken again by a new interface, never by an old one.
    if (iface != nullptr) {
      EXPECT_TRUE(iface->isValid());
    }
  }
  QAccessibleInterface* reused = QAccessible::accessibleInterface(id);
  if (reused != nullptr) {
    EXPECT_NE(reused->text(QAccessible::Name), "Next page");
  }
  EXPECT_TRUE(Application().MessageLog().empty());
}

}  // namespace
}  // namespace menu::test
