#pragma once
// A real X server for tests: Xvfb on a display of its own, optionally with a window manager,
// the player started on it as a user would start it, and what a person sees read back from
// outside the program (window geometry, window manager hints, pixels), with pointer and key
// input sent through the XTest extension.

#include <sys/types.h>

#include <QImage>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// Xlib's own declarations, without its macros (None, Bool, Status ...) in every test file.
typedef struct _XDisplay Display;
typedef unsigned long Window;

namespace menu::test {

// A child process; stopped (and waited for) when the object goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }
  // Starts `argv` with `env` added to this process's environment. `out_fd`, when not -1, is
  // the child's standard output; `keep_fd` stays open in the child.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             int out_fd = -1, int keep_fd = -1, const std::string& err_file = "");
  void Stop();
  pid_t Pid() const { return pid_; }
  bool Running();

 private:
  pid_t pid_ = -1;
};

class XServer {
 public:
  // Starts Xvfb with one screen of `width` x `height` at 24 bits, and openbox when
  // `window_manager` is set; waits until both are ready. Ready() tells whether it worked.
  XServer(int width, int height, bool window_manager);
  ~XServer();
  bool Ready() const { return display_ != nullptr; }
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }  // ":N"
  Display* Dpy() const { return display_; }

 private:
  Child xvfb_, wm_;
  Display* display_ = nullptr;
  std::string name_;
  std::string error_;
};

// The real player program on an X display, with its trace read as it comes.
class PlayerOnX {
 public:
  PlayerOnX(const XServer& x, const std::string& project_dir);
  // Any other program of ours, with its standard output read as trace lines.
  PlayerOnX(const XServer& x, const std::vector<std::string>& argv);
  ~PlayerOnX();
  pid_t Pid() { return child_.Pid(); }
  // Waits until a trace line after the last one found matches `pattern`; the line found is
  // put in `found` when given.
  bool WaitLine(const std::string& pattern, int ms, std::string* found = nullptr);
  std::string Out();     // all trace lines so far
  std::string Errors();  // standard error so far

 private:
  void ReadLoop(int fd);
  Child child_;
  std::string err_file_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool closed_ = false;
};

struct WindowGeometry {
  int x = 0, y = 0;  // the client area's top-left corner on the screen
  int width = 0, height = 0;
  // Frame extents set by the window manager (_NET_FRAME_EXTENTS); zero without one.
  int frame_left = 0, frame_right = 0, frame_top = 0, frame_bottom = 0;
};

struct SizeHints {
  int min_width = -1, min_height = -1, max_width = -1, max_height = -1;
};

// Polls until a viewable top-level window of process `pid` exists, named `title` when that is
// not empty; 0 when none comes in `ms`.
Window WaitForWindow(Display* d, pid_t pid, const std::string& title, int ms);
// Polls until `w` is no longer on the screen.
bool WaitUntilGone(Display* d, Window w, int ms);
// Polls until `w` is mapped with the given client size; false when it is not in time.
bool WaitForSize(Display* d, Window w, int width, int height, int ms);
WindowGeometry Geometry(Display* d, Window w);
SizeHints NormalHints(Display* d, Window w);
std::string WindowTitle(Display* d, Window w);
// The names of the atoms in an atom-list property (for example _NET_WM_ALLOWED_ACTIONS).
std::vector<std::string> AtomList(Display* d, Window w, const char* property);
Window TransientFor(Display* d, Window w);
// The pixels of `w`'s client area as they are on the screen.
QImage Grab(Display* d, Window w, int width, int height);
// Polls the window's pixels until they equal `expected`; the last picture taken is returned in
// `last`. Pictures are compared on red, green and blue.
bool WaitForPixels(Display* d, Window w, const QImage& expected, int ms, QImage* last);
// Pointer and keys through the X server, as a person's.
void MovePointer(Display* d, int x, int y);
void Click(Display* d, int button = 1);
void PressKey(Display* d, const char* keysym_name);
// Button 1 held from one place to another, in steps, as a hand drags.
void Drag(Display* d, int x0, int y0, int x1, int y1);

// Sets the desktop's X resources (the root window's RESOURCE_MANAGER), such as "Xft.dpi:\t192\n",
// for the programs started afterwards.
void SetDesktopResources(Display* d, const std::string& resources);

// The number of pixels that differ, and a note of the first one, for failure messages.
std::string Difference(const QImage& a, const QImage& b);

}  // namespace menu::test
