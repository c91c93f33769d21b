// player: shows a menu project.

#include <strings.h>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Font.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace {

constexpr const char* kUsage =
    "Usage: player [options] [PROJECT_DIR | PROJECT_DIR/Pages/data.pll]\n"
    "Shows the menu project in PROJECT_DIR (the folder that holds Pages/; by default the\n"
    "folder of the program, and when there is none there, a folder the player asks for),\n"
    "also when given its project file.\n"
    "\n"
    "Options:\n"
    "  --fullscreen    kiosk mode: the page in the middle of a black screen, without a\n"
    "                  window frame; Escape leaves without asking\n"
    "  --headless      no display or sound card needed; shell actions are only traced\n"
    "  --scale FACTOR  show the window and its pages FACTOR times as large (0.5 to 4, such\n"
    "                  as 1.5 or 2); by default the screen's own factor, 1 without one\n"
    "  --script FILE   after start-up, run the commands of FILE, one a line:\n"
    "                  move X Y, down X Y, up X Y, click X Y, wait MS, shot FILE.png,\n"
    "                  dump, close (X and Y are scene pixels), and waitfor PATTERN MS,\n"
    "                  which waits at most MS milliseconds for a trace line that PATTERN\n"
    "                  (a regular expression) finds; key NAME (keydown NAME, keyup NAME\n"
    "                  for the press alone and the release alone), NAME one of Tab,\n"
    "                  Shift+Tab, Return, Enter, Space, Escape; answer yes|no, the answer\n"
    "                  to the next question (Escape's \"leave?\"; without one: no)\n"
    "  --shot FILE     at the end, write the scene's pixels as PNG\n"
    "  --dump          at the end, print the window and the page's elements as JSON lines\n"
    "                  (each with the role and name a screen reader gets: \"role\",\n"
    "                  \"accessibleName\")\n"
    "  --trace         print a line for every page, sound, music, action, video play\n"
    "                  and pause, error, question, key focus (focus NAME; focus\n"
    "                  alone when the mark goes), and \"closed\" when the window closes\n"
    "  --help          show this help\n"
    "  --version       show the version\n"
    "\n"
    "Keys: Tab and Shift+Tab move a mark over the page's hot elements and buttons,\n"
    "Return and Space press the marked one, Escape asks whether to leave.\n"
    "\n"
    "Exit status: 0 when all went well, 1 when the project folder does not exist, no\n"
    "display can be opened, a picture cannot be written or a waited-for event never came,\n"
    "2 for bad usage or a bad script line.\n";

struct Options {
  bool headless = false;
  bool full_screen = false;
  bool dump = false;
  bool trace = false;
  std::string scale;  // empty: the screen's own factor
  std::string script;
  std::string shot;
  std::string dir;
};

bool ValidScale(const std::string& text) {
  char* end = nullptr;
  const double factor = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && factor >= 0.5 && factor <= 4;
}

// A chosen factor replaces the screen's own; Qt then scales fonts, shapes and widgets, which
// stay sharp because they are drawn at the screen's resolution.
void ApplyScale(const std::string& factor) {
  if (factor.empty()) return;
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(factor));
}

// 0: go on; otherwise the exit code.
int Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (a == "--version") {
      std::puts("player 0.1.0");
      return -1;
    } else if (a == "--fullscreen") {
      o.full_screen = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dump") {
      o.dump = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--scale") {
      if (!value(o.scale)) return 2;
      if (!ValidScale(o.scale)) {
        std::fprintf(stderr, "player: the scale %s is not a factor from 0.5 to 4\n",
                     o.scale.c_str());
        return 2;
      }
    } else if (a == "--script") {
      if (!value(o.script)) return 2;
    } else if (a == "--shot") {
      if (!value(o.shot)) return 2;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "player: unknown option %s\n", a.c_str());
      return 2;
    } else if (o.dir.empty()) {
      o.dir = a;
    } else {
      std::fprintf(stderr, "player: more than one project folder\n");
      return 2;
    }
  }
  return 0;
}

// While the window system connects, Qt's complaints are held back: when no display can be
// opened, Qt ends the program with a fatal message, and the user gets one line that says what
// to do instead. Once the connection stands, what was held back is passed on.
class DisplayCheck {
 public:
  DisplayCheck() { previous_ = qInstallMessageHandler(&DisplayCheck::Hold); }
  ~DisplayCheck() {
    qInstallMessageHandler(previous_);
    for (const std::string& text : Held()) std::fprintf(stderr, "%s\n", text.c_str());
    Held().clear();
  }

 private:
  static std::vector<std::string>& Held() {
    static std::vector<std::string> held;
    return held;
  }
  static void Hold(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
      Held().push_back(text.toStdString());
      return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    std::string where =
        display.isEmpty() && wayland.isEmpty()
            ? std::string("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)")
            : "the display " + (display.isEmpty() ? wayland : display).toStdString() +
                  " cannot be opened";
    std::fprintf(stderr,
                 "player: %s; to run without a display, use: player --headless [PROJECT_DIR]\n",
                 where.c_str());
    std::_Exit(1);
  }
  QtMessageHandler previous_ = nullptr;
};

