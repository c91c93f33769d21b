// How the page loader makes drawn and picture buttons, and their pointer feedback.
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterButtonKinds() {}

}  // namespace menu
