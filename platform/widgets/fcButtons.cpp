/*
 * Implements the fc buttons. A base control draws a bare face image, takes its hit region and
 * window mask from that image's alpha, and paints a copy with the glyph and caption on top. A
 * shape button fills a polygon, ellipse or rounded rectangle and bevels its edges, and a picture
 * button takes its face from bitmaps. Setters that change the outline call ShapeChanged, which
 * drops the cached faces and regions and reapplies the mask; those that change only the look call
 * Invalidate. Painting runs PaintWindow, FaceImage, CachedFace and then the subclass's DrawFace,
 * and a nonzero GroupIndex makes buttons of one parent latch like radio buttons.
 */
#include "platform/widgets/fcButtons.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {

// The stored names of each enum type; the EnumType objects below pair each list with its type's
// stored name.
constexpr std::string_view kLayoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop",
                                             "blGlyphBottom"};
constexpr std::string_view kShadeStyleNames[] = {"fbsNormal", "fbsRaised", "fbsHighlight",
                                                 "fbsFlat"};
constexpr std::string_view kButtonStyleNames[] = {"bsAutoDetect", "bsWin31", "bsNew"};
constexpr std::string_view kBitBtnKindNames[] = {"bkCustom", "bkOK",     "bkCancel", "bkHelp",
                                                 "bkYes",    "bkNo",     "bkClose",  "bkAbort",
                                                 "bkRetry",  "bkIgnore", "bkAll"};
constexpr std::string_view kShapeNames[] = {"bsRoundRect", "bsEllipse",   "bsTriangle",
                                            "bsArrow",     "bsDiamond",   "bsRect",
                                            "bsStar",      "bsTrapezoid", "bsCustom"};
constexpr std::string_view kShapeOrientationNames[] = {"soLeft", "soRight", "soUp", "soDown"};
constexpr std::string_view kDitherNames[] = {"dsDither", "dsBlendDither", "dsFill"};

// A point list that tells its button when its lines change.
class TfcPointList : public TStringList {
 public:
  // TfcShapeBtn sets this to forget the last reported error and rebuild its shape.
  std::function<void()> OnChange;

 protected:
  // Runs on every change of the lines; with no handler set, a change does nothing more.
  void Changed() override {
    if (OnChange) OnChange();
  }
};

