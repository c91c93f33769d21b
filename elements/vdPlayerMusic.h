#pragma once
// The music player element: a panel with nothing of its own. Pages may carry it; the player
// makes nothing of it (page music is the player's own business).

#include "platform/vcl/ExtCtrls.h"

namespace menu {

class TvdPlayerMusic : public TPanel {
 public:
  explicit TvdPlayerMusic(TComponent* owner) : TPanel(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
