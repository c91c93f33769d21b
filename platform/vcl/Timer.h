#pragma once
// TTimer: a message timer of the user-interface thread. It ticks every `Interval`
// milliseconds while `Enabled` is set and the interval is not 0, calling `OnTimer`.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "core/component.h"
#include "core/event.h"

class QTimer;

namespace menu {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Milliseconds between ticks; 0 (or less) stops the timer.
  std::int32_t Interval() const { return interval_; }
  void SetInterval(std::int32_t interval);
  // True while ticks are coming.
  bool Running() const;

  TNotifyEvent OnTimer;

  void ObjectLoaded() override;

  // A failure raised by an OnTimer handler cannot travel through the event loop; it goes to
  // this handler instead (the application shows it). Without one it is written to stderr.
  using ExceptionHandler = std::function<void(const std::exception&)>;
  static void SetExceptionHandler(ExceptionHandler handler);

 protected:
  // One tick: calls OnTimer.
  virtual void Timer();

 private:
  void UpdateTimer();
  void Tick();

  bool enabled_ = true;
  std::int32_t interval_ = 1000;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace menu
