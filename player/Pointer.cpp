// Pointer feedback on the elements of a page.
#include "player/Main.h"

#include "platform/vcl/Application.h"

namespace menu {

void TMainForm::ComponentMouseDown(TPersistent*, TMouseButton, TShiftState, int, int) {
  FReleased = false;
}

void TMainForm::ComponentMouseMove(TPersistent*, TShiftState, int, int) {}

void TMainForm::ComponentMouseUp(TPersistent*, TMouseButton, TShiftState, int, int) {
  Application().ProcessMessagesFor(100);
  FReleased = true;
}

void TMainForm::ComponentMouseLeave(TPersistent*) {}

}  // namespace menu
