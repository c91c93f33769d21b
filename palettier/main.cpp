// Palettier: edits style packages.

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "palettier/MainWindow.h"
#include "platform/system/Paths.h"

namespace {

// Printed to stdout for --help, and to stderr before exit status 2 for any argument error.
constexpr const char* kUsage =
    "Usage: palettier [options] [FILE.smf]\n"
    "Edits style packages; FILE.smf is opened at start.\n"
    "\n"
    "Options:\n"
    "  --headless      no display needed; message boxes and file dialogs take the script's\n"
    "                  answers\n"
    "  --script FILE   run the commands of FILE, one a line: menu NAME, answer yes|no|cancel|ok,\n"
    "                  file PATH|cancel, color VALUE|cancel (the next dialog's answers),\n"
    "                  page CAPTION, set NAME VALUE, click NAME (a control of the pages by its\n"
    "                  name), move|down|up X Y (the pointer in an open preview), preview (its\n"
    "                  elements), wait MS, waitfor PATTERN MS, shot FILE.png, dump, values\n"
    "                  (every control's value), close (an open preview, else the program)\n"
    "  --trace         print a line for every question, message, dialog, caption, progress\n"
    "                  window, package written or read, member file set or removed, sound\n"
    "                  played, picture shown, preview, help and exit\n"
    "  --no-wait       skip the waits after New, Open and Save (the order of events stays)\n"
    "  --shot FILE     at the end, write a picture of the window as PNG\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

}  // namespace

int main(int argc, char** argv) {
  menu::palettier::RunOptions options;
  std::string script, shot, file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // that value as a file; false when no argument is left.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::puts("palettier 1.0");
      return 0;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--trace") {
      options.trace = true;
    } else if (a == "--no-wait") {
      options.no_wait = true;
    } else if (a == "--script" || a == "--shot") {
      if (!value(a == "--script" ? script : shot)) {
        std::fputs(kUsage, stderr);
        return 2;
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "palettier: unknown option %s\n", a.c_str());
      std::fputs(kUsage, stderr);
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // Set before QApplication is constructed, because Qt chooses its platform plugin then;
  // "offscreen" needs no display.
  if (options.headless) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The standard set and the help: beside the program, or in the installed tree's share folder.
  menu::palettier::MainWindow window(menu::ProgramFilesFolder("Standart", "../share/palettier/"),
                                     options);
  window.show();
  // Lets the pending show and layout events run before a file is opened or the script starts.
  QApplication::processEvents();
  // A package from the command line that fails to open ends the program with status 1, before any
  // script runs.
  if (!file.empty() && !window.OpenFromCommandLine(file)) return 1;
  int status = 0;
  if (!script.empty()) {
    std::string error;
    // On a script error, the message goes to stderr and the process exits with the status
    // RunScript set.
    if (!window.RunScript(script, error, status)) {
      std::fprintf(stderr, "palettier: %s\n", error.c_str());
      return status;
    }
  }
  // The picture is taken only while the window is still visible; a script that closed it skips the
  // shot without an error.
  if (!shot.empty() && window.isVisible() && !window.grab().save(QString::fromStdString(shot))) {
    std::fprintf(stderr, "palettier: cannot write %s\n", shot.c_str());
    return 1;
  }
  // Headless runs, and a window the script already closed, end here with 0 instead of entering the
  // event loop.
  if (options.headless || !window.isVisible()) return 0;
  return app.exec();
}
