#pragma once
// Bytes and text for the text-form tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/writer.h"
#include "tools/textform.h"

namespace menu::textform::test {

using Bytes = std::vector<std::uint8_t>;

// "54 50 46 30" and runs of 'text' in single quotes: readable expected bytes.
inline Bytes Hex(std::string_view spec) {
  Bytes out;
  for (std::size_t i = 0; i < spec.size();) {
    char c = spec[i];
    if (c == ' ' || c == '\n') {
      ++i;
    } else if (c == '\'') {
      std::size_t end = spec.find('\'', i + 1);
      for (std::size_t k = i + 1; k < end; ++k) out.push_back(static_cast<std::uint8_t>(spec[k]));
      i = end + 1;
    } else {
      out.push_back(
          static_cast<std::uint8_t>(std::stoi(std::string(spec.substr(i, 2)), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

inline Bytes Write(const std::function<void(TWriter&)>& build) {
  TMemoryStream ms;
  {
    TWriter w(ms);
    build(w);
    w.FlushBuffer();
  }
  return ms.Data();
}

// One stream "object A: T" with the single property P written by `value`.
inline Bytes OneValue(const std::function<void(TWriter&)>& value) {
  return Write([&](TWriter& w) {
    w.WriteSignature();
    w.WriteStr("T");
    w.WriteStr("A");
    w.WriteStr("P");
    value(w);
    w.WriteListEnd();
    w.WriteListEnd();
  });
}
inline Bytes OneValue(const Bytes& value) {
  return OneValue([&](TWriter& w) { w.Write(value.data(), value.size()); });
}
// A value that begins on a line of its own follows "P =" without a blank.
inline std::string OneValueText(std::string_view value) {
  std::string head = value.starts_with('\n') ? "  P =" : "  P = ";
  return "object A: T\n" + head + std::string(value) + "\nend\n";
}

inline Bytes Build(std::string_view text) {
  TMemoryStream ms;
  BuildObjectStreams(text, ms);
  return ms.Data();
}

inline std::string Dump(const Bytes& bytes) {
  TMemoryStream ms(bytes);
  return ObjectStreamsToText(ms);
}

// What a dump prints before it fails, and the failure.
struct DumpResult {
  std::string text;
  std::string error;  // empty when the whole input printed
  std::int64_t offset = -1;
};
inline DumpResult DumpAll(const Bytes& bytes) {
  DumpResult r;
  TMemoryStream ms(bytes);
  try {
    PrintObjectStreams(ms, [&](std::string_view piece) { r.text += piece; });
  } catch (const EDumpError& e) {
    r.error = e.what();
    r.offset = e.Offset();
  }
  return r;
}

}  // namespace menu::textform::test
