/*
 * Drives the main form from a script with no person at the keyboard: ScriptRunner reads a script
 * line by line and turns each command into pointer or key events, waits, screenshots, dialog
 * answers or a JSON dump, processing pending events after each. waitfor scans the form's trace
 * from where the last match stopped, so each trace line satisfies at most one wait. Dumps write
 * one JSON object per line, the window first and then each element, extended by per-class writers
 * registered with AddDumpFields. Text reaches JSON as escaped UTF-8 converted from Windows-1251.
 */
#include "player/Headless.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>

#include "elements/MegaImage.h"
#include "elements/vdImageGalery.h"
#include "platform/vcl/Accessible.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/graphics/PngWriter.h"

namespace menu {

namespace {

// The keys a script may send, by the names people call them.
struct ScriptKey {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
};
// Names are matched exactly, case included.
constexpr ScriptKey kScriptKeys[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier},       {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier}, {"Enter", Qt::Key_Enter, Qt::NoModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},   {"Escape", Qt::Key_Escape, Qt::NoModifier}};

const ScriptKey* FindScriptKey(const std::string& name) {
  for (const ScriptKey& k : kScriptKeys) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

// A key goes where a person's would: to the control that has the keyboard, else the window.
void SendScriptKey(QWidget* window, const ScriptKey& k, bool down) {
  QWidget* target = QApplication::focusWidget();
  // With no focus widget, or one in another window, the key goes to the window itself.
  if (target == nullptr || target->window() != window) target = window;
  QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, k.key, k.modifiers);
  // sendEvent delivers at once, before this function returns.
  QApplication::sendEvent(target, &e);
}

std::map<std::string, DumpFields>& DumpFieldTable() {
  // A function-local table exists at its first use, whichever unit registers fields first.
  static std::map<std::string, DumpFields> table;
  return table;
}

}  // namespace

std::string JsonString(std::string_view cp1251) {
  std::string utf8 = Cp1251ToUtf8(cp1251);
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

bool ScriptRunner::WindowClosed() const {
  QWidget* w = form_.Widget();
  // A window never made, or hidden, counts as closed.
  return w == nullptr || !w->isVisible();
}

bool ScriptRunner::WaitFor(const std::string& pattern, int ms, std::string& error) {
  std::regex re;
  try {
    // A bad pattern fails at once and leaves failure_status_ unchanged.
    re = std::regex(pattern);
  } catch (const std::regex_error&) {
    error = "\"waitfor\" has a bad pattern: " + pattern;
    return false;
  }
  const Trace& trace = form_.Tracer();
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // next_line_ survives between calls and moves past the matched line, so the next waitfor
    // begins after it.
    for (; next_line_ < trace.Count(); ++next_line_) {
      const std::string* line = trace.At(next_line_);
      if (line != nullptr && std::regex_search(*line, re)) {
        ++next_line_;
        return true;
      }
    }
    // With ms 500 and 480 already spent, the deadline timer below is set to 20 ms.
    const qint64 left = ms - clock.elapsed();
    if (left <= 0 || WindowClosed()) break;
    // Sleeps until an event comes; the timer wakes the loop at the deadline.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(static_cast<int>(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // A timeout sets status 1, apart from the 2 that RunFile sets for every other failure.
  failure_status_ = 1;
  error = "no trace line matching \"" + pattern + "\" within " + std::to_string(ms) + " ms";
  return false;
}

bool ScriptRunner::RunLine(const std::string& line, std::string& error) {
  std::istringstream in(line);
  std::string cmd;
  // Blank lines and lines whose first word starts with '#' do nothing.
  if (!(in >> cmd) || cmd[0] == '#') return true;
  auto two = [&](int& x, int& y) {
    if (in >> x >> y) return true;
    error = "\"" + cmd + "\" needs X and Y";
    return false;
  };
  int x = 0, y = 0;
  if (cmd == "move" || cmd == "down" || cmd == "up" || cmd == "click") {
    if (!two(x, y)) return false;
    QWidget* scene = form_.Scene->Handle();
    using Kind = ScriptedPointer::Kind;
    if (cmd == "move") pointer_.Send(scene, Kind::kMove, x, y);
    // click sends a down and then an up at the same point.
    if (cmd == "down" || cmd == "click") pointer_.Send(scene, Kind::kDown, x, y);
    if (cmd == "up" || cmd == "click") pointer_.Send(scene, Kind::kUp, x, y);
  } else if (cmd == "wait") {
    int ms = 0;
    if (!(in >> ms) || ms < 0) {
      error = "\"wait\" needs milliseconds";
      return false;
    }
    Application().ProcessMessagesFor(ms);
  } else if (cmd == "waitfor") {
    // waitfor PATTERN MS: the pattern is the rest of the line up to the last word.
    std::string rest;
    std::getline(in >> std::ws, rest);
    // The last space splits the line: "waitfor page shown 2000" gives the pattern "page shown" and
    // 2000 ms, while a last word such as "2000x" gives ms -1 and so an error.
    const std::size_t cut = rest.find_last_of(' ');
    int ms = -1;
    if (cut != std::string::npos) {
      try {
        std::size_t used = 0;
        ms = std::stoi(rest.substr(cut + 1), &used);
        if (used != rest.size() - cut - 1) ms = -1;
      } catch (const std::exception&) {
        ms = -1;
      }
    }
    std::string pattern = ms < 0 ? std::string() : rest.substr(0, cut);
    // Trailing blanks are trimmed; a pattern of blanks alone becomes empty, since npos + 1 wraps
    // to 0.
    pattern.erase(pattern.find_last_not_of(" \t") + 1);
    if (pattern.empty()) {
      error = "\"waitfor\" needs a pattern and milliseconds";
      return false;
    }
    if (!WaitFor(pattern, ms, error)) return false;
  } else if (cmd == "shot") {
    std::string file;
    if (!(in >> file)) {
      error = "\"shot\" needs a file name";
      return false;
    }
    if (!WriteSceneShot(form_, file)) {
      error = "cannot write " + file;
      return false;
    }
  } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
    std::string name;
    in >> name;
    // A missing key name stays empty and so finds no key.
    const ScriptKey* k = FindScriptKey(name);
    if (k == nullptr) {
      error = "\"" + cmd + "\" needs a key: Tab, Shift+Tab, Return, Enter, Space or Escape" +
              (name.empty() ? std::string() : ", not \"" + name + "\"");
      return false;
    }
    QWidget* window = form_.Widget();
    if (window == nullptr) {
      error = "\"" + cmd + "\": the window is gone";
      return false;
    }
    if (cmd != "keyup") SendScriptKey(window, *k, true);
    // If the press closed the window, no release is sent.
    if (cmd != "keydown" && !WindowClosed()) SendScriptKey(window, *k, false);
  } else if (cmd == "answer") {
    std::string answer;
    in >> answer;
    if (answer != "yes" && answer != "no") {
      error = "\"answer\" needs yes or no";
      return false;
    }
    Application().AddAnswer(answer == "yes");
  } else if (cmd == "dump") {
    WriteDump(form_, std::cout);
  } else if (cmd == "close") {
    if (QWidget* w = form_.Widget()) w->close();
  } else {
    error = "unknown command \"" + cmd + "\"";
    return false;
  }
  // After each command that succeeds, pending events run once so its effects land before the next
  // line.
  QApplication::processEvents();
  return true;
}