// The pixels of a face (alpha above 0) as a region, row by row.
QRegion RegionOfAlpha(const QImage& face) {
  // Collects, row by row, each maximal run of non-transparent pixels as a rectangle one pixel
  // tall. A row with alpha 0,255,255,0,255 gives (1,y,2,1) and (4,y,1,1). A null or fully
  // transparent image gives an empty region.
  std::vector<QRect> rects;
  for (int y = 0; y < face.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(face.constScanLine(y));
    int x = 0;
    while (x < face.width()) {
      while (x < face.width() && qAlpha(row[x]) == 0) ++x;
      int start = x;
      while (x < face.width() && qAlpha(row[x]) != 0) ++x;
      // A row that ends in transparent pixels leaves an empty run here, and that run is not kept.
      if (x > start) rects.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  // All runs are handed to the region at once rather than united one by one.
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

// A face larger than this, or longer than this on one side, is not drawn (nor hit): a damaged
// page may give any size, and the face is drawn off screen a pixel at a time.
constexpr std::int64_t kMaxFacePixels = 2048ll * 2048;
constexpr int kMaxFaceSide = 8192;

// Both sides must be from 1 to 8192, with at most 2048*2048 pixels. 8192 by 512 is exactly 4194304
// pixels and passes, 8192 by 513 does not, and a zero or negative side never passes.
bool Drawable(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxFaceSide && h <= kMaxFaceSide &&
         static_cast<std::int64_t>(w) * h <= kMaxFacePixels;
}

// The steps s of [0, steps] at which start + delta * s / steps lies in [lo, hi], widened by one
// step each way; empty (first > last) when there are none.
std::pair<int, int> StepsWithin(int start, int delta, int steps, int lo, int hi) {
  // With no movement, the point is either in range at every step or at none; {1, 0} is the empty
  // answer.
  if (delta == 0) return start >= lo && start <= hi ? std::pair{0, steps} : std::pair{1, 0};
  // Solves start + delta*s/steps = lo and = hi for s. With start -100, delta 200, steps 200, lo -2
  // and hi 101, s1 is 98 and s2 is 201, so the result is steps 97 to 200.
  double s1 = 1.0 * (lo - start) * steps / delta, s2 = 1.0 * (hi - start) * steps / delta;
  // A negative delta reverses which bound is met first.
  if (s1 > s2) std::swap(s1, s2);
  // The extra step each way covers the rounding of the walk that uses these steps. The ends are
  // held to [0, steps], and a range lying wholly past either end comes out with first above last.
  int first = static_cast<int>(std::max(std::floor(s1) - 1, 0.0));
  int last = static_cast<int>(std::min(std::ceil(s2) + 1, 1.0 * steps));
  return {first, last};
}

// Starts fully transparent, so whatever DrawFace leaves unpainted is outside the region and the
// mask.
QImage NewFace(int w, int h) {
  QImage face(w, h, QImage::Format_ARGB32_Premultiplied);
  face.fill(Qt::transparent);
  return face;
}

// ---- custom point expressions: integers, WIDTH, HEIGHT, + - * / and brackets

class PointExpr {
  // Clamping each partial result to a billion keeps a product of two of them, at most 10^18,
  // inside long long.
  static constexpr long long kLimit = 1000000000;  // every partial result stays within this
  // Bounds the recursion from nested brackets and runs of signs; the 65th level fails.
  static constexpr int kMaxDepth = 64;             // brackets and signs

 public:
  PointExpr(std::string_view text, int w, int h) : text_(text), w_(w), h_(h) {}
  // Parses the whole text as one sum, and anything left after it, such as the 2 of "1 2", fails.
  // The result is then held to the drawing range: WIDTH*100 with WIDTH 500 is 50000 and becomes
  // 32767.
  int Value() {
    long long v = Sum();
    Skip();
    if (pos_ != text_.size()) Fail();
    // Points stay in the coordinate range of the drawing system.
    return static_cast<int>(std::clamp<long long>(v, -32767, 32767));
  }

 private:
  // Every parse error raises the same Exception, with kInvalidCustomPoints as its text.
  [[noreturn]] static void Fail() { throw Exception(std::string(kInvalidCustomPoints)); }
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // Adds and subtracts left to right, so 10-3-2 is 5.
  long long Sum() {
    long long v = Product();
    for (;;) {
      Skip();
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
        char op = text_[pos_++];
        long long r = Product();
        v = std::clamp<long long>(op == '+' ? v + r : v - r, -kLimit, kLimit);
      } else {
        return v;
      }
    }
  }
  // Binds tighter than Sum. Division truncates toward zero, so 7/2 is 3 and -7/2 is -3, and a zero
  // divisor fails.
  long long Product() {
    long long v = Unary();
    for (;;) {
      Skip();
      if (pos_ < text_.size() && (text_[pos_] == '*' || text_[pos_] == '/')) {
        char op = text_[pos_++];
        long long r = Unary();
        if (op == '/' && r == 0) Fail();
        v = std::clamp<long long>(op == '*' ? v * r : v / r, -kLimit, kLimit);
      } else {
        return v;
      }
    }
  }
  // A sign applies to the whole unary expression after it, so --5 is 5; each sign counts toward
  // the depth bound.
  long long Unary() {
    Skip();
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      bool neg = text_[pos_++] == '-';
      if (++depth_ > kMaxDepth) Fail();
      long long v = Unary();
      --depth_;
      return neg ? -v : v;
    }
    return Primary();
  }
  // Reads a bracketed sum, a run of digits or a word. The end of the text here fails, and so does
  // any other character, since it yields an empty word.
  long long Primary() {
    Skip();
    if (pos_ >= text_.size()) Fail();
    if (text_[pos_] == '(') {
      ++pos_;
      if (++depth_ > kMaxDepth) Fail();
      long long v = Sum();
      --depth_;
      Skip();
      if (pos_ >= text_.size() || text_[pos_] != ')') Fail();
      ++pos_;
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      long long v = 0;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        // Digits saturate at a billion, so 99999999999 reads as 1000000000.
        v = std::min<long long>(v * 10 + (text_[pos_++] - '0'), kLimit);
      }
      return v;
    }
    std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // Words are matched without regard to case, so width and Width both give w_.
    std::string word(text_.substr(start, pos_ - start));
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (word == "WIDTH") return w_;
    if (word == "HEIGHT") return h_;
    // Fail never returns, so no value is needed after it.
    Fail();
  }

  // A view into the caller's text, which must outlive the parser.
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  // The values that WIDTH and HEIGHT stand for; TfcShapeBtn passes its last pixel column and row,
  // one less than its size.
  int w_, h_;
};

}  // namespace

// Each type name is paired here with its list of stored names from above.
const EnumType kButtonLayoutType("TButtonLayout", kLayoutNames);
const EnumType kfcShadeStyleType("TfcShadeStyle", kShadeStyleNames);
const EnumType kButtonStyleType("TButtonStyle", kButtonStyleNames);
const EnumType kBitBtnKindType("TBitBtnKind", kBitBtnKindNames);
const EnumType kfcShapeTypeType("TfcShapeButtonShape", kShapeNames);
const EnumType kfcShapeOrientationType("TfcShapeOrientation", kShapeOrientationNames);
const EnumType kfcDitherStyleType("TfcDitherStyle", kDitherNames);

// ---- sub-objects

const ClassInfo& TfcShadeColors::StaticClassInfo() {
  static const ClassInfo info = [] {
    using S = TfcShadeColors;
    ClassBuilder<S> b("TfcShadeColors", &TPersistent::StaticClassInfo());
    b.Color("Btn3DLight", &S::Btn3DLight, &S::SetBtn3DLight).Default(cl3DLight);
    b.Color("BtnBlack", &S::BtnBlack, &S::SetBtnBlack).Default(clBlack);
    b.Color("BtnFocus", &S::BtnFocus, &S::SetBtnFocus).Default(clBlack);
    b.Color("BtnHighlight", &S::BtnHighlight, &S::SetBtnHighlight).Default(clBtnHighlight);
    b.Color("BtnShadow", &S::BtnShadow, &S::SetBtnShadow).Default(clBtnShadow);
    b.Color("Shadow", &S::Shadow, &S::SetShadow).Default(clBlack);
    return b.Build();
  }();
  return info;
}

// Copies the six colours only from another TfcShadeColors. The button listens through OnChange,
// which its constructor sets to ShapeChanged.
void TfcShadeColors::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TfcShadeColors*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  light_ = s->light_;
  black_ = s->black_;
  focus_ = s->focus_;
  highlight_ = s->highlight_;
  shadow_ = s->shadow_;
  drop_shadow_ = s->drop_shadow_;
  Changed();
}

