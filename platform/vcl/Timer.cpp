/*
 * Drives a QTimer from two properties, Enabled and Interval, registered with defaults 1 and 1000
 * so a layout reader can set them by name. Construction, each setter that changes a value, and the
 * end of loading all go through UpdateTimer. UpdateTimer stops the QTimer and restarts it only
 * when the timer is enabled, the interval is positive and csLoading is clear. Each timeout runs
 * Tick, which calls the overridable Timer and passes any escaping std::exception to the shared
 * handler, or to stderr when there is none.
 */
#include "Timer.h"

#include <QTimer>
#include <cstdio>
#include <utility>

#include "core/classbuilder.h"

namespace menu {

namespace {

// A function-local static, built on first use and shared by every TTimer.
TTimer::ExceptionHandler& Handler() {
  static TTimer::ExceptionHandler handler;
  return handler;
}

}  // namespace

const ClassInfo& TTimer::StaticClassInfo() {
  static const ClassInfo info = ClassBuilder<TTimer>("TTimer", &TComponent::StaticClassInfo())
                                    .Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
                                    .Default(1)
                                    .Int("Interval", &TTimer::Interval, &TTimer::SetInterval)
                                    .Default(1000)
                                    .Event("OnTimer", &TTimer::OnTimer)
                                    .Build();
  return info;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
  UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
  // An unchanged value returns early, so setting the same value again does not restart the current
  // period.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(std::int32_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

// A timer read from a layout starts once all its properties are in.
void TTimer::ObjectLoaded() {
  TComponent::ObjectLoaded();
  UpdateTimer();
}

bool TTimer::Running() const { return timer_->isActive(); }

void TTimer::SetExceptionHandler(ExceptionHandler handler) { Handler() = std::move(handler); }

// Like a Windows timer: changing the interval or switching on starts a fresh period.
void TTimer::UpdateTimer() {
  timer_->stop();
  if (enabled_ && interval_ > 0 && !HasState(csLoading)) timer_->start(interval_);
}

void TTimer::Timer() { OnTimer(this); }

void TTimer::Tick() {
  try {
    Timer();
  } catch (const std::exception& e) {
    if (Handler()) {
      Handler()(e);
    } else {
      std::fprintf(stderr, "%s\n", e.what());
    }
  }
}

}  // namespace menu