// A project's file Pages/data.pll stands for its project folder (as a file manager hands it
// over); any other argument is the folder itself.
std::string ProjectFolder(const std::string& arg) {
  if (!menu::FileExists(arg)) return arg;
  const std::string name = menu::ExtractFileName(arg);
  const std::string pages = menu::ExtractFilePath(arg);
  if (strcasecmp(name.c_str(), "data.pll") != 0 || pages.size() < 2) return arg;
  const std::string pages_name = menu::ExtractFileName(pages.substr(0, pages.size() - 1));
  if (strcasecmp(pages_name.c_str(), "Pages") != 0) return arg;
  const std::string project = menu::ExtractFilePath(pages.substr(0, pages.size() - 1));
  return project.empty() ? std::string("./") : project;
}

bool HasProjectFile(const std::string& dir) {
  return menu::FileExists(menu::ResolveStoredPath(dir, "Pages\\data.pll"));
}

// Asks for a project folder until one holds a project; none when the person cancels.
std::optional<std::string> ChooseProjectFolder() {
  QString start = QDir::currentPath();
  for (;;) {
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, "Choose a menu project folder (the folder that holds Pages)", start);
    if (folder.isEmpty()) return std::nullopt;
    const std::string dir = ProjectFolder(folder.toStdString());
    if (HasProjectFile(dir)) return dir;
    QMessageBox::warning(nullptr, "Menu Player",
                         folder + " holds no menu project: its Pages folder has no data.pll.");
    start = folder;
  }
}

// The project folder must exist; a missing project file is only reported, since the player
// then shows its empty window as usual. False when the folder does not exist.
bool CheckProjectFolder(const std::string& dir) {
  if (!menu::DirectoryExists(dir)) {
    std::fprintf(stderr, "player: the project folder %s does not exist\n", dir.c_str());
    return false;
  }
  if (!HasProjectFile(dir)) {
    std::fprintf(stderr, "player: %s has no project file Pages/data.pll\n", dir.c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int rc = Parse(argc, argv, o); rc != 0) {
    if (rc == 2) std::fputs(kUsage, stderr);
    return rc < 0 ? 0 : rc;
  }
  if (o.headless) {
    // An offscreen window (keeping a configured offscreen screen) and silent sound.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("SDL_AUDIODRIVER", "dummy");
  }
  std::string dir = o.dir.empty() ? menu::ProgramFolder() : ProjectFolder(o.dir);
  // Without a project beside the program and none named, a person picks one; a headless run
  // is told what is missing.
  const bool choose = o.dir.empty() && !HasProjectFile(dir);
  if (choose && o.headless) {
    std::fprintf(stderr,
                 "player: no project: none was given and %s has no Pages/data.pll; name the "
                 "project folder: player PROJECT_DIR\n",
                 dir.c_str());
    return 1;
  }
  if (!choose && !CheckProjectFolder(dir)) return 1;
  ApplyScale(o.scale);
  menu::StartReadyingFonts();  // the first page's pause finishes readying them
  std::unique_ptr<DisplayCheck> display_check = std::make_unique<DisplayCheck>();
  QApplication app(argc, argv);
  display_check.reset();
  if (choose) {
    std::optional<std::string> chosen = ChooseProjectFolder();
    if (!chosen) return 0;  // the person cancelled
    dir = *chosen;
  }
  menu::Trace trace;
  trace.SetOutput(std::cout);  // the dump goes there too, in the order things happen
  trace.SetEnabled(o.trace);
  menu::Application().SetHeadless(o.headless);
  menu::Application().SetTitle(menu::kApplicationTitle);
  menu::Application().OnMessage = [&trace](const std::string& text) { trace.Line("error", text); };

  menu::TMainForm form(nullptr, dir, &trace);
  form.SetFullScreen(o.full_screen);
  form.Show();
  // A kiosk takes the keyboard at once, so that Escape works before any click.
  if (o.full_screen && form.Widget() != nullptr) form.Widget()->activateWindow();
  QApplication::processEvents();

  int rc = 0;
  if (!o.script.empty()) {
    menu::ScriptRunner runner(form);
    std::string error;
    if (!runner.RunFile(o.script, error)) {
      std::fprintf(stderr, "player: %s\n", error.c_str());
      rc = runner.FailureStatus();
    }
  }
  if (!o.shot.empty() && !menu::WriteSceneShot(form, o.shot)) {
    std::fprintf(stderr, "player: cannot write %s\n", o.shot.c_str());
    rc = 1;
  }
  if (o.dump) menu::WriteDump(form, std::cout);
  if (o.headless || rc != 0) return rc;
  if (form.Widget() == nullptr || !form.Widget()->isVisible()) return 0;
  return app.exec();
}
