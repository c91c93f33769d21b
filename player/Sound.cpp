// Click sounds and page music: filled in with the media players.
#include "player/Main.h"

namespace menu {

void TMainForm::AudioStartup() {}
void TMainForm::PlayClickSound(const std::string&) {}
void TMainForm::StopClickSound() {}
void TMainForm::PlayMusic(const std::string& name) { Tracer().Line("music", name); }
void TMainForm::StopMusic() {}
void TMainForm::Timer2Timer(TPersistent*) {}

}  // namespace menu
