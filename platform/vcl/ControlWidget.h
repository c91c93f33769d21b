#pragma once
// The window of a windowed control: paints the control and its windowless children and hands
// pointer input to the control, catching failures for the application to show.

#include <QWidget>

namespace menu {

class TWinControl;

class ControlWidget : public QWidget {
 public:
  ControlWidget(TWinControl* control, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void Route(int kind, QMouseEvent* e);
  TWinControl* control_;
};

}  // namespace menu
