/*
 * Case folding by lookup and by ranges: Cp1251Lower reads a 256-entry table built at compile time,
 * and the string functions apply it byte by byte. The UTF-16 side folds by code ranges instead.
 * Both comparisons first require equal lengths, so they match only unit for unit.
 */
#include "platform/system/TextCase.h"

#include <array>

namespace menu {
namespace {

constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  // Every byte starts as itself, so any byte that no later loop or pair touches comes back
  // unchanged.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDF; ++c) t[c] = static_cast<unsigned char>(c + 32);  // А..Я
  // Capitals outside the main block and their small letters.
  constexpr unsigned char kPairs[][2] = {
      {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
      {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
      {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
  };
  // Each pair maps its first byte to its second; the second byte keeps its own entry.
  for (const auto& p : kPairs) t[p[0]] = p[1];
  return t;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

}  // namespace

char Cp1251Lower(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }

std::string Cp1251LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1251Lower(c);
  return out;
}

// Folds both sides at each position before comparing; strings of different lengths are unequal
// without any byte being read.
bool SameTextCp1251(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Cp1251Lower(a[i]) != Cp1251Lower(b[i])) return false;
  }
  return true;
}

char16_t FoldCaseUtf16(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);  // А..Я
  if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);  // Ѐ..Џ
  if (c == 0x0490) return 0x0491;                                          // Ґ
  return c;
}

bool SameTextUtf16(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCaseUtf16(a[i]) != FoldCaseUtf16(b[i])) return false;
  }
  return true;
}

}  // namespace menu
