#pragma once
// TvdImageGalery: the picture gallery, a scroll box showing picture files as a grid of equal
// thumbnails (TMegaImage). In run mode a click on a thumbnail fills the box with that picture
// and a click on the large picture returns to the grid; in edit mode (after construction)
// pointer events on the thumbnails are raised as the gallery's own, so an editor can take the
// gallery as a whole.
//
// PicWd, PicHg and Cols are 0 after construction although their declared defaults are
// 100, 100 and 4: a creator that reads a gallery sets the thumbnail size first. Lines holds
// the caller's list object itself; the list made by the constructor cannot hold lines, so a
// creator that wants Lines filled hands the gallery a real list first.

#include <memory>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "core/stringlist.h"
#include "elements/MegaImage.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/ScrollBox.h"

namespace menu {

// A call to an operation that the object's class leaves undefined.
class EAbstractError : public Exception {
 public:
  using Exception::Exception;
};
inline constexpr std::string_view kAbstractError = "Abstract Error";

class TvdImageGalery : public TScrollBox {
 public:
  // `owner` must be a windowed control (or none); anything else fails with an invalid cast.
  explicit TvdImageGalery(TComponent* owner);
  ~TvdImageGalery() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The setters only store.
  std::int32_t PicWd() const { return pic_wd_; }
  void SetPicWd(std::int32_t v) { pic_wd_ = v; }
  std::int32_t PicHg() const { return pic_hg_; }
  void SetPicHg(std::int32_t v) { pic_hg_ = v; }
  // Stored with the page; the grid takes its columns from the width instead.
  std::int32_t Cols() const { return cols_; }
  void SetCols(std::int32_t v) { cols_ = v; }
  TStrings* Lines() const { return lines_; }
  // Stores `lines` itself, not a copy; the caller keeps it alive and frees it.
  void SetLines(TStrings* lines) { lines_ = lines; }

  bool RunMode() const { return run_mode_; }
  void SetRunMode(bool v) { run_mode_ = v; }

  // Adds a thumbnail of the picture at `path` (a full path) at (2, 2), shown; Arrange places
  // it. A file that cannot be read raises the picture loader's error after the thumbnail has
  // been added; the thumbnail stays, empty.
  void AddPicture(const std::string& path);
  // Places the thumbnails in rows, as many columns as the width takes, with 4-pixel gaps,
  // and sets the vertical scroll range to the rows' height.
  void Arrange();
  // Destroys the thumbnails.
  void ClearPictures();
  // Run mode only: the clicked thumbnail's picture fills the box; a click on it returns.
  void ShowEnlarged(TMegaImage* thumbnail);
  void ShowThumbnails();

  const std::vector<TMegaImage*>& Thumbnails() const { return thumbnails_; }
  TImage* LargeView() const { return large_; }

  // The large view is ours, not the page's; stored thumbnails are the page's.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 protected:
  // A thumbnail destroyed by anyone else leaves the list.
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Bound to the thumbnails' events; published, so stored thumbnails name them.
  void ThumbnailClick(TPersistent* sender);
  void ForwardMouseDown(TPersistent*, TMouseButton button, TShiftState shift, int x, int y);
  void ForwardMouseMove(TPersistent*, TShiftState shift, int x, int y);
  void ForwardMouseUp(TPersistent*, TMouseButton button, TShiftState shift, int x, int y);
  void BindEditModeEvents(TControl& control);

  std::int32_t pic_wd_ = 0;
  std::int32_t pic_hg_ = 0;
  std::int32_t cols_ = 0;
  std::unique_ptr<TStrings> own_lines_;
  TStrings* lines_ = nullptr;
  bool run_mode_ = false;
  std::vector<TMegaImage*> thumbnails_;
  TImage* large_ = nullptr;
  std::int32_t saved_range_ = 0;
  std::int32_t saved_position_ = 0;
};

}  // namespace menu