const ClassInfo& TfcOffsets::StaticClassInfo() {
  static const ClassInfo info = [] {
    using O = TfcOffsets;
    ClassBuilder<O> b("TfcOffsets", &TPersistent::StaticClassInfo());
    b.Int("GlyphDownX", &O::GlyphDownX, &O::SetGlyphDownX).Default(1);
    b.Int("GlyphDownY", &O::GlyphDownY, &O::SetGlyphDownY).Default(1);
    b.Int("GlyphX", &O::GlyphX, &O::SetGlyphX).Default(0);
    b.Int("GlyphY", &O::GlyphY, &O::SetGlyphY).Default(0);
    b.Int("ImageDownX", &O::ImageDownX, &O::SetImageDownX).Default(2);
    b.Int("ImageDownY", &O::ImageDownY, &O::SetImageDownY).Default(2);
    b.Int("TextDownX", &O::TextDownX, &O::SetTextDownX).Default(1);
    b.Int("TextDownY", &O::TextDownY, &O::SetTextDownY).Default(1);
    b.Int("TextX", &O::TextX, &O::SetTextX).Default(0);
    b.Int("TextY", &O::TextY, &O::SetTextY).Default(0);
    return b.Build();
  }();
  return info;
}

// Offsets feed both the caption position and the pressed picture position of TfcImageBtn, which is
// why the button rebuilds its faces when they change.
void TfcOffsets::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TfcOffsets*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  glyph_down_x_ = s->glyph_down_x_;
  glyph_down_y_ = s->glyph_down_y_;
  glyph_x_ = s->glyph_x_;
  glyph_y_ = s->glyph_y_;
  image_down_x_ = s->image_down_x_;
  image_down_y_ = s->image_down_y_;
  text_down_x_ = s->text_down_x_;
  text_down_y_ = s->text_down_y_;
  text_x_ = s->text_x_;
  text_y_ = s->text_y_;
  Changed();
}

const ClassInfo& TButtonGlyph::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TButtonGlyph>("TButtonGlyph", &TBitmap::StaticClassInfo()).Build();
  return info;
}

// Adds a binary Data property, read and written by the bitmap's own ReadData and WriteData. The
// last argument asks for it to be stored only when the bitmap holds a picture.
void TButtonGlyph::DefineExtraProperties(TFiler& filer) {
  TBitmap::DefineExtraProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](TStream& block) { ReadData(block); },
      [this](TStream& block) { WriteData(block); }, !Empty());
}

const ClassInfo& TfcBitmap::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TfcBitmap>("TfcBitmap", &TBitmap::StaticClassInfo()).Build();
  return info;
}

// Adds the graphic data property through DefineGraphicData after the base properties.
void TfcBitmap::DefineExtraProperties(TFiler& filer) {
  TBitmap::DefineExtraProperties(filer);
  DefineGraphicData(filer, *this);
}

// ---- TfcCustomBitBtn

