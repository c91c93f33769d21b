/*
 * Registers the picture button's stored properties and draws its face from bitmaps. DrawFace
 * builds an image of the client size, fully transparent to begin with. When Image is empty it gets
 * a dash-dot frame on the button face colour; otherwise it gets the picture with its transparent
 * colour keyed out, moved when pressed and set over a solid shadow copy when the shade style is
 * raised. Changes to Image, ImageDown or TransparentColor call ShapeChanged, which rebuilds the
 * cached faces and the cut-away outline. The ExtImage links are only kept, and are cleared when
 * their component is removed.
 */
#include "platform/widgets/fcImageBtn.h"

#include <QPainter>

#include "platform/vcl/graphics/TransparentColor.h"

namespace menu {

namespace {

constexpr std::string_view kDitherNames[] = {"dsDither", "dsBlendDither", "dsFill"};

// The face starts with alpha 0 everywhere, so any pixel that no bitmap covers is cut away from the
// button.
QImage NewFace(int w, int h) {
  QImage face(w, h, QImage::Format_ARGB32_Premultiplied);
  face.fill(Qt::transparent);
  return face;
}

}  // namespace

const EnumType kfcDitherStyleType("TfcDitherStyle", kDitherNames);

const ClassInfo& TfcBitmap::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TfcBitmap>("TfcBitmap", &TBitmap::StaticClassInfo()).Build();
  return info;
}

void TfcBitmap::DefineExtraProperties(TFiler& filer) {
  TBitmap::DefineExtraProperties(filer);
  DefineGraphicData(filer, *this);
}

const ClassInfo& TfcImageBtn::StaticClassInfo() {
  static const ClassInfo info = [] {
    using I = TfcImageBtn;
    ClassBuilder<I> b("TfcImageBtn", &TfcCustomBitBtn::StaticClassInfo());
    b.Enum("DitherStyle", kfcDitherStyleType, &I::DitherStyle, &I::SetDitherStyle).Default(0);
    b.Ref("ExtImage", &I::ExtImage, &I::SetExtImage);
    b.Ref("ExtImageDown", &I::ExtImageDown, &I::SetExtImageDown);
    b.Object("Image", &I::Image, &I::SetImage);
    b.Object("ImageDown", &I::ImageDown, &I::SetImageDown);
    b.Object("ImageMove", &I::ImageMove, &I::SetImageMove);
    b.Object("ImageTemp", &I::ImageTemp, &I::SetImageTemp);
    b.Bool("RespectPalette", &I::respectPalette).Default(0);
    b.Color("TransparentColor", &I::TransparentColor, &I::SetTransparentColor).Default(clNone);
    return b.Build();
  }();
  return info;
}

TfcImageBtn::TfcImageBtn(TComponent* owner)
    : TfcCustomBitBtn(owner),
      image_(std::make_unique<TfcBitmap>()),
      image_down_(std::make_unique<TfcBitmap>()),
      image_move_(std::make_unique<TfcBitmap>()),
      image_temp_(std::make_unique<TfcBitmap>()) {
  // Every change of an image tells the button; only the shown two change the face.
  image_->OnChange = [this] { ShapeChanged(); };
  image_down_->OnChange = [this] { ShapeChanged(); };
  SetColor(clNone);
}

// The change callbacks capture this, so they are cleared before the bitmaps they hang on are
// destroyed along with the button.
TfcImageBtn::~TfcImageBtn() {
  image_->OnChange = nullptr;
  image_down_->OnChange = nullptr;
}

void TfcImageBtn::SetTransparentColor(TColor v) {
  // An unchanged colour returns early, which skips rebuilding the cached faces and the outline.
  if (transparent_color_ == v) return;
  transparent_color_ = v;
  ShapeChanged();
}

void TfcImageBtn::Notification(TComponent* component, TOperation operation) {
  TfcCustomBitBtn::Notification(component, operation);
  // Only removals matter: a removed component's pointer is dropped, so neither link is left
  // pointing at a freed component.
  if (operation != TOperation::opRemove) return;
  if (component == ext_image_) ext_image_ = nullptr;
  if (component == ext_image_down_) ext_image_down_ = nullptr;
}

void TfcImageBtn::SetExtImage(TComponent* v) {
  ext_image_ = v;
  // Registering for free notification makes v report its removal through Notification, which
  // clears this pointer.
  if (v != nullptr) FreeNotification(v);
}

void TfcImageBtn::SetExtImageDown(TComponent* v) {
  ext_image_down_ = v;
  if (v != nullptr) FreeNotification(v);
}

QImage TfcImageBtn::DrawFace(bool down) const {
  int w = Width(), h = Height();
  if (!FaceDrawable(w, h)) return {};
  QImage face = NewFace(w, h);
  if (image_->Empty()) {
    // No picture yet: a dash-dot frame on the button face colour.
    face.fill(ToQColor(clBtnFace));
    TCanvas canvas(&face);
    canvas.SetPenColor(clBlack);
    canvas.SetPenStyle(psDashDot);
    canvas.SetBrushStyle(bsClear);
    canvas.Rectangle(0, 0, w, h);
    return face;
  }
  // The picture without its transparent colour: the fixed one, or with clNone the colour of
  // the picture's bottom-left pixel.
  auto opaque = [this](const TBitmap& bitmap) {
    return KeyOutColor(bitmap.Image(), transparent_color_);
  };
  // With the raised style the pressed picture is drawn at (2, 2), where the shadow lies, so the
  // pressed face looks pushed down into its shadow.
  bool raised = ShadeStyle() == TfcShadeStyle::fbsRaised;
  QPainter painter(&face);
  if (down) {
    if (!image_down_->Empty()) {
      painter.drawImage(raised ? QPoint(2, 2) : QPoint(0, 0), opaque(*image_down_));
    } else {
      // Without ImageDown the normal picture is moved by the clamped down offsets; offsets (1, 1)
      // draw it at (1, 1), and pixels pushed past the right or bottom edge are lost.
      QPoint at =
          raised ? QPoint(2, 2)
                 : QPoint(ClampCoord(Offsets()->ImageDownX()), ClampCoord(Offsets()->ImageDownY()));
      painter.drawImage(at, opaque(*image_));
    }
    return face;
  }
  QImage normal = opaque(*image_);
  // Each pixel with any alpha gets the opaque shadow colour, and the picture is then drawn over it
  // at (0, 0). The face therefore also owns a 2-pixel band right of and below the picture.
  if (raised) {
    // The raised face stands on its own shadow, 2 pixels right and down.
    QImage shadow = normal;
    QRgb colour = ToQColor(ColorToRGB(ShadeColors()->Shadow())).rgb();
    for (int y = 0; y < shadow.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
      for (int x = 0; x < shadow.width(); ++x) {
        if (qAlpha(row[x]) != 0) row[x] = colour;
      }
    }
    painter.drawImage(QPoint(2, 2), shadow);
  }
  painter.drawImage(QPoint(0, 0), normal);
  return face;
}

}  // namespace menu
