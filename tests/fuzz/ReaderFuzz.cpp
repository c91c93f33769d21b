// Fuzzes ReadObjectStream into a page with a property of every kind, then checks that what
// was read writes out, reads back, and writes out the same again.

#include <cstdio>
#include <cstdlib>

#include "FuzzClasses.h"

using namespace menu;
using namespace menu::fuzz;

namespace {

std::vector<std::uint8_t> Write(TComponent* object) {
  TMemoryStream out;
  WriteObjectStream(out, object);
  return out.Data();
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// The components below `node` that the writer stores as records of the root.
int CountTree(const TFuzzNode& node, const TComponent& root) {
  int count = 0;
  for (const TFuzzNode* child : node.children) {
    if (child->Owner() == &root) count += 1 + CountTree(*child, root);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RegisterFuzzClasses();
  TMemoryStream in(std::vector<std::uint8_t>(data, data + size));
  // The last byte also decides whether failing property entries are passed over.
  ReadErrorHook go_on;
  if (size > 0 && (data[size - 1] & 1)) go_on = [](const std::string&) { return true; };

  TFuzzPage page(nullptr);
  bool read = false;
  try {
    ReadObjectStream(in, &page, go_on);
    read = true;
  } catch (const Exception&) {
  }

  // Whatever state the read left, the writer stores it and the reader takes it back whole.
  std::vector<std::uint8_t> written = Write(&page);
  TMemoryStream again(written);
  TFuzzPage copy(nullptr);
  try {
    ReadObjectStream(again, &copy);
  } catch (const Exception& e) {
    Fail("the written stream does not read back", e.what());
  }
  // Writing the copy gives the same bytes when every object read is in the tree the writer
  // walks (a plain TComponent child has no children of its own, and what it held is lost).
  if (CountTree(page, page) == page.ComponentCount() && Write(&copy) != written) {
    Fail("the written stream changes on a second round", "");
  }

  // A second stream, into a new object of the class it names.
  if (read && in.Position() < in.Size()) {
    try {
      delete ReadObjectStream(in, nullptr, go_on);
    } catch (const Exception&) {
    }
  }
  return 0;
}
