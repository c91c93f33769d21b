#pragma once
// The integer arithmetic that stored drawings rely on: MulDiv and rounding with ties to even.

#include <cmath>
#include <cstdint>
#include <limits>

namespace menu {

// a * b in 64 bits divided by c, rounded to the nearest with halves away from zero; -1 when c
// is 0 or the result does not fit an int (as the Windows function answers).
constexpr int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t n = static_cast<std::int64_t>(a) * b;
  const bool negative = (n < 0) != (c < 0);
  const std::int64_t an = n < 0 ? -n : n;
  const std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
  const std::int64_t q = (an + ac / 2) / ac;
  const std::int64_t r = negative ? -q : q;
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(r);
}

// The nearest integer, halves to the even neighbour; saturated at the int range.
inline int RoundHalfEven(long double v) {
  if (std::isnan(v)) return 0;
  const long double r = v - std::floor(v) == 0.5L
                            ? 2.0L * std::floor(v / 2.0L + 0.5L)  // the even neighbour
                            : std::floor(v + 0.5L);
  if (r >= static_cast<long double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (r <= static_cast<long double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace menu
