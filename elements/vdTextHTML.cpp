/*
 * Builds the HTML element from a browser and a transparent overlay, both filling the panel. It
 * hides those two from child enumeration and hands the overlay's pointer events to the panel's own
 * mouse handlers.
 */
#include "elements/vdTextHTML.h"

#include "core/classbuilder.h"

namespace menu {

const ClassInfo& TvdTextHTML::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdTextHTML>("TvdTextHTML", &TfcPanel::StaticClassInfo()).Build();
  return info;
}

TvdTextHTML::TvdTextHTML(TComponent* owner) : TfcPanel(owner) {
  // The browser first, so the overlay lies above it.
  Browser = new TWebBrowser(this);
  Browser->SetParent(this);
  Browser->SetAlign(alClient);
  Overlay = new TfcPanel(this);
  Overlay->SetParent(this);
  // Transparent so the browser's content shows through the overlay.
  Overlay->SetTransparent(true);
  Overlay->SetAlign(alClient);
  // No outer bevel, so the overlay adds no frame over the browser.
  Overlay->bevelOuter = bvNone;
  Overlay->OnMouseDown = TMouseEvent([this](TPersistent* s, TMouseButton b, TShiftState sh, int x,
                                            int y) { OverlayMouseDown(s, b, sh, x, y); },
                                     "OverlayMouseDown");
  Overlay->OnMouseMove = TMouseMoveEvent(
      [this](TPersistent* s, TShiftState sh, int x, int y) { OverlayMouseMove(s, sh, x, y); },
      "OverlayMouseMove");
  Overlay->OnMouseUp = TMouseEvent([this](TPersistent* s, TMouseButton b, TShiftState sh, int x,
                                          int y) { OverlayMouseUp(s, b, sh, x, y); },
                                   "OverlayMouseUp");
}

TvdTextHTML::~TvdTextHTML() {
  // The browser goes first, then the overlay, then the panel.
  delete Browser;
  Browser = nullptr;
  delete Overlay;
  Overlay = nullptr;
}

void TvdTextHTML::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  TWinControl::GetChildren(
      [&](TComponent* c) {
        // Any other child is passed to proc unchanged; only the browser and the overlay are
        // filtered out.
        if (c != Browser && c != Overlay) proc(c);
      },
      root);
}

// The overlay fills the element, so its coordinates are the element's.
void TvdTextHTML::OverlayMouseDown(TPersistent*, TMouseButton button, TShiftState shift, int x,
                                   int y) {
  // Runs the panel's own MouseDown, so the element's handlers fire as if the panel itself had been
  // pressed.
  MouseDown(button, shift, x, y);
}

void TvdTextHTML::OverlayMouseMove(TPersistent*, TShiftState shift, int x, int y) {
  MouseMove(shift, x, y);
}

void TvdTextHTML::OverlayMouseUp(TPersistent*, TMouseButton button, TShiftState shift, int x,
                                 int y) {
  MouseUp(button, shift, x, y);
}

}  // namespace menu
