#include "elements/vdImageGalery.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/classbuilder.h"
#include "core/valuereader.h"
#include "elements/vdTextMultiline.h"

namespace menu {

namespace {

// The list a gallery starts with: it holds no lines. Adding one, or reading lines into it from
// a page, fails with "Abstract Error" and leaves it empty.
class TAbstractStrings : public TStrings {
 public:
  void DefineExtraProperties(TFiler& filer) override {
    filer.DefineProperty(
        "Strings", [](TValueReader&) { throw EAbstractError(std::string(kAbstractError)); },
        nullptr, false);
  }

 protected:
  void Changed() override {
    if (Count() == 0) return;
    SetLines({});
    throw EAbstractError(std::string(kAbstractError));
  }
};

}  // namespace

const ClassInfo& TvdImageGalery::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TvdImageGalery>("TvdImageGalery", &TScrollBox::StaticClassInfo())
          .Int("PicWd", &TvdImageGalery::PicWd, &TvdImageGalery::SetPicWd)
          .Default(100)
          .Int("PicHg", &TvdImageGalery::PicHg, &TvdImageGalery::SetPicHg)
          .Default(100)
          .Int("Cols", &TvdImageGalery::Cols, &TvdImageGalery::SetCols)
          .Default(4)
          .Object("Lines", &TvdImageGalery::Lines, &TvdImageGalery::SetLines)
          .Field(TMegaImage::StaticClassInfo())
          .Method("ThumbnailClick", &TvdImageGalery::ThumbnailClick)
          .Method("ForwardMouseDown", &TvdImageGalery::ForwardMouseDown)
          .Method("ForwardMouseMove", &TvdImageGalery::ForwardMouseMove)
          .Method("ForwardMouseUp", &TvdImageGalery::ForwardMouseUp)
          .Build();
  return info;
}

TvdImageGalery::TvdImageGalery(TComponent* owner)
    : TScrollBox(WindowedOwner(owner)), own_lines_(std::make_unique<TAbstractStrings>()) {
  lines_ = own_lines_.get();
  HorzScrollBar()->SetTracking(true);
  VertScrollBar()->SetTracking(true);
  large_ = new TImage(this);
  large_->SetParent(this);
  large_->SetVisible(false);
  large_->OnClick = TNotifyEvent([this](TPersistent*) { ShowThumbnails(); }, "ShowThumbnails");
}

TvdImageGalery::~TvdImageGalery() {
  // The thumbnails, then the large view, then the box. Lines belongs to whoever supplied it.
  ClearPictures();
  delete large_;
  large_ = nullptr;
}

void TvdImageGalery::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  TScrollBox::GetChildren(
      [&](TComponent* c) {
        if (c != large_) proc(c);
      },
      root);
}

void TvdImageGalery::Notification(TComponent* component, TOperation operation) {
  TScrollBox::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  std::erase(thumbnails_, component);
  if (component == large_) large_ = nullptr;
}

void TvdImageGalery::AddPicture(const std::string& path) {
  auto* thumbnail = new TMegaImage(this);
  thumbnail->SetParent(this);
  thumbnails_.push_back(thumbnail);
  thumbnail->SetBounds(2, 2, pic_wd_, pic_hg_);
  thumbnail->Show();
  // A picture that cannot be loaded leaves its thumbnail in the list, empty and unbound: the
  // error goes to the caller before any click is bound.
  thumbnail->LoadPicture(path);
  if (run_mode_) {
    thumbnail->OnClick =
        TNotifyEvent([this](TPersistent* sender) { ThumbnailClick(sender); }, "ThumbnailClick");
  } else {
    BindEditModeEvents(*thumbnail);
    BindEditModeEvents(*thumbnail->Image());
  }
}

void TvdImageGalery::ThumbnailClick(TPersistent* sender) {
  ShowEnlarged(dynamic_cast<TMegaImage*>(sender));
}

void TvdImageGalery::BindEditModeEvents(TControl& control) {
  control.OnMouseDown = TMouseEvent([this](TPersistent* s, TMouseButton b, TShiftState sh, int x,
                                           int y) { ForwardMouseDown(s, b, sh, x, y); },
                                    "ForwardMouseDown");
  control.OnMouseMove = TMouseMoveEvent(
      [this](TPersistent* s, TShiftState sh, int x, int y) { ForwardMouseMove(s, sh, x, y); },
      "ForwardMouseMove");
  control.OnMouseUp = TMouseEvent([this](TPersistent* s, TMouseButton b, TShiftState sh, int x,
                                         int y) { ForwardMouseUp(s, b, sh, x, y); },
                                  "ForwardMouseUp");
}

// The coordinates stay those of the thumbnail or picture that got the event.
void TvdImageGalery::ForwardMouseDown(TPersistent*, TMouseButton button, TShiftState shift, int x,
                                      int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TvdImageGalery::ForwardMouseMove(TPersistent*, TShiftState shift, int x, int y) {
  OnMouseMove(this, shift, x, y);
}

void TvdImageGalery::ForwardMouseUp(TPersistent*, TMouseButton button, TShiftState shift, int x,
                                    int y) {
  OnMouseUp(this, button, shift, x, y);
}

namespace {

// Places from a damaged page's thumbnail sizes are worked out in 64 bits and kept in range.
int ToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

void TvdImageGalery::Arrange() {
  // Columns by the outer width; cut, so a box narrower than one thumbnail has none.
  const std::int64_t wd = ClampCoord(pic_wd_);
  const std::int64_t hg = ClampCoord(pic_hg_);
  const std::int64_t step = wd + 4;
  const std::int64_t columns = step != 0 ? Width() / step : 0;
  VertScrollBar()->SetPosition(1);
  if (thumbnails_.empty()) return;
  std::int64_t c = 0;
  std::int64_t r = 1;
  for (TMegaImage* thumbnail : thumbnails_) {
    c = c + 1;
    if (c == columns + 1) {
      c = 1;
      r = r + 1;
    }
    thumbnail->SetBounds(ToInt((c - 1) * wd + 4 * c), ToInt((r - 1) * hg + 4 * r),
                         thumbnail->Width(), thumbnail->Height());
  }
  VertScrollBar()->SetRange(ToInt(std::int64_t{thumbnails_.back()->Top()} + hg + 4));
}

void TvdImageGalery::ClearPictures() {
  std::vector<TMegaImage*> gone;
  gone.swap(thumbnails_);
  for (TMegaImage* thumbnail : gone) delete thumbnail;
}

void TvdImageGalery::ShowEnlarged(TMegaImage* thumbnail) {
  if (!run_mode_ || thumbnail == nullptr || large_ == nullptr) return;
  // The picture is read first: a file that is gone by now raises its error with the grid
  // still in place, instead of leaving an empty box with nothing to click.
  large_->SetAutoSize(true);
  large_->Picture()->LoadFromFile(thumbnail->PicName());
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* mega = dynamic_cast<TMegaImage*>(Controls(i))) mega->Hide();
  }
  saved_range_ = VertScrollBar()->Range();
  saved_position_ = VertScrollBar()->Position();
  VertScrollBar()->SetRange(0);
  for (TMegaImage* t : thumbnails_) t->Hide();
  FitPictureInto(*large_, Width(), Height());
  large_->Show();
}

void TvdImageGalery::ShowThumbnails() {
  if (!run_mode_ || large_ == nullptr) return;
  large_->Hide();
  VertScrollBar()->SetRange(saved_range_);
  VertScrollBar()->SetPosition(saved_position_);
  for (TMegaImage* t : thumbnails_) t->Show();
}

}  // namespace menu
