#include "platform/widgets/fcCustomBitBtn.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "core/recentlyused.h"
#include "platform/vcl/ControlProps.h"
#include "platform/vcl/graphics/TransparentColor.h"

namespace menu {

namespace {

// The pixels of a face (alpha above 0) as a region, row by row.
QRegion RegionOfAlpha(const QImage& face) {
  std::vector<QRect> rects;
  for (int y = 0; y < face.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(face.constScanLine(y));
    int x = 0;
    while (x < face.width()) {
      while (x < face.width() && qAlpha(row[x]) == 0) ++x;
      int start = x;
      while (x < face.width() && qAlpha(row[x]) != 0) ++x;
      if (x > start) rects.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

// The region of a face, shared by the buttons that share the face (fcShapeBtn.cpp shares like
// faces): a few, the latest first, found by the image's key, which changes with its pixels.
const QRegion& FaceRegion(const QImage& face) {
  static RecentlyUsed<qint64, QRegion> regions(32);
  const qint64 key = face.cacheKey();
  if (const QRegion* region = regions.Find(key)) return *region;
  return regions.Keep(key, RegionOfAlpha(face));
}

// A face larger than this, or longer than this on one side, is not drawn (nor hit).
constexpr std::int64_t kMaxFacePixels = 2048ll * 2048;
constexpr int kMaxFaceSide = 8192;

}  // namespace

bool TfcCustomBitBtn::FaceDrawable(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxFaceSide && h <= kMaxFaceSide &&
         static_cast<std::int64_t>(w) * h <= kMaxFacePixels;
}

void TfcCustomBitBtn::KeepFace(QImage& image, const QImage& face) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* mask = reinterpret_cast<const QRgb*>(face.constScanLine(y));
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(mask[x]) == 0) row[x] = 0;
    }
  }
}

