// The scroll box: ranges and positions that move the children, the bars that show, tracking
// scroll bars, and its stored form.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "PanelScene.h"
#include "WidgetsEnvironment.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "platform/vcl/ScrollBox.h"

namespace menu {
namespace {

// A 180 x 100 box with a single 3D border (2 pixels a side), holding one windowed child.
struct Box : PanelScene {
  TScrollBox* box;
  TPanel* child;
  Box() {
    box = new TScrollBox(&form);
    box->SetParent(panel);
    box->SetBounds(10, 0, 180, 100);
    child = new TPanel(&form);
    child->SetParent(box);
    child->SetBounds(10, 10, 50, 50);
    form.Show();
  }
};

TEST(ScrollBox, PublishesThePropertiesOfItsCounterpart) {
  for (const char* name :
       {"HorzScrollBar",  "VertScrollBar", "Align",          "Anchors",
        "AutoScroll",     "AutoSize",      "BevelEdges",     "BevelInner",
        "BevelOuter",     "BevelKind",     "BevelWidth",     "BiDiMode",
        "BorderStyle",    "Constraints",   "DockSite",       "DragCursor",
        "DragKind",       "DragMode",      "Enabled",        "Color",
        "Ctl3D",          "Font",          "ParentBiDiMode", "ParentBackground",
        "ParentColor",    "ParentCtl3D",   "ParentFont",     "ParentShowHint",
        "PopupMenu",      "ShowHint",      "TabOrder",       "TabStop",
        "Visible",        "OnCanResize",   "OnClick",        "OnConstrainedResize",
        "OnContextPopup", "OnDblClick",    "OnDockDrop",     "OnDockOver",
        "OnDragDrop",     "OnDragOver",    "OnEndDock",      "OnEndDrag",
        "OnEnter",        "OnExit",        "OnGetSiteInfo",  "OnMouseDown",
        "OnMouseMove",    "OnMouseUp",     "OnMouseWheel",   "OnMouseWheelDown",
        "OnMouseWheelUp", "OnResize",      "OnStartDock",    "OnStartDrag",
        "OnUnDock"}) {
    EXPECT_NE(TScrollBox::StaticClassInfo().FindProp(name), nullptr) << name;
  }
  for (const char* name :
       {"ButtonSize", "Color", "Increment", "Margin", "ParentColor", "Position", "Range", "Smooth",
        "Size", "Style", "ThumbSize", "Tracking", "Visible"}) {
    EXPECT_NE(TControlScrollBar::StaticClassInfo().FindProp(name), nullptr) << name;
  }
}

TEST(ScrollBox, PositionsAreClampedToTheRangeAndMoveTheChildren) {
  Box s;
  EXPECT_TRUE(s.box->AutoScroll());
  TControlScrollBar* vert = s.box->VertScrollBar();
  vert->SetRange(300);
  EXPECT_FALSE(s.box->AutoScroll());  // a range set by hand ends the automatic ones
  ASSERT_TRUE(vert->IsScrollBarVisible());
  EXPECT_EQ(s.box->ClientHeight(), 96);
  EXPECT_EQ(s.box->ClientWidth(), 180 - 4 - 17);
  struct Case {
    int set, position, child_top;
  };
  for (const Case& c : {Case{50, 50, -40}, Case{1000, 204, -194}, Case{-5, 0, 10}, Case{1, 1, 9}}) {
    vert->SetPosition(c.set);
    EXPECT_EQ(vert->Position(), c.position) << c.set;
    EXPECT_EQ(s.child->Top(), c.child_top) << c.set;
    EXPECT_EQ(s.child->Left(), 10);
  }
  vert->SetPosition(60);
  // A smaller range pulls the position back; none at all hides the bar and scrolls home.
  vert->SetRange(120);
  EXPECT_EQ(vert->Position(), 24);
  EXPECT_EQ(s.child->Top(), 10 - 24);
  vert->SetRange(0);
  EXPECT_FALSE(vert->IsScrollBarVisible());
  EXPECT_EQ(vert->Position(), 0);
  EXPECT_EQ(s.child->Top(), 10);
  // A range that fits the box shows no bar and allows no scrolling.
  vert->SetRange(96);
  vert->SetPosition(10);
  EXPECT_FALSE(vert->IsScrollBarVisible());
  EXPECT_EQ(vert->Position(), 0);
}

TEST(ScrollBox, AutoScrollTakesTheRangesFromTheChildren) {
  Box s;
  s.child->SetBounds(120, 150, 50, 50);
  s.box->UpdateScrollBars();
  EXPECT_EQ(s.box->VertScrollBar()->Range(), 200);
  EXPECT_EQ(s.box->HorzScrollBar()->Range(), 170);
  EXPECT_TRUE(s.box->VertScrollBar()->IsScrollBarVisible());
  // The vertical bar narrows the box, so the horizontal one shows too.
  EXPECT_TRUE(s.box->HorzScrollBar()->IsScrollBarVisible());
  s.box->VertScrollBar()->SetPosition(30);
  s.box->UpdateScrollBars();
  EXPECT_EQ(s.box->VertScrollBar()->Range(), 200);  // the content, wherever it is scrolled
}

TEST(ScrollBox, TrackingBarsMoveTheContentWhileTheThumbIsDragged) {
  for (bool tracking : {true, false}) {
    Box s;
    TControlScrollBar* vert = s.box->VertScrollBar();
    vert->SetTracking(tracking);
    vert->SetRange(300);
    QScrollBar* bar = s.box->QtScrollBar(sbVertical);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 204);
    // The bar lies inside the right border, above the children.
    EXPECT_EQ(bar->geometry(), QRect(180 - 2 - 17, 2, 17, 96));
    s.child->SetBounds(140, 10, 40, 40);
    EXPECT_EQ(s.box->Handle()->childAt(170, 20), bar);
    bar->setSliderDown(true);
    bar->setSliderPosition(40);
    EXPECT_EQ(vert->Position(), tracking ? 40 : 0) << tracking;
    bar->setSliderDown(false);
    EXPECT_EQ(vert->Position(), 40) << tracking;
    EXPECT_EQ(s.child->Top(), 10 - 40);
  }
}

TEST(ScrollBox, StoresItsBarsAndReadsThemBackWithTheChildrenWhereTheyWere) {
  TMemoryStream stream;
  {
    TScrollBox written(nullptr);
    written.SetName("Box1");
    written.SetBounds(0, 0, 180, 100);
    written.SetBorderStyle(bsNone);
    written.VertScrollBar()->SetRange(300);
    written.VertScrollBar()->SetTracking(true);
    written.VertScrollBar()->SetPosition(20);
    WriteObjectStream(stream, &written);
  }
  stream.SetPosition(0);
  TScrollBox read(nullptr);
  ReadObjectStream(stream, &read);
  EXPECT_EQ(read.BorderStyle(), bsNone);
  EXPECT_FALSE(read.AutoScroll());
  EXPECT_EQ(read.VertScrollBar()->Range(), 300);
  EXPECT_EQ(read.VertScrollBar()->Position(), 20);
  EXPECT_TRUE(read.VertScrollBar()->Tracking());
  EXPECT_EQ(read.VertScrollBar()->MaxPosition(), 200);
}

}  // namespace
}  // namespace menu
