// Pointer feedback on the elements of a page: hover and press looks, hover and click sounds,
// and the recording of click actions for the action timer. What changes on each hot kind is
// registered with that kind (RegisterKind); every other element only holds page switches back
// until it is released.
#include "platform/vcl/Application.h"
#include "player/Keywords.h"
#include "player/Main.h"

namespace menu {

const TMainForm::HotFeedback* TMainForm::HotKind(const TPersistent* sender) const {
  const ElementKind* kind = sender != nullptr ? FindKind(*sender) : nullptr;
  return kind != nullptr && kind->hot ? &*kind->hot : nullptr;
}

std::function<void(TControl&)> TMainForm::RestingState(std::function<void(TControl&)> keep_normal,
                                                       bool freeze) {
  return [this, keep_normal = std::move(keep_normal), freeze](TControl& c) {
    keep_normal(c);
    c.MoveColFixed = false;
    c.Move1 = true;
    c.Move2 = false;
    if (freeze) c.Freeze = true;
    c.OnMouseLeave =
        TNotifyEvent([this](TPersistent* s) { ComponentMouseLeave(s); }, "ComponentMouseLeave");
  };
}

TMainForm::HotFeedback TMainForm::ColourFeedback(ShownColour shown) {
  return {.hover =
              [shown](TControl& c) {
                if (c.Col2 == clNone) return;
                // The colour on show is the normal one only while not pressed: a press may
                // come before the first movement.
                if (!c.MoveColFixed && !c.Move2) {
                  c.TextCol2 = shown.get(c);
                  c.MoveColFixed = true;
                }
                shown.set(c, c.Move2 ? c.Col1 : c.Col2);
              },
          .press =
              [shown](TControl& c) {
                if (c.Col1 == clNone) return;
                shown.set(c, c.Col1);
                c.Move2 = true;
              },
          .shows_press = [](TControl& c) { return c.Col1 != clNone; },
          .release =
              [shown](TControl& c) {
                shown.set(c, c.TextCol2);
                c.Move2 = false;
              },
          .leave =
              [shown](TControl& c) {
                if (c.Col2 != clNone) shown.set(c, c.TextCol2);
              }};
}

void TMainForm::ComponentMouseMove(TPersistent* sender, TShiftState, int, int) {
  const HotFeedback* kind = HotKind(sender);
  if (kind == nullptr) return;
  auto& element = static_cast<TControl&>(*sender);
  if (element.Move1) {
    if (!element.Sound2.empty()) PlayClickSound(element.Sound2);
    element.Move1 = false;
  }
  if (kind->hover) kind->hover(element);
}

void TMainForm::ComponentMouseDown(TPersistent* sender, TMouseButton, TShiftState, int, int) {
  FReleased = false;
  const HotFeedback* kind = HotKind(sender);
  if (kind == nullptr) return;
  auto& element = static_cast<TControl&>(*sender);
  if (!element.ToShow.empty()) FPendingShow = element.ToShow;
  if (!element.ToExecute.empty()) FPendingExecute = element.ToExecute;
  if (!element.ToDir.empty()) FPendingDir = element.ToDir;
  if (kind->press) kind->press(element);
  if (!element.Sound1.empty()) PlayClickSound(element.Sound1);
  if (element.ToGo != kNoPageKeyword && element.ToGo != FPageName) FPendingGo = element.ToGo;
}

void TMainForm::ComponentMouseUp(TPersistent* sender, TMouseButton, TShiftState, int, int) {
  // The release waits; the element may go with its page meanwhile, so it is looked at anew
  // after each wait.
  auto* control = dynamic_cast<TControl*>(sender);
  const HotFeedback* kind = HotKind(sender);
  if (kind != nullptr && kind->shows_press && kind->shows_press(*control)) {
    Application().ProcessMessagesFor(70);
    if (TControl::IsAlive(control) && kind->release) kind->release(*control);
  }
  Application().ProcessMessagesFor(100);
  FReleased = true;
}

void TMainForm::ComponentMouseLeave(TPersistent* sender) {
  const HotFeedback* kind = HotKind(sender);
  if (kind == nullptr) return;
  auto& element = static_cast<TControl&>(*sender);
  if (kind->leave) kind->leave(element);
  element.Move1 = true;
}

}  // namespace menu
