// Reading a large synthetic page into objects: many element records back to back, each with
// integers, colour names, enumerations, sets, floats, strings in every form, a string list,
// a collection, a binary block and a child record.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "TestClasses.h"
#include "core/reader.h"
#include "core/writer.h"

namespace menu::test {
namespace {

// An element with a picture-like binary block, as page elements have.
class TBenchElement : public TTestNode {
 public:
  using TTestNode::TTestNode;
  // Adds no properties of its own; the byte block is stored through DefineExtraProperties.
  static const ClassInfo& StaticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<TBenchElement>("TBenchElement", &TTestNode::StaticClassInfo()).Build();
    return info;
  }
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void DefineExtraProperties(TFiler& filer) override {
    TTestNode::DefineExtraProperties(filer);
    // The reader sizes data to the whole stream it is given, and the last argument passes whether
    // there are bytes to store.
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          data.resize(static_cast<std::size_t>(s.Size()));
          s.ReadBuffer(data.data(), s.Size());
        },
        [this](TStream& s) { s.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size())); },
        !data.empty());
  }
  std::vector<std::uint8_t> data;
};

std::filesystem::path MakePage(int elements, int data_bytes) {
  // Both classes are registered so the reader can build the element and its child from the stream.
  RegisterStreamClasses({&TBenchElement::StaticClassInfo(), &TTestLeaf::StaticClassInfo()});
  auto path = std::filesystem::temp_directory_path() /
              ("menu_bench_page_" + std::to_string(data_bytes) + ".pmp");
  TFileStream out(path.string(), TFileStream::Mode::Create);
  for (int i = 0; i < elements; ++i) {
    TBenchElement e(nullptr);
    e.SetName("vdElement" + std::to_string(i));
    e.col1 = i % 3 == 0 ? 0xFF : 0x123456;
    e.count = i * 37;
    e.flag = i % 2 == 0;
    e.align = TAlign::alClient;
    e.anchors = 0b0101;
    e.ratio = i * 0.25;
    e.caption =
        i % 2 ? "Caption of element " + std::to_string(i) : "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0";
    e.title = u"Заголовок";
    e.cursor = -21;
    e.font->style = 1;
    e.font->name = "Times New Roman";
    for (int l = 0; l < 8; ++l) e.lines->Add("line " + std::to_string(l) + " of the text");
    for (int k = 0; k < 3; ++k) e.items.AddItem()->caption = "item";
    // Every byte of element i is i truncated to eight bits, so 256 gives 0.
    e.data.assign(static_cast<std::size_t>(data_bytes), static_cast<std::uint8_t>(i));
    // The leaf is owned by e and also parented to it, so it is written as e's child record and
    // freed with e.
    auto* child = new TTestLeaf(&e);
    child->SetName("Inner");
    child->SetParent(&e);
    child->caption = "inner";
    WriteObjectStream(out, &e);
  }
  return path;
}

// Argument: bytes of binary data per element (0: properties only).
void BM_ReadPage(benchmark::State& state) {
  int data_bytes = static_cast<int>(state.range(0));
  // For example, with 2048 bytes per element, 12000 elements hold about 24.6 MB of binary data
  // alone.
  const auto path = MakePage(data_bytes ? 12000 : 40000, data_bytes);
  std::int64_t bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    TFileStream in(path.string(), TFileStream::Mode::Read);
    int count = 0;
    // The records lie back to back, so reading goes on until the position reaches the file size,
    // each record into a fresh element.
    while (in.Position() < bytes) {
      TBenchElement e(nullptr);
      ReadObjectStream(in, &e);
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  std::filesystem::remove(path);
  // Throughput counts the whole file once per iteration.
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
// Runs once without a binary block and once with 2048 bytes per element.
BENCHMARK(BM_ReadPage)->Arg(0)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace menu::test

BENCHMARK_MAIN();
