// player: shows a menu project.

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace {

constexpr const char* kUsage =
    "Usage: player [options] [PROJECT_DIR]\n"
    "Shows the menu project in PROJECT_DIR (the folder that holds Pages/; by default the\n"
    "folder of the program).\n"
    "\n"
    "Options:\n"
    "  --headless      no display or sound card needed; shell actions are only traced\n"
    "  --script FILE   after start-up, run the commands of FILE, one a line:\n"
    "                  move X Y, down X Y, up X Y, click X Y, wait MS, shot FILE.png,\n"
    "                  dump, close (X and Y are scene pixels)\n"
    "  --shot FILE     at the end, write the scene's pixels as PNG\n"
    "  --dump          at the end, print the window and the page's elements as JSON lines\n"
    "  --trace         print a line for every page, sound, music, action and error\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

struct Options {
  bool headless = false;
  bool dump = false;
  bool trace = false;
  std::string script;
  std::string shot;
  std::string dir;
};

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
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dump") {
      o.dump = true;
    } else if (a == "--trace") {
      o.trace = true;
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
  QApplication app(argc, argv);
  menu::Trace trace;
  trace.SetEnabled(o.trace);
  menu::Application().SetHeadless(o.headless);
  menu::Application().SetTitle(menu::kApplicationTitle);
  menu::Application().OnMessage = [&trace](const std::string& text) { trace.Line("error", text); };

  std::string dir = o.dir.empty() ? menu::ProgramFolder() : o.dir;
  menu::TMainForm form(nullptr, dir, &trace);
  form.Show();
  QApplication::processEvents();

  int rc = 0;
  if (!o.script.empty()) {
    menu::ScriptRunner runner(form);
    std::string error;
    if (!runner.RunFile(o.script, error)) {
      std::fprintf(stderr, "player: %s\n", error.c_str());
      rc = 2;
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
