// Pointer feedback on the elements of a page: hover and press looks, hover and click sounds,
// and the recording of click actions for the action timer. What changes on each hot kind is
// registered with that kind (AddHotKind); every other element only holds page switches back
// until it is released.
#include "platform/vcl/Application.h"
#include "player/Keywords.h"
#include "player/Main.h"

namespace menu {

void TMainForm::AddHotKind(const std::string& class_name, HotFeedback feedback) {
  hot_kinds_[class_name] = std::move(feedback);
}

const TMainForm::HotFeedback* TMainForm::HotKind(const TPersistent* sender) const {
  if (sender == nullptr) return nullptr;
  auto kind = hot_kinds_.find(sender->ClassName());
  return kind != hot_kinds_.end() ? &kind->second : nullptr;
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