const ClassInfo& TfcCustomBitBtn::StaticClassInfo() {
  // Registers the stored properties of the base button, which is marked abstract. Margin -1
  // centres the glyph and caption (see DrawCaption), and Spacing 4 is the gap between glyph and
  // caption. The Color default, clWindow, is replaced in the constructors of both derived buttons.
  static const ClassInfo info = [] {
    using B = TfcCustomBitBtn;
    ClassBuilder<B> b("TfcCustomBitBtn", &TCustomControl::StaticClassInfo());
    b.Bool("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(0);
    props::Anchors(b);
    props::BiDiMode(b);
    // Cancel, Kind, ModalResult, ParentClipping and Style are plain fields stored without a
    // setter.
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
    // Stored against TWinControl's own field; the constructor sets it true to match the default of
    // 1.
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

// Owns its four sub-objects. Changes to the glyph and text options only repaint, while changes to
// shade colours and offsets go through ShapeChanged, because both are drawn into the cached faces.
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
  // Starts at 75 by 25 pixels.
  SetBounds(0, 0, 75, 25);
}

// The sub-objects outlive this body, and each callback holds this. Clearing the callbacks first
// keeps a change raised while the sub-objects are destroyed from calling into the button.
TfcCustomBitBtn::~TfcCustomBitBtn() {
  glyph_->OnChange = nullptr;
  shade_colors_->OnChange = nullptr;
  offsets_->OnChange = nullptr;
  text_options_->OnChange = nullptr;
}

// A redraw happens only when what is drawn changes. When ShapeFollowsDown holds, the outline
// itself changes, so the regions and mask are rebuilt; otherwise a repaint is enough. Going down
// first releases the other buttons of the group.
void TfcCustomBitBtn::SetDown(bool v) {
  if (down_ == v) return;
  bool before = DrawnDown();
  down_ = v;
  if (v) ReleaseGroup();
  if (DrawnDown() != before) ShapeFollowsDown() ? ShapeChanged() : Invalidate();
}

// Group 0 means no group, and a button without a parent has no group to release. Siblings are set
// up with SetDown(false), which never calls back here, so the walk does not recurse.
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

// Held to 0..4, so 7 becomes 4 and -1 becomes 0; 0 shows no glyph at all.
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

// Values below -1 are ignored. -1 centres the glyph and caption; any other value is the distance
// from the left or top edge to the first of the two.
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

// A default shape button draws its edges one pixel further in, so the faces are dropped; the
// outline, and with it the regions, stays.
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

// The sizes are compared before the base call changes them. A move alone keeps the shape; only a
// new width or height rebuilds it.
void TfcCustomBitBtn::SetBounds(int left, int top, int width, int height) {
  bool resized = width != Width() || height != Height();
  TCustomControl::SetBounds(left, top, width, height);
  if (resized) ShapeChanged();
}

// The fill colour is part of each cached face, so all four faces are dropped, while the regions
// stay.
void TfcCustomBitBtn::ColorChanged() {
  for (auto& pair : faces_) pair[0] = pair[1] = QImage();
  TCustomControl::ColorChanged();
}

// The two regions hold the up and pressed outlines. faces_ holds four bare faces, indexed by
// pressed state and by whether the pointer is inside.
void TfcCustomBitBtn::ShapeChanged() {
  region_[0].reset();
  region_[1].reset();
  for (auto& pair : faces_) pair[0] = pair[1] = QImage();
  // While a page record is read the outline is made once, at the end.
  if (!HasState(csLoading)) ApplyMask();
  Invalidate();
}

// Runs the shape rebuild that was skipped while the record was read, now that every property is
// set.
void TfcCustomBitBtn::ObjectLoaded() {
  TCustomControl::ObjectLoaded();
  ShapeChanged();
}

// Uses the pressed region only when ShapeFollowsDown holds and the button is drawn down. Either
// region is built once from the alpha of the matching bare face, and a face too large to draw
// gives an empty region.
const QRegion& TfcCustomBitBtn::ShapeRegion() const {
  int index = ShapeFollowsDown() && DrawnDown() ? 1 : 0;
  if (!region_[index]) {
    region_[index] = std::make_unique<QRegion>(RegionOfAlpha(CachedFace(index == 1)));
  }
  return *region_[index];
}

// Drawn on first use for the current pointer state and kept until a change drops it; a size that
// fails Drawable leaves it null.
const QImage& TfcCustomBitBtn::CachedFace(bool down) const {
  QImage& face = faces_[down ? 1 : 0][mouse_in_ ? 1 : 0];
  if (face.isNull() && Drawable(Width(), Height())) face = DrawFace(down);
  return face;
}

// A point counts only where the face has a visible pixel, so the transparent corners of a shape
// are not hits.
bool TfcCustomBitBtn::HitTest(int x, int y) const { return ShapeRegion().contains(QPoint(x, y)); }

// There are three cases. A region covering the whole rectangle needs no mask, an empty one hides
// everything, and any other shape becomes the mask. Nothing happens before the window exists.
void TfcCustomBitBtn::ApplyMask() {
  QWidget* w = Widget();
  if (w == nullptr) return;
  const QRegion& region = ShapeRegion();
  if (region == QRegion(0, 0, Width(), Height())) {
    w->clearMask();
  } else if (region.isEmpty()) {
    // Nothing of the button is left: a mask outside the window takes every pixel away.
    w->setMask(QRegion(-1, -1, 1, 1));
  } else {
    w->setMask(region);
  }
}

void TfcCustomBitBtn::WidgetCreated() {
  TCustomControl::WidgetCreated();
  // Focus comes only from the program (SetFocus): neither a click nor the window's activation
  // moves it to a button, so pages look as made until the program asks.
  Widget()->setFocusPolicy(Qt::NoFocus);
  // The shape that was skipped before the window existed is applied now.
  ApplyMask();
}

void TfcCustomBitBtn::FocusChanged(bool) {
  // A focused button draws its edges one pixel further in, framed in BtnFocus.
  for (auto& pair : faces_) pair[0] = pair[1] = QImage();
  Invalidate();
}

// Copies the bare face for the current state and draws the glyph and caption on the copy. This
// leaves the cached face bare for hit tests and for later states. A size that fails Drawable gives
// a null image.
QImage TfcCustomBitBtn::FaceImage() const {
  if (!Drawable(Width(), Height())) return {};
  bool down = DrawnDown();
  const QImage& bare = CachedFace(down);
  if (bare.isNull()) return {};
  QImage face = bare.copy();
  {
    TCanvas canvas(&face);
    DrawCaption(canvas, down);
  }
  // The caption stays inside the face: what the bare face leaves out stays cut away.
  for (int y = 0; y < face.height(); ++y) {
    const auto* mask = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
    auto* row = reinterpret_cast<QRgb*>(face.scanLine(y));
    for (int x = 0; x < face.width(); ++x) {
      if (qAlpha(mask[x]) == 0) row[x] = 0;
    }
  }
  return face;
}

void TfcCustomBitBtn::PaintWindow(TCanvas& canvas) {
  // Only the face is painted; the window mask leaves the rest to what lies beneath.
  canvas.Draw(0, 0, FaceImage());
}

// Picks one cell of the glyph strip and places it with the caption. The strip is cut into
// NumGlyphs equal cells: a 64-pixel strip with NumGlyphs 4 has 16-pixel cells, and a disabled
// button shows x 16 to 31. The colour of the strip's bottom-left pixel is made transparent in the
// cell.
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
    // A strip narrower than the glyph count, such as 3 pixels for 4 glyphs, gives cells of width 0
    // and so no glyph.
    if (cell > 0) {
      glyph = all.copy(index * cell, 0, cell, all.height());
      QRgb key = all.pixel(0, all.height() - 1);
      for (int y = 0; y < glyph.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
          // Only the colour channels are compared, so the key matches whatever its alpha.
          if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
        }
      }
    }
  }
  if (text.empty() && glyph.isNull()) return;
  const TfcOffsets& o = *offsets_;
  // Pressed offsets add to the resting ones. The sum is taken in 64 bits before ClampCoord, so two
  // large stored values cannot overflow int.
  const int tdx = ClampCoord(std::int64_t{o.TextX()} + (down ? o.TextDownX() : 0));
  const int tdy = ClampCoord(std::int64_t{o.TextY()} + (down ? o.TextDownY() : 0));
  const int gdx = ClampCoord(std::int64_t{o.GlyphX()} + (down ? o.GlyphDownX() : 0));
  const int gdy = ClampCoord(std::int64_t{o.GlyphY()} + (down ? o.GlyphDownY() : 0));
  TRect client = ClientRect();
  // Without a glyph, the caption gets the whole client area, moved by the text offsets.
  if (glyph.isNull()) {
    TRect r = client;
    DrawfcText(canvas, Rect(r.Left + tdx, r.Top + tdy, r.Right + tdx, r.Bottom + tdy), text, spec,
               *text_options_);
    return;
  }
  fcTextExtent te = text.empty() ? fcTextExtent{} : fcMeasureText(text, spec, *text_options_, 0);
  // The gap is used only between a glyph and some text; a negative Spacing counts as 0.
  const int gap = text.empty() ? 0 : std::max(ClampCoord(spacing_), 0);
  const int margin = ClampCoord(margin_);
  int w = client.Width(), h = client.Height();
  int gx = 0, gy = 0;
  TRect tr = client;
  // Left and right layouts share one row; top and bottom layouts share one column.
  bool across = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
  if (across) {
    int total = glyph.width() + gap + te.width;
    // A negative margin centres glyph, gap and text together. At 75 by 25 with a 16-pixel glyph,
    // gap 4 and text 30 wide, total is 50 and start is 12. blGlyphLeft puts the glyph at 12 and
    // the text from 32 to 62; blGlyphRight puts the text from 12 to 42 and the glyph at 46. gy is
    // (25-16)/2 = 4.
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
    // The same as the across case on the vertical axis: the glyph is centred horizontally and the
    // text rectangle spans the full width.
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
  // The glyph offsets move only the glyph; the text rectangle moves by the text offsets.
  canvas.Draw(gx + gdx, gy + gdy, glyph);
  if (!text.empty()) {
    DrawfcText(canvas, Rect(tr.Left + tdx, tr.Top + tdy, tr.Right + tdx, tr.Bottom + tdy), text,
               spec, *text_options_);
  }
}

