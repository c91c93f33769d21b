#pragma once
// Runs the palettier program headless in a folder of the test's own (the program copied there
// with its standard set beside it), gives it a script and collects its output lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Program.h"

namespace fs = std::filesystem;

struct RunOutput {
  int exit_code = -1;
  std::vector<std::string> lines;
  std::string err;  // standard error
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool HasPrefix(const std::string& prefix) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // What the last "values" command gave for a control ("value NAME TEXT"); "?" when none.
  std::string Value(const std::string& name) const {
    std::string found = "?";
    for (const std::string& l : lines) {
      if (l.rfind("value " + name + " ", 0) == 0) found = l.substr(7 + name.size());
    }
    return found;
  }
  // The modified flag of each "dump", in order.
  std::vector<bool> Modified() const {
    std::vector<bool> flags;
    for (const std::string& l : lines) {
      if (l.rfind("{", 0) == 0) flags.push_back(l.find("\"modified\":true") != std::string::npos);
    }
    return flags;
  }
};

class PalettierRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("menu_palettier_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The program with its standard set, in a folder of this test's own.
    const fs::path built(PALETTIER_BIN);
    fs::copy_file(built, dir_ / "palettier");
    fs::copy(built.parent_path() / "Standart", dir_ / "Standart");
    for (const char* file : {"st3.jpg", "st4.jpg", "help.html"}) {
      fs::copy_file(built.parent_path() / file, dir_ / file);
    }
    fs::permissions(dir_ / "palettier", fs::perms::owner_all, fs::perm_options::add);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program on `script`; one that has not ended after two minutes is stopped and fails
  // the test with its standard error, which is kept in any case.
  RunOutput Palettier(const std::string& script, const std::string& args = "") const {
    std::ofstream(dir_ / "script.txt") << script;
    const menu::test::ProgramRun run = menu::test::RunProgram(
        "SDL_AUDIODRIVER=dummy XDG_CACHE_HOME='" + (dir_ / "cache").string() + "'",
        "'" + (dir_ / "palettier").string() + "' --headless --trace --no-wait --script '" +
            (dir_ / "script.txt").string() + "' " + args);
    RunOutput r;
    r.exit_code = run.exit_code;
    r.lines = run.lines;
    r.err = run.err;
    return r;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Standard(const std::string& file) const { return Path("Standart/" + file); }

  fs::path dir_;
};
