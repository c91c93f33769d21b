/*
 * Bridges a Qt widget and the TWinControl it stands for. Qt events arrive here, are translated
 * into the control layer's buttons, shift bits and virtual keys, and are passed to the control's
 * dispatch methods. Every call into the control goes through GuardEvent, including painting and
 * focus changes. Painting wraps the QPainter in a TCanvas only for the length of one paint event.
 */
#include "platform/vcl/ControlWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"

namespace menu {

namespace {

// Anything other than the right or middle button, including no button during a move, counts as
// left.
TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// Each modifier sets the bit at its TShiftState position, e.g. Shift+Ctrl sets bits ssShift and
// ssCtrl.
TShiftState ModifiersOf(Qt::KeyboardModifiers mods) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= 1u << ssShift;
  if (mods & Qt::AltModifier) s |= 1u << ssAlt;
  if (mods & Qt::ControlModifier) s |= 1u << ssCtrl;
  return s;
}

// The virtual-key number of a Qt key: letters and digits keep their codes; 0 for keys that
// controls do not handle.
std::uint16_t VirtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      break;
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<std::uint16_t>(key);
  }
  return 0;
}

// This adds the buttons held during the event to the keyboard modifiers.
TShiftState ShiftOf(const QMouseEvent* e) {
  TShiftState s = ModifiersOf(e->modifiers());
  auto buttons = e->buttons();
  if (buttons & Qt::LeftButton) s |= 1u << ssLeft;
  if (buttons & Qt::RightButton) s |= 1u << ssRight;
  if (buttons & Qt::MiddleButton) s |= 1u << ssMiddle;
  return s;
}

}  // namespace

ControlWidget::ControlWidget(TWinControl* control, QWidget* parent)
    : QWidget(parent), control_(control) {
  // Tracking delivers moves while no button is held, so hover handling in DispatchMouse works.
  setMouseTracking(true);
  // Qt does not clear the background first, so PaintControls must cover every pixel of the damaged
  // area.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ControlWidget::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  TCanvas canvas;
  canvas.Attach(&painter);
  // Only the damaged rectangle is passed on, converted to the control layer's rectangle type.
  GuardEvent([&] { control_->PaintControls(canvas, FromQRect(e->rect())); });
  canvas.Detach();
}

void ControlWidget::mousePressEvent(QMouseEvent* e) {
  Route(static_cast<int>(TWinControl::MouseKind::Press), e);
}
void ControlWidget::mouseMoveEvent(QMouseEvent* e) {
  Route(static_cast<int>(TWinControl::MouseKind::Move), e);
}
void ControlWidget::mouseReleaseEvent(QMouseEvent* e) {
  Route(static_cast<int>(TWinControl::MouseKind::Release), e);
}
void ControlWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  Route(static_cast<int>(TWinControl::MouseKind::DoubleClick), e);
}
void ControlWidget::leaveEvent(QEvent*) {
  GuardEvent([&] { control_->DispatchLeave(); });
}

void ControlWidget::keyPressEvent(QKeyEvent* e) {
  // Keys that VirtualKeyOf maps to 0 are never handed to the control.
  std::uint16_t key = VirtualKeyOf(e->key());
  if (key != 0) GuardEvent([&] { control_->KeyDown(key, ModifiersOf(e->modifiers())); });
  if (key == 0 && VirtualKeyOf(e->key()) != 0) {
    e->accept();  // the control used it
  } else {
    QWidget::keyPressEvent(e);
  }
}

void ControlWidget::focusInEvent(QFocusEvent* e) {
  // The base handler runs first, so Qt's own focus state is updated before the control hears of
  // the change.
  QWidget::focusInEvent(e);
  GuardEvent([&] { control_->FocusChanged(true); });
}

void ControlWidget::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  GuardEvent([&] { control_->FocusChanged(false); });
}

// `kind` carries a TWinControl::MouseKind as an int and is cast back here. Coordinates are
// widget-local and rounded to whole pixels.
void ControlWidget::Route(int kind, QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  GuardEvent([&] {
    control_->DispatchMouse(static_cast<TWinControl::MouseKind>(kind), ButtonOf(e->button()),
                            ShiftOf(e), p.x(), p.y());
  });
}

}  // namespace menu
