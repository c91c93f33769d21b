#pragma once
// Waiting in tests: for a state, with a deadline, never a fixed time followed by a look. The
// one fixed wait is for a state that must hold for a while (something that must not happen).

#include <functional>

namespace menu::test {

// Runs the Qt event loop (timers, queued calls, painting) until `done` answers true or `ms`
// milliseconds have passed; answers `done()` at the end. Without an application it only polls.
bool PumpUntil(const std::function<bool()>& done, int ms = 30000);

// Polls `done` every `step_ms` without the event loop (for work on other threads or in other
// processes) until it answers true or `ms` milliseconds have passed; answers `done()` at the end.
bool WaitUntil(const std::function<bool()>& done, int ms = 30000, int step_ms = 2);

// Checks that `holds` keeps answering true for `ms` milliseconds, with the event loop running
// (Pump...) or not: false as soon as it answers false. The duration is the behaviour checked.
bool PumpHoldsFor(const std::function<bool()>& holds, int ms);
bool HoldsFor(const std::function<bool()>& holds, int ms);

}  // namespace menu::test
