// The photo album's control tree and layout, where it shows a picture, and the order in which
// its tree is walked.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "WidgetsEnvironment.h"
#include "elements/vdPlayerPhoto.h"
#include "platform/vcl/ExtCtrls.h"

namespace menu {
namespace {

struct Album {
  TPanel owner{nullptr};
  // The panel is declared first, so it already exists when the album's initializer passes its
  // address to the constructor; each test reaches the album only through this pointer and never
  // deletes it.
  TvdPlayerPhoto* album = new TvdPlayerPhoto(&owner);
};

// Checks the defaults a fresh album has before any resize or picture: a 553 by 417 size, a 297
// pixel square frame with the display panel under it, a hidden fade, and a disabled 200 ms step
// timer with only Play enabled.
TEST(PhotoPlayerLayout, TheControlTreeAfterConstruction) {
  Album a;
  TvdPlayerPhoto& p = *a.album;
  EXPECT_EQ(p.Parent(), &a.owner);
  EXPECT_EQ(p.Width(), 553);
  EXPECT_EQ(p.Height(), 417);
  EXPECT_FALSE(p.Runtime());
  EXPECT_EQ(p.Interval(), 0);
  EXPECT_EQ(p.ViewPanel->Left(), 240);
  EXPECT_EQ(p.Frame->BoundsRect(), (TRect{8, 8, 305, 305}));
  EXPECT_EQ(p.DisplayPanel->BoundsRect(), (TRect{8, 312, 305, 377}));
  EXPECT_FALSE(p.StopButton->Enabled());
  EXPECT_TRUE(p.PlayButton->Enabled());
  EXPECT_EQ(p.Fade->BlendRate(), 180);
  EXPECT_EQ(p.Fade->DisolvRate(), 180);
  EXPECT_FALSE(p.Fade->Visible());
  EXPECT_EQ(p.StepTimer->Interval(), 200);
  EXPECT_FALSE(p.StepTimer->Enabled());
}

// Each case builds a fresh album so no earlier bounds carry over. 300 by 300 is raised to the 553
// by 417 minimum on both axes, 300 by 430 only in width because 430 already exceeds 417, and 700
// by 500 is kept as asked.
TEST(PhotoPlayerLayout, ResizingKeepsTheMinimumAndPlacesThePanels) {
  struct Case {
    int width, height;
    int result_width, result_height;
  } cases[] = {{300, 300, 553, 417}, {300, 430, 553, 430}, {700, 500, 700, 500}};
  for (const Case& c : cases) {
    Album a;
    a.album->SetBounds(0, 0, c.width, c.height);
    EXPECT_EQ(a.album->Width(), c.result_width);
    EXPECT_EQ(a.album->Height(), c.result_height);
  }
  Album a;
  TvdPlayerPhoto& p = *a.album;
  p.SetBounds(0, 0, 700, 500);
  // The view panel keeps its left edge at 240, so 700 wide leaves 700 - 240 = 460 for it.
  EXPECT_EQ(p.ViewPanel->Width(), 460);
  // The frame is the view panel less 16, as at construction where a 553 - 240 = 313 wide panel
  // held a 297 wide frame.
  EXPECT_EQ(p.Frame->Width(), 444);
  EXPECT_EQ(p.DisplayPanel->Width(), 444);
  for (TSpeedButton* b : {p.PlayButton, p.StopButton, p.PreviousButton, p.NextButton}) {
    EXPECT_EQ(b->Top(), 467);
  }
  EXPECT_EQ(p.DisplayPanel->Top(), 394);
  EXPECT_EQ(p.Frame->Height(), 378);
  EXPECT_EQ(p.TreePanel->Height(), 500);
  // The tree is 16 shorter than its 500 high panel.
  EXPECT_EQ(p.Tree->Height(), 484);
}

TEST(PhotoPlayerPictures, APictureIsCentredInTheFrameAtItsSizeText) {
  // The process id in the folder name keeps parallel runs of the suite from sharing one folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("menu_photo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(0xFF3060C0);
  ASSERT_TRUE(image.save(QString::fromStdString((folder / "p.bmp").string()), "BMP"));
  Album a;
  TvdPlayerPhoto& p = *a.album;
  // The trailing slash lets the album join this path directly with the file name it is given.
  p.SetPictToPath(folder.string() + "/");
  p.ShowPicture("p.bmp", "200X100", false);
  // The 200 by 100 picture is centred in the 297 square frame at (8, 8) with integer halving: left
  // 8 + (297 - 200) / 2 = 56, top 8 + (297 - 100) / 2 = 106.
  EXPECT_EQ(p.Fade->BoundsRect(), (TRect{56, 106, 256, 206}));
  EXPECT_TRUE(p.Fade->Visible());
  EXPECT_EQ(p.Fade->PicFrom()->Width(), 200);

  // Size texts whose parts are no integers fail with the conversion message.
  for (const char* bad : {"200x100", "20aX100", "200X"}) {
    try {
      p.ShowPicture("p.bmp", bad, false);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a valid integer value"), std::string::npos);
    }
  }
  // Nothing happens without a name or a size.
  p.Fade->Hide();
  p.ShowPicture("", "200X100", false);
  p.ShowPicture("p.bmp", "", false);
  EXPECT_FALSE(p.Fade->Visible());
  std::filesystem::remove_all(folder);
}

// The folder is given a filler instead of children, so b and c exist only after the walk steps
// into the folder; the forward walk must call it and the backward walk then finds them.
TEST(PhotoPlayerTree, TreeOrderGoesThroughFoldersAsIfOpen) {
  TfcTreeView view(nullptr);
  TTreeNode& root = view.Root();
  TTreeNode* a = root.AddChild("a", TvdPlayerPhoto::kItem);
  TTreeNode* folder = root.AddChild("f", TvdPlayerPhoto::kNode);
  TTreeNode* b = nullptr;
  TTreeNode* c = nullptr;
  folder->SetFiller([&](TTreeNode& n) {
    b = n.AddChild("b", TvdPlayerPhoto::kItem);
    c = n.AddChild("c", TvdPlayerPhoto::kItem);
  });
  TTreeNode* d = root.AddChild("d", TvdPlayerPhoto::kItem);
  EXPECT_EQ(a->NextInTree(), folder);
  EXPECT_EQ(folder->NextInTree(), b);  // the folder fills itself when walked into
  EXPECT_EQ(b->NextInTree(), c);
  EXPECT_EQ(c->NextInTree(), d);
  EXPECT_EQ(d->NextInTree(), nullptr);
  EXPECT_EQ(d->PrevInTree(), c);
  // Stepping back from a folder's first child reaches the folder itself, not the item before it.
  EXPECT_EQ(b->PrevInTree(), folder);
  EXPECT_EQ(a->PrevInTree(), nullptr);
}

}  // namespace
}  // namespace menu