// Sets the press and pointer state together, and redraws only if that changes what is drawn.
void TfcCustomBitBtn::SetPressState(bool pressing, bool inside) {
  bool before = DrawnDown();
  pressing_ = pressing;
  pointer_inside_ = inside;
  if (DrawnDown() != before) ShapeFollowsDown() ? ShapeChanged() : Invalidate();
}

// Only the left mouse button, on an enabled button, presses it.
void TfcCustomBitBtn::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) SetPressState(true, true);
  TCustomControl::MouseDown(button, shift, x, y);
}

void TfcCustomBitBtn::MouseMove(TShiftState shift, int x, int y) {
  if (pressing_) {
    // A pressed button comes up while the pointer is dragged off its face.
    bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    if (inside) {
      // Inside also requires a visible pixel of the up face, so the transparent corners of a shape
      // count as outside, whichever face is shown.
      const QImage& up = CachedFace(false);
      inside = !up.isNull() && qAlpha(up.pixel(x, y)) != 0;
    }
    SetPressState(true, inside);
  }
  TCustomControl::MouseMove(shift, x, y);
}

// A click counts only if the pointer was inside at release. In a group, an up button latches down,
// and a down one comes up only when AllowAllUp is set; a button with group 0 never latches.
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

// Only flat faces look different while the pointer is inside. The other styles keep their look,
// though their face is taken from the hovered slot of the cache.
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

// Keeps the two region blocks as raw bytes. Reading takes what is left of the block and never uses
// a negative count, writing puts the bytes back unchanged, and a block is stored only when it
// holds something. The lambdas hold the members by reference, and these live as long as the
// button.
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

// ---- TfcShapeBtn

const ClassInfo& TfcShapeBtn::StaticClassInfo() {
  // Orientation defaults to soUp and Shape to bsRect.
  static const ClassInfo info = [] {
    using S = TfcShapeBtn;
    ClassBuilder<S> b("TfcShapeBtn", &TfcCustomBitBtn::StaticClassInfo());
    b.Enum("Orientation", kfcShapeOrientationType, &S::Orientation, &S::SetOrientation)
        .Default(static_cast<int>(TfcShapeOrientation::soUp));
    b.Object("PointList", &S::PointList, &S::SetPointList);
    b.Int("RoundRectBias", &S::RoundRectBias, &S::SetRoundRectBias).Default(0);
    b.Enum("Shape", kfcShapeTypeType, &S::Shape, &S::SetShape)
        .Default(static_cast<int>(TfcShapeType::bsRect));
    return b.Build();
  }();
  return info;
}

// A change of the point list clears the last reported text, so a malformed list is reported again
// after any edit; the list change then rebuilds the shape.
TfcShapeBtn::TfcShapeBtn(TComponent* owner) : TfcCustomBitBtn(owner) {
  auto list = std::make_unique<TfcPointList>();
  list->OnChange = [this] {
    reported_.clear();
    ShapeChanged();
  };
  point_list_ = std::move(list);
  // What a page leaves out keeps these, not the declared defaults.
  round_rect_bias_ = 25;
  SetColor(clBtnFace);
  SetShadeStyle(TfcShadeStyle::fbsHighlight);
}

