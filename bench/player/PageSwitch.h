#pragma once
// Page switches driven in-process as a click on a hot element does them, for the page switch
// and soak benchmarks.

#include <time.h>
#include <QApplication>
#include <QWidget>

#include <chrono>
#include <string>

#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"

namespace menu::bench {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt must not be torn down by static destructors.
  // As the tests run: no display, silent sound.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  Application().SetHeadless(true);
}

// A hot element of the page shown that leads to another page, the `turn`-th one when there
// are several; none when the page has no way out.
inline TControl* WayOut(TMainForm& form, std::size_t turn) {
  std::vector<TControl*> ways;
  for (TControl* e : form.FElements) {
    if (e->ToGo.empty() || e->ToGo == form.FPageName) continue;
    if (!FileExists(form.MediaPath(e->ToGo + ".pmp"))) continue;
    ways.push_back(e);
  }
  return ways.empty() ? nullptr : ways[turn % ways.size()];
}

// The processor time this thread has used, in milliseconds: unlike the wall time, hardly
// touched by other programs that keep the machine busy.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Presses `element`, then measures from its release to the new page's first paint, without
// the waits the player makes on purpose (the release waits, the loader's pause) and without
// waiting for the action timer's tick. Milliseconds; `cpu_ms`, when given, receives the
// processor time of the same span (the waits included, in which the thread mostly sleeps).
inline double SwitchMs(TMainForm& form, TControl& element, bool with_release_waits = true,
                       double* cpu_ms = nullptr) {
  form.ComponentMouseDown(&element, mbLeft, {}, 1, 1);
  const double waited = Application().WaitedMs();
  const double cpu_start = ThreadCpuMs();
  const auto start = std::chrono::steady_clock::now();
  if (with_release_waits) {
    form.ComponentMouseUp(&element, mbLeft, {}, 1, 1);
  } else {
    form.FReleased = true;
  }
  form.Timer1Timer(nullptr);
  form.Scene->Handle()->repaint();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (cpu_ms != nullptr) *cpu_ms = ThreadCpuMs() - cpu_start;
  return ms - (Application().WaitedMs() - waited);
}

}  // namespace menu::bench
