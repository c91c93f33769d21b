#pragma once
// The words that page files give a meaning of their own, in the program's 8-bit text.

#include <string_view>

namespace menu {

// A ToGo of "Нет" switches no page.
inline constexpr std::string_view kNoPageKeyword = "\xCD\xE5\xF2";
// A ToGo of "Выход" runs the exit sequence; it is also the exit menu item's caption.
inline constexpr std::string_view kExitKeyword = "\xC2\xFB\xF5\xEE\xE4";

}  // namespace menu
