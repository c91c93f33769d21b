#pragma once
// Running a program under test: its output, its lines, its standard error, and a deadline.

#include <string>
#include <vector>

namespace menu::test {

struct ProgramRun {
  int exit_code = -1;
  std::string out;  // standard output
  std::vector<std::string> lines;
  std::string err;  // standard error
};

// Runs `command` (a shell command line; `env` holds assignments put before it) and collects
// what it writes. A program that has not ended after `seconds` is stopped (TERM, then KILL five
// seconds later; exit code 124 or 137) and the test fails with its standard error, so a hang
// fails its test instead of the whole run.
ProgramRun RunProgram(const std::string& env, const std::string& command, int seconds = 120);

}  // namespace menu::test
