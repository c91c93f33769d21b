#pragma once
// Conversions between the program's 8-bit code page (Windows-1251), UTF-16 and UTF-8.
// 8-bit text in files and in memory is Windows-1251; Unicode only at the edges.

#include <string>
#include <string_view>

namespace menu {

// Every byte maps to one UTF-16 unit; the one unassigned byte (0x98) maps to U+0098.
std::u16string Cp1251ToUtf16(std::string_view text);
// Characters without a Windows-1251 form become '?'.
std::string Utf16ToCp1251(std::u16string_view text);

// Malformed UTF-8 sequences become U+FFFD; lone surrogates in UTF-16 become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

inline std::string Cp1251ToUtf8(std::string_view text) { return Utf16ToUtf8(Cp1251ToUtf16(text)); }
inline std::string Utf8ToCp1251(std::string_view text) { return Utf16ToCp1251(Utf8ToUtf16(text)); }

bool IsAscii(std::string_view text);

// ASCII-only letter case, as names, identifiers and keywords are compared.
char AsciiUpper(char c);
char AsciiLower(char c);
bool SameTextAscii(std::string_view a, std::string_view b);
std::string AsciiUpperCase(std::string_view text);
std::string AsciiLowerCase(std::string_view text);

}  // namespace menu
