// Pointer feedback on the elements of a page: hover and press colours, hover and click
// sounds, and the recording of click actions for the action timer.
#include "elements/vdTextHot.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"

namespace menu {

namespace {

constexpr TColor kNoColor = 0x1FFFFFFF;  // clNone
const std::string kNo = "\xCD\xE5\xF2";  // "Нет"

// The hot kinds that exist here; the picture kinds and buttons join them with their classes.
TvdTextHot* HotText(TPersistent* sender) { return dynamic_cast<TvdTextHot*>(sender); }

}  // namespace

void TMainForm::ComponentMouseMove(TPersistent* sender, TShiftState, int, int) {
  TvdTextHot* text = HotText(sender);
  if (text == nullptr) return;
  if (text->Move1) {
    if (!text->Sound2.empty()) PlayClickSound(text->Sound2);
    text->Move1 = false;
  }
  if (text->Col2 != kNoColor) {
    if (!text->MoveColFixed) {
      text->TextCol2 = text->Font()->Color();
      text->MoveColFixed = true;
    }
    text->Font()->SetColor(text->Move2 ? text->Col1 : text->Col2);
  }
}

void TMainForm::ComponentMouseDown(TPersistent* sender, TMouseButton, TShiftState, int, int) {
  FReleased = false;
  TvdTextHot* text = HotText(sender);
  if (text == nullptr) return;
  if (!text->ToShow.empty()) FPendingShow = text->ToShow;
  if (!text->ToExecute.empty()) FPendingExecute = text->ToExecute;
  if (!text->ToDir.empty()) FPendingDir = text->ToDir;
  if (text->Col1 != kNoColor) {
    text->Font()->SetColor(text->Col1);
    text->Move2 = true;
  }
  if (!text->Sound1.empty()) PlayClickSound(text->Sound1);
  if (text->ToGo != kNo && text->ToGo != FPageName) FPendingGo = text->ToGo;
}

void TMainForm::ComponentMouseUp(TPersistent* sender, TMouseButton, TShiftState, int, int) {
  // The release waits; the element may go with its page meanwhile, so it is looked at anew.
  auto* control = dynamic_cast<TControl*>(sender);
  if (HotText(sender) != nullptr && HotText(sender)->Col1 != kNoColor) {
    Application().ProcessMessagesFor(70);
    if (TControl::IsAlive(control)) {
      TvdTextHot* text = HotText(sender);
      text->Font()->SetColor(text->TextCol2);
      text->Move2 = false;
    }
  }
  Application().ProcessMessagesFor(100);
  FReleased = true;
}

void TMainForm::ComponentMouseLeave(TPersistent* sender) {
  TvdTextHot* text = HotText(sender);
  if (text == nullptr) return;
  if (text->Col2 != kNoColor) text->Font()->SetColor(text->TextCol2);
  text->Move1 = true;
}

}  // namespace menu
