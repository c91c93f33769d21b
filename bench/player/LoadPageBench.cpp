// Loading a page of 300 mixed elements (static, hot and multi-line texts, static and hot
// pictures, drawn buttons) into the player's main window, in-process. The loader's own 50 ms of
// event handling is part of each load; the figure to read is load_ms_without_wait.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "PictureFixtures.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"

namespace {

// A picture's "Data" in text form: a 24 x 24 bitmap of one colour.
std::string BitmapData(QRgb colour) {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(colour);
  const menu::pictures::Bytes data = menu::pictures::DataBlock(
      "TBitmap", menu::pictures::SizePrefixed(menu::pictures::BmpFile(image)));
  static const char* digits = "0123456789ABCDEF";
  std::string out = "{";
  for (std::uint8_t b : data) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out + "}";
}

std::string PageText() {
  const std::string red = BitmapData(qRgb(255, 0, 0)), green = BitmapData(qRgb(0, 255, 0));
  std::string t =
      "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = 'big'\n"
      "  Color = clNavy\nend\nobject PCol2: TPanel\n  Color = clTeal\nend\n"
      "object PCol3: TPanel\nend\nobject PIm: TImage\nend\n";
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    std::string x = std::to_string(10 + (i % 20) * 30), y = std::to_string(10 + (i / 20) * 30);
    switch (i % 6) {
      case 0:
        t += "object TLabel\n  Caption = 'TvdTextSimple'\nend\nobject S" + n +
             ": TvdTextSimple\n  Left = " + x + "\n  Top = " + y + "\n  Caption = 'Text " + n +
             "'\n  Font.Height = -14\n  TextOptions.Style = fclsOutline\n  Transparent = "
             "True\nend\n";
        break;
      case 1:
        t += "object TLabel\n  Caption = 'TvdTextHot'\nend\nobject H" + n +
             ": TvdTextHot\n  Left = " + x + "\n  Top = " + y + "\n  Caption = 'Hot " + n +
             "'\n  Col1 = clYellow\n  Col2 = clRed\n  ToGo = 'big'\n  Sound2 = 'hover.wav'\nend\n";
        break;
      case 3:
        t += "object TLabel\n  Caption = 'TvdImageSimple'\nend\nobject P" + n +
             ": TvdImageSimple\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 24\n  Height = 24\n  Picture.Data = " + red + "\nend\n";
        break;
      case 4:
        t += "object TLabel\n  Caption = 'TvdImageHot'\nend\nobject I" + n +
             ": TvdImageHot\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 24\n  Height = 24\n  Picture.Data = " + red +
             "\n  PictureMove.Data = " + green + "\n  ToGo = 'big'\nend\n";
        break;
      case 5:
        t += "object TLabel\n  Caption = 'TvdButtonClassic'\nend\nobject B" + n +
             ": TvdButtonClassic\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 28\n  Height = 24\n  Caption = 'Go'\n  Shape = bsRoundRect\n"
             "  ShadeStyle = fbsHighlight\n  Col1 = clBlue\n  Col2 = clRed\n  ToGo = 'big'\nend\n";
        break;
      default:
        t += "object TLabel\n  Caption = 'TvdTextMultiline'\nend\nobject M" + n +
             ": TvdTextMultiline\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 28\n  Height = 28\n  Lines.Strings = (\n    'one'\n    'two')\nend\n";
    }
  }
  return t;
}

void BM_LoadPage(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt must not be torn down by static destructors.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  menu::Application().SetHeadless(true);
  auto dir = std::filesystem::temp_directory_path() / "menu_bench_load";
  std::filesystem::create_directories(dir / "Pages");
  std::ofstream(dir / "Pages" / "big.txt") << PageText();
  std::string cmd = std::string(PMPTOOL_BIN) + " build " + (dir / "Pages" / "big.txt").string() +
                    " -o " + (dir / "Pages" / "big.pmp").string();
  if (std::system(cmd.c_str()) != 0) {
    state.SkipWithError("pmptool failed");
    return;
  }
  menu::Trace trace;
  menu::TMainForm form(nullptr, dir.string(), &trace);
  form.Show();  // as on screen: the elements get real widgets and are painted
  std::string page = (dir / "Pages" / "big.pmp").string();
  double total_ms = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    form.LoadPage(page);
    total_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    form.FreeOther();
    if (form.FElements.size() != 300) state.SkipWithError("not every element was built");
  }
  state.counters["load_ms_without_wait"] =
      total_ms / static_cast<double>(state.iterations()) - 50.0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
