/*
 * Checks the control layer, built mostly on a shown panel scene: windowless children painted and
 * hit-tested on their windowed parent, widgets for windowed children made late yet placed in
 * sibling order, memo editors reused without leaking state, repaints that are deferred or held,
 * pointer capture and routing from Qt events, parent and owner links, alignment, forms, streaming
 * of pages and element properties, and cursor numbers. The tests act on controls, then compare
 * pixels of a grab or the input logs that probe controls record. The pixel checks rely on a fixed
 * painting order: the parent first, then its windowless children in z-order, then windowed
 * children above all of them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "PanelScene.h"
#include "Wait.h"
#include "WidgetsEnvironment.h"
#include "core/classregistry.h"
#include "core/exceptions.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace menu {
namespace {

// A windowless control that fills itself with one colour and logs its input.
class TProbe : public TGraphicControl {
 public:
  // fill is the colour Paint uses; it defaults to clRed, so tests that pass no colour look for red
  // pixels.
  explicit TProbe(TComponent* owner, TColor fill = clRed) : TGraphicControl(owner), fill(fill) {}
  // Filling the whole client rect makes every pixel inside the bounds, and none outside, take the
  // fill, so a grab shows exactly where the probe was painted and whether it was.
  void Paint(TCanvas& canvas) override {
    canvas.SetBrushColor(fill);
    canvas.FillRect(ClientRect());
  }
  // Coordinates are client-relative: a press at panel point 15,15 on a probe placed at 10,10 logs
  // "down 5,5". The base call is kept so that an OnMouseDown handler still runs, which the
  // failing-handler test needs.
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    TGraphicControl::MouseDown(b, s, x, y);
  }
  // Only logs and does not call the base, so no OnMouseMove handler runs for a probe.
  void MouseMove(TShiftState, int x, int y) override {
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  // Logs without calling the base; in the logs "click" still appears before "up", so the click
  // comes from the dispatcher before MouseUp.
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  // Enter and leave are logged so that the capture test can see when the pointer is judged to come
  // and go, including the leave that follows a release over another control.
  void MouseEnter() override { log.push_back("enter"); }
  void MouseLeave() override { log.push_back("leave"); }
  // Overridden without the base, so an OnClick set on a probe would not run; the click only shows
  // in the log.
  void Click() override { log.push_back("click"); }

  TColor fill;
  // One entry per input call, in arrival order; tests compare the whole vector, so both missing
  // events and extra ones fail.
  std::vector<std::string> log;
};

// A probe that counts its paints.
struct CountingProbe : TProbe {
  using TProbe::TProbe;
  // Counts the paint and then paints. Tests set paints back to zero after a grab and an event
  // pump, so only the paints that follow are counted.
  void Paint(TCanvas& canvas) override {
    ++paints;
    TProbe::Paint(canvas);
  }
  int paints = 0;
};

// Shows the form at construction, so controls get their widgets and grabs show them.
struct Scene : PanelScene {
  Scene() { form.Show(); }
};

TEST(Controls, WindowlessChildrenPaintAboveTheParentAndBelowWindowedSiblings) {
  Scene s;
  auto* probe = new TProbe(&s.form);
  probe->SetParent(s.panel);
  probe->SetBounds(10, 10, 50, 50);
  auto* sibling = new TPanel(&s.form);
  sibling->bevelOuter = bvNone;
  sibling->SetColor(clBlue);
  sibling->SetBounds(40, 40, 50, 50);
  sibling->SetParent(s.panel);
  // The pixel positions below are panel client coordinates: the probe spans 10..59 and the blue
  // sibling spans 40..89 on both axes.
  QImage img = s.Grab();
  EXPECT_EQ(PixelAt(img, 5, 5), kPanel);
  EXPECT_EQ(PixelAt(img, 10, 10), clRed);
  // 59,39 is the probe's last column and the row just above the sibling's top edge, so only the
  // probe covers it.
  EXPECT_EQ(PixelAt(img, 59, 39), clRed);
  EXPECT_EQ(PixelAt(img, 45, 45), clBlue);  // the windowed sibling covers the windowless one
  EXPECT_EQ(PixelAt(img, 60, 20), kPanel);  // exclusive right edge
  // Hiding the probe must repaint its area in the panel colour.
  probe->Hide();
  img = s.Grab();
  EXPECT_EQ(PixelAt(img, 10, 10), kPanel);
}

// Three windowed panels on the same spot, in the order red, green, blue; the green one hidden
// when the window shows.
struct StackedPanels : Scene {
  // Kept in creation order, so a higher index lies higher in the stacking order.
  TPanel* panels[3];
  StackedPanels() {
    const TColor colours[3] = {clRed, clGreen, clBlue};
    for (int i = 0; i < 3; ++i) {
      panels[i] = new TPanel(&form);
      panels[i]->bevelOuter = bvNone;
      panels[i]->SetColor(colours[i]);
      panels[i]->SetBounds(10, 10, 50, 50);
      if (i == 1) panels[i]->SetVisible(false);
      panels[i]->SetParent(panel);
    }
  }
};

TEST(Controls, AHiddenWindowedChildGetsItsWidgetWhenShownAtItsPlaceInTheOrder) {
  // Made when first shown or asked for, the widget still lies above its earlier siblings and
  // below its later ones.
  for (const bool asked : {false, true}) {
    // The loop covers both ways the widget can come into being: asked for while the control is
    // still hidden, or made by Show alone.
    SCOPED_TRACE(asked ? "asked for" : "shown");
    StackedPanels s;
    EXPECT_EQ(s.panels[1]->Widget(), nullptr);  // nothing is made for a hidden control
    if (asked) s.panels[1]->HandleNeeded();
    s.panels[1]->Show();
    ASSERT_NE(s.panels[1]->Widget(), nullptr);
    // Blue still wins because it was created after green. Hiding blue then shows green rather than
    // red, which proves that green's late widget was put above red.
    EXPECT_EQ(PixelAt(s.Grab(), 30, 30), clBlue);
    s.panels[2]->Hide();
    EXPECT_EQ(PixelAt(s.Grab(), 30, 30), clGreen);
    s.panels[1]->Hide();
    EXPECT_EQ(PixelAt(s.Grab(), 30, 30), clRed);
  }
}

TEST(Controls, AWindowedChildThatIsReadGetsItsWidgetWhenItsRecordIsDone) {
  // Its widget is made once, with every setting of the record, above its earlier siblings.
  RegisterStreamClasses({&TMemo::StaticClassInfo()});
  TMemo source(nullptr);
  source.SetBounds(20, 30, 120, 60);
  source.SetColor(clYellow);
  source.Lines()->SetText("read\r\nlines");
  source.SetReadOnly(true);
  TMemoryStream stream;
  WriteObjectStream(stream, &source);
  stream.SetPosition(0);

  StackedPanels s;
  auto* memo = new TMemo(&s.form);
  memo->SetState(csLoading, true);
  memo->SetParent(s.panel);
  EXPECT_EQ(memo->Widget(), nullptr);
  // Reading the record ends the loading, and only then is the editor made, carrying every setting
  // that was read.
  ReadObjectStream(stream, memo);
  ASSERT_NE(memo->Editor(), nullptr);
  // The geometry is that of the bounds read, 20,30 with size 120 x 60, mapped through the panel's
  // ChildRect.
  EXPECT_EQ(memo->Editor()->geometry(), s.panel->ChildRect(*memo).ToQRect());
  // The stored "\r\n" line break appears as a single "\n" in the editor.
  EXPECT_EQ(memo->Editor()->toPlainText(), "read\nlines");
  EXPECT_TRUE(memo->Editor()->isReadOnly());
  // 40,45 lies inside the memo (x 20..139, y 30..89) and inside all three stacked panels (10..59),
  // so yellow proves the memo lies above the blue one.
  EXPECT_EQ(PixelAt(s.Grab(), 40, 45), clYellow);  // over the blue panel
}

TEST(Controls, AMemoThatTakesTheEditorOfOneGoneShowsOnlyItsOwnState) {
  // Editors of memos that went are kept for the next memo in the same window. Nothing of the
  // memo before may show through: its text, undo steps, scroll places, settings, name, place
  // among its siblings, or the handler of its typing.
  Scene s;
  auto* first = new TMemo(&s.form);
  first->SetParent(s.panel);
  first->SetBounds(10, 10, 100, 60);
  first->SetScrollBars(ssBoth);
  first->SetWordWrap(false);
  first->SetReadOnly(true);
  first->SetColor(clYellow);
  first->Font()->SetHeight(-20);
  std::string text;
  // 120 long lines with word wrap off leave room to scroll both vertically and horizontally.
  for (int i = 0; i < 120; ++i)
    text += "a long line of the first memo, number " + std::to_string(i) + "\r\n";
  first->Lines()->SetText(text);
  QPlainTextEdit* editor = first->Editor();
  ASSERT_NE(editor, nullptr);
  // Set directly on the editor rather than through the memo, so the reused editor must clear it by
  // itself.
  editor->setAccessibleName("first memo");
  editor->insertPlainText("typed ");  // an undo step
  ASSERT_TRUE(editor->document()->isUndoAvailable());
  editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum());
  editor->horizontalScrollBar()->setValue(editor->horizontalScrollBar()->maximum());
  ASSERT_GT(editor->verticalScrollBar()->value(), 0);
  // A sibling made later, on the same spot, that the next memo must lie above.
  auto* later = new TPanel(&s.form);
  later->bevelOuter = bvNone;
  later->SetColor(clBlue);
  later->SetBounds(10, 10, 100, 60);
  later->SetParent(s.panel);
  delete first;
  // The spare editor drops the first memo's long text as soon as the memo is gone.
  EXPECT_TRUE(editor->document()->isEmpty());  // a long text is not held by a spare editor

  auto* second = new TMemo(&s.form);
  int changes = 0;
  second->OnChange = [&changes](TPersistent*) { ++changes; };
  second->Lines()->SetText("short");
  second->SetBounds(10, 10, 100, 60);
  second->SetParent(s.panel);
  ASSERT_EQ(second->Editor(), editor);  // the kept editor, not a new one
  EXPECT_EQ(editor->toPlainText(), "short");
  EXPECT_FALSE(editor->document()->isUndoAvailable());
  EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
  EXPECT_EQ(editor->horizontalScrollBar()->value(), 0);
  EXPECT_FALSE(editor->isReadOnly());
  // The first memo set no wrap, both scroll bars and read-only; the second set none of these, so
  // the editor must show the second memo's own values.
  EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(editor->font(), second->Font()->Spec().ToQFont(true));
  EXPECT_TRUE(editor->accessibleName().isEmpty());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), s.panel->ChildRect(*second).ToQRect());
  const QImage shot = s.Grab();
  // 60,40 lies inside both the memo and the later blue panel, so a non-blue pixel means the memo
  // lies above it.
  EXPECT_NE(PixelAt(shot, 60, 40), clBlue);    // above the later sibling
  EXPECT_NE(PixelAt(shot, 60, 40), clYellow);  // in its own colour
  // Typing reaches the second memo only (the first one's handler would touch freed memory).
  editor->insertPlainText("er");
  EXPECT_EQ(second->Lines()->Lines(), (std::vector<std::string>{"ershort"}));
  EXPECT_EQ(changes, 1);
}

TEST(Controls, RepaintPaintsAtOnceExceptWhileTheControlIsRead) {
  // A control being read from a page sets many properties that each ask for a repaint; it is
  // painted once it is whole, when the event loop comes round.
  for (const std::uint32_t state : {0u, std::uint32_t{csLoading}, std::uint32_t{csReading}}) {
    // The trace prints the numeric state, so a failure shows which pass it was: no flag, loading,
    // or reading.
    SCOPED_TRACE(state);
    Scene s;
    auto* probe = new CountingProbe(&s.form);
    probe->SetParent(s.panel);
    probe->SetBounds(10, 10, 20, 20);
    // The grab and the event pump get the first paint out of the way, so that paints is zero
    // before the Repaint under test.
    s.Grab();
    QApplication::processEvents();
    probe->paints = 0;
    probe->SetState(state, true);
    probe->Repaint();
    // With csLoading or csReading set, Repaint does not paint at once; with no flag set it paints
    // exactly once.
    EXPECT_EQ(probe->paints, state == 0 ? 1 : 0);
    probe->SetState(state, false);
    // Clearing the flag still leads to a paint, through the event loop; the test waits up to 5000
    // ms for it.
    EXPECT_TRUE(test::PumpUntil([&] { return probe->paints > 0; }, 5000));
  }
}

TEST(Controls, HeldRepaintsWaitAndEndInOneRepaintOfTheWholeControl) {
  Scene s;
  CountingProbe* probes[4];  // the last one asks for nothing
  for (int i = 0; i < 4; ++i) {
    // Placed at x 10, 50, 90 and 130; only the first is red, so the pixel checks can find it after
    // it moves.
    probes[i] = new CountingProbe(&s.form, i == 0 ? clRed : clBlue);
    probes[i]->SetParent(s.panel);
    probes[i]->SetBounds(10 + 40 * i, 10, 20, 20);
  }
  s.Grab();
  QApplication::processEvents();
  for (CountingProbe* p : probes) p->paints = 0;
  {
    RepaintsHeld held(*s.panel);
    RepaintsHeld nested(*s.panel);
    probes[0]->SetBounds(10, 50, 20, 20);
    probes[1]->Repaint();  // at once, were the repaints not held
    probes[2]->Hide();
    nested.Release();
    QApplication::processEvents();
    EXPECT_EQ(probes[0]->paints + probes[1]->paints + probes[3]->paints, 0);
  }
  // One repaint of the whole panel: the probe that asked for nothing is painted too.
  EXPECT_TRUE(test::PumpUntil(
      [&] { return probes[0]->paints > 0 && probes[1]->paints > 0 && probes[3]->paints > 0; },
      5000));
  const QImage shot = s.Grab();
  // 15,55 lies where probe 0 was moved to (10,50); its old spot at 15,15 must now show the panel.
  EXPECT_EQ(PixelAt(shot, 15, 55), clRed);
  EXPECT_EQ(PixelAt(shot, 15, 15), kPanel);
  // 95,15 is inside probe 2's bounds (x 90..109), empty now that it is hidden.
  EXPECT_EQ(PixelAt(shot, 95, 15), kPanel);  // hidden
}

TEST(Controls, LaterWindowlessChildrenLieOnTopAndOrderCanChange) {
  Scene s;
  auto* a = new TProbe(&s.form, clRed);
  auto* b = new TProbe(&s.form, clLime);
  for (auto* p : {a, b}) {
    p->SetParent(s.panel);
    p->SetBounds(0, 0, 30, 30);
  }
  // b was parented later, so it lies on top and lime shows.
  EXPECT_EQ(PixelAt(s.Grab(), 5, 5), clLime);
  b->SendToBack();
  EXPECT_EQ(PixelAt(s.Grab(), 5, 5), clRed);
  // Hit testing follows the same z-order as painting: after SendToBack, a is the control found at
  // that point.
  EXPECT_EQ(s.panel->GraphicControlAt(5, 5), a);
}

TEST(Controls, PressCapturesTheControlUntilRelease) {
  Scene s;
  auto* a = new TProbe(&s.form);
  auto* b = new TProbe(&s.form);
  a->SetParent(s.panel);
  a->SetBounds(10, 10, 20, 20);
  b->SetParent(s.panel);
  b->SetBounds(50, 10, 20, 20);
  using K = TWinControl::MouseKind;
  // The arguments are the event kind, the button, an empty shift state, and x,y in panel
  // coordinates.
  s.panel->DispatchMouse(K::Move, mbLeft, 0, 15, 15);
  s.panel->DispatchMouse(K::Press, mbLeft, 0, 15, 15);
  // While pressed, a keeps the pointer even over b: 55,15 becomes 45,5 in a's coordinates, outside
  // its 20 x 20 bounds.
  s.panel->DispatchMouse(K::Move, mbLeft, 0, 55, 15);  // over b, but a holds the pointer
  // The release happens outside a, so no click is logged; only then does a get its leave and b its
  // enter, which is all b ever logged.
  s.panel->DispatchMouse(K::Release, mbLeft, 0, 55, 15);
  EXPECT_EQ(a->log, (std::vector<std::string>{"enter", "move 5,5", "down 5,5", "move 45,5",
                                              "up 45,5", "leave"}));
  EXPECT_EQ(b->log, (std::vector<std::string>{"enter"}));

  a->log.clear();
  // A press and a release both inside a: a first gets an enter (the pointer comes back from b),
  // and a click is logged between down and up. b logs a leave at the same time.
  s.panel->DispatchMouse(K::Press, mbLeft, 0, 12, 12);
  s.panel->DispatchMouse(K::Release, mbLeft, 0, 13, 13);
  EXPECT_EQ(a->log, (std::vector<std::string>{"enter", "down 2,2", "click", "up 3,3"}));
  EXPECT_EQ(b->log.back(), "leave");
}

TEST(Controls, HiddenAndDisabledControlsLetThePointerThrough) {
  Scene s;
  auto* bottom = new TProbe(&s.form);
  auto* top = new TProbe(&s.form);
  for (auto* p : {bottom, top}) {
    p->SetParent(s.panel);
    p->SetBounds(0, 0, 20, 20);
  }
  EXPECT_EQ(s.panel->GraphicControlAt(5, 5), top);
  top->SetEnabled(false);
  // Disabling top lets the hit test fall through to bottom, which lies below it.
  EXPECT_EQ(s.panel->GraphicControlAt(5, 5), bottom);
  bottom->Hide();
  // With bottom hidden and top disabled, nothing is found, even though top is still visible there.
  EXPECT_EQ(s.panel->GraphicControlAt(5, 5), nullptr);
}

TEST(Controls, QtMouseEventsReachTheWindowlessChild) {
  Scene s;
  auto* probe = new TProbe(&s.form);
  probe->SetParent(s.panel);
  probe->SetBounds(10, 10, 20, 20);
  // Handle makes the panel's widget if needed; the events go straight to it, as from Qt.
  QWidget* w = s.panel->Handle();
  QPointF at(15, 16);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
  // 15,16 on a probe at 10,10 gives 5,6. An enter comes first because no move was sent before the
  // press.
  EXPECT_EQ(probe->log, (std::vector<std::string>{"enter", "down 5,6", "click", "up 5,6"}));
}

TEST(Controls, AFailingHandlerIsShownAndTheProgramGoesOn) {
  Scene s;
  auto* probe = new TProbe(&s.form);
  probe->SetParent(s.panel);
  probe->SetBounds(0, 0, 20, 20);
  probe->OnMouseDown = [](TPersistent*, TMouseButton, TShiftState, int, int) {
    throw Exception("Something went wrong");
  };
  Application().SetHeadless(true);
  Application().ClearMessageLog();
  QWidget* w = s.panel->Handle();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  EXPECT_EQ(Application().MessageLog(), std::vector<std::string>{"Something went wrong"});
}

TEST(Controls, AParentShowsChildrenButDoesNotOwnThem) {
  TForm form(nullptr);
  // The form owns all three controls. The panel is only their parent, which is why deleting it
  // leaves the other two alive.
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  auto* inner = new TPanel(&form);
  inner->SetParent(panel);
  auto* label = new TLabel(&form);
  label->SetParent(panel);
  form.Show();
  QPointer<QWidget> inner_widget = inner->Handle();
  ASSERT_EQ(inner_widget->parentWidget(), panel->Handle());
  delete panel;
  // Both children lose their parent without being freed, and the form still owns both, hence the
  // count of 2.
  EXPECT_EQ(inner->Parent(), nullptr);
  EXPECT_EQ(label->Parent(), nullptr);
  EXPECT_EQ(form.ComponentCount(), 2);
  // A freed child can join another parent: its widget moves under the form's widget.
  inner->SetParent(&form);
  EXPECT_EQ(inner->Handle()->parentWidget(), form.Handle());
}

TEST(Controls, ParentColourAndFontFollowTheParentUntilSet) {
  TForm form(nullptr);
  form.SetColor(clYellow);
  form.Font()->SetName("Arial");
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  EXPECT_EQ(label->Color(), clYellow);
  EXPECT_EQ(label->Font()->Name(), "Arial");
  form.SetColor(clAqua);
  EXPECT_EQ(label->Color(), clAqua);
  // Setting any font property on the label ends ParentFont, so the later change of the form's font
  // no longer reaches it; the name stays the Arial copied before.
  label->Font()->SetColor(clRed);
  EXPECT_FALSE(label->ParentFont());
  form.Font()->SetName("Courier New");
  EXPECT_EQ(label->Font()->Name(), "Arial");
}

TEST(Controls, AlignedChildrenShareTheClientArea) {
  TPanel panel(nullptr);
  // With no bevel the client area is the whole 100 x 80, which the Rect checks rely on.
  panel.bevelOuter = bvNone;
  panel.SetBounds(0, 0, 100, 80);
  auto* top = new TPanel(&panel);
  top->SetAlign(alTop);
  top->SetHeight(10);
  top->SetParent(&panel);
  auto* rest = new TProbe(&panel);
  rest->SetAlign(alClient);
  rest->SetParent(&panel);
  // Rect takes left, top, right and bottom: alTop keeps rows 0..9, and alClient takes everything
  // below them.
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 10, 100, 80));
  // On resize, both aligned children are laid out again from the new client area.
  panel.SetBounds(0, 0, 120, 90);
  EXPECT_EQ(rest->BoundsRect(), Rect(0, 10, 120, 90));
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 120, 10));
}

TEST(Forms, SingleBorderAddsEightByTwentySeven) {
  TForm form(nullptr);
  form.SetBorderStyle(bsSingleForm);
  // With a single border, the bounds include 8 pixels of width and 27 of height around the client
  // area, so 648 x 507 leaves 640 x 480.
  form.SetBounds(0, 0, 640 + 8, 480 + 27);
  EXPECT_EQ(form.ClientWidth(), 640);
  EXPECT_EQ(form.ClientHeight(), 480);
  form.Show();
  // The form's widget has the client size, not the outer bounds.
  EXPECT_EQ(form.Handle()->size(), QSize(640, 480));
}

TEST(Forms, CloseAsksFirst) {
  TForm form(nullptr);
  TForm::SetMainForm(nullptr);
  form.Show();
  bool allow = false;
  std::vector<std::string> seen;
  form.OnCloseQuery = [&](TPersistent*, bool& can) {
    seen.push_back("query");
    can = allow;
  };
  form.OnClose = [&](TPersistent*, TCloseAction&) { seen.push_back("close"); };
  // The query says no, so the form stays visible and OnClose is not called.
  form.Close();
  EXPECT_TRUE(form.Handle()->isVisible());
  allow = true;
  form.Close();
  EXPECT_FALSE(form.Handle()->isVisible());
  // Each Close asks the query first; OnClose runs only after the query allows it.
  EXPECT_EQ(seen, (std::vector<std::string>{"query", "query", "close"}));
}

TEST(Streaming, PanelsLabelsAndMemosRoundTrip) {
  RegisterStreamClasses(
      {&TPanel::StaticClassInfo(), &TLabel::StaticClassInfo(), &TMemo::StaticClassInfo()});
  TPanel src(nullptr);
  src.SetName("Page");
  src.SetBounds(1, 2, 300, 200);
  src.bevelOuter = bvLowered;
  auto* label = new TLabel(&src);
  label->SetName("Title");
  label->SetParent(&src);
  label->SetAutoSize(false);
  label->SetBounds(5, 6, 70, 20);
  // A caption of non-ASCII bytes must come back byte for byte.
  label->SetCaption("\xCF\xF0\xE8\xE2\xE5\xF2");
  label->Font()->SetStyle(1);
  auto* memo = new TMemo(&src);
  memo->SetName("Notes");
  memo->SetParent(&src);
  memo->Lines()->SetText("first\r\nsecond");
  memo->SetReadOnly(true);

  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  TForm host(nullptr);
  TPanel dst(&host);
  dst.SetParent(&host);
  ReadObjectStream(ms, &dst);
  // Bounds set as left 1, top 2, width 300, height 200 read back as the rect 1,2,301,202.
  EXPECT_EQ(dst.BoundsRect(), Rect(1, 2, 301, 202));
  EXPECT_EQ(dst.bevelOuter, bvLowered);
  auto* l = dynamic_cast<TLabel*>(dst.FindComponent("Title"));
  auto* m = dynamic_cast<TMemo*>(dst.FindComponent("Notes"));
  ASSERT_TRUE(l && m);
  // Children read into dst are parented to it, and FindComponent finds them by their stored names.
  EXPECT_EQ(l->Parent(), &dst);
  EXPECT_EQ(l->Caption(), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(l->BoundsRect(), Rect(5, 6, 75, 26));
  EXPECT_EQ(l->Font()->Style(), 1u);
  EXPECT_EQ(m->Lines()->Lines(), (std::vector<std::string>{"first", "second"}));
  // The memo's editor is made only once the host is shown; its text then has "\n" line breaks.
  host.Show();
  ASSERT_NE(m->Editor(), nullptr);
  EXPECT_EQ(m->Editor()->toPlainText(), "first\nsecond");
  EXPECT_TRUE(m->Editor()->isReadOnly());
}

}  // namespace
}  // namespace menu

namespace menu {
namespace {

TEST(ElementProps, PageFilesKeepInitialValuesThatDifferFromTheDefaults) {
  RegisterStreamClasses({&TLabel::StaticClassInfo()});
  TLabel fresh(nullptr);
  // Initial values differ from the declared defaults, which is the case this test covers.
  EXPECT_EQ(fresh.Col1, 0);  // black, not the declared clBlue
  EXPECT_EQ(fresh.Col2, 0);
  EXPECT_FALSE(fresh.Move2);
  // A writer leaves out what equals the declared defaults, and stores the rest.
  TLabel src(nullptr);
  src.SetName("Hot");
  src.Col1 = 0xFF0000;
  // clNone differs from the default, so it is stored and read back.
  src.Col2 = clNone;
  src.ToGo = "\xCD\xE5\xF2";
  src.Sound2 = "hover.wav";
  src.CompStyle = "start";
  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  TLabel dst(nullptr);
  ReadObjectStream(ms, &dst);
  EXPECT_EQ(dst.Col1, 0);  // left out as the default, so the initial value stays
  EXPECT_EQ(dst.Col2, clNone);
  EXPECT_EQ(dst.ToGo, "\xCD\xE5\xF2");
  EXPECT_EQ(dst.Sound2, "hover.wav");
  EXPECT_EQ(dst.CompStyle, "start");
  // Move2 is stored as False, which differs from its declared default, so reading sets it to false
  // rather than leaving it unset.
  EXPECT_FALSE(dst.Move2);  // stored as False, read back
}

TEST(ElementProps, ListsHoldNoObjectSoTheirStringsCannotBeRead) {
  TMemoryStream ms;
  {
    TWriter w(ms);
    w.WriteSignature();
    w.WriteStr("TLabel");
    w.WriteStr("Text1");
    // A property path that reaches a string list through a dotted name; lists hold no object, so
    // the reader cannot resolve the path.
    w.WriteStr("ToSay.Strings");
    w.WriteListBegin();
    w.WriteLine("x");
    w.WriteListEnd();
    // The trailing list ends close the string list and then the object record.
    w.WriteListEnd();
    w.WriteListEnd();
  }
  ms.SetPosition(0);
  TLabel label(nullptr);
  try {
    ReadObjectStream(ms, &label);
    FAIL();
  } catch (const EReadError& e) {
    // The error names the component and the whole path together with the reason.
    EXPECT_STREQ(e.what(), "Error reading Text1.ToSay.Strings: Invalid property path");
  }
}

}  // namespace
}  // namespace menu

#include "platform/vcl/Image.h"

namespace menu {
namespace {

TEST(ElementProps, ImageStatePicturesAreOwnedCopiesStoredUnderTheirOwnPaths) {
  RegisterStreamClasses({&TImage::StaticClassInfo()});
  TBitmap pixels;
  pixels.SetSize(3, 2);
  TPicture source;
  source.SetGraphic(&pixels);
  TImage src(nullptr);
  src.SetName("Hot1");
  // The image takes a copy. Clearing the source next must leave its PictureDown at 3 pixels wide.
  src.SetPictureDown(&source);
  source.SetGraphic(nullptr);  // the image keeps its own copy
  EXPECT_EQ(src.PictureDown()->Width(), 3);
  EXPECT_TRUE(src.PictureMove()->Empty());

  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  std::string bytes(ms.Data().begin(), ms.Data().end());
  // Each state picture is stored under its own property path; a picture with no graphic is not
  // written at all.
  EXPECT_NE(bytes.find("PictureDown.Data"), std::string::npos);
  EXPECT_EQ(bytes.find("PictureMove.Data"), std::string::npos);  // no graphic, not stored
  ms.SetPosition(0);
  TImage dst(nullptr);
  ReadObjectStream(ms, &dst);
  EXPECT_EQ(dst.PictureDown()->Width(), 3);
  EXPECT_EQ(dst.PictureDown()->Height(), 2);
  EXPECT_TRUE(dst.PictureMove()->Empty());
  // Reading fills only PictureDown; the main picture and PictureMove stay empty.
  EXPECT_TRUE(dst.Picture()->Empty());
}

}  // namespace
}  // namespace menu

namespace menu {
namespace {

TEST(Streaming, DesignSizeIsStoredOnlyForAnchoredChildren) {
  RegisterStreamClasses({&TPanel::StaticClassInfo()});
  // Reports whether a written page of the panel contains the name DesignSize.
  auto stored = [](TPanel& p) {
    TMemoryStream ms;
    WriteObjectStream(ms, &p);
    std::string bytes(ms.Data().begin(), ms.Data().end());
    return bytes.find("DesignSize") != std::string::npos;
  };
  TPanel panel(nullptr);
  panel.SetName("Box");
  panel.bevelOuter = bvNone;
  panel.SetBounds(0, 0, 120, 90);
  auto* child = new TPanel(&panel);
  child->SetName("Child");
  child->SetParent(&panel);
  // With its default anchors the child gives no reason to store the size.
  EXPECT_FALSE(stored(panel));
  // Anchoring to the right as well makes the panel store its design size.
  child->SetAnchors((1u << akLeft) | (1u << akTop) | (1u << akRight));
  ASSERT_TRUE(stored(panel));

  TMemoryStream ms;
  WriteObjectStream(ms, &panel);
  ms.SetPosition(0);
  TPanel back(nullptr);
  ReadObjectStream(ms, &back);
  // The size read back is the panel's 120 x 90 at the time of writing.
  EXPECT_EQ(back.designSize, (TPoint{120, 90}));
}

}  // namespace
}  // namespace menu

#include "platform/vcl/Cursors.h"

namespace menu {
namespace {

TEST(Cursors, EveryStandardNumberHasItsShapeAndOthersAreRegisteredOrTheArrow) {
  const std::pair<int, Qt::CursorShape> cases[] = {
      {crDefault, Qt::ArrowCursor},
      {crArrow, Qt::ArrowCursor},
      {crNone, Qt::BlankCursor},
      {crCross, Qt::CrossCursor},
      {crIBeam, Qt::IBeamCursor},
      {crSizeNESW, Qt::SizeBDiagCursor},
      {crSizeNS, Qt::SizeVerCursor},
      {crSizeNWSE, Qt::SizeFDiagCursor},
      {crSizeWE, Qt::SizeHorCursor},
      {crUpArrow, Qt::UpArrowCursor},
      {crHourGlass, Qt::WaitCursor},
      {crDrag, Qt::DragMoveCursor},
      {crNoDrop, Qt::ForbiddenCursor},
      {crHSplit, Qt::SplitHCursor},
      {crVSplit, Qt::SplitVCursor},
      {crMultiDrag, Qt::DragMoveCursor},
      {crSQLWait, Qt::WaitCursor},
      {crNo, Qt::ForbiddenCursor},
      {crAppStart, Qt::BusyCursor},
      {crHelp, Qt::WhatsThisCursor},
      {crHandPoint, Qt::PointingHandCursor},
      {crSizeAll, Qt::SizeAllCursor},
      {-5, Qt::ArrowCursor},
      {-23, Qt::ArrowCursor},
      {31999, Qt::ArrowCursor},
  };
  // Standard numbers map to their Qt shapes; unknown ones such as -5, -23 and 31999 fall back to
  // the arrow.
  for (auto [id, shape] : cases) EXPECT_EQ(CursorFor(id).shape(), shape) << id;
  // Registering a number gives it the cursor passed in; 31999, which is not registered, still
  // gives the arrow.
  RegisterCursor(31998, QCursor(Qt::OpenHandCursor));
  EXPECT_EQ(CursorFor(31998).shape(), Qt::OpenHandCursor);

  // A windowless child shows its cursor through its parent's window while under the pointer.
  TPanel panel(nullptr);
  panel.SetBounds(0, 0, 100, 100);
  TLabel label(nullptr);
  label.SetParent(&panel);
  label.SetCursor(crHelp);
  panel.HandleNeeded();
  // With the label as the control under the pointer, the panel's widget takes the label's cursor.
  TControl::SetMouseControl(&label);
  EXPECT_EQ(panel.Widget()->cursor().shape(), Qt::WhatsThisCursor);
  // Reset because the mouse control is set through a static call, and the label is a local freed
  // at the end of the test.
  TControl::SetMouseControl(nullptr);
}

}  // namespace
}  // namespace menu
