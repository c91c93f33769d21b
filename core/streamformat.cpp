/*
 * Converts between double and the 10-byte extended format. Bytes 0..7 hold a 64-bit mantissa with
 * an explicit integer bit, and bytes 8..9 hold a 15-bit biased exponent and the sign.
 */
#include "core/streamformat.h"

#include <cmath>
#include <limits>

namespace menu {

double ExtendedToDouble(const std::array<std::uint8_t, 10>& bytes) {
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
  int exponent = ((bytes[9] & 0x7F) << 8) | bytes[8];
  bool negative = (bytes[9] & 0x80) != 0;
  double value;
  if (exponent == 0x7FFF) {
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  } else if (mantissa == 0) {
    value = 0.0;
  } else {
    // Denormals have exponent 0 and mean 2^(1 - 16383).
    int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
    value = std::ldexp(static_cast<double>(mantissa), e);
  }
  return negative ? -value : value;
}

std::array<std::uint8_t, 10> DoubleToExtended(double value) {
  std::array<std::uint8_t, 10> out{};
  bool negative = std::signbit(value);
  std::uint64_t mantissa = 0;
  int exponent = 0;
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0.0) {
    int e = 0;
    double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1)
    // m·2^64 lies in [2^63, 2^64), so the integer bit is set. The exponent takes e−1 because the
    // stored form is (2m)·2^(e−1); for 1.0, frexp gives 0.5 and e=1.
    mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
    exponent = e - 1 + 16383;
  }
  for (int i = 0; i < 8; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  out[8] = static_cast<std::uint8_t>(exponent & 0xFF);
  out[9] = static_cast<std::uint8_t>(((exponent >> 8) & 0x7F) | (negative ? 0x80 : 0));
  return out;
}

}  // namespace menu
