/*
 * Turns each scripted pointer step into a Qt mouse event and delivers it at once with sendEvent. A
 * press remembers its target widget so that later moves and the release reach that widget even
 * after the point leaves it, and the release forgets it. Because grab_ is a QPointer, a grabbed
 * widget that was destroyed reads as null.
 */
#include "platform/vcl/ScriptedPointer.h"

#include <QApplication>
#include <QMouseEvent>

namespace menu {

void ScriptedPointer::Send(QWidget* surface, Kind kind, int x, int y) {
  QWidget* target = grab_;
  if (target == nullptr) {
    target = surface->childAt(x, y);
    if (target == nullptr) target = surface;
  }
  const QPointF local = target->mapFrom(surface, QPoint(x, y));
  const QPointF global = target->mapToGlobal(local);
  if (kind == Kind::kDown) {
    grab_ = target;
    QMouseEvent e(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  } else if (kind == Kind::kUp) {
    grab_ = nullptr;
    QMouseEvent e(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  } else {
    // Moves report the left button as held only between a press and its release, so receivers see
    // a drag rather than a hover.
    const Qt::MouseButtons held = grab_ != nullptr ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
}

}  // namespace menu
