/*
 * Starts Xvfb and, when asked, openbox as child processes, runs a program on that display with its
 * standard output read by a background thread, and reads windows back or drives them through Xlib
 * and XTest. XServer learns the display number from a pipe Xvfb writes to, opens one Display and,
 * with a window manager, waits for it to announce itself; that Display is what the free functions
 * below take. PlayerOnX's reader thread appends trace lines under a mutex and wakes WaitLine,
 * which consumes lines from a cursor so each line is matched at most once. The Wait functions poll
 * with test::WaitUntil every 20 ms until their deadline.
 */
#include "XStage.h"

#include "Wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace menu::test {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// Reads one line from `fd` within `ms`.
bool ReadLine(int fd, int ms, std::string& line) {
  // The deadline covers the whole line, and each poll gets only the time still left; it returns
  // false on timeout, end of file or a read error. Reading one byte at a time means nothing after
  // the newline is taken from the pipe.
  const auto end = Deadline(ms);
  line.clear();
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char c = 0;
    if (::read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
}

// Installed process-wide, so a query on a window that disappears between two requests fails
// quietly instead of reaching Xlib's default handler, which ends the process.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Xlib hands back format-32 items as an array of long, so they are read as unsigned long. `out` is
// filled before the checks, and the result is true only for a property of `type` with format 32.
bool Cardinals(Display* d, Window w, const char* property, Atom type,
               std::vector<unsigned long>& out) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(d, property, False);
  if (XGetWindowProperty(d, w, name, 0, 1024, False, type, &actual, &format, &count, &after,
                         &data) != Success ||
      data == nullptr) {
    return false;
  }
  const auto* values = reinterpret_cast<unsigned long*>(data);
  out.assign(values, values + count);
  XFree(data);
  return actual == type && format == 32;
}

// IsViewable needs the window and all of its ancestors mapped.
bool Viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable;
}

// Client windows (those with WM_STATE under a window manager, any mapped top-level window
// without one) under `w`.
void Clients(Display* d, Window w, int depth, std::vector<Window>& out) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  // Every window goes into `out` unfiltered: the root's children and three levels below them, deep
  // enough to reach a client that a window manager has reparented into its frame. The caller picks
  // out the right window by its properties.
  if (XQueryTree(d, w, &root, &parent, &children, &n) == 0) return;
  for (unsigned int i = 0; i < n; ++i) {
    out.push_back(children[i]);
    if (depth < 3) Clients(d, children[i], depth + 1, out);
  }
  if (children != nullptr) XFree(children);
}

}  // namespace

// ---- Child ----

bool Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  int out_fd, int keep_fd, const std::string& err_file) {
  // The child makes its own process group so that Stop can signal it together with any processes
  // it starts.
  pid_ = ::fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    ::setpgid(0, 0);
    // putenv keeps the pointers; they stay valid in the child's copy of memory until execvp copies
    // the environment.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    // What is not asked for goes nowhere (GLib programs write their notes to standard output).
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(out_fd >= 0 ? out_fd : null, 1);
    // Standard error goes to `err_file`, truncated, or to /dev/null when no file is named; if the
    // file cannot be opened, the inherited standard error stays.
    const int err =
        err_file.empty() ? null : ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    // Closing inherited descriptors matters for pipes: a reader sees end of file only once every
    // write end is closed, so a child must not keep another pipe open. `keep_fd` is the one
    // exception.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep_fd) ::close(fd);
    }
    // If execvp fails, the child exits with 127 and never runs the test's code after the fork.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  // True means only that fork worked; a program that cannot be run shows up later as an ended
  // child.
  return true;
}

bool Child::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // Reaping here sets pid_ to -1, so a later Stop does nothing.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void Child::Stop() {
  // This covers a child that was never started, a failed fork and one already reaped.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  ::kill(pid_, SIGTERM);
  int status = 0;
  // SIGTERM goes to the group and to the process; after 3 s without an exit, SIGKILL follows with
  // a blocking wait.
  const bool ended =
      test::WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 3000, 20);
  if (!ended) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

// ---- XServer ----

XServer::XServer(int width, int height, bool window_manager) {
  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // For example 1024, 768 gives "1024x768x24".
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd picks a free display and writes its number to the pipe once it is ready.
  if (!xvfb_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                    "-nolisten", "tcp", "-noreset"},
                   {}, -1, fds[1])) {
    error_ = "cannot start Xvfb";
  }
  ::close(fds[1]);
  std::string number;
  // The parent's copy of the write end is closed first, so if Xvfb dies the read ends at end of
  // file instead of waiting the full 20 s.
  const bool got = error_.empty() && ReadLine(fds[0], 20000, number) && !number.empty();
  ::close(fds[0]);
  if (!got) {
    if (error_.empty()) error_ = "Xvfb did not start (is the package xvfb installed?)";
    return;
  }
  // Xvfb writes the bare number, for example "1", which becomes ":1".
  name_ = ":" + number;
  Display* d = XOpenDisplay(name_.c_str());
  if (d == nullptr) {
    error_ = "cannot open " + name_;
    return;
  }
  XSetErrorHandler(&IgnoreXErrors);
  if (window_manager) {
    if (!wm_.Start({"openbox", "--sm-disable"}, {"DISPLAY=" + name_})) {
      error_ = "cannot start openbox";
      XCloseDisplay(d);
      return;
    }
    // Ready once it announces itself on the root window.
    std::vector<unsigned long> check;
    // The property holds a window id once openbox is running; up to 20 s are allowed.
    const bool ready = test::WaitUntil(
        [&] {
          return Cardinals(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, check) &&
                 !check.empty();
        },
        20000, 20);
    if (!ready) {
      error_ = "openbox did not start (is the package openbox installed?)";
      XCloseDisplay(d);
      return;
    }
  }
  // display_ is set only here, so Ready() stays false after any earlier failure; every failure
  // path closes its own Display.
  display_ = d;
}

