// The player's accessibility tree read as a screen reader reads it: over AT-SPI, from a session
// bus of the test's own, while the player runs on a real X server. The reader
// (atspi_tree.py) prints each object's role, name, extents, states and actions.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "PlayerRun.h"
#include "Wait.h"
#include "XStage.h"

namespace menu::test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kBusDaemon = "/usr/bin/dbus-daemon";

// One object of the tree as the reader prints it.
struct AtspiObject {
  int depth = 0;
  std::string role, name, extents, states, actions;
};

std::vector<AtspiObject> ParseTree(const std::string& out) {
  std::vector<AtspiObject> objects;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      f.push_back(line.substr(start, tab - start));
    }
    f.push_back(line.substr(start));
    if (f.size() != 6) continue;
    objects.push_back({std::atoi(f[0].c_str()), f[1], f[2], f[3], f[4], f[5]});
  }
  return objects;
}

// The first object of that name (and role, when given).
const AtspiObject* Named(const std::vector<AtspiObject>& tree, const std::string& name,
                         const std::string& role = "") {
  for (const AtspiObject& o : tree) {
    if (o.name == name && (role.empty() || o.role == role)) return &o;
  }
  return nullptr;
}

// What is missing for reading the tree, or empty.
std::string MissingReader() {
  for (const char* file : {kPython, kBusLauncher, kBusDaemon}) {
    if (!std::filesystem::exists(file)) return std::string(file) + " is missing";
  }
  if (std::system((std::string(kPython) + " -c 'import dbus' 2>/dev/null").c_str()) != 0) {
    return "the Python D-Bus module (python3-dbus) is missing";
  }
  return {};
}

// A private session bus; its address goes into this process's environment (and so into the
// player's) while it lives.
class SessionBus {
 public:
  SessionBus() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    daemon_.Start({kBusDaemon, "--session", "--nofork", "--print-address=1"}, {}, fds[1]);
    ::close(fds[1]);
    // The address is the first line it prints; it comes within ten seconds or not at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      address_.push_back(c);
    }
    ::close(fds[0]);
    if (c != '\n') address_.clear();
    if (!address_.empty()) {
      const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      old_address_ = old != nullptr ? old : "";
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
      ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    }
  }
  ~SessionBus() {
    daemon_.Stop();
    if (!address_.empty()) {
      ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
      if (old_address_.empty()) {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
      } else {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", old_address_.c_str(), 1);
      }
    }
  }
  const std::string& Address() const { return address_; }

 private:
  Child daemon_;
  std::string address_, old_address_;
};

// Runs the reader for the application named `app` (its window title); `press` names an object
// whose first action it runs.
ProgramRun ReadTree(const SessionBus& bus, const std::string& app, const std::string& press = "") {
  std::string cmd = std::string(kPython) + " '" + ATSPI_TREE_PY + "' '" + app + "'";
  if (!press.empty()) cmd += " --press '" + press + "'";
  return RunProgram("DBUS_SESSION_BUS_ADDRESS='" + bus.Address() + "'", cmd, 60);
}

// Reads until `done` holds for the tree read (the bridge registers, and pages change, at their
// own pace), at most `ms` milliseconds; the last tree is left in `tree`.
bool ReadUntil(const SessionBus& bus, const std::string& app, std::vector<AtspiObject>& tree,
               const std::function<bool(const std::vector<AtspiObject>&)>& done, int ms) {
  return test::WaitUntil(
      [&] {
        const ProgramRun r = ReadTree(bus, app);
        tree = r.exit_code == 0 ? ParseTree(r.out) : std::vector<AtspiObject>{};
        return done(tree);
      },
      ms, 200);
}

