// How the page loader makes hot pictures, static pictures and animations, and their pointer
// feedback.
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterImageKinds() {}

}  // namespace menu
