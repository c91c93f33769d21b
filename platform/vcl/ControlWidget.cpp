#include "platform/vcl/ControlWidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"

namespace menu {

namespace {

TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

TShiftState ShiftOf(const QMouseEvent* e) {
  TShiftState s = 0;
  auto mods = e->modifiers();
  if (mods & Qt::ShiftModifier) s |= 1u << ssShift;
  if (mods & Qt::AltModifier) s |= 1u << ssAlt;
  if (mods & Qt::ControlModifier) s |= 1u << ssCtrl;
  auto buttons = e->buttons();
  if (buttons & Qt::LeftButton) s |= 1u << ssLeft;
  if (buttons & Qt::RightButton) s |= 1u << ssRight;
  if (buttons & Qt::MiddleButton) s |= 1u << ssMiddle;
  return s;
}

}  // namespace

ControlWidget::ControlWidget(TWinControl* control, QWidget* parent)
    : QWidget(parent), control_(control) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ControlWidget::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  TCanvas canvas;
  canvas.Attach(&painter);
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

void ControlWidget::Route(int kind, QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  GuardEvent([&] {
    control_->DispatchMouse(static_cast<TWinControl::MouseKind>(kind), ButtonOf(e->button()),
                            ShiftOf(e), p.x(), p.y());
  });
}

}  // namespace menu
