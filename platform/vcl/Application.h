#pragma once
// The application object: title, message boxes, the display of failures that reach the
// event loop, and wait-pumping. Headless runs write message boxes to standard error and keep
// them for tests.

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace menu {

class TApplication {
 public:
  const std::string& Title() const { return title_; }  // Windows-1251
  void SetTitle(const std::string& title);

  // Headless: no message box is shown; texts go to standard error and to MessageLog().
  bool Headless() const { return headless_; }
  void SetHeadless(bool headless) { headless_ = headless; }
  const std::vector<std::string>& MessageLog() const { return log_; }
  void ClearMessageLog() { log_.clear(); }
  // Called with every text shown (the player traces them).
  std::function<void(const std::string&)> OnMessage;

  // A message box with an OK button (Windows-1251 text).
  void ShowMessage(const std::string& text);
  // A question with Yes and No buttons (Windows-1251 text), Yes the default; true for Yes.
  // Headless runs show nothing and take the next answer given with AddAnswer (No when none
  // is left).
  bool AskYesNo(const std::string& text);
  void AddAnswer(bool yes) { answers_.push_back(yes); }
  // What entry points from the event loop do with a failure: show its text and go on.
  void HandleException(const std::exception& e);

  // Keeps handling events until `ms` milliseconds have passed, sleeping in the event loop.
  void ProcessMessagesFor(int ms);
  void ProcessMessages();
  // The wall time spent in ProcessMessagesFor so far: benchmarks take the deliberate waits out
  // of their figures with it.
  double WaitedMs() const { return waited_ms_; }
  void Terminate();

 private:
  std::string title_;
  bool headless_ = false;
  std::vector<std::string> log_;
  std::deque<bool> answers_;
  double waited_ms_ = 0;
};

TApplication& Application();

// Runs `fn`, handing any failure to the application: for entry points from the event loop.
template <class Fn>
void GuardEvent(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
}

}  // namespace menu
