/*
 * Checks TTimer: its published properties and their defaults, OnTimer ticking only while enabled
 * with a positive interval, and stopping when disabled inside the handler. It also checks that
 * handler exceptions go to a static exception handler and that a timer still loading waits for
 * ObjectLoaded before starting. The tests wait on ticks through PumpUntil and PumpHoldsFor.
 */
#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "GuiEnvironment.h"
#include "Wait.h"

namespace menu {
namespace {

using test::PumpHoldsFor;
using test::PumpUntil;

TEST(TimerTest, PublishesEnabledIntervalAndOnTimerWithTheirDefaults) {
  const ClassInfo& info = TTimer::StaticClassInfo();
  ASSERT_NE(info.FindProp("Enabled"), nullptr);
  EXPECT_EQ(info.FindProp("Enabled")->defaultValue, 1);
  ASSERT_NE(info.FindProp("Interval"), nullptr);
  EXPECT_EQ(info.FindProp("Interval")->defaultValue, 1000);
  ASSERT_NE(info.FindProp("OnTimer"), nullptr);
  EXPECT_EQ(info.FindProp("OnTimer")->Kind(), TypeKind::Method);

  // With no owner and no setup, a new timer is enabled, has an interval of 1000 and is already
  // running.
  TTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_TRUE(timer.Running());
}

TEST(TimerTest, TicksWhileEnabledWithAnInterval) {
  TComponent owner(nullptr);
  auto* timer = new TTimer(&owner);
  int ticks = 0;
  TPersistent* sender = nullptr;
  // The handler receives the timer itself as sender.
  timer->OnTimer = TNotifyEvent([&](TPersistent* s) {
    ++ticks;
    sender = s;
  });
  timer->SetInterval(5);
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(sender, timer);
}

TEST(TimerTest, DisabledOrZeroIntervalDoesNotTick) {
  struct Case {
    const char* name;
    bool enabled;
    int32_t interval;
  };
  // Any one of a false Enabled, a zero interval or a negative interval keeps the timer from
  // running.
  for (const Case& c : {Case{"disabled", false, 5}, Case{"interval 0", true, 0},
                        Case{"negative interval", true, -5}}) {
    SCOPED_TRACE(c.name);
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = TNotifyEvent([&](TPersistent*) { ++ticks; });
    timer.SetInterval(c.interval);
    timer.SetEnabled(c.enabled);
    EXPECT_FALSE(timer.Running());
    // No tick for a while: the time is what is checked.
    EXPECT_TRUE(PumpHoldsFor([&] { return ticks == 0; }, 50));
  }
}

TEST(TimerTest, SwitchingOffInsideTheHandlerStopsFurtherTicks) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = TNotifyEvent([&](TPersistent*) {
    ++ticks;
    timer.SetEnabled(false);
  });
  timer.SetInterval(2);
  EXPECT_TRUE(PumpUntil([&] { return ticks == 1; }));
  EXPECT_TRUE(PumpHoldsFor([&] { return ticks == 1; }, 30));  // and no more for a while
  EXPECT_FALSE(timer.Running());
}

TEST(TimerTest, FailuresOfTheHandlerGoToTheExceptionHandlerAndTicksGoOn) {
  std::vector<std::string> shown;
  // The handler is static and shared by all timers. It is reset to nullptr below because this
  // lambda holds a reference to the local vector.
  TTimer::SetExceptionHandler([&](const std::exception& e) { shown.push_back(e.what()); });
  TTimer timer(nullptr);
  timer.OnTimer = TNotifyEvent([](TPersistent*) { throw std::runtime_error("tick failed"); });
  timer.SetInterval(2);
  // Waiting for two reports shows that ticks go on after the handler throws.
  EXPECT_TRUE(PumpUntil([&] { return shown.size() >= 2; }));
  TTimer::SetExceptionHandler(nullptr);
  EXPECT_EQ(shown.front(), "tick failed");
}

TEST(TimerTest, ATimerBeingLoadedStartsOnceLoaded) {
  TTimer timer(nullptr);
  timer.SetEnabled(false);
  // While csLoading is set, enabling records the setting without starting the timer; ObjectLoaded
  // then starts it.
  timer.SetState(csLoading, true);
  timer.SetInterval(5);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Running());
  timer.ObjectLoaded();
  EXPECT_TRUE(timer.Running());
}

}  // namespace
}  // namespace menu
