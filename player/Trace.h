#pragma once
// The player's trace: one line per observable event on standard output (--trace).

#include <cstdio>
#include <string>
#include <string_view>

#include "codepage.h"

namespace menu {

class Trace {
 public:
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }
  // `what` is a keyword ("page", "music", ...); `detail` is Windows-1251 text.
  void Line(std::string_view what, std::string_view detail = {}) const {
    if (!enabled_) return;
    std::string line(what);
    if (!detail.empty()) {
      line += ' ';
      line += Cp1251ToUtf8(detail);
    }
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }

 private:
  bool enabled_ = false;
};

}  // namespace menu
