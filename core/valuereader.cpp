/*
 * Decodes tagged values of the object stream through a private buffer of kBufferSize bytes.
 * stream_left_ counts the stream bytes not yet buffered, so Remaining can check a declared length
 * before anything is allocated. The typed readers peek at the tag with NextValue; on a tag they do
 * not take, they skip the whole value and then throw. The Skip routines walk lists, collections
 * and records, with each level counted by Nesting. The destructor seeks the stream back over
 * buffered bytes still unread, so the stream ends just after the decoded data.
 */
#include "core/valuereader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/codepage.h"
#include "core/exceptions.h"

namespace menu {

TValueReader::Nesting::Nesting(TValueReader& reader) : reader_(reader) {
  // The increment is undone before throwing, since an object whose constructor throws is never
  // destroyed.
  if (++reader_.depth_ > kMaxNesting) {
    --reader_.depth_;
    throw EReadError(std::string(msg::kTooDeep));
  }
}

TValueReader::TValueReader(TStream& stream) : stream_(stream) {
  std::int64_t size = stream_.Size();
  std::int64_t pos = stream_.Position();
  stream_left_ = size > pos ? size - pos : 0;
}

TValueReader::~TValueReader() {
  if (end_ > pos_) stream_.Seek(-static_cast<std::int64_t>(end_ - pos_), SeekOrigin::Current);
}

// ---- bytes

void TValueReader::ReadFailed() const { throw EReadError(std::string(msg::kReadError)); }

void TValueReader::Refill() {
  std::int64_t n = stream_.Read(buffer_.data(), kBufferSize);
  // A zero or failed read ends decoding with a read error. stream_left_ stays at or above zero
  // even if the stream yields more bytes than its size promised.
  if (n <= 0) ReadFailed();
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  stream_left_ = std::max<std::int64_t>(0, stream_left_ - n);
}

void TValueReader::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    if (pos_ == end_) {
      // Large blocks go straight from the stream.
      if (count >= kBufferSize) {
        std::int64_t n = stream_.Read(out, static_cast<std::int64_t>(count));
        if (n <= 0) ReadFailed();
        stream_left_ = std::max<std::int64_t>(0, stream_left_ - n);
        out += n;
        count -= static_cast<std::size_t>(n);
        continue;
      }
      Refill();
    }
    std::size_t n = std::min(count, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, n);
    pos_ += n;
    out += n;
    count -= n;
  }
}

std::uint8_t TValueReader::ReadByte() {
  if (pos_ == end_) Refill();
  return buffer_[pos_++];
}

std::int64_t TValueReader::Remaining() const {
  return static_cast<std::int64_t>(end_ - pos_) + stream_left_;
}

void TValueReader::CheckLength(std::int64_t count) const {
  // Checked before allocating: a long string that declares 2,000,000,000 bytes in a 1 KB stream
  // fails here instead of reserving the memory.
  if (count < 0 || count > Remaining()) ReadFailed();
}

// ---- values

Tag TValueReader::NextValue() {
  if (pos_ == end_) Refill();
  return static_cast<Tag>(buffer_[pos_]);
}

Tag TValueReader::ReadValue() { return static_cast<Tag>(ReadByte()); }

void TValueReader::SkipAndFail(std::string_view message) {
  // The offending value is consumed first, so a caller that catches the error and goes on finds
  // the next entry at a value boundary.
  SkipValue();
  throw EReadError(std::string(message));
}

void TValueReader::CheckValue(Tag tag) {
  if (NextValue() != tag) SkipAndFail(msg::kInvalidPropertyValue);
  ReadByte();
}

std::string TValueReader::ReadStr() {
  std::uint8_t len = ReadByte();
  std::string s(len, '\0');
  Read(s.data(), len);
  return s;
}

std::int64_t TValueReader::ReadIntPayload(Tag tag) {
  switch (tag) {
    case tagInt8: {
      return static_cast<std::int8_t>(ReadByte());
    }
    case tagInt16: {
      std::uint8_t b[2];
      Read(b, 2);
      // Little-endian and sign-extended by the cast: bytes FE FF give 0xFFFE, which reads as -2.
      return static_cast<std::int16_t>(b[0] | (b[1] << 8));
    }
    case tagInt32: {
      std::uint8_t b[4];
      Read(b, 4);
      return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                       (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24));
    }
    default: {  // tagInt64, tagCurrency
      std::uint8_t b[8];
      Read(b, 8);
      std::uint64_t v = 0;
      for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
      return static_cast<std::int64_t>(v);
    }
  }
}

