#pragma once
// Pointer shapes: the standard cursor numbers that pages and programs name, and the ones a
// program registers under numbers of its own.

#include <QCursor>

namespace menu {

enum TCursor : int {
  crSizeAll = -22,
  crHandPoint = -21,
  crHelp = -20,
  crAppStart = -19,
  crNo = -18,
  crSQLWait = -17,
  crMultiDrag = -16,
  crVSplit = -15,
  crHSplit = -14,
  crNoDrop = -13,
  crDrag = -12,
  crHourGlass = -11,
  crUpArrow = -10,
  crSizeWE = -9,
  crSizeNWSE = -8,
  crSizeNS = -7,
  crSizeNESW = -6,
  crIBeam = -4,
  crCross = -3,
  crArrow = -2,
  crNone = -1,
  crDefault = 0,
};

// Cursors a program registers under its own numbers (as resources of its own), shown
// wherever a control names that number.
void RegisterCursor(int id, const QCursor& cursor);
// The shape a control's cursor number stands for: the standard ones, the registered ones, and
// the arrow for the rest.
QCursor CursorFor(int id);

}  // namespace menu
