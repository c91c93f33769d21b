/*
 * Describes the pen, brush and shape classes for streaming and draws the shape. Each pen and brush
 * setter stores its value and raises OnChange only when the value differs, while Assign copies the
 * whole spec and raises OnChange once. A shape owns one pen and one brush and hooks both OnChange
 * callbacks to Invalidate, so any change to either repaints it. Paint hands both specs to the
 * canvas, insets the figure by half the pen width, squares it for the square and circle kinds, and
 * draws one of three canvas primitives.
 */
#include "platform/vcl/Shape.h"

#include <algorithm>

#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {
constexpr std::string_view kPenStyleNames[] = {
    "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
// In the same order as TPenMode, so a name's index is its value.
constexpr std::string_view kPenModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",         "pmNot",        "pmCopy",  "pmNotCopy",
    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
    "pmMask",        "pmNotMask",    "pmXor",         "pmNotXor"};
constexpr std::string_view kBrushStyleNames[] = {"bsSolid",    "bsClear",     "bsHorizontal",
                                                 "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                                 "bsCross",    "bsDiagCross"};
constexpr std::string_view kShapeTypeNames[] = {"stRectangle",   "stSquare",  "stRoundRect",
                                                "stRoundSquare", "stEllipse", "stCircle"};
}  // namespace

const EnumType kPenStyleType("TPenStyle", kPenStyleNames);
const EnumType kPenModeType("TPenMode", kPenModeNames);
const EnumType kBrushStyleType("TBrushStyle", kBrushStyleNames);
const EnumType kShapeTypeType("TShapeType", kShapeTypeNames);

// ---- TPen

const ClassInfo& TPen::StaticClassInfo() {
  // Built once, on the first call, and shared by every TPen.
  static const ClassInfo info = [] {
    ClassBuilder<TPen> b("TPen", &TPersistent::StaticClassInfo());
    b.Color("Color", &TPen::Color, &TPen::SetColor).Default(clBlack);
    b.Enum("Mode", kPenModeType, &TPen::Mode, &TPen::SetMode).Default(pmCopy);
    b.Enum("Style", kPenStyleType, &TPen::Style, &TPen::SetStyle).Default(psSolid);
    b.Int("Width", &TPen::Width, &TPen::SetWidth).Default(1);
    return b.Build();
  }();
  return info;
}

// Copies colour, style, width and mode from another pen and raises OnChange even when nothing
// differed; any other source goes to the base class.
void TPen::Assign(const TPersistent* source) {
  if (const auto* pen = dynamic_cast<const TPen*>(source)) {
    spec_ = pen->spec_;
    mode_ = pen->mode_;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TPen::Changed() {
  if (OnChange) OnChange();
}

void TPen::SetColor(TColor value) {
  if (value == spec_.color) return;
  spec_.color = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (value == mode_) return;
  mode_ = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (value == spec_.style) return;
  spec_.style = value;
  Changed();
}

void TPen::SetWidth(std::int32_t value) {
  // A pen is never thinner than nothing.
  value = std::max(value, 0);
  // Clamping comes first, so a width of -3 on a pen whose width is already 0 changes nothing and
  // raises no OnChange.
  if (value == spec_.width) return;
  spec_.width = value;
  Changed();
}

// ---- TBrush

const ClassInfo& TBrush::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TBrush> b("TBrush", &TPersistent::StaticClassInfo());
    b.Color("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite);
    b.Enum("Style", kBrushStyleType, &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
    return b.Build();
  }();
  return info;
}

void TBrush::Assign(const TPersistent* source) {
  if (const auto* brush = dynamic_cast<const TBrush*>(source)) {
    spec_ = brush->spec_;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TBrush::Changed() {
  if (OnChange) OnChange();
}

void TBrush::SetColor(TColor value) {
  // Skips only an unchanged colour on a brush that is not clear: the same colour on a bsClear
  // brush still goes to spec_.SetColor and raises OnChange.
  if (value == spec_.color && spec_.style != bsClear) return;
  spec_.SetColor(value);
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (value == spec_.style) return;
  spec_.style = value;
  Changed();
}

// ---- TShape

const ClassInfo& TShape::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TShape> b("TShape", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    props::Anchors(b);
    b.Object("Brush", &TShape::Brush, &TShape::SetBrush);
    props::Drag(b);
    props::Enabled(b);
    props::Constraints(b);
    props::ParentShowHint(b);
    b.Object("Pen", &TShape::Pen, &TShape::SetPen);
    b.Enum("Shape", kShapeTypeType, &TShape::Shape, &TShape::SetShape).Default(stRectangle);
    props::ShowHint(b);
    props::Visible(b);
    b.Event("OnContextPopup", &TShape::OnContextPopup);
    b.Event("OnDragDrop", &TShape::OnDragDrop);
    b.Event("OnDragOver", &TShape::OnDragOver);
    b.Event("OnEndDock", &TShape::OnEndDock);
    b.Event("OnEndDrag", &TShape::OnEndDrag);
    b.Event("OnMouseDown", &TShape::OnMouseDown);
    b.Event("OnMouseMove", &TShape::OnMouseMove);
    b.Event("OnMouseUp", &TShape::OnMouseUp);
    b.Event("OnStartDock", &TShape::OnStartDock);
    b.Event("OnStartDrag", &TShape::OnStartDrag);
    return b.Build();
  }();
  return info;
}

TShape::TShape(TComponent* owner)
    : TGraphicControl(owner), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  // Pen or brush changes repaint the shape through these callbacks; the figure starts 65 pixels
  // square.
  pen_->OnChange = [this] { Invalidate(); };
  brush_->OnChange = [this] { Invalidate(); };
  SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
  // Clears the callbacks that capture this shape, so pen_ and brush_, destroyed after this body,
  // hold none pointing into it.
  pen_->OnChange = nullptr;
  brush_->OnChange = nullptr;
}

void TShape::SetShape(TShapeType value) {
  // Repaints only when the kind differs.
  if (value == shape_) return;
  shape_ = value;
  Invalidate();
}

void TShape::Paint(TCanvas& canvas) {
  canvas.SetPen(pen_->Spec());
  canvas.SetBrush(brush_->Spec());
  // The outline runs along the middle of the pen, inside the bounds.
  const int pen_width = pen_->Width();
  const int x = pen_width / 2;
  const int y = x;
  // Width 65 and pen width 3 give x = y = 1 and w = 63, so the outline spans 1 to 64; with pen
  // width 1, x = 0 and w = 65.
  int w = Width() - pen_width + 1;
  int h = Height() - pen_width + 1;
  // Without this a zero-width pen would get one pixel more than a width-1 pen: 65 - 0 + 1 = 66,
  // trimmed to 65.
  if (pen_width == 0) {
    --w;
    --h;
  }
  int left = x;
  int top = y;
  // The square kinds take the shorter side and centre it: w = 80 and h = 50 give side 50, and left
  // moves on by 15.
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    const int side = std::min(w, h);
    left += (w - side) / 2;
    top += (h - side) / 2;
    w = side;
    h = side;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare:
      canvas.Rectangle(left, top, left + w, top + h);
      break;
    case stRoundRect:
    case stRoundSquare:
      // The corner size is a quarter of each side, 16 for a width of 65.
      canvas.RoundRect(left, top, left + w, top + h, w / 4, h / 4);
      break;
    case stEllipse:
    case stCircle:
      canvas.Ellipse(left, top, left + w, top + h);
      break;
  }
}

}  // namespace menu