std::string TValueReader::ReadLongPayload() {
  auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
  CheckLength(count);
  std::string s(static_cast<std::size_t>(count), '\0');
  Read(s.data(), s.size());
  return s;
}

std::u16string TValueReader::ReadWidePayload() {
  auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
  // Each unit takes two bytes, so half the remaining bytes bounds the count.
  if (count < 0 || count > Remaining() / 2) ReadFailed();
  std::u16string s(static_cast<std::size_t>(count), u'\0');
  for (auto& ch : s) {
    std::uint8_t b[2];
    Read(b, 2);
    ch = static_cast<char16_t>(b[0] | (b[1] << 8));
  }
  return s;
}

std::array<std::uint8_t, 10> TValueReader::ReadExtendedPayload() {
  std::array<std::uint8_t, 10> b{};
  Read(b.data(), b.size());
  return b;
}

std::int32_t TValueReader::ReadInteger() {
  Tag tag = NextValue();
  // Int64 values are refused here; ReadInt64 accepts them and falls back to this method for
  // narrower widths.
  if (tag != tagInt8 && tag != tagInt16 && tag != tagInt32) SkipAndFail(msg::kInvalidPropertyValue);
  ReadByte();
  return static_cast<std::int32_t>(ReadIntPayload(tag));
}

std::int64_t TValueReader::ReadInt64() {
  if (NextValue() == tagInt64) {
    ReadByte();
    return ReadIntPayload(tagInt64);
  }
  return ReadInteger();
}

bool TValueReader::ReadBoolean() {
  Tag tag = NextValue();
  if (tag != tagFalse && tag != tagTrue) SkipAndFail(msg::kInvalidPropertyValue);
  ReadByte();
  return tag == tagTrue;
}

std::string TValueReader::ReadString() {
  Tag tag = NextValue();
  switch (tag) {
    case tagString:
      ReadByte();
      return ReadStr();
    case tagLongString:
      ReadByte();
      return ReadLongPayload();
    case tagWideString:
      ReadByte();
      // Wide and UTF-8 payloads are converted to 8-bit text through the codepage helpers.
      return Utf16ToCp1251(ReadWidePayload());
    case tagUtf8String:
      ReadByte();
      return Utf8ToCp1251(ReadLongPayload());
    default:
      SkipAndFail(msg::kInvalidPropertyValue);
  }
}

std::u16string TValueReader::ReadWideString() {
  Tag tag = NextValue();
  switch (tag) {
    case tagString:
      ReadByte();
      return Cp1251ToUtf16(ReadStr());
    case tagLongString:
      ReadByte();
      return Cp1251ToUtf16(ReadLongPayload());
    case tagWideString:
      ReadByte();
      return ReadWidePayload();
    case tagUtf8String:
      ReadByte();
      return Utf8ToUtf16(ReadLongPayload());
    default:
      SkipAndFail(msg::kInvalidPropertyValue);
  }
}

std::string TValueReader::ReadIdent() {
  Tag tag = NextValue();
  switch (tag) {
    case tagIdent:
      ReadByte();
      return ReadStr();
    // The boolean, nil and end tags stand for fixed words and are returned as those words.
    case tagFalse:
      ReadByte();
      return "False";
    case tagTrue:
      ReadByte();
      return "True";
    case tagNil:
      ReadByte();
      return "nil";
    case tagEnd:
      ReadByte();
      return "Null";
    default:
      SkipAndFail(msg::kInvalidPropertyValue);
  }
}

double TValueReader::ReadFloat() {
  if (NextValue() == tagExtended) {
    ReadByte();
    return ExtendedToDouble(ReadExtendedPayload());
  }
  // Integer tags are also accepted here and widen to double.
  return ReadInteger();
}

double TValueReader::ReadSingle() {
  if (NextValue() == tagSingle) {
    ReadByte();
    std::uint8_t b[4];
    Read(b, 4);
    // The top byte is widened to 32 bits before shifting, since b[3] << 24 as an int would
    // overflow once its high bit is set.
    std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    return std::bit_cast<float>(bits);
  }
  return ReadInteger();
}

double TValueReader::ReadCurrency() {
  if (NextValue() == tagCurrency) {
    ReadByte();
    // Currency is a 64-bit integer scaled by 10000, so a stored 12345 reads as 1.2345.
    return static_cast<double>(ReadIntPayload(tagCurrency)) / 10000.0;
  }
  return ReadInteger();
}

double TValueReader::ReadDate() {
  if (NextValue() == tagDate) {
    ReadByte();
    // The eight bytes are the raw bits of a double.
    return std::bit_cast<double>(static_cast<std::uint64_t>(ReadIntPayload(tagInt64)));
  }
  return ReadInteger();
}

