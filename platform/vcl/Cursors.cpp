/*
 * Maps a control's cursor number to a Qt pointer shape. The standard numbers go to fixed Qt shapes
 * through a switch. Any other number is looked up among the cursors given to RegisterCursor, and a
 * number never registered falls back to the arrow. Registering under a number that is already
 * registered replaces the earlier cursor. Registering under a standard number never changes what
 * CursorFor returns, since the switch answers first.
 */
#include "platform/vcl/Cursors.h"

#include <map>

namespace menu {

namespace {

// A function-local static is built on first use, so a registration made while another file's
// statics are initialised still finds the map.
std::map<int, QCursor>& RegisteredCursors() {
  static std::map<int, QCursor> cursors;
  return cursors;
}

}  // namespace

void RegisterCursor(int id, const QCursor& cursor) { RegisteredCursors()[id] = cursor; }

QCursor CursorFor(int id) {
  switch (id) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
      return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    case crDefault:
    case crArrow:
      return Qt::ArrowCursor;
    default:
      break;
  }
  // Example: after RegisterCursor(5, c), CursorFor(5) returns c, while an unregistered 7 gives the
  // arrow.
  const auto it = RegisteredCursors().find(id);
  return it != RegisteredCursors().end() ? it->second : QCursor(Qt::ArrowCursor);
}

}  // namespace menu
