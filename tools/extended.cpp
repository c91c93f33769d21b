#include "extended.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/streamformat.h"

namespace menu {

namespace {

constexpr bool kNativeExtended = std::numeric_limits<long double>::digits == 64 &&
                                 std::numeric_limits<long double>::max_exponent == 16384;

long double FromBytes(const ExtendedBytes& bytes) {
  long double value = 0;
  std::memcpy(&value, bytes.data(), bytes.size());
  return value;
}

ExtendedBytes ToBytes(long double value) {
  ExtendedBytes bytes{};
  std::memcpy(bytes.data(), &value, bytes.size());
  return bytes;
}

// Digits of the mantissa: those that carry the value (no leading or trailing zeros), and all
// that are written after the leading zeros.
struct Digits {
  int significant = 0;
  int written = 0;
  bool exponent = false;
};

Digits CountDigits(std::string_view text) {
  Digits d;
  bool leading = true;
  int zeros = 0;  // trailing zeros so far
  for (char c : text) {
    if (c == 'e' || c == 'E') {
      d.exponent = true;
      break;
    }
    if (c < '0' || c > '9') continue;
    if (c != '0') leading = false;
    if (leading) continue;
    ++d.written;
    zeros = c == '0' ? zeros + 1 : 0;
  }
  d.significant = d.written - zeros;
  return d;
}

}  // namespace

std::optional<std::string> FormatWideExtended(const ExtendedBytes& bytes) {
  if (DoubleToExtended(ExtendedToDouble(bytes)) == bytes) return std::nullopt;
  if constexpr (!kNativeExtended) return std::nullopt;
  const long double value = FromBytes(bytes);
  if (!std::isfinite(value)) return std::nullopt;
  // The fewest digits from 18 on that read back to the same bytes; 21 always do for a valid
  // value, and an encoding the processor does not produce falls back to the double.
  for (int digits = 18; digits <= 21; ++digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, value);
    if (ToBytes(std::strtold(text, nullptr)) == bytes) return std::string(text);
  }
  return std::nullopt;
}

std::optional<ExtendedBytes> ParseWideExtended(std::string_view text) {
  if constexpr (!kNativeExtended) return std::nullopt;
  if (text.find_first_of("$IN") != std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  // What this program prints for a double never has more than 17 digits that carry the value,
  // nor more than 17 written digits with an exponent; its extended form always has both.
  const Digits digits = CountDigits(text);
  if (digits.significant <= 17 && !(digits.exponent && digits.written >= 18)) {
    // Within a double's range the double's way is exact for these digits.
    // (A subnormal double is still the double's own value; only 0 and infinity are lost.)
    const double d = std::strtod(copy.c_str(), nullptr);
    if (std::isfinite(d) && (d != 0 || digits.significant == 0)) return std::nullopt;
  }
  const long double value = std::strtold(copy.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;  // beyond even the extended range
  return ToBytes(value);
}

}  // namespace menu