void TfcShapeBtn::SetShape(TfcShapeType v) {
  if (shape_ == v) return;
  shape_ = v;
  ShapeChanged();
}

void TfcShapeBtn::SetOrientation(TfcShapeOrientation v) {
  if (orientation_ == v) return;
  orientation_ = v;
  ShapeChanged();
}

void TfcShapeBtn::SetRoundRectBias(std::int32_t v) {
  if (round_rect_bias_ == v) return;
  round_rect_bias_ = v;
  ShapeChanged();
}

// Returns the closed corner list of a polygon shape, in the box 0..W by 0..H, where W and H are
// the last pixel column and row; an ellipse or rounded rectangle gives an empty list. For 75 by 25
// the diamond is (37,0), (74,12), (37,24), (0,12).
std::vector<TPoint> TfcShapeBtn::PolygonPoints(TfcShapeType shape) const {
  const int W = Width() - 1;
  const int H = Height() - 1;
  std::vector<TPoint> p;
  switch (shape) {
    case TfcShapeType::bsRect:
      p = {{0, 0}, {W, 0}, {W, H}, {0, H}};
      break;
    case TfcShapeType::bsTriangle:
      p = {{W / 2, 0}, {W, H}, {0, H}};
      break;
    case TfcShapeType::bsDiamond:
      p = {{W / 2, 0}, {W, H / 2}, {W / 2, H}, {0, H / 2}};
      break;
    // The arrow's head spans the top third of the height, and its shaft is the middle half of the
    // width.
    case TfcShapeType::bsArrow:
      p = {{0, H / 3},     {W / 2, 0}, {W, H / 3},    {W - W / 4, H / 3},
           {W - W / 4, H}, {W / 4, H}, {W / 4, H / 3}};
      break;
    case TfcShapeType::bsTrapezoid:
      p = {{W / 4, 0}, {W - W / 4, 0}, {W, H}, {0, H}};
      break;
    case TfcShapeType::bsStar: {
      // Five arms, the inner corners at 38% of the outer radius, the top arm up.
      constexpr double kPi = 3.14159265358979323846;
      // Ten corners, 36 degrees apart, alternate outer and inner, starting straight up at -90
      // degrees. Each axis is scaled to the box, so a wide button gives a wide star.
      for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? 1.0 : 0.38;
        double a = -kPi / 2 + i * kPi / 5;
        p.push_back({static_cast<int>(std::lround(W / 2.0 + r * W / 2.0 * std::cos(a))),
                     static_cast<int>(std::lround(H / 2.0 + r * H / 2.0 * std::sin(a)))});
      }
      break;
    }
    case TfcShapeType::bsCustom:
      // A list longer than kMaxCustomPoints fails before any line is parsed.
      if (point_list_->Lines().size() > kMaxCustomPoints) {
        throw Exception(std::string(kInvalidCustomPoints));
      }
      for (const std::string& line : point_list_->Lines()) {
        // Each line is x,y split at its first comma; both sides are expressions in WIDTH and
        // HEIGHT, such as WIDTH/2,0.
        std::size_t comma = line.find(',');
        if (comma == std::string::npos) throw Exception(std::string(kInvalidCustomPoints));
        std::string_view view(line);
        p.push_back({PointExpr(view.substr(0, comma), W, H).Value(),
                     PointExpr(view.substr(comma + 1), W, H).Value()});
      }
      // Two points or fewer enclose nothing. The empty list leaves the face blank, so the region
      // is empty and ApplyMask hides the whole button.
      if (p.size() <= 2) return {};
      break;
    default:
      return {};
  }
  // Closing the outline lets the edge loop in DrawFace take each pair of neighbours, the last edge
  // included.
  p.push_back(p.front());
  // One quarter turn clockwise maps (x, y) to (W - W*y/H, H*x/W): the turned shape keeps the box.
  int turns = orientation_ == TfcShapeOrientation::soRight  ? 1
              : orientation_ == TfcShapeOrientation::soDown ? 2
              : orientation_ == TfcShapeOrientation::soLeft ? 3
                                                            : 0;
  // A zero side would divide by zero, so turning is skipped. With W 74 and H 24, one turn sends
  // (0,0) to (74,0) and the triangle's apex (37,0) to (74,12), so soRight points it right.
  if (W > 0 && H > 0) {
    for (int t = 0; t < turns; ++t) {
      for (TPoint& pt : p) {
        TPoint turned{W - static_cast<int>(static_cast<std::int64_t>(W) * pt.Y / H),
                      static_cast<int>(static_cast<std::int64_t>(H) * pt.X / W)};
        pt = turned;
      }
    }
  }
  return p;
}

std::vector<TPoint> TfcShapeBtn::ShapePoints() const { return PolygonPoints(shape_); }

// A custom list that fails to parse counts as bsRect, the shape DrawFace falls back to. A list of
// two points or fewer parses without error and stays bsCustom.
TfcShapeType TfcShapeBtn::EffectiveShape() const {
  if (shape_ != TfcShapeType::bsCustom) return shape_;
  try {
    PolygonPoints(shape_);
    return shape_;
  } catch (const Exception&) {
    return TfcShapeType::bsRect;
  }
}

