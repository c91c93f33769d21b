// The pmptool program itself: commands, exit codes, messages, files.

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TextFormHelpers.h"

namespace menu::textform::test {
namespace {

namespace fs = std::filesystem;

// `status` is the exit code after a normal exit, otherwise -1.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class Pmptool : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, so `pattern` becomes the name of the new folder; each
  // test gets its own folder, and TearDown removes it.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pmptool-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A missing file reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Save(const std::string& name, const std::string& data) const {
    std::ofstream(Path(name), std::ios::binary) << data;
  }
  void Save(const std::string& name, const Bytes& data) const {
    Save(name, std::string(data.begin(), data.end()));
  }

  // Runs pmptool with `args` (already quoted for the shell) in the test folder; one that has not
  // ended after two minutes is stopped (status 124), its standard error kept.
  RunResult Pmp(const std::string& args) const {
    // The command changes into the test folder, so file names in the arguments and in messages are
    // the relative ones given. PMPTOOL_PATH joins the adjacent literals at compile time. Both
    // outputs go to files inside the folder.
    std::string cmd = "cd '" + dir_.string() + "' && timeout -k 5 120 '" PMPTOOL_PATH "' " + args +
                      " >'" + Path("stdout") + "' 2>'" + Path("stderr") + "'";
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Read(Path("stdout"));
    r.err = Read(Path("stderr"));
    return r;
  }

  fs::path dir_;
};

TEST_F(Pmptool, VersionAndHelp) {
  RunResult v = Pmp("--version");
  EXPECT_EQ(v.status, 0);
  // The exact text, newline included.
  EXPECT_EQ(v.out, "pmptool 0.1.0\n");
  EXPECT_EQ(v.err, "");

  RunResult h = Pmp("--help");
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("pmptool dump FILE"), std::string::npos);
  EXPECT_NE(h.out.find("pmptool build TEXT -o FILE"), std::string::npos);
}

TEST_F(Pmptool, BadUsageExitsWithTwoAndShowsTheUsage) {
  // Each case breaks the usage: no command, an unknown command or option, a missing or extra file,
  // a dangling or repeated -o, or an extra word after --version or --help.
  const char* cases[] = {
      "",
      "frobnicate",
      "dump",
      "dump a b",
      "dump --fast a",
      "build",
      "build page.txt",
      "build -o out.pmp",
      "build page.txt -o",
      "build page.txt other.txt -o out.pmp",
      "build page.txt -o a -o b",
      "build page.txt -x -o out.pmp",
      "--version extra",
      "--help me",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    RunResult r = Pmp(args);
    // Usage errors exit with 2. File and content problems exit with 1, as the tests below check.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: pmptool dump FILE"), std::string::npos) << r.err;
  }
}

TEST_F(Pmptool, BuildThenDumpGivesTheTextBack) {
  std::string text =
      "object Page1: TvdPage\n"
      "  Caption = #1052#1077#1085#1102\n"
      "  Color = clRed\n"
      "  object Button1: TvdButtonClassic [1]\n"
      "    Ratio = 0.25\n"
      "  end\n"
      "end\n"
      "object Music: TMPEGPlayer\n"
      "  FileName = 'music.mp3'\n"
      "end\n";
  Save("page.txt", text);
  RunResult b = Pmp("build page.txt -o page.pmp");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, "");
  EXPECT_EQ(b.err, "");
  std::string built = Read(Path("page.pmp"));
  // The tool's output must equal the in-process Build byte for byte.
  EXPECT_EQ(Bytes(built.begin(), built.end()), Build(text));

  RunResult d = Pmp("dump page.pmp");
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, text);
  EXPECT_EQ(d.err, "");

  // -o may come first.
  EXPECT_EQ(Pmp("build -o again.pmp page.txt").status, 0);
  EXPECT_EQ(Read(Path("again.pmp")), built);
}

TEST_F(Pmptool, DamagedFilePrintsWhatWasReadThenTheMessage) {
  Bytes full = Build("object Page1: TvdPage\n  Caption = 'abc'\n  Width = 100\nend\n");
  // Dropping the last 6 bytes cuts into Width, so the output stops after the Caption line. The
  // offset reported is the cut size, where reading ran out.
  Bytes cut(full.begin(), full.end() - 6);
  Save("cut.pmp", cut);
  RunResult r = Pmp("dump cut.pmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "object Page1: TvdPage\n  Caption = 'abc'\n");
  EXPECT_EQ(r.err,
            "pmptool: cut.pmp: Stream read error (at byte " + std::to_string(cut.size()) + ")\n");

  // A binary length of FF FF FF 7F runs far past the end of the file.
  Bytes huge = Hex("'TPF0' 01 'T' 00 01 'P' 0A FF FF FF 7F 00 00");
  Save("huge.pmp", huge);
  r = Pmp("dump huge.pmp");
  EXPECT_EQ(r.status, 1);
  // An empty object name prints as "object T", without "A: ".
  EXPECT_EQ(r.out, "object T\n  P =\n");
  EXPECT_NE(r.err.find("Stream read error"), std::string::npos) << r.err;

  Save("text.pmp", std::string("object A: T\nend\n"));
  r = Pmp("dump text.pmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // A text file fails the signature check, and the offset reported is 4, after the four bytes
  // read.
  EXPECT_EQ(r.err, "pmptool: text.pmp: Invalid stream format (at byte 4)\n");
}

TEST_F(Pmptool, FileProblemsExitWithOne) {
  RunResult r = Pmp("dump missing.pmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pmptool: Cannot open file \"missing.pmp\"\n");

  r = Pmp("build missing.txt -o out.pmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pmptool: Cannot open file \"missing.txt\"\n");
  // A missing input leaves no output file behind.
  EXPECT_FALSE(fs::exists(Path("out.pmp")));

  // A folder cannot be opened as a file by either command.
  fs::create_directory(Path("folder"));
  r = Pmp("dump folder");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pmptool: Cannot open file \"folder\"\n");
  r = Pmp("build folder -o out.pmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pmptool: Cannot open file \"folder\"\n");

  Save("page.txt", std::string("object A: T\nend\n"));
  r = Pmp("build page.txt -o no/such/folder/out.pmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot create file"), std::string::npos) << r.err;
}

TEST_F(Pmptool, BadTextNamesFileAndLineAndWritesNothing) {
  Save("bad.txt", std::string("object A: T\n  Width = 100\n  Height 5\nend\n"));
  // out.pmp is filled in advance to show that a failed build leaves it unchanged.
  Save("out.pmp", std::string("old"));
  RunResult r = Pmp("build bad.txt -o out.pmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pmptool: bad.txt:3: expected '=', found '5'\n");
  EXPECT_EQ(Read(Path("out.pmp")), "old");
}

}  // namespace
}  // namespace menu::textform::test
