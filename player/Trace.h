#pragma once
// The player's trace: one line per observable event, written with --trace to the output stream
// (standard output unless the program names another). The lines are kept in any case (the most
// recent ones), so that scripts can wait for an event.

#include <cstddef>
#include <deque>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

#include "core/codepage.h"

namespace menu {

class Trace {
 public:
  void SetEnabled(bool on) { enabled_ = on; }
  // Where the lines go while enabled; the stream must outlive the trace's use.
  void SetOutput(std::ostream& out) { out_ = &out; }
  bool Enabled() const { return enabled_; }
  // `what` is a keyword ("page", "music", ...); `detail` is Windows-1251 text.
  void Line(std::string_view what, std::string_view detail = {}) const {
    std::string line(what);
    if (!detail.empty()) {
      line += ' ';
      line += Cp1251ToUtf8(detail);
    }
    if (enabled_) *out_ << line << '\n' << std::flush;
    kept_.push_back(std::move(line));
    if (kept_.size() > kKept) kept_.pop_front();
    ++count_;
  }

  // Lines are numbered from 0 in the order they came; only the last kKept are kept.
  std::size_t Count() const { return count_; }
  // The UTF-8 text of line `number`, or null when it is no longer (or not yet) kept.
  const std::string* At(std::size_t number) const {
    const std::size_t first = count_ - kept_.size();
    if (number < first || number >= count_) return nullptr;
    return &kept_[number - first];
  }

 private:
  static constexpr std::size_t kKept = 4096;
  bool enabled_ = false;
  std::ostream* out_ = &std::cout;
  mutable std::deque<std::string> kept_;
  mutable std::size_t count_ = 0;
};

}  // namespace menu