// Pen and brush share the face colour, so the outline is part of the fill. The ellipse and rounded
// rectangle take the full size, with round_rect_bias_ as the rounding in both directions.
void TfcShapeBtn::FillShape(QImage& image, TfcShapeType shape, const std::vector<TPoint>& points,
                            TColor face) const {
  TCanvas canvas(&image);
  canvas.SetPenColor(face);
  canvas.SetPenStyle(psSolid);
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(face);
  canvas.SetBrushStyle(bsSolid);
  int w = Width(), h = Height();
  if (shape == TfcShapeType::bsEllipse) {
    canvas.Ellipse(0, 0, w, h);
  } else if (shape == TfcShapeType::bsRoundRect) {
    canvas.RoundRect(0, 0, w, h, round_rect_bias_, round_rect_bias_);
  } else if (!points.empty()) {
    canvas.Polygon(points);
  }
}

// Draws on an opaque image filled with a key colour and fills the shape in the face colour. Every
// pixel that no longer has the key's colour counts as inside. Edges are drawn only on inside
// pixels, and everything else ends transparent.
QImage TfcShapeBtn::DrawFace(bool down) const {
  int w = Width(), h = Height();
  if (!Drawable(w, h)) return {};
  TfcShapeType shape = shape_;
  std::vector<TPoint> points;
  if (shape != TfcShapeType::bsEllipse && shape != TfcShapeType::bsRoundRect) {
    try {
      points = PolygonPoints(shape);
    } catch (const Exception& e) {
      // A malformed custom list is reported once and the button is drawn as a rectangle.
      if (reported_ != point_list_->Text()) {
        reported_ = point_list_->Text();
        Application().HandleException(e);
      }
      shape = TfcShapeType::bsRect;
      points = PolygonPoints(shape);
    }
  }
  // Corners far outside the face are drawn at a bounded distance from it.
  for (TPoint& pt : points) {
    // With w 75, an x of 5000 becomes 150 and -5000 becomes -75, which keeps the coordinates
    // handed to the polygon fill near the face.
    pt.X = std::clamp(pt.X, -w, 2 * w);
    pt.Y = std::clamp(pt.Y, -h, 2 * h);
  }
  // clNone fills with the button face colour.
  TColor face = Color() == clNone ? ColorToRGB(clBtnFace) : ColorToRGB(Color());
  // The key colour marks what is cut away; a pure red face takes blue instead.
  QRgb key = face == RGB(255, 0, 0) ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(key);
  FillShape(image, shape, points, face);
  // One flag per pixel, sized w*h in size_t; Drawable keeps this at most 2048*2048.
  std::vector<char> inside(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) inside[y * w + x] = (row[x] & 0xFFFFFF) != (key & 0xFFFFFF);
  }
  // Anything off the image counts as outside, so edge plotting never writes past the face.
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && inside[y * w + x]; };

  // A flat button shows its edges only while hovered or drawn pressed.
  bool edges = ShadeStyle() != TfcShadeStyle::fbsFlat || MouseInControl() || down;
  if (edges) {
    const TfcShadeColors& sc = *ShadeColors();
    TColor lightOuter = ColorToRGB(sc.BtnHighlight()), lightInner = ColorToRGB(sc.Btn3DLight());
    TColor darkOuter = ColorToRGB(sc.BtnBlack()), darkInner = ColorToRGB(sc.BtnShadow());
    // Pressing swaps the light and dark colours, so the face looks sunk instead of raised.
    if (down) {
      std::swap(lightOuter, darkOuter);
      std::swap(lightInner, darkInner);
    }
    auto plot = [&](int x, int y, TColor c) {
      if (in(x, y)) image.setPixel(x, y, ToQColor(c).rgb());
    };
    // A default or focused button draws its bevel one pixel in, and draws the outline itself in
    // BtnFocus.
    int inset = IsDefault() || Focused() ? 1 : 0;
    if (!points.empty()) {
      // Each edge twice: on the outline and one pixel further in. Light edges have the shape
      // below them (flat ones) or to their right (steep ones).
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        TPoint a = points[i], b = points[i + 1];
        int dx = b.X - a.X, dy = b.Y - a.Y;
        // An edge is flat when it runs more across than up or down.
        bool flat = std::abs(dy) < std::abs(dx);
        int mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
        // Probing one pixel below, or to the right of, the edge's middle tells which side the
        // shape lies on. For a 75 by 25 rectangle the top edge has inside below it, so it is light
        // and its second line moves down. The bottom edge is dark and moves up. The right edge has
        // nothing to its right, so it is dark and moves left.
        bool light = flat ? in(mx, my + 1) : in(mx + 1, my);
        int sx = flat ? 0 : (light ? 1 : -1);
        int sy = flat ? (light ? 1 : -1) : 0;
        // Only the steps near the face are walked.
        int steps = std::max(std::abs(dx), std::abs(dy));
        // The bounds -2 and w+1 (or h+1) reach the points whose lines, moved in by up to two
        // pixels, can still land on the face. Steps outside are skipped rather than plotted into
        // nothing.
        auto [fx, lx] = StepsWithin(a.X, dx, steps, -2, w + 1);
        auto [fy, ly] = StepsWithin(a.Y, dy, steps, -2, h + 1);
        // A step is walked only if it is near the face on both axes.
        int first = std::max(fx, fy), last = std::min(lx, ly);
        auto line = [&](int off, TColor c) {
          for (int s = first; s <= last; ++s) {
            // Rounding each step's position makes the walk hit one pixel per step; a zero-length
            // edge plots its single point.
            int x = a.X + (steps == 0 ? 0 : static_cast<int>(std::lround(1.0 * dx * s / steps)));
            int y = a.Y + (steps == 0 ? 0 : static_cast<int>(std::lround(1.0 * dy * s / steps)));
            plot(x + sx * off, y + sy * off, c);
          }
        };
        // The focus colour goes on the outline itself, before the two bevel lines.
        if (inset > 0) line(0, ColorToRGB(sc.BtnFocus()));
        line(inset, light ? lightOuter : darkOuter);
        line(inset + 1, light ? lightInner : darkInner);
      }
    } else {
      // Curved shapes: along every diagonal from upper left to lower right, the first pixels
      // of the shape are light and the last ones dark.
      for (int d = -(h - 1); d <= w - 1; ++d) {
        std::vector<TPoint> run;
        // The pixels of a run are taken in order of growing x, so index 0 is the upper-left end.
        for (int x = std::max(d, 0); x < w && x - d < h; ++x) {
          if (in(x, x - d)) run.push_back({x, x - d});
        }
        int n = static_cast<int>(run.size());
        if (n == 0) continue;
        auto at = [&](int k, TColor c) {
          if (k >= 0 && k < n) plot(run[k].X, run[k].Y, c);
        };
        if (inset > 0) {
          at(0, ColorToRGB(sc.BtnFocus()));
          at(n - 1, ColorToRGB(sc.BtnFocus()));
        }
        // Light goes first and dark after, so where they meet on a short run the dark wins: with
        // two pixels and no inset, both ends are dark.
        at(inset, lightOuter);
        at(inset + 1, lightInner);
        at(n - 1 - inset, darkOuter);
        at(n - 2 - inset, darkInner);
      }
    }
  }

  // Pixels outside the shape become fully transparent, so the region and mask follow the fill
  // exactly, while inside pixels stay opaque.
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (!inside[y * w + x]) row[x] = 0;
    }
  }
  return out;
}

