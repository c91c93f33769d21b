#pragma once
// An HTML view: a panel holding a browser and, above it, a transparent overlay panel that
// passes its pointer events on as the element's own (Sender = the element, element
// coordinates). Hiding the overlay lets the browser itself take the pointer. The player never
// shows the element read from a page: it shows the document through one of its HTML slots.

#include "platform/widgets/WebBrowser.h"
#include "platform/widgets/fcPanel.h"

namespace menu {

class TvdTextHTML : public TfcPanel {
 public:
  explicit TvdTextHTML(TComponent* owner);
  ~TvdTextHTML() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TWebBrowser* Browser = nullptr;
  TfcPanel* Overlay = nullptr;

  // Stored records may carry the two children; they are ours, not the page's.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 private:
  void OverlayMouseDown(TPersistent* sender, TMouseButton button, TShiftState shift, int x, int y);
  void OverlayMouseMove(TPersistent* sender, TShiftState shift, int x, int y);
  void OverlayMouseUp(TPersistent* sender, TMouseButton button, TShiftState shift, int x, int y);
};

}  // namespace menu
