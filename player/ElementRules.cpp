// The element classes that page files may name, and how the page loader makes each.
#include "classregistry.h"
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterElementClasses() {
  // In the order the player registers them, as far as the classes exist.
  RegisterStreamClasses({&TImage::StaticClassInfo()});
}

}  // namespace menu
