#pragma once
// The Qt application a fuzz target paints with: made once, on the offscreen platform with
// the dummy sound driver, whatever the environment says.

#include <QtGlobal>
#include <memory>

namespace menu::fuzz {

// App is QGuiApplication or QApplication; `name` is the program name Qt sees.
template <class App>
void StartFuzzApplication(const char* name) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  static std::unique_ptr<App> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    return std::make_unique<App>(argc, argv);
  }();
}

}  // namespace menu::fuzz
