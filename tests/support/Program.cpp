/*
 * Runs a shell command under `timeout` with its standard error sent to a temporary file, and reads
 * standard output through a pipe until it closes. It then splits the output into lines, loads and
 * deletes the error file, and reports a run stopped by the deadline as a test failure.
 */
#include "Program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace menu::test {

ProgramRun RunProgram(const std::string& env, const std::string& command, int seconds) {
  // Counts the calls, so successive runs in one process get distinct error file names; the process
  // id keeps concurrent test processes apart.
  static int serial = 0;
  const auto err_file =
      std::filesystem::temp_directory_path() /
      ("menu_test_err_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
  // The assignments in `env` come before `timeout`, so the shell sets them for `timeout` and thus
  // for the command. `-k 5` sends KILL five seconds after TERM.
  const std::string line = env + " timeout -k 5 " + std::to_string(seconds) + " " + command +
                           " 2>'" + err_file.string() + "'";
  ProgramRun r;
  FILE* p = ::popen(line.c_str(), "r");
  if (p == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return r;
  }
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) r.out += buf;
  const int status = ::pclose(p);
  // A shell that did not exit normally gives -1.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  // "a\nb" gives {"a", "b"}; "a\n" gives only {"a"}, because the loop ends once start reaches the
  // size; empty output gives no lines.
  while (start < r.out.size()) {
    std::size_t end = r.out.find('\n', start);
    if (end == std::string::npos) end = r.out.size();
    r.lines.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  std::ifstream in(err_file, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(err_file);
  if (r.exit_code == 124 || r.exit_code == 137) {
    ADD_FAILURE() << command << " did not end within " << seconds
                  << " s and was stopped; its standard error:\n"
                  << r.err;
  }
  return r;
}

}  // namespace menu::test