void MakeAccessProject(const Project& p) {
  p.Write("Pages/data.pll",
          "[Main]\nTitle=Access menu\nWidth=320\nHeight=200\n[Pages]\nPage0=First\n");
  p.Page("First",
         HeaderRecords("First") +
             "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
             "object Title: TvdTextSimple\n  Left = 10\n  Top = 10\n  Caption = 'Welcome'\nend\n"
             "object TLabel\n  Caption = 'TvdTextHot'\nend\n"
             "object Next: TvdTextHot\n  Left = 10\n  Top = 40\n  Width = 90\n  Height = 20\n"
             "  AutoSize = False\n  Caption = 'Next page'\n  ToGo = 'Second'\nend\n"
             "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
             "object Secret: TvdTextSimple\n  Left = 10\n  Top = 70\n  Caption = 'Hidden text'\n"
             "  Visible = False\nend\n"
             "object TLabel\n  Caption = 'TvdImageSimple'\nend\n"
             "object Logo: TvdImageSimple\n  Left = 200\n  Top = 10\n  Width = 20\n"
             "  Height = 20\n  Img = 'pics\\logo.bmp'\nend\n");
  p.Page("Second", HeaderRecords("Second") +
                       "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
                       "object Other: TvdTextSimple\n  Left = 10\n  Top = 10\n"
                       "  Caption = 'The second page'\nend\n");
}

TEST(DesktopAccessibility, AScreenReaderReadsThePageAndPressesAHotText) {
  const std::string missing = MissingReader();
  if (!missing.empty()) GTEST_SKIP() << "no AT-SPI reader: " << missing;
  XServer x(1024, 768, false);
  ASSERT_TRUE(x.Ready()) << x.Error();
  SessionBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "the session bus did not start";
  Project project("desktop_access");
  MakeAccessProject(project);
  PlayerOnX player(x, project.Dir().string());
  ASSERT_TRUE(player.WaitLine("^page First$", 20000)) << player.Out() << player.Errors();

  std::vector<AtspiObject> tree;
  ASSERT_TRUE(ReadUntil(
      bus, "Access menu", tree, [](const auto& t) { return Named(t, "Next page") != nullptr; },
      30000))
      << player.Errors();
  struct Expected {
    const char* name;
    const char* role;
  };
  for (const Expected& e :
       {Expected{"Access menu", "frame"}, Expected{"Welcome", "label"},
        Expected{"Next page", "push button"}, Expected{"logo.bmp", "graphic"}}) {
    const AtspiObject* o = Named(tree, e.name, e.role);
    ASSERT_NE(o, nullptr) << e.name << " as " << e.role;
    EXPECT_NE(o->states.find("showing"), std::string::npos) << e.name;
  }
  EXPECT_EQ(Named(tree, "Hidden text"), nullptr);
  const AtspiObject* next = Named(tree, "Next page");
  EXPECT_NE(next->states.find("focusable"), std::string::npos);
  EXPECT_EQ(next->actions, "Press");
  // The element lies where it is drawn: 10, 40 in the window's client area.
  const AtspiObject* frame = Named(tree, "Access menu", "frame");
  int fx = 0, fy = 0, fw = 0, fh = 0;
  ASSERT_EQ(std::sscanf(frame->extents.c_str(), "%d,%d,%d,%d", &fx, &fy, &fw, &fh), 4);
  EXPECT_EQ(next->extents, std::to_string(fx + 10) + "," + std::to_string(fy + 40) + ",90,20");

  // Pressing it through AT-SPI goes to the second page, and the tree follows.
  const ProgramRun pressed = ReadTree(bus, "Access menu", "Next page");
  EXPECT_EQ(pressed.exit_code, 0) << pressed.err;
  ASSERT_TRUE(player.WaitLine("^page Second$", 20000)) << player.Out() << player.Errors();
  EXPECT_TRUE(ReadUntil(
      bus, "Access menu", tree,
      [](const auto& t) {
        return Named(t, "The second page") != nullptr && Named(t, "Next page") == nullptr;
      },
      20000));
}

}  // namespace
}  // namespace menu::test
