// The table of element kinds: the element classes that page files may name and what the
// player knows of each (ElementKind in Main.h). Each group of kinds registers from its unit.
#include "core/classregistry.h"
#include "elements/vdTextHTML.h"
#include "elements/vdTextHot.h"
#include "elements/vdTextMultiline.h"
#include "elements/vdTextSimple.h"
#include "platform/media/MediaPlayer.h"
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterElementClasses() {
  // In the order the player registers them, as far as the classes exist.
  RegisterStreamClasses({&TvdTextSimple::StaticClassInfo(), &TvdTextHot::StaticClassInfo(),
                         &TvdTextMultiline::StaticClassInfo(), &TvdTextHTML::StaticClassInfo(),
                         &TImage::StaticClassInfo(), &TWebBrowser::StaticClassInfo(),
                         &TMediaPlayer::StaticClassInfo()});
  RegisterTextKinds();
  RegisterImageKinds();
  RegisterButtonKinds();
  RegisterGalleryKind();
  RegisterShapeKind();
  RegisterPhotoKind();
  RegisterVideoKind();
}

void TMainForm::RegisterKind(const std::string& class_name, ElementKind kind) {
  AccessibleKind accessible = kind.accessible.value_or(AccessibleKind{});
  if (kind.hot) {
    if (!accessible.role && !accessible.role_of) accessible.role = QAccessible::Button;
    if (!accessible.pressable) accessible.pressable = true;
  }
  RegisterAccessibleKind(class_name, std::move(accessible));
  kinds_[class_name] = std::move(kind);
}

const TMainForm::ElementKind* TMainForm::FindKind(const TPersistent& element) const {
  auto kind = kinds_.find(element.ClassName());
  return kind != kinds_.end() ? &kind->second : nullptr;
}

}  // namespace menu
