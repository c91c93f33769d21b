#include "Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

namespace menu::test {

namespace {

// Sleeps in the event loop until events come, at most `ms` milliseconds.
void PumpFor(int ms) {
  if (QCoreApplication::instance() == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void SleepFor(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Calls `step` between looks at `stop` until `stop` answers true or the time is up.
template <typename Step>
bool PollUntil(const std::function<bool()>& stop, int ms, Step step) {
  QElapsedTimer clock;
  clock.start();
  while (!stop()) {
    if (clock.elapsed() >= ms) return stop();
    step();
  }
  return true;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int ms) {
  return PollUntil(done, ms, [] { PumpFor(5); });
}

bool WaitUntil(const std::function<bool()>& done, int ms, int step_ms) {
  return PollUntil(done, ms, [step_ms] { SleepFor(step_ms); });
}

bool PumpHoldsFor(const std::function<bool()>& holds, int ms) {
  return !PollUntil([&] { return !holds(); }, ms, [] { PumpFor(5); });
}

bool HoldsFor(const std::function<bool()>& holds, int ms) {
  return !PollUntil([&] { return !holds(); }, ms, [] { SleepFor(2); });
}

}  // namespace menu::test
