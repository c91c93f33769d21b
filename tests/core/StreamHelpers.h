#pragma once
// Building raw object streams byte by byte for tests.

#include <functional>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"

namespace menu::test {

// Runs `build` on a writer over a fresh memory stream and returns the bytes.
inline std::vector<std::uint8_t> Bytes(const std::function<void(TWriter&)>& build) {
  TMemoryStream ms;
  {
    TWriter w(ms);
    build(w);
    w.FlushBuffer();
  }
  return ms.Data();
}

// A stream of one root record "TTestNode <name>" whose properties `props` writes.
inline std::vector<std::uint8_t> RootStream(const std::string& name,
                                            const std::function<void(TWriter&)>& props,
                                            const std::function<void(TWriter&)>& children = {}) {
  return Bytes([&](TWriter& w) {
    w.WriteSignature();
    w.WriteStr("TTestNode");
    w.WriteStr(name);
    props(w);
    w.WriteListEnd();
    if (children) children(w);
    w.WriteListEnd();
  });
}

// Reads `bytes` into `instance` and returns the error message, or "" on success.
inline std::string ReadInto(const std::vector<std::uint8_t>& bytes, TComponent* instance,
                            const ReadErrorHook& hook = {}) {
  TMemoryStream ms(bytes);
  try {
    ReadObjectStream(ms, instance, hook);
  } catch (const Exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace menu::test