XServer::~XServer() {
  // The connection is closed before the window manager and then Xvfb are stopped.
  if (display_ != nullptr) XCloseDisplay(display_);
  wm_.Stop();
  xvfb_.Stop();
}

// ---- PlayerOnX ----

PlayerOnX::PlayerOnX(const XServer& x, const std::string& project_dir)
    : PlayerOnX(x, std::vector<std::string>{PLAYER_BIN, "--trace", project_dir}) {}

PlayerOnX::PlayerOnX(const XServer& x, const std::vector<std::string>& argv) {
  int fds[2];
  // Without a pipe, no child and no reader thread are started.
  if (::pipe(fds) != 0) return;
  // The name joins this process's id and the display number without its colon: pid 4321 on ":1"
  // gives menu_xstage_err_43211.
  err_file_ = (std::filesystem::temp_directory_path() /
               ("menu_xstage_err_" + std::to_string(::getpid()) + x.Name().substr(1)))
                  .string();
  child_.Start(argv,
               {"DISPLAY=" + x.Name(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
                "XDG_RUNTIME_DIR=" + std::filesystem::temp_directory_path().string()},
               fds[1], -1, err_file_);
  ::close(fds[1]);
  // The reader thread owns the pipe's read end and closes it when the output ends.
  reader_ = std::thread([this, fd = fds[0]] { ReadLoop(fd); });
}

PlayerOnX::~PlayerOnX() {
  // Stopping the child first closes the pipe's write end, so the reader's read returns and the
  // join cannot block for as long as the child lives.
  child_.Stop();
  if (reader_.joinable()) reader_.join();
  std::filesystem::remove(err_file_);
}

void PlayerOnX::ReadLoop(int fd) {
  std::string line;
  char c = 0;
  // A last piece of output without a newline is never stored.
  while (::read(fd, &c, 1) == 1) {
    if (c != '\n') {
      line.push_back(c);
      continue;
    }
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    line.clear();
    changed_.notify_all();
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  // closed_ lets WaitLine give up at once instead of waiting out its time once no more lines can
  // come.
  closed_ = true;
  changed_.notify_all();
}

// regex_search matches anywhere in a line unless the pattern is anchored, as "^page " is. next_
// also moves past lines that do not match, so after lines "focus A" and "page 2", WaitLine("^page
// ") leaves both behind and a later WaitLine("^focus ") sees only newer lines. The result is false
// on timeout or on closed output with no match.
bool PlayerOnX::WaitLine(const std::string& pattern, int ms, std::string* found_line) {
  const std::regex re(pattern);
  bool found = false;
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, Deadline(ms), [&] {
    for (; next_ < lines_.size(); ++next_) {
      if (std::regex_search(lines_[next_], re)) {
        if (found_line != nullptr) *found_line = lines_[next_];
        ++next_;
        found = true;
        return true;
      }
    }
    return closed_;
  });
  return found;
}

std::string PlayerOnX::Out() {
  std::lock_guard lock(mutex_);
  std::string out;
  // This includes lines already consumed by WaitLine.
  for (const std::string& l : lines_) out += l + "\n";
  return out;
}

std::string PlayerOnX::Errors() {
  // Reads whatever the child has written to the file so far; a missing file gives an empty string.
  std::ifstream in(err_file_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- reading the screen ----

Window WaitForWindow(Display* d, pid_t pid, const std::string& title, int ms) {
  Window found = 0;
  test::WaitUntil(
      [&] {
        std::vector<Window> all;
        Clients(d, DefaultRootWindow(d), 0, all);
        // The first viewable window in tree order whose _NET_WM_PID equals `pid` wins.
        for (Window w : all) {
          std::vector<unsigned long> owner;
          if (!Cardinals(d, w, "_NET_WM_PID", XA_CARDINAL, owner) || owner.empty() ||
              static_cast<pid_t>(owner[0]) != pid || !Viewable(d, w)) {
            continue;
          }
          if (!title.empty() && WindowTitle(d, w) != title) continue;
          found = w;
          return true;
        }
        return false;
      },
      ms, 20);
  return found;
}

bool WaitUntilGone(Display* d, Window w, int ms) {
  return test::WaitUntil([&] { return !Viewable(d, w); }, ms, 20);
}

bool WaitForSize(Display* d, Window w, int width, int height, int ms) {
  return test::WaitUntil(
      [&] {
        const WindowGeometry g = Geometry(d, w);
        // The size compared is that of `w` itself, without any window manager frame.
        return Viewable(d, w) && g.width == width && g.height == height;
      },
      ms, 20);
}

WindowGeometry Geometry(Display* d, Window w) {
  WindowGeometry g;
  XWindowAttributes a{};
  // On failure every field stays zero.
  if (XGetWindowAttributes(d, w, &a) == 0) return g;
  g.width = a.width;
  g.height = a.height;
  Window child = 0;
  // The translation gives the client area's origin in root coordinates, even inside a frame.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
  std::vector<unsigned long> extents;
  // The four values come in the order left, right, top, bottom.
  if (Cardinals(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, extents) && extents.size() == 4) {
    g.frame_left = static_cast<int>(extents[0]);
    g.frame_right = static_cast<int>(extents[1]);
    g.frame_top = static_cast<int>(extents[2]);
    g.frame_bottom = static_cast<int>(extents[3]);
  }
  return g;
}

SizeHints NormalHints(Display* d, Window w) {
  SizeHints h;
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(d, w, &hints, &supplied) == 0) return h;
  // A bound not supplied keeps its -1.
  if (hints.flags & PMinSize) {
    h.min_width = hints.min_width;
    h.min_height = hints.min_height;
  }
  if (hints.flags & PMaxSize) {
    h.max_width = hints.max_width;
    h.max_height = hints.max_height;
  }
  return h;
}

std::string WindowTitle(Display* d, Window w) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  std::string title;
  if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &actual, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    // For 8-bit data `count` is the number of bytes; an absent property gives an empty title.
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

std::vector<std::string> AtomList(Display* d, Window w, const char* property) {
  std::vector<unsigned long> atoms;
  std::vector<std::string> names;
  if (!Cardinals(d, w, property, XA_ATOM, atoms)) return names;
  for (unsigned long atom : atoms) {
    char* name = XGetAtomName(d, atom);
    if (name != nullptr) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

Window TransientFor(Display* d, Window w) {
  Window owner = 0;
  // 0 when the window has no WM_TRANSIENT_FOR hint.
  return XGetTransientForHint(d, w, &owner) != 0 ? owner : 0;
}

QImage Grab(Display* d, Window w, int width, int height) {
  // Coordinates are relative to `w`, so the picture is the client area; a failed grab returns a
  // null QImage.
  XImage* x = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                        AllPlanes, ZPixmap);
  if (x == nullptr) return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int col = 0; col < width; ++col) {
      const unsigned long p = XGetPixel(x, col, y);
      // The shifts fit the 24-bit screen XServer asks for: pixel 0x336699 gives red 0x33, green
      // 0x66, blue 0x99.
      row[col] =
          qRgb(static_cast<int>((p & x->red_mask) >> 16),
               static_cast<int>((p & x->green_mask) >> 8), static_cast<int>(p & x->blue_mask));
    }
  }
  XDestroyImage(x);
  return image;
}

bool WaitForPixels(Display* d, Window w, const QImage& expected, int ms, QImage* last) {
  // The expected picture is converted to the format Grab produces so that QImage's equality
  // compares like with like.
  const QImage want = expected.convertToFormat(QImage::Format_RGB32);
  QImage got;
  const bool same = test::WaitUntil(
      [&] {
        got = Grab(d, w, want.width(), want.height());
        return got == want;
      },
      ms, 20);
  if (last != nullptr) *last = got;
  return same;
}

void MovePointer(Display* d, int x, int y) {
  // Screen -1 means the current screen; x and y are absolute root coordinates.
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XFlush(d);
}

void Click(Display* d, int button) {
  XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
  XFlush(d);
}

void PressKey(Display* d, const char* keysym_name) {
  // The name is a keysym name such as "Tab" or "Return"; the key is pressed and released at once.
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XFlush(d);
}

void SetDesktopResources(Display* d, const std::string& resources) {
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "RESOURCE_MANAGER", False), XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  // XSync makes sure the property is on the server before any program started afterwards reads it.
  XSync(d, False);
}

void Drag(Display* d, int x0, int y0, int x1, int y1) {
  MovePointer(d, x0, y0);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XFlush(d);
  constexpr int kSteps = 10;
  // Integer steps: from 0,0 to 100,50 the pointer goes to 10,5, then 20,10, and so on up to
  // 100,50.
  for (int i = 1; i <= kSteps; ++i) {
    MovePointer(d, x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
  }
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

std::string Difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) {
    return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
           std::to_string(b.width()) + "x" + std::to_string(b.height());
  }
  int count = 0;
  std::string first;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // Only the low 24 bits are compared, so alpha does not count; a result reads like "3 pixels
      // differ (first at 5,7: FF0000 against 000000)".
      const QRgb p = a.pixel(x, y) & 0xFFFFFF, q = b.pixel(x, y) & 0xFFFFFF;
      if (p == q) continue;
      if (count++ == 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, " (first at %d,%d: %06X against %06X)", x, y, p, q);
        first = buf;
      }
    }
  }
  return std::to_string(count) + " pixels differ" + first;
}

}  // namespace menu::test
