#pragma once
// A shown form with a plain grey panel on it: controls under test go on the panel, and the
// panel's window is grabbed to check their pixels.

#include <QImage>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace menu {

inline constexpr TColor kPanel = RGB(0xDB, 0xDB, 0xDB);

inline TColor PixelAt(const QImage& image, int x, int y) {
  QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

struct PanelScene {
  TForm form{nullptr};
  TPanel* panel;
  explicit PanelScene(int height = 100) {
    form.SetBorderStyle(bsSingleForm);
    form.SetBounds(0, 0, 208, 127);
    panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->bevelOuter = bvNone;
    panel->SetBounds(0, 0, 200, height);
    panel->SetColor(kPanel);
  }
  QImage Grab() { return panel->Handle()->grab().toImage(); }
};

}  // namespace menu
