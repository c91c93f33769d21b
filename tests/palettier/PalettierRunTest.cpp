// The palettier program end to end in its headless mode: each test runs its own copy of the
// program (with the standard set beside it), gives commands and answers in a script and reads
// the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "PalettierRun.h"

namespace {

TEST_F(PalettierRun, NewSaveAndSaveAgain) {
  const RunOutput r =
      Palettier("menu File_New\nset AuthorName Ann\nmenu File_New\n" +
                std::string("file cancel\nmenu File_Save\ndump\n") + "set AuthorName Bob\nfile " +
                Path("sea.smf") + "\nmenu File_Save\nmenu File_Save\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(r.HasPrefix("question"));  // New discards changes without asking
  EXPECT_TRUE(r.Has("caption Palettier v1.0 - United.smf"));
  EXPECT_TRUE(r.Has("title United.smf - Palettier v1.0"));
  // Save of a new document asks where, proposing United.smf beside the program.
  EXPECT_TRUE(r.Has("dialog save " + Path("United.smf") + " -> cancel"));
  EXPECT_TRUE(r.HasPrefix("{\"caption\":\"Palettier v1.0 - United.smf\""));
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "package-written " + Path("sea.smf")), 1);
  EXPECT_TRUE(r.Has("caption Palettier v1.0 - sea.smf"));
  EXPECT_TRUE(r.Has("exit"));
  EXPECT_FALSE(fs::exists(Path("temp.ddt")));
  EXPECT_FALSE(fs::exists(Path("United.smf")));
}

TEST_F(PalettierRun, ExitAsksAboutChanges) {
  struct Case {
    const char* answer;
    bool saved, ends;
  } cases[] = {{"yes", true, true}, {"no", false, true}, {"cancel", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    fs::remove(Path("sea.smf"));
    const RunOutput r =
        Palettier("menu File_New\nfile " + Path("sea.smf") +
                  "\nmenu File_SaveAs\nset AuthorName Changed\nanswer " + c.answer + "\nclose\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.HasPrefix("question "));
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "package-written " + Path("sea.smf")),
              c.saved ? 2 : 1);
    EXPECT_EQ(r.Has("exit"), c.ends);
  }
}

TEST_F(PalettierRun, TheCommandLineOpensOnlyStylePackages) {
  const RunOutput made =
      Palettier("menu File_New\nfile " + Path("style.SMF") + "\nmenu File_SaveAs\nclose\n");
  ASSERT_TRUE(fs::exists(Path("style.SMF")));
  const RunOutput opened = Palettier("dump\nclose\n", "'" + Path("style.SMF") + "'");
  EXPECT_EQ(opened.exit_code, 0) << opened.err;
  EXPECT_TRUE(opened.Has("package-read " + Path("style.SMF")));
  EXPECT_TRUE(opened.Has("caption Palettier v1.0 - style.SMF"));
  for (const char* other : {"style.zip", "style"}) {
    std::ofstream(Path(other)) << "x";
    const RunOutput refused = Palettier("dump\n", "'" + Path(other) + "'");
    EXPECT_EQ(refused.exit_code, 1) << other;
    EXPECT_TRUE(refused.HasPrefix("message Не знаю такого типа файлов")) << other;
    EXPECT_FALSE(refused.HasPrefix("{"));  // the program ended before the script
  }
}

TEST_F(PalettierRun, PagesAndButtonsByName) {
  const RunOutput r = Palettier(
      "menu File_New\npage TextHot\npage Shapes\nanswer ok\n"
      "set StyleName \nfile " +
      Path("x.smf") +
      "\nclick SaveAs\n"
      "waitfor ^message 2000\ndump\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.Has("page TextHot"));
  EXPECT_TRUE(r.Has("page Shapes "));  // the caption ends with a blank
  // The toolbar button does what its menu item does: no style name, no package.
  EXPECT_TRUE(r.Has("message Не введено название стиля! -> ok"));
  EXPECT_FALSE(fs::exists(Path("x.smf")));
  for (const char* bad_line : {"page Nowhere\n", "waitfor ([ 100\n", "click Nothing\n"}) {
    EXPECT_EQ(Palettier(bad_line).exit_code, 2) << bad_line;
  }
}

TEST_F(PalettierRun, ADamagedPackageLeavesTheOpenDocument) {
  std::ofstream(Path("broken.smf")) << "PK\x03\x04 nothing more";
  const RunOutput r =
      Palettier("menu File_New\nfile " + Path("broken.smf") + "\nmenu File_Open\ndump\nclose\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.HasPrefix("error Cannot open the package " + Path("broken.smf")));
  EXPECT_TRUE(r.HasPrefix("{\"caption\":\"Palettier v1.0 - United.smf\""));
}

}  // namespace
