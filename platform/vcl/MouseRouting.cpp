/*
 * Routes mouse input from a windowed control either to itself or to the windowless children drawn
 * inside it, and tracks which control the pointer is over. One process-wide pointer records that
 * control. SetMouseControl swaps it, sending a leave to the old control and an enter to the new
 * one. DispatchMouse picks a target by hit-testing the windowless children, last-listed first, and
 * captures it on a press so that later moves and the release reach the same control. Deliver turns
 * the point into the target's own coordinates and raises its events. A release also decides
 * whether to click and may open a popup menu.
 */
#include "platform/vcl/Controls.h"

#include "platform/vcl/Menus.h"

namespace menu {

// A function-local static, so every TControl in the process shares one hovered control.
TControl*& TControl::CurrentMouseControl() {
  static TControl* control = nullptr;
  return control;
}

TControl* TControl::MouseControl() { return CurrentMouseControl(); }

void TControl::SetMouseControl(TControl* control) {
  TControl* old = CurrentMouseControl();
  if (old == control) return;
  // The new control is stored before MouseLeave runs, so a leave handler that reads MouseControl
  // already sees the new one.
  CurrentMouseControl() = control;
  if (old != nullptr && IsAlive(old)) old->MouseLeave();
  // This checks CurrentMouseControl again because the leave handler may have called
  // SetMouseControl itself; in that case this enter is dropped.
  if (control != nullptr && IsAlive(control) && CurrentMouseControl() == control) {
    control->MouseEnter();
    // A windowless control shows its cursor through its parent's window.
    if (control->parent_ != nullptr && !dynamic_cast<TWinControl*>(control)) {
      if (QWidget* w = control->parent_->widget_) {
        w->setCursor(CursorFor(control->cursor_));
      }
    } else if (auto* win = dynamic_cast<TWinControl*>(control)) {
      win->CursorChanged();
    }
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseEnter() { OnMouseEnter(this); }
void TControl::MouseLeave() { OnMouseLeave(this); }
void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }

void TControl::PressByKey() {
  // A repeated press while the key is held is ignored, so MouseDown fires once per press. The
  // point is the control's centre: a 40x20 control gets (20,10).
  if (pressed_) return;
  pressed_ = true;
  MouseDown(mbLeft, 1u << ssLeft, width_ / 2, height_ / 2);
}

void TControl::ReleaseByKey() {
  if (!pressed_) return;
  pressed_ = false;
  const int x = width_ / 2, y = height_ / 2;
  // Click comes before MouseUp, as it does in Deliver's release. MouseUp is skipped if the Click
  // handler destroyed the control.
  if (ControlStyle() & csClickEvents) Click();
  if (IsAlive(this)) MouseUp(mbLeft, 0, x, y);
}

// Uses the control's own coordinates, with the right and bottom edges excluded: a 10x10 control
// takes x and y from 0 to 9.
bool TControl::HitTest(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

TControl* TWinControl::GraphicControlAt(int x, int y) const {
  // A point outside the client area hits no child, even one that reaches past it.
  if (!ClientArea().Contains({x, y})) return nullptr;
  // The last-listed child wins where children overlap. Hidden and disabled children are passed
  // over, so the point falls to whatever lies beneath them, or to the window itself.
  for (auto it = graphic_.rbegin(); it != graphic_.rend(); ++it) {
    TControl* c = *it;
    const TRect r = ChildRect(*c);
    if (c->Visible() && c->Enabled() && c->HitTest(x - r.Left, y - r.Top)) return c;
  }
  return nullptr;
}

void TWinControl::DispatchMouse(MouseKind kind, TMouseButton button, TShiftState shift, int x,
                                int y) {
  TControl* target = nullptr;
  // Only a press or a double-click chooses and captures a target. After that, moves and the
  // release go to the captured control even when the pointer has left it.
  if (kind == MouseKind::Press || kind == MouseKind::DoubleClick) {
    target = GraphicControlAt(x, y);
    if (target == nullptr) target = this;
    capture_ = target;
  } else if (capture_ != nullptr) {
    target = capture_;
  } else {
    target = GraphicControlAt(x, y);
    if (target == nullptr) target = this;
  }
  // While a control holds the capture, moves do not change the hovered control. For a press the
  // capture was just set, so this line is skipped.
  if (kind != MouseKind::Release && capture_ == nullptr) SetMouseControl(target);
  // This catches the press case that the line above skips, so a press always makes its target the
  // hovered control.
  if (kind == MouseKind::Press && CurrentMouseControl() != target) SetMouseControl(target);
  Deliver(kind, target, button, shift, x, y);
}

void TWinControl::PressAndRelease(TControl* target) {
  // Only this control or one of its direct children can be pressed; any other target is ignored.
  // The point is the centre of its rectangle in this control's client coordinates.
  if (target != this && (target == nullptr || target->Parent() != this)) return;
  const TRect r = target == this ? ClientArea() : ChildRect(*target);
  const int x = r.Left + r.Width() / 2;
  const int y = r.Top + r.Height() / 2;
  // Capture and hover are set as a real press would set them. Every later step checks IsAlive,
  // because the enter or MouseDown handlers may destroy either control.
  capture_ = target;
  SetMouseControl(target);
  if (!IsAlive(this) || !IsAlive(target)) return;
  Deliver(MouseKind::Press, target, mbLeft, 1u << ssLeft, x, y);
  // The release is skipped if a MouseDown handler moved or cleared the capture.
  if (IsAlive(this) && IsAlive(target) && capture_ == target) {
    Deliver(MouseKind::Release, target, mbLeft, 0, x, y);
  }
}

void TWinControl::Deliver(MouseKind kind, TControl* target, TMouseButton button, TShiftState shift,
                          int x, int y) {
  if (!IsAlive(target)) return;
  // For a child placed at Left 30, Top 5, the point (35,12) becomes (5,7); this control keeps its
  // client coordinates unchanged.
  const TRect placed = target == this ? TRect{} : ChildRect(*target);
  int lx = x - placed.Left;
  int ly = y - placed.Top;
  switch (kind) {
    case MouseKind::Press:
      target->pressed_ = true;
      target->MouseDown(button, shift, lx, ly);
      break;
    case MouseKind::DoubleClick:
      target->pressed_ = true;
      // DblClick runs before the second MouseDown, which carries ssDouble in its shift state.
      target->DblClick();
      if (IsAlive(target)) target->MouseDown(button, shift | (1u << ssDouble), lx, ly);
      break;
    case MouseKind::Move:
      target->MouseMove(shift, lx, ly);
      break;
    case MouseKind::Release: {
      // The capture ends before any handler runs, so the handlers see no capture.
      capture_ = nullptr;
      // A Click needs a left-button release inside the target's client rectangle after a press on
      // that target. Pressing, dragging off and releasing outside gives no Click.
      bool click = target->pressed_ && button == mbLeft &&
                   (target->ControlStyle() & csClickEvents) &&
                   target->ClientRect().Contains({lx, ly});
      target->pressed_ = false;
      if (click) target->Click();
      if (IsAlive(target)) target->MouseUp(button, shift, lx, ly);
      // The pointer may have come up over another control.
      if (IsAlive(this)) {
        TControl* under = GraphicControlAt(x, y);
        bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
        // The hovered control is worked out again from the release point. A release outside the
        // client area leaves it as it was.
        if (inside) SetMouseControl(under != nullptr ? under : this);
      }
      // Only a target that survived its handlers opens its popup menu, at the release point
      // converted by ClientToParent.
      if (button == mbRight && IsAlive(target) && target->PopupMenu() != nullptr) {
        TPoint at = target->ClientToParent({lx, ly});
        target->PopupMenu()->Popup(at.X, at.Y);
      }
      break;
    }
  }
}

void TWinControl::DispatchLeave() {
  // Leaving the window clears the hovered control only when that control is this one or one of its
  // windowless children. A hovered windowed child is left alone.
  TControl* current = CurrentMouseControl();
  if (current == this ||
      (current != nullptr && current->Parent() == this && !dynamic_cast<TWinControl*>(current))) {
    SetMouseControl(nullptr);
  }
}

}  // namespace menu
