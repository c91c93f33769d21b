// pmptool dump and build on a large synthetic page: many element records with mixed
// property kinds, as an authoring tool writes them.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/writer.h"
#include "tools/textform.h"

namespace {

using namespace menu;

// About `megabytes` of streams: a header record, then element records of about 400 bytes
// with a picture block in every tenth.
std::vector<std::uint8_t> SyntheticPage(int megabytes) {
  // TWriter buffers into the memory stream, so FlushBuffer must run before ms.Data() is taken.
  TMemoryStream ms;
  TWriter w(ms);
  std::string cyrillic = Utf8ToCp1251("Перейти на страницу");
  std::vector<std::uint8_t> picture(2000);
  // i * 7 wraps to a byte: index 40 gives 280, stored as 24.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
  // Records are added until the stream plus a 4096-byte margin reaches the target; 32 megabytes is
  // 32 << 20 = 33554432 bytes.
  for (int i = 0; static_cast<int>(ms.Size() + 4096) < megabytes << 20; ++i) {
    w.WriteSignature();
    w.WriteStr("TvdButtonClassic");
    w.WriteStr("vdButtonClassic" + std::to_string(i));
    // Each property is its name followed by one value write, paired by the comma operator on the
    // lines below.
    auto prop = [&](std::string_view name) { w.WriteStr(name); };
    prop("Left"), w.WriteInteger(i % 640);
    prop("Top"), w.WriteInteger(i % 480);
    prop("Width"), w.WriteInteger(120);
    prop("Height"), w.WriteInteger(32);
    prop("Tag"), w.WriteInteger(100000 + i);
    prop("Caption"), w.WriteString(cyrillic);
    prop("Hint"), w.WriteString("Go to page " + std::to_string(i));
    prop("Color"), w.WriteIdent("clBtnFace");
    prop("Font.Charset"), w.WriteIdent("RUSSIAN_CHARSET");
    prop("Font.Color"), w.WriteInteger(0x00336699);
    prop("Font.Height"), w.WriteInteger(-13);
    prop("Font.Name"), w.WriteString("Times New Roman");
    // A set value lists its member names and ends with an empty string.
    prop("Font.Style"), w.WriteValue(tagSet), w.WriteStr("fsBold"), w.WriteStr("fsItalic"),
        w.WriteStr("");
    prop("ParentFont"), w.WriteBoolean(false);
    prop("Ratio"), w.WriteFloat(0.125 * i);
    prop("ToGo"), w.WriteString("page" + std::to_string(i % 20));
    prop("Sound1"), w.WriteString("click.wav");
    prop("Lines.Strings"), w.WriteListBegin(), w.WriteLine("first line"), w.WriteLine(cyrillic),
        w.WriteListEnd();
    // Only records 0, 10, 20 and so on carry the 2000-byte binary block.
    if (i % 10 == 0) prop("Picture.Data"), w.WriteBinary(picture.data(), picture.size());
    prop("OnClick"), w.WriteIdent("ComponentClick");
    // The first list end closes the property list; the second closes the record's empty list of
    // child objects.
    w.WriteListEnd();
    w.WriteListEnd();
  }
  w.FlushBuffer();
  return ms.Data();
}

const std::vector<std::uint8_t>& Page() {
  // Built once on first use and shared by both benchmarks, so the page's cost falls outside their
  // timings.
  static const std::vector<std::uint8_t> page = SyntheticPage(32);
  return page;
}

void BM_Dump(benchmark::State& state) {
  const auto& page = Page();
  TMemoryStream in(page);
  std::size_t printed = 0;
  for (auto _ : state) {
    // The stream is rewound each iteration so every pass dumps the whole page.
    in.SetPosition(0);
    printed = 0;
    // Only the length of each printed piece is kept, so the timing covers producing the text, not
    // storing it.
    textform::PrintObjectStreams(in, [&](std::string_view piece) { printed += piece.size(); });
    benchmark::DoNotOptimize(printed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  // text_MB is taken from the last pass, which is the same for every pass.
  state.counters["text_MB"] = static_cast<double>(printed) / (1 << 20);
}
BENCHMARK(BM_Dump)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
  TMemoryStream in(Page());
  // The text is made once, outside the timed loop; each pass builds into a fresh stream.
  std::string text = textform::ObjectStreamsToText(in);
  for (auto _ : state) {
    TMemoryStream out;
    textform::BuildObjectStreams(text, out);
    benchmark::DoNotOptimize(out.Data().data());
  }
  // Throughput here counts the text read, not the binary written.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