// ---- TfcImageBtn

const ClassInfo& TfcImageBtn::StaticClassInfo() {
  // A TransparentColor of clNone means the key is taken from each picture's bottom-left pixel.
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

// Clears the two handlers set in the constructor before the bitmaps, which outlive this body, are
// destroyed.
TfcImageBtn::~TfcImageBtn() {
  image_->OnChange = nullptr;
  image_down_->OnChange = nullptr;
}

// The transparent colour decides which pixels belong to the face, so the outline is rebuilt.
void TfcImageBtn::SetTransparentColor(TColor v) {
  if (transparent_color_ == v) return;
  transparent_color_ = v;
  ShapeChanged();
}

// A referenced component that is being removed is forgotten, so the button holds no pointer to it;
// FreeNotification in the setters asks for this call.
void TfcImageBtn::Notification(TComponent* component, TOperation operation) {
  TfcCustomBitBtn::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == ext_image_) ext_image_ = nullptr;
  if (component == ext_image_down_) ext_image_down_ = nullptr;
}

void TfcImageBtn::SetExtImage(TComponent* v) {
  ext_image_ = v;
  if (v != nullptr) FreeNotification(v);
}

void TfcImageBtn::SetExtImageDown(TComponent* v) {
  ext_image_down_ = v;
  if (v != nullptr) FreeNotification(v);
}

// Without a picture, the whole rectangle is opaque face colour with a dash-dot frame, so the
// region covers it all and ApplyMask clears the mask.
QImage TfcImageBtn::DrawFace(bool down) const {
  int w = Width(), h = Height();
  if (!Drawable(w, h)) return {};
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
    QImage img = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    // Only the colour channels are compared, so a picture whose bottom-left colour also appears
    // inside it loses those pixels too.
    QRgb key = transparent_color_ == clNone ? img.pixel(0, img.height() - 1)
                                            : ToQColor(transparent_color_).rgb();
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
      }
    }
    return img;
  };
  // A raised face offsets the pressed picture by 2,2, like the up shadow. Otherwise a pressed face
  // without its own picture moves the normal one by ImageDownX and ImageDownY, 2 and 2 by default.
  bool raised = ShadeStyle() == TfcShadeStyle::fbsRaised;
  QPainter painter(&face);
  if (down) {
    if (!image_down_->Empty()) {
      painter.drawImage(raised ? QPoint(2, 2) : QPoint(0, 0), opaque(*image_down_));
    } else {
      QPoint at =
          raised ? QPoint(2, 2)
                 : QPoint(ClampCoord(Offsets()->ImageDownX()), ClampCoord(Offsets()->ImageDownY()));
      painter.drawImage(at, opaque(*image_));
    }
    return face;
  }
  QImage normal = opaque(*image_);
  if (raised) {
    // The raised face stands on its own shadow, 2 pixels right and down.
    QImage shadow = normal;
    // Every visible pixel of the shadow takes the Shadow colour. The shadow's pixels count as
    // face, so clicks on the shadow hit the button.
    QRgb colour = ToQColor(ColorToRGB(ShadeColors()->Shadow())).rgb();
    for (int y = 0; y < shadow.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
      for (int x = 0; x < shadow.width(); ++x) {
        if (qAlpha(row[x]) != 0) row[x] = colour;
      }
    }
    painter.drawImage(QPoint(2, 2), shadow);
  }
  // The picture goes over its shadow, leaving a two-pixel rim of shadow to the right and below.
  painter.drawImage(QPoint(0, 0), normal);
  return face;
}

}  // namespace menu
