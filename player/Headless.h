#pragma once
// Driving the player without a person: a script of pointer events and waits, pictures of the
// scene and a dump of the window and the current page's elements.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/vcl/ScriptedPointer.h"
#include "player/Main.h"

namespace menu {

class ScriptRunner {
 public:
  explicit ScriptRunner(TMainForm& form) : form_(form) {}
  // Runs the commands of a script file; false with `error` set when a line is bad.
  bool RunFile(const std::string& path, std::string& error);
  bool RunLine(const std::string& line, std::string& error);
  // True once the window has been closed (by the script or by the program).
  bool WindowClosed() const;
  // The exit status for the last failure: 2 for a bad line, 1 for an event that never came.
  int FailureStatus() const { return failure_status_; }

 private:
  // Handles events until a trace line after the last one matched fits `pattern`, or the
  // deadline passes (false).
  bool WaitFor(const std::string& pattern, int ms, std::string& error);
  TMainForm& form_;
  std::size_t next_line_ = 0;  // the first trace line `waitfor` has not looked at
  int failure_status_ = 2;
  ScriptedPointer pointer_;
};

// Writes the scene's pixels, exactly its size, as a PNG file.
bool WriteSceneShot(TMainForm& form, const std::string& path);
// JSON lines: the window, the page and its music, then one line per element of the page.
void WriteDump(TMainForm& form, std::ostream& out);
// Further fields of one element class in the dump, written as `,"key":value` pairs.
using DumpFields = std::function<void(const TControl& element, std::ostream& out)>;
void AddDumpFields(const std::string& class_name, DumpFields fields);
// A JSON truth value.
inline const char* Json(bool value) { return value ? "true" : "false"; }
// A JSON string literal of the program's 8-bit (Windows-1251) text, quotes included.
std::string JsonString(std::string_view cp1251);

}  // namespace menu
