#pragma once
// TMegaImage: one thumbnail of a picture gallery, a transparent panel holding one picture
// fitted into it with a 2-pixel margin. It remembers the picture's file in PicName. A click on
// the picture counts as a click on the panel.

#include <memory>
#include <string>

#include "platform/vcl/Image.h"
#include "platform/widgets/fcPanel.h"

namespace menu {

// Fits `image`'s picture into a box of `width` by `height` with a 2-pixel margin, keeping its
// aspect: a landscape or square picture takes the box's width, a portrait one its height,
// centred the other way (even when that makes it larger than the box). Fractions are cut.
void FitPictureInto(TImage& image, int width, int height);

class TMegaImage : public TfcPanel {
 public:
  // `owner` must be a windowed control (or none); anything else fails with an invalid cast.
  explicit TMegaImage(TComponent* owner);
  ~TMegaImage() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  const std::string& PicName() const { return pic_name_; }
  void SetPicName(const std::string& value) { pic_name_ = value; }

  // Loads the picture file at `path` (a full path) and shows it fitted; a file that cannot be
  // read raises the picture loader's error and leaves the panel as it was. A JPEG photo (over two
  // million pixels) larger than its fitted size is placed by its header alone; its fitted pixels
  // are decoded, at a reduced size, when the thumbnail is first painted (a gallery of thousands
  // opens at once, and only what is seen is ever decoded). Damaged pixel data then leaves the
  // thumbnail empty.
  void LoadPicture(const std::string& path);
  // Whether the picture's pixels are still to be decoded.
  bool PicturePending() const { return !pending_.empty(); }
  // Decodes them now.
  void DecodePendingPicture();
  void FitPicture();
  // Replaces a picture larger than its fitted size by the fitted pixels.
  void KeepFittedPixels();

  // The picture control inside the panel, hidden until a picture is loaded.
  TImage* Image() const { return image_; }

  // The picture control is ours, not the page's.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 protected:
  void PaintWindow(TCanvas& canvas) override;

 private:
  bool PlaceByHeader(const std::string& path);

  TImage* image_ = nullptr;
  std::string pic_name_;
  std::string pending_;  // the file whose fitted pixels are still to be decoded
  bool retry_planned_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace menu
