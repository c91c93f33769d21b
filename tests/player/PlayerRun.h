#pragma once
// Running the real player program headless on a project made for the test.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace menu::test {

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::vector<std::string> lines;
  std::string err;  // standard error
};

// A throw-away project folder with Pages/.
class Project {
 public:
  explicit Project(const std::string& tag) {
    dir_ = std::filesystem::temp_directory_path() /
           ("menu_player_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Pages" / "System");
    // Like a real project, it carries the two copies of the MP3 decoder library.
    std::filesystem::copy_file(MPEGDLL_PATH, dir_ / "Pages" / "mpegdll.dll");
    std::filesystem::copy_file(MPEGDLL_PATH, dir_ / "Pages" / "System" / "mpegdll.dll");
  }
  ~Project() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& Dir() const { return dir_; }

  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << text;
  }
  // A page file compiled from pmptool's text form.
  void Page(const std::string& name, const std::string& text) const {
    Write("Pages/" + name + ".txt", text);
    std::string cmd = std::string(PMPTOOL_BIN) + " build '" +
                      (dir_ / "Pages" / (name + ".txt")).string() + "' -o '" +
                      (dir_ / "Pages" / (name + ".pmp")).string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

 private:
  std::filesystem::path dir_;
};

// Five header records naming the page, with a gradient or picture background.
inline std::string HeaderRecords(const std::string& page, bool gradient = true,
                                 const std::string& music = "") {
  return "object PCol0: TPanel\n  Tag = " + std::string(gradient ? "2" : "0") +
         "\nend\nobject PCol1: TPanel\n  Caption = '" + page +
         "'\n  Color = clRed\nend\nobject PCol2: TPanel\n  Color = clBlue\nend\n"
         "object PCol3: TPanel\n" +
         (music.empty() ? "" : "  Caption = '" + music + "'\n") + "end\nobject PIm: TImage\nend\n";
}

// Runs the player program with `args` and `env` (assignments put before the command) and
// collects what it writes. A player that has not ended after two minutes is stopped (exit
// code 124, its standard error kept), so a hang fails its test instead of the whole run.
inline RunResult RunPlayerWith(const std::string& env, const std::string& args) {
  static int serial = 0;
  const auto err_file =
      std::filesystem::temp_directory_path() /
      ("menu_player_err_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
  std::string cmd =
      env + " timeout -k 5 120 " + PLAYER_BIN + " " + args + " 2>'" + err_file.string() + "'";
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) r.out += buf;
  int status = ::pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  while (start < r.out.size()) {
    std::size_t end = r.out.find('\n', start);
    if (end == std::string::npos) end = r.out.size();
    r.lines.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  std::ifstream in(err_file, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(err_file);
  return r;
}

// Runs the player headless with `args`; the screen is 1024 x 768.
inline RunResult RunPlayer(const std::string& args) {
  static const std::string screen = [] {
    auto path = std::filesystem::temp_directory_path() / "menu_player_screen.json";
    std::ofstream(path) << R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1024,)"
                        << R"( "height": 768, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})";
    return path.string();
  }();
  return RunPlayerWith("QT_QPA_PLATFORM=offscreen:configfile=" + screen, "--headless " + args);
}

// The first line of a --dump, whatever trace lines came before it.
inline const std::string& WindowLine(const RunResult& r) {
  static const std::string none;
  for (const auto& line : r.lines) {
    if (line.rfind("{\"window\"", 0) == 0) return line;
  }
  return none;
}

// A number or string field of a JSON line written by --dump.
inline std::string Field(const std::string& json, const std::string& key) {
  std::smatch m;
  std::regex re("\"" + key + "\":(\"([^\"]*)\"|-?[0-9]+|true|false)");
  if (!std::regex_search(json, m, re)) return "?";
  return m[2].matched ? m[2].str() : m[1].str();
}

}  // namespace menu::test