namespace menu {
namespace {

// A folder of a thousand photos opens without reading one of them, and links that lead out of
// the folder are not followed.
TEST(PhotoPlayerTree, AFolderFillsTheTreeWithoutReadingThePictures) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("menu_album_" + std::to_string(::getpid()));
  // Clears whatever an earlier run with the same process id left behind.
  fs::remove_all(base);
  fs::create_directories(base / "album" / "inner");
  fs::create_directories(base / "outside");
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo%04d.jpg", i);
    // The files hold text, not images, so any attempt to decode them would fail and show that
    // filling the tree reads no picture.
    std::ofstream(base / "album" / name) << "not read while the tree fills";
  }
  std::ofstream(base / "album" / "notes.txt") << "no picture";
  std::ofstream(base / "outside" / "secret.jpg") << "outside";
  fs::create_symlink(base / "outside" / "secret.jpg", base / "album" / "link-out.jpg");
  fs::create_directory_symlink(base / "outside", base / "album" / "folder-out");
  // This link stays inside the album and is expected in the tree, unlike the two that lead to the
  // outside folder.
  fs::create_symlink(base / "album" / "photo0000.jpg", base / "album" / "link-in.jpg");

  Album a;
  a.album->FillFromFolder((base / "album").string());
  const auto& top = a.album->Tree->Root().Children();
  // notes.txt is missing from the count because it is not a picture, and both links that lead out
  // are missing too.
  ASSERT_EQ(top.size(), 1000u + 1 + 1);  // the photos, the link inside, the sub-folder
  // Entries are sorted by name with the extension dropped, so link-in comes before photo0000, and
  // the sub-folder comes after all the files.
  EXPECT_EQ(top.front()->Text(), "link-in");
  EXPECT_EQ(top[1]->Text(), "photo0000");
  EXPECT_EQ(top.back()->Text(), "inner");
  EXPECT_EQ(top.back()->ImageIndex(), TvdPlayerPhoto::kNode);
  for (const auto& node : top) {
    EXPECT_NE(node->Text(), "link-out");
    EXPECT_NE(node->Text(), "folder-out");
    EXPECT_TRUE(node->data2.empty());  // no size read yet
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace menu
