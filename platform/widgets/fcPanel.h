#pragma once
// TfcPanel: a panel that can be transparent. A transparent panel paints nothing of its own
// (no face, no bevels, no caption): whatever lies below it shows through, while it still
// takes the pointer input over its area.

#include "platform/vcl/ExtCtrls.h"

namespace menu {

class TfcPanel : public TPanel {
 public:
  explicit TfcPanel(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  void PaintWindow(TCanvas& canvas) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  void ApplyTransparency();
  bool transparent_ = false;
};

}  // namespace menu
