/*
 * Reads little-endian integers from a byte span while keeping a position. Each read checks that
 * its bytes are there and, when they are not, returns std::nullopt without moving, so a caller can
 * stop at the first short read.
 */
#pragma once
// Little-endian reads from an untrusted byte block; every read is checked against the end.

#include <cstdint>
#include <optional>
#include <span>

namespace menu {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data, std::size_t pos = 0)
      : data_(data), pos_(pos) {}

  std::size_t Pos() const { return pos_; }
  std::size_t Size() const { return data_.size(); }
  // A position past the end, as the constructor may be given, counts as no bytes left instead of
  // wrapping.
  std::size_t Left() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  bool Has(std::size_t n) const { return n <= Left(); }

  std::optional<std::uint8_t> U8() {
    if (!Has(1)) return std::nullopt;
    return data_[pos_++];
  }
  std::optional<std::uint16_t> U16() {
    if (!Has(2)) return std::nullopt;
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::optional<std::uint32_t> U32() {
    if (!Has(4)) return std::nullopt;
    std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) |
                      (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                      (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                      (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  std::optional<std::int32_t> I32() {
    auto v = U32();
    if (!v) return std::nullopt;
    // The cast keeps the bit pattern, so 0xFFFFFFFF reads as -1.
    return static_cast<std::int32_t>(*v);
  }
  // A failed skip leaves the position where it was.
  bool Skip(std::size_t n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_;
};

}  // namespace menu
