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
  // A grey panel 200 pixels wide.
  explicit PanelScene(int height = 100) {
    Make(208, 127, 200, height);
    panel->SetColor(kPanel);
  }
  // A panel of `width` x `height` in its own colour, on a form just large enough for it.
  PanelScene(int width, int height) { Make(width + 8, height + 27, width, height); }
  QImage Grab() { return panel->Handle()->grab().toImage(); }

 private:
  void Make(int form_width, int form_height, int width, int height) {
    form.SetBorderStyle(bsSingleForm);
    form.SetBounds(0, 0, form_width, form_height);
    panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->bevelOuter = bvNone;
    panel->SetBounds(0, 0, width, height);
  }
};

}  // namespace menu
