// Fuzzes pmptool's text form both ways. Bytes: whatever prints in full compiles back to
// the same text. Text: whatever compiles prints, and that text compiles to the same bytes.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/textform.h"

using namespace menu;
using namespace menu::textform;

namespace {

// Aborting makes the fuzzer record the current input as a crash, after the reason and detail have
// been printed.
[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// Used only on bytes that came from compiling, so a dump error here is a failure, not a rejected
// input.
std::string Print(const std::vector<std::uint8_t>& bytes, const char* what) {
  TMemoryStream in(bytes);
  try {
    return ObjectStreamsToText(in);
  } catch (const EDumpError& e) {
    Fail(what, e.what());
  }
}

// Used only on text that came from printing, so a text error here is a failure.
std::vector<std::uint8_t> Compile(const std::string& text, const char* what) {
  TMemoryStream out;
  try {
    BuildObjectStreams(text, out);
  } catch (const ETextError& e) {
    Fail(what, e.what());
  }
  return out.Data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);

  // First direction: bytes the dump rejects, and bytes that print to empty text, end this half
  // without a check.
  std::string text;
  try {
    TMemoryStream in(bytes);
    text = ObjectStreamsToText(in);
  } catch (const EDumpError&) {
  }
  // The check is that print, compile and print again yield the very same text.
  if (!text.empty()) {
    std::string again =
        Print(Compile(text, "printed text does not compile"), "compiled text does not print");
    if (again != text) Fail("text changes on a second round", again);
  }

  // Second direction: the raw input is taken as text, and text that does not compile is simply
  // rejected. Compiled bytes must then print, and that print must compile back to identical bytes.
  TMemoryStream built;
  try {
    BuildObjectStreams(std::string_view(reinterpret_cast<const char*>(data), size), built);
  } catch (const ETextError&) {
    return 0;
  }
  std::string printed = Print(built.Data(), "compiled text does not print");
  if (Compile(printed, "printed text does not compile") != built.Data()) {
    Fail("bytes change on a second round", printed);
  }
  return 0;
}
