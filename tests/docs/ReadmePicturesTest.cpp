// The README's pictures are those that scripts/update_readme_pictures.sh makes from this build:
// the script writes them into a scratch folder and each is compared, pixel by pixel, with the
// one kept in docs/pictures. Only the parts that move whatever the script does are left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QRect>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Program.h"

namespace menu::test {
namespace {

namespace fs = std::filesystem;

struct Picture {
  const char* name;
  std::vector<QRect> moving;  // scene pixels that change from run to run
};

const Picture kPictures[] = {
    {"demo-start.png", {}},
    {"demo-second.png", {}},
    {"demo-pictures.png", {QRect(172, 262, 96, 96)}},   // the animation, running
    {"demo-buttons.png", {QRect(340, 108, 250, 210)}},  // the video with its bar, playing
    {"demo-shapes.png", {}},
    {"demo-photo-album.png", {}},
    {"palettier-main.png", {}},
    {"palettier-button-classics.png", {}},
    {"palettier-gallery-preview.png", {}},
};

const std::string kHowToUpdate =
    "; if the change is meant, run scripts/update_readme_pictures.sh " BUILD_DIR
    " and commit docs/pictures";

// Empty when `made` shows what `kept` shows outside `moving`; otherwise what differs.
std::string Difference(const QImage& kept, const QImage& made, const std::vector<QRect>& moving) {
  if (kept.isNull()) return "there is no such picture in docs/pictures";
  if (made.isNull()) return "the script wrote no readable picture";
  if (kept.size() != made.size()) {
    std::ostringstream out;
    out << "the size is " << made.width() << " x " << made.height() << " now, kept " << kept.width()
        << " x " << kept.height();
    return out.str();
  }
  const QImage a = kept.convertToFormat(QImage::Format_RGB32);
  const QImage b = made.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  QRect where;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      bool masked = false;
      for (const QRect& r : moving) masked = masked || r.contains(x, y);
      if (masked || a.pixel(x, y) == b.pixel(x, y)) continue;
      ++differing;
      where |= QRect(x, y, 1, 1);
    }
  }
  if (differing == 0) return "";
  std::ostringstream out;
  out << differing << " pixels differ, within x " << where.left() << ".." << where.right() << ", y "
      << where.top() << ".." << where.bottom();
  return out.str();
}

TEST(ReadmePictures, AreThePicturesTheProgramsShowNow) {
  const fs::path made = fs::temp_directory_path() / ("menu_readme_" + std::to_string(::getpid()));
  fs::remove_all(made);
  const ProgramRun run = RunProgram(
      "",
      std::string("bash " SOURCE_DIR "/scripts/update_readme_pictures.sh " BUILD_DIR " '") +
          made.string() + "'",
      170);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  std::set<std::string> checked;
  for (const Picture& p : kPictures) {
    checked.insert(p.name);
    const QImage kept(QString::fromStdString(std::string(SOURCE_DIR "/docs/pictures/") + p.name));
    const QImage now(QString::fromStdString((made / p.name).string()));
    const std::string difference = Difference(kept, now, p.moving);
    EXPECT_EQ(difference, "") << "docs/pictures/" << p.name << ": " << difference << kHowToUpdate;
  }
  // A picture the script makes that this test does not know is checked by no one.
  for (const auto& entry : fs::directory_iterator(made)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(checked.count(name) == 1)
        << "the script writes " << name << ", which this test does not check";
  }
  fs::remove_all(made);
}

}  // namespace
}  // namespace menu::test
