// The action timer, the exit sequence and the close request.
#include "audio/MPEGPlay.h"
#include "platform/system/Paths.h"
#include "platform/system/Shell.h"
#include "platform/vcl/Application.h"
#include "player/Keywords.h"
#include "player/Main.h"

namespace menu {

namespace {

// Skips null players and players with no decoder loaded, so calling it twice does no harm.
void UnloadDecoders(TMPEGPlayer* a, TMPEGPlayer* b) {
  for (TMPEGPlayer* p : {a, b}) {
    if (p != nullptr && p->IsDecoderLoaded()) p->UnloadDecoder();
  }
}

}  // namespace

std::string TMainForm::ActionPath(const std::string& stored) const {
  // A second character of ':' marks a full path with a drive; otherwise the first two characters
  // are dropped and the rest resolved under FAppDir, and two characters or fewer resolve the empty
  // path.
  if (stored.size() >= 2 && stored[1] == ':') return StoredToFileSystem(stored);
  return ResolveStoredPath(FAppDir, stored.size() > 2 ? stored.substr(2) : std::string());
}

void TMainForm::Timer1Timer(TPersistent*) {
  bool headless = Application().Headless();
  // Each request is cleared before it is carried out, so a failing shell call is not retried on
  // the next tick; headless runs trace the request but launch nothing.
  if (!FPendingExecute.empty()) {
    std::string path = ActionPath(FPendingExecute);
    FPendingExecute.clear();
    Tracer().Line("execute", FileSystemToStored(path));
    if (!headless) ShellExecute(path);  // a failure is ignored
  }
  if (!FPendingShow.empty()) {
    std::string target = StoredToFileSystem(FPendingShow);
    FPendingShow.clear();
    Tracer().Line("open", FileSystemToStored(target));
    if (!headless) ShellOpen(target);
  }
  if (!FPendingDir.empty()) {
    std::string path = ActionPath(FPendingDir);
    FPendingDir.clear();
    Tracer().Line("explore", FileSystemToStored(path));
    if (!headless) ShellExplore(path);
  }
  if (FPendingGo == kExitKeyword) ExitSequence();
  // A page change waits while the form is not released or is loading; FPendingGo stays set, so a
  // later tick tries again.
  if (!FPendingGo.empty() && FPendingGo != kNoPageKeyword && FReleased && !Loading()) {
    std::string page = FPendingGo;
    ShowPage(page);
    FPendingGo.clear();
  }
}

void TMainForm::ExitSequence() {
  Tracer().Line("exit");
  StopClickSound();
  StopMusic();
  UnloadDecoders(MPlayer, MPlayer2);
  // FExiting tells FormCloseQuery that sound and decoders are already stopped. Timer3 is switched
  // on here and off again in Timer4Timer just before Close.
  FExiting = true;
  Timer3->SetEnabled(true);
}

void TMainForm::ExitItemClick(TPersistent*) { ExitSequence(); }

void TMainForm::Timer4Timer(TPersistent*) {
  Timer3->SetEnabled(false);
  Close();
}

void TMainForm::FormCloseQuery(TPersistent*, bool& can_close) {
  if (FEndMarker != nullptr) FEndMarker->Release();
  std::vector<TControl*> elements;
  // The swap empties FElements before any element is detached, so nothing reached through
  // SetParent walks a half-emptied list.
  elements.swap(FElements);
  // Last first, so that each leaves the end of the scene's list.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    TControl* element = *it;
    element->SetParent(nullptr);
    const ElementKind* kind = FindKind(*element);
    // Only kinds registered with freed_on_close are deleted; other elements, and classes with no
    // kind, are only detached.
    if (kind != nullptr && kind->freed_on_close) delete element;
  }
  if (!FExiting) {
    StopClickSound();
    StopMusic();
    UnloadDecoders(MPlayer, MPlayer2);
  }
  // Closing is always allowed.
  can_close = true;
  Tracer().Line("closed");
}

}  // namespace menu
