/*
 * Tests how names stored in project files, separated by backslashes and coded in Windows-1251, are
 * turned into real paths on a file system whose names are case-sensitive and coded in UTF-8. The
 * ProjectFolder fixture builds a temporary tree with mixed-case and Cyrillic names, written here
 * as plain UTF-8 literals. ResolveStoredPath then takes a root and a stored name and returns the
 * path as spelled on disk. Where no match exists, the rest of the path keeps its stored spelling.
 * Other tests check the conversion and splitting helpers, the existence checks and ProgramFolder.
 */
#include "platform/system/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/codepage.h"

namespace menu {
namespace {

std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// A project folder as it was copied from a CD: names in mixed case, some Cyrillic.
class ProjectFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // root_ ends in '/', so relative names can be appended directly, both here and in the expected
    // results.
    root_ = (std::filesystem::temp_directory_path() /
             ("paths-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string() +
            "/";
    for (const char* dir : {"Pages/Звуки", "Pages/System", "Pages/Ёлка"}) {
      std::filesystem::create_directories(root_ + dir);
    }
    // "twin.txt" and "TWIN.TXT" are two separate files, so resolution has to choose between
    // spellings that differ only in case.
    for (const char* file : {"Pages/Start.PMP", "Pages/Звуки/Клик.WAV", "Pages/data.pll",
                             "Pages/twin.txt", "Pages/TWIN.TXT", "Pages/Ёлка/ёж.jpg"}) {
      std::ofstream(root_ + file) << "x";
    }
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

TEST_F(ProjectFolder, StoredNamesFindTheirFilesWithoutRegardToCase) {
  struct Case {
    std::string_view stored;  // as a page file holds it (written here in UTF-8)
    std::string_view found;   // relative to the project folder
  } cases[] = {
      {"Pages\\Start.PMP", "Pages/Start.PMP"},             // exact
      {"pages\\start.pmp", "Pages/Start.PMP"},             // ASCII case
      {"PAGES\\ЗВУКИ\\клик.wav", "Pages/Звуки/Клик.WAV"},  // Cyrillic case
      {"pages\\ЁЛКА\\ЁЖ.JPG", "Pages/Ёлка/ёж.jpg"},        // Ё outside the main block
      {"Pages\\.\\system\\..\\DATA.PLL", "Pages/System/../data.pll"},
      {"Pages\\\\Start.pmp", "Pages/Start.PMP"},  // doubled separators
      {"Pages\\twin.txt", "Pages/twin.txt"},      // exact spelling wins over others
      {"Pages\\Twin.txt", "Pages/TWIN.TXT"},      // otherwise the first in byte order
      {"pages\\System\\", "Pages/System/"},       // folders keep their trailing slash
  };
  for (const auto& c : cases) {
    // Stored names arrive as Windows-1251 through W while the expected paths are UTF-8, so a pass
    // shows encoding, separators and case are all converted. In the dot case, "." is dropped and
    // ".." is kept as written after the matched "System".
    std::string resolved = ResolveStoredPath(root_, W(c.stored));
    EXPECT_EQ(resolved, root_ + std::string(c.found)) << c.stored;
    // The resolved path must exist, not just equal the expected string.
    EXPECT_TRUE(std::filesystem::exists(resolved)) << c.stored;
  }
}

TEST_F(ProjectFolder, MissingFilesKeepTheirStoredSpelling) {
  struct Case {
    std::string_view stored, expected;
  } cases[] = {
      {"pages\\missing.pmp", "Pages/missing.pmp"},
      {"pages\\NoFolder\\Start.pmp", "Pages/NoFolder/Start.pmp"},
      {"pages\\start.pmp\\inner", "Pages/Start.PMP/inner"},  // a file is no folder
      {"Pages\\Звуки\\нет.wav", "Pages/Звуки/нет.wav"},
  };
  for (const auto& c : cases) {
    // The part of the path that exists takes its on-disk spelling. The rest keeps the stored
    // spelling with '/' separators. A name that matches a file stops matching deeper.
    EXPECT_EQ(ResolveStoredPath(root_, W(c.stored)), root_ + std::string(c.expected)) << c.stored;
  }
  EXPECT_FALSE(FileExists(ResolveStoredPath(root_, "pages\\missing.pmp")));
  // An empty path stays empty.
  EXPECT_EQ(ResolvePath(""), "");
}

TEST_F(ProjectFolder, ResolvesTheFolderPartToo) {
  std::string wrongCaseRoot = root_ + "PAGES/";
  // The root itself is given in the wrong case, and it is corrected along with the stored name.
  EXPECT_EQ(ResolveStoredPath(wrongCaseRoot, "start.pmp"), root_ + "Pages/Start.PMP");
  EXPECT_TRUE(FileExists(root_ + "Pages/Start.PMP"));
  // FileExists is false for a directory, and DirectoryExists is false for a file.
  EXPECT_FALSE(FileExists(root_ + "Pages"));
  EXPECT_TRUE(DirectoryExists(root_ + "Pages"));
  EXPECT_FALSE(DirectoryExists(root_ + "Pages/Start.PMP"));
}

TEST(PathText, ConversionsAndFolderHelpers) {
  // Backslashes become '/' and the Windows-1251 name becomes its UTF-8 form.
  EXPECT_EQ(StoredToFileSystem(W("Pages\\Звуки\\клик.wav")), "Pages/Звуки/клик.wav");
  // In the other direction, only the coding changes and '/' stays as it is.
  EXPECT_EQ(FileSystemToStored("Pages/Звуки"), W("Pages/Звуки"));
  struct Case {
    std::string_view path, dir, name, ext;
  } cases[] = {
      {"C:\\menu\\Pages\\song.MP3", "C:\\menu\\Pages\\", "song.MP3", ".MP3"},
      {"/opt/menu/player", "/opt/menu/", "player", ""},
      {"a.b/c", "a.b/", "c", ""},
      {"name.tar.gz", "", "name.tar.gz", ".gz"},
      {"folder/", "folder/", "", ""},
  };
  for (const auto& c : cases) {
    // Both '\\' and '/' count as separators. The folder part keeps its trailing separator, only
    // the last dot starts the extension, and a dot in a folder name is not one.
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(IncludeTrailingSlash("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingSlash("/a/"), "/a/");
  // An empty path becomes the root "/".
  EXPECT_EQ(IncludeTrailingSlash(""), "/");
}

TEST(PathText, ProgramFolderHoldsTheRunningProgram) {
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The folder must hold the test executable itself, named platform_system_test.
  EXPECT_TRUE(FileExists(folder + "platform_system_test"));
}

}  // namespace
}  // namespace menu
