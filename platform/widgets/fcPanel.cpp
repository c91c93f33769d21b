#include "platform/widgets/fcPanel.h"

#include <QWidget>

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TfcPanel::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TfcPanel>("TfcPanel", &TPanel::StaticClassInfo())
          .Bool("Transparent", &TfcPanel::Transparent, &TfcPanel::SetTransparent)
          .Default(0)
          .Build();
  return info;
}

TfcPanel::TfcPanel(TComponent* owner) : TPanel(owner) {}

void TfcPanel::SetTransparent(bool v) {
  if (transparent_ == v) return;
  transparent_ = v;
  ApplyTransparency();
  Invalidate();
}

QWidget* TfcPanel::CreateWidget(QWidget* parent) {
  QWidget* w = TPanel::CreateWidget(parent);
  // The window may be asked for before the setting is known; ApplyTransparency runs again
  // whenever it changes.
  w->setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
  return w;
}

void TfcPanel::ApplyTransparency() {
  if (QWidget* w = Widget()) w->setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
}

void TfcPanel::PaintWindow(TCanvas& canvas) {
  if (transparent_) return;  // siblings and the parent below show through
  TPanel::PaintWindow(canvas);
}

}  // namespace menu
