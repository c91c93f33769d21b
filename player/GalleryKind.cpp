// How the page loader makes the picture gallery.
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterGalleryKind() {}

}  // namespace menu
