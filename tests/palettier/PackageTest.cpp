// Style packages: packing the working folder, unpacking into it, and hostile archives (names
// that climb out, absolute names, links, too much data, damaged or foreign files) that must
// change nothing outside the working folder, nor the working folder itself when refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Expect.h"
#include "palettier/Package.h"

namespace menu::palettier {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of a folder with its content.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    files[e.path().filename().string()] = e.is_regular_file() ? Content(e.path()) : "<folder>";
  }
  return files;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("menu_package_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(Work());
  }
  void TearDown() override { fs::remove_all(base_); }
  fs::path Work() const { return base_ / "Temp"; }
  fs::path Base() const { return base_; }
  void Put(const fs::path& file, const std::string& text) const {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // An archive written entry by entry, names as given.
  fs::path Archive(const std::vector<std::pair<std::string, std::string>>& entries,
                   const std::string& name = "made.smf") const {
    const fs::path path = base_ / name;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The texts outlive zip_close, which reads them.
    for (const auto& [entry, text] : entries) {
      zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
      if (zip_file_add(z, entry.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) zip_source_free(s);
    }
    zip_close(z);
    return path;
  }

  fs::path base_;
};

TEST_F(PackageTest, PackingTakesTheFolderFilesUnderBareNamesDeflated) {
  Put(Work() / "prop.ini", "[Main]\r\nStyleName=Sea\r\n");
  Put(Work() / "fon.bmp", std::string(5000, 'B'));
  Put(Work() / "readme.txt", "a file of another tool");
  Put(Work() / "sub" / "inner.bmp", "not packed");
  const fs::path target = Base() / "sea.smf";
  PackPackage(Work().string(), target.string());
  EXPECT_TRUE(fs::exists(Work() / "fon.bmp"));  // the working folder keeps its files

  int error = 0;
  zip_t* z = zip_open(target.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(z, nullptr);
  std::map<std::string, int> methods;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    methods[st.name] = st.comp_method;
  }
  zip_close(z);
  EXPECT_EQ(methods, (std::map<std::string, int>{{"fon.bmp", ZIP_CM_DEFLATE},
                                                 {"prop.ini", ZIP_CM_DEFLATE},
                                                 {"readme.txt", ZIP_CM_DEFLATE}}));

  // Into a fresh folder: the same files, a foreign one included.
  fs::remove_all(Work());
  fs::create_directories(Work());
  const auto names = UnpackPackage(target.string(), Work().string());
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(Files(Work()),
            (std::map<std::string, std::string>{{"fon.bmp", std::string(5000, 'B')},
                                                {"prop.ini", "[Main]\r\nStyleName=Sea\r\n"},
                                                {"readme.txt", "a file of another tool"}}));

  // Packing never overwrites: the save moves an earlier package aside first.
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EPackageError>(
      [&] { PackPackage(Work().string(), target.string()); },
      "Cannot create the package " + target.string() + ": File already exists"));
  // A place that cannot take the package leaves nothing behind.
  const fs::path nowhere = Base() / "missing" / "x.smf";
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EPackageError>(
      [&] { PackPackage(Work().string(), nowhere.string()); },
      "Cannot create the package " + nowhere.string() + ": "));
  EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(PackageTest, EntryNamesLoseTheirFolderPartsWhateverTheyAre) {
  const std::string unique = std::to_string(::getpid());
  const fs::path archive = Archive({{"media/fon.bmp", "nested"},
                                    {"../climb" + unique + ".txt", "climb"},
                                    {"a/../../up" + unique + ".txt", "up"},
                                    {"/tmp/absolute" + unique + ".txt", "absolute"},
                                    {"dir\\back" + unique + ".txt", "backslash"},
                                    {"folder/", ""},
                                    {"..", "dots"}});
  UnpackPackage(archive.string(), Work().string());
  const auto files = Files(Work());
  EXPECT_EQ(files.at("fon.bmp"), "nested");
  EXPECT_EQ(files.at("climb" + unique + ".txt"), "climb");
  EXPECT_EQ(files.at("up" + unique + ".txt"), "up");
  EXPECT_EQ(files.at("absolute" + unique + ".txt"), "absolute");
  EXPECT_EQ(files.at("back" + unique + ".txt"), "backslash");
  EXPECT_EQ(files.size(), 5u);
  // Nothing beside or above the working folder.
  EXPECT_FALSE(fs::exists(Base() / ("climb" + unique + ".txt")));
  EXPECT_FALSE(fs::exists(fs::path("/tmp") / ("absolute" + unique + ".txt")));
  for (const auto& e : fs::directory_iterator(Base())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "Temp" || name == "made.smf") << name;
  }
}

TEST_F(PackageTest, LinksAreNeitherUnpackedNorFollowed) {
  // An archive with a link entry, as a Unix archiver stores it.
  const fs::path archive = Archive({{"evil", "/etc/passwd"}, {"ok.txt", "fine"}});
  {
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), 0, &error);
    const zip_int64_t index = zip_name_locate(z, "evil", 0);
    zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    zip_close(z);
  }
  // A link planted in the working folder under a member's name is replaced, not written through.
  const fs::path outside = Base() / "outside.txt";
  Put(outside, "untouched");
  fs::create_symlink(outside, Work() / "ok.txt");
  UnpackPackage(archive.string(), Work().string());
  EXPECT_FALSE(fs::exists(Work() / "evil"));
  EXPECT_FALSE(fs::is_symlink(Work() / "ok.txt"));
  EXPECT_EQ(Content(Work() / "ok.txt"), "fine");
  EXPECT_EQ(Content(outside), "untouched");
}

TEST_F(PackageTest, RefusedPackagesLeaveTheWorkingFolderAsItWas) {
  Put(Work() / "prop.ini", "[Main]\r\nStyleName=Before\r\n");
  const auto before = Files(Work());
  const fs::path good = Archive({{"prop.ini", "[Main]\r\nStyleName=After\r\n"},
                                 {"bc1.wav", std::string(1 << 20, '\0')},
                                 {"bc2.wav", std::string(1 << 20, '\0')}});
  const std::string full = Content(good);
  Put(Base() / "truncated.smf", full.substr(0, full.size() * 2 / 3));
  Put(Base() / "notzip.smf", "this is no archive at all");
  struct Case {
    std::string package;
    std::uint64_t limit;
    std::string says;
  } cases[] = {
      {(Base() / "truncated.smf").string(), kMaxUnpackedBytes, "Cannot open the package"},
      {(Base() / "notzip.smf").string(), kMaxUnpackedBytes, "not a ZIP archive"},
      {(Base() / "missing.smf").string(), kMaxUnpackedBytes, "no such file"},
      {Base().string(), kMaxUnpackedBytes, "no such file"},  // a folder is no package
      // More than the limit: the second megabyte of zeros is refused.
      {good.string(), (1 << 20) + 100, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    try {
      UnpackPackage(c.package, Work().string(), c.limit);
      ADD_FAILURE() << "unpacked";
    } catch (const EPackageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.package), std::string::npos) << e.what();
    }
    EXPECT_EQ(Files(Work()), before);
  }
  // Nothing of the attempts is left beside the working folder either.
  for (const auto& e : fs::directory_iterator(Base())) {
    EXPECT_EQ(e.path().filename().string().rfind(".unpack", 0), std::string::npos);
  }
}

}  // namespace
}  // namespace menu::palettier
