#pragma once
// Extended (80-bit) values in the text form. A value a double holds exactly prints as that
// double ("0.1", "1.5e+300"); any other value (more precision than a double has, or beyond a
// double's range, such as 1e3999) prints with 18 to 21 significant digits in exponent form,
// which reads back to the same ten bytes. Reading a number takes the double's way for 17
// digits or fewer within a double's range, the extended way otherwise.
//
// Exactness needs a long double that is the 80-bit format (x86); elsewhere values beyond a
// double fall back to the double's form.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace menu {

using ExtendedBytes = std::array<std::uint8_t, 10>;

// The digits of a value that no double holds exactly, or none (then print it as a double).
std::optional<std::string> FormatWideExtended(const ExtendedBytes& bytes);

// The bytes of a decimal number text that needs the extended way, or none (then read it as a
// double). `text` is a plain decimal number, optionally signed, with an optional exponent.
std::optional<ExtendedBytes> ParseWideExtended(std::string_view text);

}  // namespace menu
