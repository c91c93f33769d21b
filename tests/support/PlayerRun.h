#pragma once
// Running the real player program headless on a project made for the test. The test program
// defines PLAYER_BIN, PMPTOOL_BIN and MPEGDLL_PATH.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "Program.h"

namespace menu::test {

using RunResult = ProgramRun;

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

// Binary property data as the text form writes it: two hex digits a byte.
template <typename Bytes>
std::string HexData(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (auto b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Runs the player program with `args` and `env` (assignments put before the command); one that
// has not ended after two minutes is stopped and fails the test with its standard error.
inline RunResult RunPlayerWith(const std::string& env, const std::string& args) {
  return RunProgram(env, std::string(PLAYER_BIN) + " " + args);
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
