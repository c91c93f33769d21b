/*
 * Registers the multiline text class on TMemo and checks owners, which must be windowed controls.
 */
#include "elements/vdTextMultiline.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdTextMultiline::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdTextMultiline>("TvdTextMultiline", &TMemo::StaticClassInfo()).Build();
  return info;
}

TComponent* WindowedOwner(TComponent* owner) {
  // A null owner is returned as it is; any other owner that is not a TWinControl throws
  // EInvalidCast.
  if (owner != nullptr && dynamic_cast<TWinControl*>(owner) == nullptr) {
    throw EInvalidCast(std::string(kInvalidCast));
  }
  return owner;
}

TvdTextMultiline* TvdTextMultiline::CreateOnMainForm(TComponent* mainForm) {
  auto* window = dynamic_cast<TWinControl*>(mainForm);
  // Unlike WindowedOwner, a null main form throws here too.
  if (window == nullptr) throw EInvalidCast(std::string(kInvalidCast));
  return new TvdTextMultiline(window);
}

}  // namespace menu
