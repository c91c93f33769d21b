#pragma once
// TvdPlayerPhoto: the photo album. A tree of picture folders and pictures on the left; on the
// right the chosen picture in a frame with its title, a segment display of its size, and the
// buttons PLAY, STOP, PREVIOUS and NEXT that run, stop and step a slideshow. Pictures change
// with a cross-fade while the slideshow plays, at once when chosen by hand.
//
// The tree can be filled from a folder: its pictures (in name order), then its sub-folders (in
// name order), each sub-folder filled only when it is first opened, and a picture's size read
// from its file header only when it is shown, so that a folder of thousands of photos opens at
// once. Links that lead out of the folder are not followed.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "graphics/HarmFade.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/widgets/RzBorder.h"
#include "platform/widgets/RzLEDDisplay.h"
#include "platform/widgets/fcPanel.h"
#include "platform/widgets/fcTreeView.h"

namespace menu {

class TvdPlayerPhoto : public TPanel {
 public:
  // The glyph indices of the tree's nodes.
  enum NodeImage { kNode = 0, kNodeSel = 1, kItem = 2, kItemSel = 3 };

  explicit TvdPlayerPhoto(TComponent* owner);
  ~TvdPlayerPhoto() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Runtime() const { return runtime_; }
  void SetRuntime(bool v) { runtime_ = v; }
  bool Playing() const { return playing_; }
  void SetPlaying(bool v) { playing_ = v; }
  const std::string& PictToPath() const { return pict_to_path_; }
  void SetPictToPath(const std::string& v) { pict_to_path_ = v; }
  std::int32_t Interval() const { return interval_; }
  void SetInterval(std::int32_t v) { interval_ = v; }
  TColor AllColor() const { return all_color_; }
  // Also colours the element and its two panels.
  void SetAllColor(TColor v);

  // The pointer events of the three inner panels become the element's own.
  void ForwardPanelEvents();
  // Fills the tree from `folder` (a file-system path), which also becomes the folder picture
  // names are taken from. Nothing happens when it is no folder.
  void FillFromFolder(const std::string& folder);

  void StartShow();
  void StopShow();
  void ShowPrevious();
  void ShowNext();
  void AdvanceShow();
  void ShowNode(TTreeNode& node, bool fade);
  void ShowPicture(const std::string& file_name, const std::string& size_text, bool fade);
  void TreeMouseDown(int x, int y);
  TTreeNode* CurrentNode() const { return current_; }

  // The parts, for the player and tests.
  TfcPanel* TreePanel = nullptr;
  TfcPanel* ViewPanel = nullptr;
  TfcTreeView* Tree = nullptr;
  TRzBorder* Frame = nullptr;
  TfcPanel* DisplayPanel = nullptr;
  TLabel* Title = nullptr;
  TRzLEDDisplay* SizeDisplay = nullptr;
  TSpeedButton* PlayButton = nullptr;
  TSpeedButton* StopButton = nullptr;
  TSpeedButton* PreviousButton = nullptr;
  TSpeedButton* NextButton = nullptr;
  THarmFade* Fade = nullptr;
  TTimer* StepTimer = nullptr;

  // Told of every picture shown (its file path, and whether it faded in) and of every stop of
  // the slideshow; the player traces them.
  std::function<void(const std::string& path, bool fade)> OnPictureShown;
  std::function<void()> OnShowStopped;

 protected:
  void Resize() override;

 private:
  void LayoutPanels();
  void TimerTick();
  // The size text of a picture node, read from its file the first time it is needed.
  const std::string& SizeText(TTreeNode& node);
  std::string PicturePath(const std::string& file_name) const;
  // Handles events for `ms` milliseconds; false when the album went meanwhile.
  bool Wait(int ms);

  bool runtime_ = false;
  bool playing_ = false;
  std::string pict_to_path_;
  std::int32_t interval_ = 0;
  TColor all_color_ = 0;
  std::string folder_;  // the folder the tree was filled from (file-system form, with '/')
  TTreeNode* current_ = nullptr;
  bool waiting_ = false;
  bool laying_out_ = false;
  std::set<std::string> reported_;  // pictures whose failure was shown already
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace menu