std::vector<std::uint8_t> TValueReader::ReadBinary() {
  CheckValue(tagBinary);
  auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
  CheckLength(count);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
  Read(data.data(), data.size());
  return data;
}

void TValueReader::SkipValue() {
  Tag tag = ReadValue();
  // Each skip checks the length against Remaining first, so an oversized count fails before any
  // walking.
  auto skip = [this](std::int64_t count) {
    CheckLength(count);
    while (count > 0) {
      if (pos_ == end_) Refill();
      auto n = std::min<std::int64_t>(count, static_cast<std::int64_t>(end_ - pos_));
      pos_ += static_cast<std::size_t>(n);
      count -= n;
    }
  };
  switch (tag) {
    case tagList: {
      // Entries are skipped recursively until EndOfList, and then ReadByte takes the byte that
      // ends the list.
      Nesting nest(*this);
      while (!EndOfList()) SkipValue();
      ReadByte();
      break;
    }
    case tagInt8:
      skip(1);
      break;
    case tagInt16:
      skip(2);
      break;
    case tagInt32:
    case tagSingle:
      skip(4);
      break;
    case tagExtended:
      skip(10);
      break;
    case tagString:
    case tagIdent:
      skip(ReadByte());
      break;
    case tagBinary:
    case tagLongString:
    case tagUtf8String:
      skip(static_cast<std::int32_t>(ReadIntPayload(tagInt32)));
      break;
    case tagWideString: {
      auto count = static_cast<std::int32_t>(ReadIntPayload(tagInt32));
      // A negative count is refused before doubling, and the doubling is done in 64 bits so it
      // cannot overflow.
      if (count < 0) ReadFailed();
      skip(std::int64_t{count} * 2);
      break;
    }
    case tagSet:
      // A set is a run of short strings ended by a zero length byte.
      while (true) {
        std::uint8_t len = ReadByte();
        if (len == 0) break;
        skip(len);
      }
      break;
    case tagCollection:
      SkipCollectionItems();
      break;
    case tagCurrency:
    case tagDate:
    case tagInt64:
      skip(8);
      break;
    default:  // tagEnd, tagFalse, tagTrue, tagNil and unknown tags carry nothing
      break;
  }
}

// Called after the collection tag has been read. Each item is an optional integer followed by a
// list of property entries closed by its end byte; a final end byte closes the collection.
void TValueReader::SkipCollectionItems() {
  Nesting nest(*this);
  while (!EndOfList()) {
    Tag tag = NextValue();
    if (tag == tagInt8 || tag == tagInt16 || tag == tagInt32) SkipValue();
    if (ReadValue() != tagList) ReadFailed();
    while (!EndOfList()) SkipProperty();
    ReadByte();
  }
  ReadByte();
}

void TValueReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

// ---- record framing

void TValueReader::ReadSignature() {
  std::uint8_t sig[4];
  Read(sig, 4);
  if (!std::equal(std::begin(sig), std::end(sig), kStreamSignature.begin())) {
    throw EReadError(std::string(msg::kInvalidStreamFormat));
  }
}

void TValueReader::ReadPrefix(std::uint8_t& flags, std::int32_t& position) {
  flags = 0;
  position = -1;
  // Peeks, so that a byte without all four high bits set stays unread and begins the first short
  // string of the header; flags 0 and position -1 then mean there is no prefix.
  std::uint8_t b = static_cast<std::uint8_t>(NextValue());
  if ((b & kPrefixMask) != kPrefixMask) return;
  ReadByte();
  flags = b & 0x0F;
  // Example: prefix 0xF2 gives flags 2, which is flagChildPos, so an integer holding the child
  // position follows.
  if (flags & flagChildPos) {
    Tag tag = ReadValue();
    if (tag != tagInt8 && tag != tagInt16 && tag != tagInt32) ReadFailed();
    position = static_cast<std::int32_t>(ReadIntPayload(tag));
  }
}

// Skips the prefix, the two short strings of the header and the property entries up to their end
// byte, then the child records up to theirs; Nesting bounds the recursion.
void TValueReader::SkipRecord() {
  Nesting nest(*this);
  std::uint8_t flags;
  std::int32_t position;
  ReadPrefix(flags, position);
  ReadStr();
  ReadStr();
  while (!EndOfList()) SkipProperty();
  ReadByte();
  while (!EndOfList()) SkipRecord();
  ReadByte();
}

}  // namespace menu
