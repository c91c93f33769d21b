#pragma once
// The left mouse button and pointer moves sent to a window as if a person used them, for the
// programs' script modes: each event goes to the widget under the point, and while the button
// is held, to the widget that got the press.

#include <QPointer>
#include <QWidget>

namespace menu {

class ScriptedPointer {
 public:
  enum class Kind { kMove, kDown, kUp };
  // (x, y) in `surface`'s coordinates.
  void Send(QWidget* surface, Kind kind, int x, int y);

 private:
  QPointer<QWidget> grab_;
};

}  // namespace menu