const ClassInfo& TfcCustomBitBtn::StaticClassInfo() {
  static const ClassInfo info = [] {
    using B = TfcCustomBitBtn;
    ClassBuilder<B> b("TfcCustomBitBtn", &TCustomControl::StaticClassInfo());
    b.Bool("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(0);
    props::Anchors(b);
    props::BiDiMode(b);
    b.Bool("Cancel", &B::cancel).Default(0);
    props::Caption(b);
    props::Color(b, clWindow);
    props::Constraints(b);
    b.Bool("Default", &B::IsDefault, &B::SetDefault).Default(0);
    b.Color("DitherColor", &B::DitherColor, &B::SetDitherColor).Default(clWhite);
    b.Bool("Down", &B::Down, &B::SetDown).Default(0);
    props::Drag(b);
    props::Enabled(b);
    props::Font(b);
    b.Object("Glyph", &B::Glyph, &B::SetGlyph);
    b.Int("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
    b.Enum("Kind", kBitBtnKindType, &B::kind).Default(0);
    b.Enum("Layout", kButtonLayoutType, &B::Layout, &B::SetLayout).Default(0);
    b.Int("Margin", &B::Margin, &B::SetMargin).Default(-1);
    b.Int("ModalResult", &B::modalResult).Default(0);
    b.Int("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1);
    b.Object("Offsets", &B::Offsets, &B::SetOffsets);
    props::ParentBiDiMode(b);
    b.Bool("ParentClipping", &B::parentClipping).Default(1);
    props::ParentFont(b);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    b.Object("ShadeColors", &B::ShadeColors, &B::SetShadeColors);
    // No declared default: the face style is always stored.
    b.Enum("ShadeStyle", kfcShadeStyleType, &B::ShadeStyle, &B::SetShadeStyle);
    props::ShowHint(b);
    b.Int("Spacing", &B::Spacing, &B::SetSpacing).Default(4);
    b.Enum("Style", kButtonStyleType, &B::style).Default(0);
    props::TabOrder(b);
    b.Bool("TabStop", &TWinControl::tabStop).Default(1);
    b.Object("TextOptions", &B::TextOptions, &B::SetTextOptions);
    props::Visible(b);
    props::MouseEvents(b);
    props::FocusEvents(b);
    props::KeyEvents(b);
    b.Event("OnMouseEnter", &TControl::OnMouseEnter);
    b.Event("OnMouseLeave", &TControl::OnMouseLeave);
    return b.Abstract().Build();
  }();
  return info;
}

TfcCustomBitBtn::TfcCustomBitBtn(TComponent* owner)
    : TCustomControl(owner),
      glyph_(std::make_unique<TButtonGlyph>()),
      shade_colors_(std::make_unique<TfcShadeColors>()),
      offsets_(std::make_unique<TfcOffsets>()),
      text_options_(std::make_unique<TfcTextOptions>()) {
  control_style_ |= csSetCaption;
  tabStop = true;
  glyph_->OnChange = [this] { Invalidate(); };
  shade_colors_->OnChange = [this] { ShapeChanged(); };
  offsets_->OnChange = [this] { ShapeChanged(); };
  text_options_->OnChange = [this] { Invalidate(); };
  SetBounds(0, 0, 75, 25);
}

TfcCustomBitBtn::~TfcCustomBitBtn() {
  glyph_->OnChange = nullptr;
  shade_colors_->OnChange = nullptr;
  offsets_->OnChange = nullptr;
  text_options_->OnChange = nullptr;
}

void TfcCustomBitBtn::SetDown(bool v) {
  if (down_ == v) return;
  bool before = DrawnDown();
  down_ = v;
  if (v) ReleaseGroup();
  if (DrawnDown() != before) ShapeFollowsDown() ? ShapeChanged() : Invalidate();
}

void TfcCustomBitBtn::ReleaseGroup() {
  if (group_index_ == 0 || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TfcCustomBitBtn*>(Parent()->Controls(i));
    if (other != nullptr && other != this && other->group_index_ == group_index_) {
      other->SetDown(false);
    }
  }
}

void TfcCustomBitBtn::SetDitherColor(TColor v) {
  if (dither_color_ == v) return;
  dither_color_ = v;
  Invalidate();
}

void TfcCustomBitBtn::SetNumGlyphs(std::int32_t v) {
  v = std::clamp(v, 0, 4);
  if (num_glyphs_ == v) return;
  num_glyphs_ = v;
  Invalidate();
}

void TfcCustomBitBtn::SetLayout(TButtonLayout v) {
  if (layout_ == v) return;
  layout_ = v;
  Invalidate();
}

void TfcCustomBitBtn::SetMargin(std::int32_t v) {
  if (margin_ == v || v < -1) return;
  margin_ = v;
  Invalidate();
}

void TfcCustomBitBtn::SetSpacing(std::int32_t v) {
  if (spacing_ == v) return;
  spacing_ = v;
  Invalidate();
}

void TfcCustomBitBtn::SetShadeStyle(TfcShadeStyle v) {
  if (shade_style_ == v) return;
  shade_style_ = v;
  ShapeChanged();
}

void TfcCustomBitBtn::SetDefault(bool v) {
  if (default_ == v) return;
  default_ = v;
  for (auto& pair : faces_) pair[0] = pair[1] = QImage();
  Invalidate();
}

void TfcCustomBitBtn::FontChanged() {
  TCustomControl::FontChanged();
  Invalidate();
}

void TfcCustomBitBtn::EnabledChanged() {
  TCustomControl::EnabledChanged();
  Invalidate();
}

void TfcCustomBitBtn::SetBounds(int left, int top, int width, int height) {
  bool resized = width != Width() || height != Height();
  TCustomControl::SetBounds(left, top, width, height);
  if (resized) ShapeChanged();
}

void TfcCustomBitBtn::ColorChanged() {
  for (auto& pair : faces_) pair[0] = pair[1] = QImage();
  TCustomControl::ColorChanged();
}

void TfcCustomBitBtn::ForgetShape() {
  region_[0].reset();
  region_[1].reset();
  for (auto& pair : faces_) pair[0] = pair[1] = QImage();
}

void TfcCustomBitBtn::ShapeChanged() {
  ForgetShape();
  // While a page record is read the outline is made once, at the end.
  if (!HasState(csLoading)) ApplyMask();
  Invalidate();
}

void TfcCustomBitBtn::ObjectLoaded() {
  // The settings are all in: the face and the outline are made again, once. A widget made as
  // the record ends takes the outline as it is made.
  ForgetShape();
  const bool had_widget = HandleAllocated();
  TCustomControl::ObjectLoaded();
  if (had_widget) ApplyMask();
  Invalidate();
}

const QRegion& TfcCustomBitBtn::ShapeRegion() const {
  int index = ShapeFollowsDown() && DrawnDown() ? 1 : 0;
  if (!region_[index]) {
    region_[index] = std::make_unique<QRegion>(FaceRegion(CachedFace(index == 1)));
  }
  return *region_[index];
}

const QImage& TfcCustomBitBtn::CachedFace(bool down) const {
  QImage& face = faces_[down ? 1 : 0][mouse_in_ ? 1 : 0];
  if (face.isNull() && FaceDrawable(Width(), Height())) face = DrawFace(down);
  return face;
}

bool TfcCustomBitBtn::HitTest(int x, int y) const { return ShapeRegion().contains(QPoint(x, y)); }

void TfcCustomBitBtn::ApplyMask() {
  QWidget* w = Widget();
  if (w == nullptr) return;
  const QRegion& region = ShapeRegion();
  const bool whole = region == QRegion(0, 0, Width(), Height());
  if (whole) {
    w->clearMask();
  } else if (region.isEmpty()) {
    // Nothing of the button is left: a mask outside the window takes every pixel away.
    w->setMask(QRegion(-1, -1, 1, 1));
  } else {
    w->setMask(region);
  }
  // A shaped button is not cut out of what lies beneath when that paints: Qt would clip each
  // paint beneath to a region of as many rectangles as all the outlines together. The button
  // paints over it instead, within its outline.
  w->setAttribute(Qt::WA_OpaquePaintEvent, whole);
}

void TfcCustomBitBtn::WidgetCreated() {
  TCustomControl::WidgetCreated();
  // Focus comes only from the program (SetFocus): neither a click nor the window's activation
  // moves it to a button, so pages look as made until the program asks.
  Widget()->setFocusPolicy(Qt::NoFocus);
  // While a page record is read the outline waits for the settings (ObjectLoaded).
  if (!HasState(csLoading)) ApplyMask();
}

void TfcCustomBitBtn::FocusChanged(bool) {
  // A focused button draws its edges one pixel further in, framed in BtnFocus.
  for (auto& pair : faces_) pair[0] = pair[1] = QImage();
  Invalidate();
}

QImage TfcCustomBitBtn::FaceImage() const {
  if (!FaceDrawable(Width(), Height())) return {};
  bool down = DrawnDown();
  const QImage& bare = CachedFace(down);
  if (bare.isNull()) return {};
  QImage face = bare.copy();
  {
    TCanvas canvas(&face);
    DrawCaption(canvas, down);
  }
  // The caption stays inside the face: what the bare face leaves out stays cut away.
  KeepFace(face, bare);
  return face;
}

void TfcCustomBitBtn::PaintWindow(TCanvas& canvas) {
  // Only the face is painted; the window mask leaves the rest to what lies beneath.
  QPainter* painter = canvas.Painter();
  if (painter == nullptr || painter->device()->devicePixelRatio() == 1) {
    canvas.Draw(0, 0, FaceImage());
    return;
  }
  // On a scaled screen the face keeps its pixels, and the caption is written at the screen's
  // resolution, so that it stays sharp; it stays inside the face as above.
  if (!FaceDrawable(Width(), Height())) return;
  const bool down = DrawnDown();
  const QImage& bare = CachedFace(down);
  if (bare.isNull()) return;
  canvas.Draw(0, 0, bare);
  canvas.SetClipRegion(TRegion::FromQRegion(RegionOfAlpha(bare)));
  DrawCaption(canvas, down);
  canvas.ClearClipRegion();
}

void TfcCustomBitBtn::DrawCaption(TCanvas& canvas, bool down) const {
  std::string text = StripAccelChars(Caption());
  FontMetricsSpec spec = Font()->Spec();
  if (!Enabled()) spec.color = clGrayText;
  // The glyph cell: the first, or the disabled (2nd) or pressed (3rd) one when there is one.
  QImage glyph;
  if (!glyph_->Empty() && num_glyphs_ > 0) {
    int cell = glyph_->Width() / num_glyphs_;
    int index = !Enabled() && num_glyphs_ > 1 ? 1 : down && num_glyphs_ > 2 ? 2 : 0;
    QImage all = glyph_->Image().convertToFormat(QImage::Format_ARGB32);
    if (cell > 0) {
      // The whole glyph's bottom-left pixel names the colour that lets the face show through.
      glyph =
          KeyOutColor(all.copy(index * cell, 0, cell, all.height()), DefaultTransparentColor(all));
    }
  }
  if (text.empty() && glyph.isNull()) return;
  const TfcOffsets& o = *offsets_;
  const int tdx = ClampCoord(std::int64_t{o.TextX()} + (down ? o.TextDownX() : 0));
  const int tdy = ClampCoord(std::int64_t{o.TextY()} + (down ? o.TextDownY() : 0));
  const int gdx = ClampCoord(std::int64_t{o.GlyphX()} + (down ? o.GlyphDownX() : 0));
  const int gdy = ClampCoord(std::int64_t{o.GlyphY()} + (down ? o.GlyphDownY() : 0));
  TRect client = ClientRect();
  if (glyph.isNull()) {
    TRect r = client;
    DrawfcText(canvas, Rect(r.Left + tdx, r.Top + tdy, r.Right + tdx, r.Bottom + tdy), text, spec,
               *text_options_);
    return;
  }
  fcTextExtent te = text.empty() ? fcTextExtent{} : fcMeasureText(text, spec, *text_options_, 0);
  const int gap = text.empty() ? 0 : std::max(ClampCoord(spacing_), 0);
  const int margin = ClampCoord(margin_);
  int w = client.Width(), h = client.Height();
  int gx = 0, gy = 0;
  TRect tr = client;
  bool across = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
  if (across) {
    int total = glyph.width() + gap + te.width;
    int start = margin < 0 ? (w - total) / 2 : margin;
    gy = (h - glyph.height()) / 2;
    if (layout_ == TButtonLayout::blGlyphLeft) {
      gx = start;
      tr = Rect(start + glyph.width() + gap, 0, start + total, h);
    } else {
      gx = start + te.width + gap;
      tr = Rect(start, 0, start + te.width, h);
    }
  } else {
    int total = glyph.height() + gap + te.height;
    int start = margin < 0 ? (h - total) / 2 : margin;
    gx = (w - glyph.width()) / 2;
    if (layout_ == TButtonLayout::blGlyphTop) {
      gy = start;
      tr = Rect(0, start + glyph.height() + gap, w, start + total);
    } else {
      gy = start + te.height + gap;
      tr = Rect(0, start, w, start + te.height);
    }
  }
  canvas.Draw(gx + gdx, gy + gdy, glyph);
  if (!text.empty()) {
    DrawfcText(canvas, Rect(tr.Left + tdx, tr.Top + tdy, tr.Right + tdx, tr.Bottom + tdy), text,
               spec, *text_options_);
  }
}

void TfcCustomBitBtn::SetPressState(bool pressing, bool inside) {
  bool before = DrawnDown();
  pressing_ = pressing;
  pointer_inside_ = inside;
  if (DrawnDown() != before) ShapeFollowsDown() ? ShapeChanged() : Invalidate();
}

void TfcCustomBitBtn::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) SetPressState(true, true);
  TCustomControl::MouseDown(button, shift, x, y);
}

void TfcCustomBitBtn::MouseMove(TShiftState shift, int x, int y) {
  if (pressing_) {
    // A pressed button comes up while the pointer is dragged off its face.
    bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    if (inside) {
      const QImage& up = CachedFace(false);
      inside = !up.isNull() && qAlpha(up.pixel(x, y)) != 0;
    }
    SetPressState(true, inside);
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TfcCustomBitBtn::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && pressing_) {
    bool clicked = pointer_inside_;
    SetPressState(false, false);
    if (clicked && group_index_ != 0) {
      if (!down_) {
        SetDown(true);
      } else if (allow_all_up_) {
        SetDown(false);
      }
    }
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TfcCustomBitBtn::MouseEnter() {
  mouse_in_ = true;
  if (shade_style_ == TfcShadeStyle::fbsFlat) Invalidate();
  TCustomControl::MouseEnter();
}

void TfcCustomBitBtn::MouseLeave() {
  mouse_in_ = false;
  if (shade_style_ == TfcShadeStyle::fbsFlat) Invalidate();
  TCustomControl::MouseLeave();
}

void TfcCustomBitBtn::DefineExtraProperties(TFiler& filer) {
  TCustomControl::DefineExtraProperties(filer);
  auto keep = [&filer](std::string_view name, std::vector<std::uint8_t>& bytes) {
    filer.DefineBinaryProperty(
        name,
        [&bytes](TStream& block) {
          std::int64_t n = std::max<std::int64_t>(block.Size() - block.Position(), 0);
          bytes.resize(static_cast<std::size_t>(n));
          if (n > 0) block.ReadBuffer(bytes.data(), n);
        },
        [&bytes](TStream& block) {
          block.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        },
        !bytes.empty());
  };
  keep("RegionData", regionData);
  keep("DownRegionData", downRegionData);
}
}  // namespace menu
