/*
 * Checks that WritePngFile stores a picture as a PNG that reads back with the same RGB pixels and
 * no alpha channel. It also checks that failures are reported as text through the error pointer
 * and leave no file behind. Each test gets a fresh temporary folder named after the process id and
 * the test, emptied before and after the test. One test lowers the process's file size limit to
 * make a write fail partway through, then restores it.
 */
#include "platform/vcl/graphics/PngWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QImage>
#include <QPainter>
#include <csignal>
#include <filesystem>
#include <random>

namespace menu {
namespace {

namespace fs = std::filesystem;

class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Using both the process id and the test name keeps parallel runs and different tests out of
    // each other's folders.
    dir_ = fs::temp_directory_path() /
           ("png_writer_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // This clears anything left behind by an earlier run that died before TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A picture with every kind of content a page shot has: a gradient, noise and flat areas.
QImage PagePicture(int w, int h, QImage::Format format) {
  QImage image(w, h, QImage::Format_RGB32);
  // The fixed seed makes the noise, and so the picture, the same on every run.
  std::mt19937 random(7);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Only the right half gets noise. The left half stays a smooth gradient.
      const int noise = x > w / 2 ? static_cast<int>(random() % 256) : 0;
      image.setPixel(x, y,
                     qRgb((x * 255) / std::max(w - 1, 1), (y * 255) / std::max(h - 1, 1), noise));
    }
  }
  return image.convertToFormat(format);
}

TEST_F(PngWriterTest, WritesThePicturesPixelsInEveryFormatAndSize) {
  struct Case {
    const char* name;
    QImage image;
  };
  const Case cases[] = {
      {"one pixel", PagePicture(1, 1, QImage::Format_RGB32)},
      {"odd width", PagePicture(3, 2, QImage::Format_RGB32)},
      {"page", PagePicture(640, 480, QImage::Format_RGB32)},
      {"opaque with alpha channel", PagePicture(7, 5, QImage::Format_ARGB32_Premultiplied)},
      {"grey", PagePicture(9, 4, QImage::Format_Grayscale8)},
      {"indexed", PagePicture(6, 6, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes to the same path, so each write must replace the file left by the one
    // before.
    const std::string path = (dir_ / "shot.png").string();
    std::string error;
    ASSERT_TRUE(WritePngFile(c.image, path, &error)) << error;
    QImage back(QString::fromStdString(path));
    ASSERT_FALSE(back.isNull());
    // Even the case that has an alpha channel must come back without one.
    EXPECT_FALSE(back.hasAlphaChannel());
    // Both sides are compared as RGB32, so only the colours must match, not the stored format.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
              c.image.convertToFormat(QImage::Format_RGB32));
  }
}

TEST_F(PngWriterTest, AnUnwritablePlaceIsReportedAndLeavesNothing) {
  struct Case {
    const char* name;
    QImage image;
    fs::path path;
    const char* reason;
  };
  const QImage page = PagePicture(16, 8, QImage::Format_RGB32);
  fs::create_directories(dir_ / "folder");
  const Case cases[] = {
      {"empty picture", QImage(), dir_ / "empty.png", "the picture is empty"},
      {"missing folder", page, dir_ / "missing" / "shot.png", "No such file or directory"},
      {"a folder", page, dir_ / "folder", "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WritePngFile(c.image, c.path.string(), &error));
    // The reason only has to appear somewhere in the message, which may hold more, such as the
    // path.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A failed write must not leave a file, and the folder case must not replace the folder.
  EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

TEST_F(PngWriterTest, AFileCutShortByTheDiskIsRemoved) {
  // A file size limit stands in for a full disk: writes past it fail with EFBIG.
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit limit = old_limit;
  // Only the soft limit is lowered, so it can be raised back to its old value afterwards.
  limit.rlim_cur = 2000;
  // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string path = (dir_ / "cut.png").string();
  std::string error;
  // With its half of noise, a 640 x 480 picture cannot compress into 2000 bytes, so the write must
  // hit the limit.
  const bool written = WritePngFile(PagePicture(640, 480, QImage::Format_RGB32), path, &error);
  // The limit and the handler are restored before the checks, so failed expectations still leave
  // later tests unaffected.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  // The message must give the path followed by the system's text for EFBIG.
  EXPECT_NE(error.find(path + ": File too large"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace menu
