// A gallery of many thumbnails of one 4000 x 4000 JPEG photo, shown as the first page and then
// scrolled from top to bottom. The figures to read: load_ms (start-up to the first page shown),
// peak_rss_mb (the process's highest resident size), stall_ms_max (the longest time the event
// loop was held up, from start-up to the end of the scroll) and decoded (thumbnails decoded).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageWriter>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "PageSwitch.h"
#include "elements/vdImageGalery.h"

namespace {

double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// A photo-like picture: gradients under a fine pattern, so that it does not compress to nothing.
QImage Photo(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      line[x] = qRgb((x * 255 / side) ^ ((x * y) & 31), (y * 255 / side) ^ ((x + y) & 15),
                     ((x ^ y) & 63) + 96);
    }
  }
  return image;
}

void BM_GalleryOfLargePhotos(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int count = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / "menu_bench_gallery";
  fs::remove_all(dir);
  fs::create_directories(dir / "Pages");
  {
    // Quality 90, as cameras write them.
    QImageWriter writer(QString::fromStdString((dir / "Pages" / "photo.jpg").string()), "jpeg");
    writer.setQuality(90);
    writer.write(Photo(4000));
  }
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "\n    'photo.jpg'";
  std::ofstream(dir / "Pages" / "g.txt")
      << "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = 'g'\nend\n"
         "object PCol2: TPanel\nend\nobject PCol3: TPanel\nend\nobject PIm: TImage\nend\n"
         "object TLabel\n  Caption = 'TvdImageGalery'\nend\n"
         "object Galery1: TvdImageGalery\n  Left = 10\n  Top = 10\n  Width = 620\n"
         "  Height = 460\n  Color = clWhite\n  Lines.Strings = ("
      << lines << ")\nend\n";
  const std::string cmd = std::string(PMPTOOL_BIN) + " build " +
                          (dir / "Pages" / "g.txt").string() + " -o " +
                          (dir / "Pages" / "g.pmp").string();
  if (std::system(cmd.c_str()) != 0) {
    state.SkipWithError("pmptool failed");
    return;
  }
  std::ofstream(dir / "Pages" / "data.pll")
      << "[Main]\r\nTitle=Bench\r\nWidth=640\r\nHeight=480\r\n[Pages]\r\nPage0=g\r\n";

  menu::bench::EnsureApplication();
  for (auto _ : state) {
    menu::Trace trace;
    menu::TMainForm form(nullptr, dir.string(), &trace);
    // The event loop's pulse: the longest gap between two ticks is the longest stall.
    QElapsedTimer pulse;
    double longest = 0;
    QTimer monitor;
    monitor.setTimerType(Qt::PreciseTimer);
    QObject::connect(&monitor, &QTimer::timeout, [&] {
      longest = std::max(longest, static_cast<double>(pulse.nsecsElapsed()) / 1e6);
      pulse.restart();
    });
    QElapsedTimer load;
    double load_ms = 0;
    QEventLoop loop;
    QTimer stepper;
    menu::TvdImageGalery* gallery = nullptr;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
      if (gallery == nullptr) {
        for (menu::TControl* e : form.FElements) {
          gallery = dynamic_cast<menu::TvdImageGalery*>(e);
          if (gallery != nullptr) break;
        }
        if (gallery == nullptr) return loop.quit();
      }
      auto* bar = gallery->VertScrollBar();
      if (bar->Position() >= bar->Range() - gallery->Height()) return loop.quit();
      bar->SetPosition(bar->Position() + gallery->Height() / 2);
    });
    QTimer::singleShot(0, [&] {
      pulse.start();
      monitor.start(2);
      load.start();
      form.Show();
      QApplication::processEvents();
      load_ms = static_cast<double>(load.nsecsElapsed()) / 1e6;
      stepper.start(40);
    });
    loop.exec();
    monitor.stop();
    std::int64_t decoded = 0;
    if (gallery != nullptr) {
      for (const menu::TMegaImage* t : gallery->Thumbnails()) {
        decoded += t->Image()->Picture()->Graphic() != nullptr ? 1 : 0;
      }
    }
    state.counters["load_ms"] = load_ms;
    state.counters["stall_ms_max"] = longest;
    state.counters["decoded"] = static_cast<double>(decoded);
  }
  state.counters["peak_rss_mb"] = PeakResidentMb();
  fs::remove_all(dir);
}
BENCHMARK(BM_GalleryOfLargePhotos)
    ->Arg(400)
    ->Arg(2000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
