// How the page loader makes the video player from its marker and record.
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterVideoKind() {}

}  // namespace menu