bool ScriptRunner::RunFile(const std::string& path, std::string& error) {
  // Any failure other than a waitfor timeout reports status 2.
  failure_status_ = 2;
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A closed window ends the script quietly, as a success.
    if (WindowClosed()) break;
    if (!RunLine(line, error)) {
      // Line numbers count from 1, as in "s.txt:3: unknown command".
      error = path + ":" + std::to_string(number) + ": " + error;
      return false;
    }
  }
  return true;
}

bool WriteSceneShot(TMainForm& form, const std::string& path) {
  // Thumbnails decode one per turn of the event loop as they are painted; a shot shows them all.
  for (TControl* element : form.FElements) {
    if (auto* gallery = dynamic_cast<TvdImageGalery*>(element)) {
      for (TMegaImage* thumbnail : gallery->Thumbnails()) thumbnail->DecodePendingPicture();
    }
  }
  QWidget* scene = form.Scene->Handle();
  // On a scaled screen the picture has the screen's pixels: the scene's size times the factor.
  QImage image = scene->grab(QRect(0, 0, form.Scene->Width(), form.Scene->Height())).toImage();
  // An 800 by 600 scene at factor 2 gives 1600 by 1200 pixels; a larger grab is cut to that.
  const QSize pixels = QSize(form.Scene->Width(), form.Scene->Height()) * image.devicePixelRatio();
  if (image.size() != pixels) image = image.copy(QRect(QPoint(0, 0), pixels));
  if (!WritePngFile(image, path)) return false;
  // The trace line comes only after the file is written, so a waitfor on it means the shot exists.
  form.Tracer().Line("shot", path);
  return true;
}

void AddDumpFields(const std::string& class_name, DumpFields fields) {
  // Registering the same class again replaces its writer.
  DumpFieldTable()[class_name] = std::move(fields);
}

void WriteDump(TMainForm& form, std::ostream& out) {
  out << "{\"window\":{\"caption\":" << JsonString(form.Caption()) << ",\"left\":" << form.Left()
      << ",\"top\":" << form.Top() << ",\"width\":" << form.Width()
      << ",\"height\":" << form.Height() << "},\"page\":" << JsonString(form.FPageName)
      << ",\"music\":" << JsonString(form.FMusicName) << ",\"components\":" << form.ComponentCount()
      << "}\n";
  for (TControl* c : form.FElements) {
    out << "{\"class\":" << JsonString(c->ClassName()) << ",\"name\":" << JsonString(c->Name())
        << ",\"left\":" << c->Left() << ",\"top\":" << c->Top() << ",\"width\":" << c->Width()
        << ",\"height\":" << c->Height() << ",\"visible\":" << (c->Visible() ? "true" : "false")
        << ",\"caption\":" << JsonString(c->Caption())
        << ",\"role\":" << JsonString(AccessibleRoleName(AccessibleRole(*c)))
        << ",\"accessibleName\":" << JsonString(AccessibleName(*c));
    // Whether a windowed element holds a window now.
    if (auto* win = dynamic_cast<TWinControl*>(c)) {
      out << ",\"hasWindow\":" << (win->HandleAllocated() ? "true" : "false");
    }
    if (auto* memo = dynamic_cast<TMemo*>(c)) {
      out << ",\"readOnly\":" << (memo->ReadOnly() ? "true" : "false");
    }
    // Class writers append after the common fields, each of their fields starting with a comma.
    auto fields = DumpFieldTable().find(c->ClassName());
    if (fields != DumpFieldTable().end()) fields->second(*c, out);
    out << "}\n";
  }
  out.flush();
}

}  // namespace menu
