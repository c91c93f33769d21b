// How the page loader makes shapes: decorative, on the scene, with no pointer feedback.
#include <ostream>

#include "core/classregistry.h"
#include "graphics/MegaShape.h"
#include "graphics/vdShape.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterShapeKind() {
  RegisterStreamClasses(
      {&TvdShape::StaticClassInfo(), &TShape::StaticClassInfo(), &TMegaShape::StaticClassInfo()});
  // Shapes are decoration: screen readers do not hear of them.
  RegisterKind("TvdShape", {.owner = ElementKind::Owner::Scene,
                            .freed_with_page = true,
                            .accessible = AccessibleKind{.role = QAccessible::NoRole}});

  // The headless dump names each shape's figure and surface, and the star's settings.
  AddDumpFields("TvdShape", [](const TControl& c, std::ostream& out) {
    const auto& shape = static_cast<const TvdShape&>(c);
    out << ",\"shape\":\"" << kGPShapeTypeType.Name(shape.Shape()) << "\",\"surface\":\""
        << kSurfaceTypeType.Name(shape.SurfaceType()) << "\",\"vectors\":" << shape.Vectors()
        << ",\"inVectorPercent\":" << shape.InVectorPercent()
        << ",\"startingAngle\":" << shape.StartingAngle();
  });
}

}  // namespace menu
