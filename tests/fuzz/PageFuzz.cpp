// Fuzzes the player's page loader: the input is a page file, shown by a new main window as the
// player shows its first page (every element kind registered, the project's window 320 x 240),
// then the scene is painted once into a picture, so that layout and the elements' painting run
// too. Headless: the offscreen platform and SDL's dummy sound driver.

#include <unistd.h>
#include <QApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzApplication.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"
#include "player/Trace.h"

namespace {

namespace fs = std::filesystem;

// A project folder of this process with its profile; the page file changes with every input.
// It goes when the process ends.
struct ProjectFolder {
  ProjectFolder() : dir(fs::temp_directory_path() / ("page_fuzz." + std::to_string(::getpid()))) {
    fs::create_directories(dir / "Pages");
    std::ofstream(dir / "Pages" / "data.pll")
        << "[Main]\r\nTitle=Fuzz\r\nWidth=320\r\nHeight=240\r\n"
           "[Pages]\r\nPage0=fuzz\r\n";
  }
  ~ProjectFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  menu::fuzz::StartFuzzApplication<QApplication>("page_fuzz");
  menu::Application().SetHeadless(true);
  static const ProjectFolder folder;
  const fs::path& dir = folder.dir;
  {
    std::ofstream page(dir / "Pages" / "fuzz.pmp", std::ios::binary | std::ios::trunc);
    page.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  menu::Application().ClearMessageLog();
  {
    menu::Trace trace;
    // A new window for every page: what one page leaves behind never meets the next input.
    menu::TMainForm form(nullptr, dir.string(), &trace);
    form.SetClearPause(0);
    form.Show();
    QApplication::processEvents();
    QWidget* scene = form.Scene->Handle();
    QImage shot = scene->grab(QRect(0, 0, form.Scene->Width(), form.Scene->Height())).toImage();
    (void)shot;
  }
  // Whatever the elements left for the event loop (deferred deletions) goes now.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
