/*
 * Fills message placeholders and shows any control byte in an argument as #N.
 */
#include "core/exceptions.h"

namespace menu {

namespace {

void AppendShown(std::string& out, std::string_view value) {
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += '#';
      out += std::to_string(b);
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

// Placeholders beyond the given arguments vanish, extra arguments are dropped, and any other % is
// copied; e.g. "Class %s not found" with "A\tB" gives "Class A#9B not found".
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto arg = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      if (arg != args.end()) AppendShown(out, *arg++);
      ++i;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

}  // namespace menu
