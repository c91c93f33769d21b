#pragma once
// Letter case of Windows-1251 text and of UTF-16 text from it: names in profile files and in
// paths are compared without regard to case, Cyrillic letters included.

#include <string>
#include <string_view>

namespace menu {

// Lower case of one Windows-1251 byte (ASCII and every Cyrillic pair of the code page).
char Cp1251Lower(char c);
std::string Cp1251LowerCase(std::string_view text);
bool SameTextCp1251(std::string_view a, std::string_view b);

// Lower case of one UTF-16 unit for the letters Windows-1251 can hold (ASCII and Cyrillic).
char16_t FoldCaseUtf16(char16_t c);
bool SameTextUtf16(std::u16string_view a, std::u16string_view b);

}  // namespace menu
