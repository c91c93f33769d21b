#pragma once
// The byte format of object streams: signature, value tags, object prefix flags.

#include <array>
#include <cstdint>

namespace menu {

inline constexpr std::array<std::uint8_t, 4> kStreamSignature = {'T', 'P', 'F', '0'};

enum Tag : std::uint8_t {
  tagEnd = 0,
  tagList = 1,
  tagInt8 = 2,
  tagInt16 = 3,
  tagInt32 = 4,
  tagExtended = 5,
  tagString = 6,
  tagIdent = 7,
  tagFalse = 8,
  tagTrue = 9,
  tagBinary = 10,
  tagSet = 11,
  tagLongString = 12,
  tagNil = 13,
  tagCollection = 14,
  tagSingle = 15,
  tagCurrency = 16,
  tagDate = 17,
  tagWideString = 18,
  tagInt64 = 19,
  tagUtf8String = 20,
};
inline constexpr std::uint8_t kLastTag = tagUtf8String;

// The object prefix: a byte 0xF0..0xFF whose low bits are these flags.
enum FilerFlag : std::uint8_t { flagInherited = 1, flagChildPos = 2, flagInline = 4 };
inline constexpr std::uint8_t kPrefixMask = 0xF0;

// Deeper nesting of records, lists and collections than this is refused as damage.
inline constexpr int kMaxNesting = 256;

// 80-bit IEEE extended precision, little-endian, to and from double.
double ExtendedToDouble(const std::array<std::uint8_t, 10>& bytes);
std::array<std::uint8_t, 10> DoubleToExtended(double value);

}  // namespace menu
