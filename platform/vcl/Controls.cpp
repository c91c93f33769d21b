/*
 * Provides the base of the control hierarchy: its enum name tables, caption accelerator stripping,
 * size constraints, and TControl with its position, visibility, colour, font, painting and
 * z-order. A process-wide set records every TControl while it is alive, so IsAlive can test a
 * pointer that may already be freed. Colour and font are inherited downward: a change on a
 * windowed control calls ApplyParentColor or ApplyParentFont on each child, and children that
 * still follow their parent copy the value. Painting requests go to the control's own widget when
 * it is windowed. Otherwise they go to a rectangle of the parent's widget.
 */
#include "platform/vcl/Controls.h"

#include <QWidget>
#include <algorithm>
#include <limits>
#include <unordered_set>

#include "core/classbuilder.h"
#include "core/exceptions.h"
#include "core/valuereader.h"
#include "core/writer.h"
#include "platform/vcl/Accessible.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"

namespace menu {

namespace {

constexpr std::string_view kAlignNames[] = {"alNone",  "alTop",    "alBottom", "alLeft",
                                            "alRight", "alClient", "alCustom"};
constexpr std::string_view kAnchorNames[] = {"akLeft", "akTop", "akRight", "akBottom"};
constexpr std::string_view kBiDiNames[] = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                           "bdRightToLeftReadingOnly"};
constexpr std::string_view kDragKindNames[] = {"dkDrag", "dkDock"};
constexpr std::string_view kDragModeNames[] = {"dmManual", "dmAutomatic"};
constexpr std::string_view kHelpTypeNames[] = {"htKeyword", "htContext"};
constexpr std::string_view kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};

// A function-local static, so the set exists before any control is built, whatever order static
// initialisation takes.
std::unordered_set<const TControl*>& LiveControls() {
  static std::unordered_set<const TControl*> live;
  return live;
}

}  // namespace

const EnumType kAlignType("TAlign", kAlignNames);
const EnumType kAnchorKindType("TAnchorKind", kAnchorNames);
const EnumType kBiDiModeType("TBiDiMode", kBiDiNames);
const EnumType kDragKindType("TDragKind", kDragKindNames);
const EnumType kDragModeType("TDragMode", kDragModeNames);
const EnumType kHelpTypeType("THelpType", kHelpTypeNames);
const EnumType kAlignmentType("TAlignment", kAlignmentNames);

// Each '&' with a character after it is dropped and that character kept. For example, "&File"
// gives "File", "A&&B" gives "A&B", and a trailing '&' stays.
std::string StripAccelChars(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out.push_back(caption[i]);
  }
  return out;
}

// ---- TSizeConstraints

const ClassInfo& TSizeConstraints::StaticClassInfo() {
  // All four limits default to 0, which SetBounds treats as no limit.
  static const ClassInfo info =
      ClassBuilder<TSizeConstraints>("TSizeConstraints", &TPersistent::StaticClassInfo())
          .Int("MaxHeight", &TSizeConstraints::maxHeight)
          .Default(0)
          .Int("MaxWidth", &TSizeConstraints::maxWidth)
          .Default(0)
          .Int("MinHeight", &TSizeConstraints::minHeight)
          .Default(0)
          .Int("MinWidth", &TSizeConstraints::minWidth)
          .Default(0)
          .Build();
  return info;
}

void TSizeConstraints::Assign(const TPersistent* source) {
  const auto* c = dynamic_cast<const TSizeConstraints*>(source);
  // Sources of any other type go to the base class's Assign.
  if (c == nullptr) return TPersistent::Assign(source);
  maxHeight = c->maxHeight;
  maxWidth = c->maxWidth;
  minHeight = c->minHeight;
  minWidth = c->minWidth;
}

// ---- TControl

const ClassInfo& TControl::StaticClassInfo() {
  // Marked abstract, so only subclasses' tables describe creatable classes.
  static const ClassInfo info = [] {
    ClassBuilder<TControl> b("TControl", &TComponent::StaticClassInfo());
    b.Int("Left", &TControl::Left, &TControl::SetLeft);
    b.Int("Top", &TControl::Top, &TControl::SetTop);
    b.Int("Width", &TControl::Width, &TControl::SetWidth);
    b.Int("Height", &TControl::Height, &TControl::SetHeight);
    b.Cursor("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(0);
    b.Str("Hint", &TControl::hint);
    b.Enum("HelpType", kHelpTypeType, &TControl::helpType).Default(htContext);
    b.Str("HelpKeyword", &TControl::helpKeyword);
    b.Int("HelpContext", &TControl::helpContext).Default(0);
    PublishElementProps(b);
    return b.Abstract().Build();
  }();
  return info;
}

TControl::TControl(TComponent* owner)
    : TComponent(owner),
      font_(std::make_unique<TFont>()),
      constraints_(std::make_unique<TSizeConstraints>()) {
  LiveControls().insert(this);
  // A font change made directly on this control stops it following its parent. Changes copied by
  // ApplyParentFont are excluded by the flag.
  font_->OnChange = [this] {
    if (!applying_parent_font_) parent_font_ = false;
    FontChanged();
  };
}

// The order matters. The control leaves the live set first, so IsAlive is false during the rest of
// teardown. The font handler is cleared before the control leaves its parent, so later font
// changes no longer reach this object.
TControl::~TControl() {
  LiveControls().erase(this);
  if (CurrentMouseControl() == this) CurrentMouseControl() = nullptr;
  font_->OnChange = nullptr;
  if (parent_ != nullptr) parent_->RemoveControl(this);
  AccessibleControlGone(this);
}

bool TControl::IsAlive(const TControl* control) { return LiveControls().contains(control); }

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  // A control cannot become its own parent. Deeper cycles are not checked here.
  if (parent == this) throw EComponentError("A control cannot have itself as its parent");
  // The control is removed from its old parent before it is inserted into the new one.
  // InsertControl is left to set parent_, since this method never assigns it.
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
  // A parent component that is not a TWinControl is ignored.
  if (auto* win = dynamic_cast<TWinControl*>(parent)) SetParent(win);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

// Each constraint applies only when it is above 0. Constraints are applied before coordinate
// clamping.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (constraints_->minWidth > 0) width = std::max(width, constraints_->minWidth);
  if (constraints_->maxWidth > 0) width = std::min(width, constraints_->maxWidth);
  if (constraints_->minHeight > 0) height = std::max(height, constraints_->minHeight);
  if (constraints_->maxHeight > 0) height = std::min(height, constraints_->maxHeight);
  left = ClampCoord(left);
  top = ClampCoord(top);
  width = ClampCoord(width);
  height = ClampCoord(height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  // Windowless controls invalidate both their old and new rectangles on the parent, so no trace of
  // the old position remains.
  if (parent_ != nullptr && !dynamic_cast<TWinControl*>(this)) Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (parent_ != nullptr && !dynamic_cast<TWinControl*>(this)) Invalidate();
  if (resized) Resize();
  // Aligned controls make the parent realign, unless the parent is already aligning; that check
  // keeps AlignControls from re-entering itself.
  if (parent_ != nullptr && align_ != alNone && !parent_->aligning_) parent_->AlignControls();
}

// Offsets are summed up the parent chain until `ancestor` is reached. A control at (5,7) inside a
// panel at (10,20) maps (0,0) to (15,27) when `ancestor` is the panel's parent. If `ancestor` is
// not in the chain, the sum runs to the top.
TPoint TControl::ClientToParent(TPoint p, const TWinControl* ancestor) const {
  const TControl* c = this;
  while (c != nullptr && c != ancestor) {
    p.X += c->left_;
    p.Y += c->top_;
    c = c->parent_;
  }
  return p;
}

// A control is showing only if it and every parent are visible. At the top of the chain only a
// windowed control with a visible widget counts.
bool TControl::Showing() const {
  if (!visible_) return false;
  if (parent_ != nullptr) return parent_->Showing();
  if (const auto* win = dynamic_cast<const TWinControl*>(this)) {
    return win->widget_ != nullptr && win->widget_->isVisible();
  }
  return false;
}

void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  // This runs before visible_ changes, because Invalidate skips windowless controls that are
  // hidden.
  if (!v && parent_ != nullptr && !dynamic_cast<TWinControl*>(this)) Invalidate();
  visible_ = v;
  VisibleChanged();
  if (!dynamic_cast<TWinControl*>(this)) AccessibleVisibilityChanged(this);
  if (parent_ != nullptr && align_ != alNone) parent_->AlignControls();
}

void TControl::VisibleChanged() { Invalidate(); }

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  EnabledChanged();
}

void TControl::EnabledChanged() { Invalidate(); }

// Setting any colour, even the current one, stops the control following its parent's colour.
void TControl::SetColor(TColor v) {
  parent_color_ = false;
  if (color_ == v) return;
  color_ = v;
  ColorChanged();
}

// Children that follow their parent take the new colour. Their own ColorChanged carries it further
// down.
void TControl::ColorChanged() {
  Invalidate();
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < win->ControlCount(); ++i) win->Controls(i)->ApplyParentColor();
  }
}

void TControl::SetParentColor(bool v) {
  parent_color_ = v;
  if (v) ApplyParentColor();
}

void TControl::ApplyParentColor() {
  // This returns early when the colour is already equal, so an unchanged colour triggers no
  // repaint or cascade.
  if (!parent_color_ || parent_ == nullptr || parent_->color_ == color_) return;
  color_ = parent_->color_;
  ColorChanged();
}

void TControl::SetParentFont(bool v) {
  parent_font_ = v;
  if (v) ApplyParentFont();
}

void TControl::ApplyParentFont() {
  if (!parent_font_ || parent_ == nullptr) return;
  applying_parent_font_ = true;
  // The flag stays set during Assign, so any OnChange it raises keeps parent_font_ true.
  font_->Assign(parent_->font_.get());
  applying_parent_font_ = false;
}

void TControl::FontChanged() {
  Invalidate();
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < win->ControlCount(); ++i) win->Controls(i)->ApplyParentFont();
  }
}

void TControl::SetCursor(std::int32_t v) {
  if (cursor_ == v) return;
  cursor_ = v;
  CursorChanged();
}

void TControl::CursorChanged() {}

void TControl::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  CaptionChanged();
}

void TControl::SetAlign(TAlign v) {
  if (align_ == v) return;
  align_ = v;
  if (parent_ != nullptr) parent_->AlignControls();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  // The old menu's free notification is dropped before the new one is registered.
  if (popup_menu_ != nullptr) RemoveFreeNotification(popup_menu_);
  popup_menu_ = menu;
  if (menu != nullptr) FreeNotification(menu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // This clears the pointer when the menu is freed, so PopupMenu never returns a freed object.
  if (operation == TOperation::opRemove && component == popup_menu_) popup_menu_ = nullptr;
}

void TControl::Invalidate() {
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    // While repaints are held, the request is only recorded in repaint_waits_.
    if (win->repaint_holds_ > 0) {
      win->repaint_waits_ = true;
    } else if (win->widget_ != nullptr) {
      win->widget_->update();
    }
  } else if (parent_ != nullptr && visible_) {
    // A windowless control repaints through its parent. Hidden ones request nothing.
    parent_->InvalidateRect(parent_->ChildRect(*this));
  }
}

void TControl::Repaint() {
  Invalidate();
  // A control being read paints once it is whole, not at each property; one whose repaints
  // are held paints when they are released.
  if (HasState(csLoading | csReading)) return;
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    if (win->widget_ != nullptr && win->repaint_holds_ == 0) win->widget_->repaint();
  } else if (parent_ != nullptr && parent_->widget_ != nullptr && parent_->repaint_holds_ == 0) {
    parent_->widget_->repaint(parent_->ChildRect(*this).ToQRect());
  }
}

void TControl::Paint(TCanvas&) {}

void TControl::BringToFront() {
  // The largest int puts the control last in its parent's z-order. MoveInZOrder is relied on to
  // limit the position.
  if (parent_ != nullptr) parent_->MoveInZOrder(this, std::numeric_limits<int>::max());
}

void TControl::SendToBack() {
  if (parent_ != nullptr) parent_->MoveInZOrder(this, 0);
}

void TControl::Resize() { OnResize(this); }

void TControl::DefineExtraProperties(TFiler& filer) {
  // Controls store real Left and Top properties instead of a design position.
  TPersistent::DefineExtraProperties(filer);
  // The reader consumes the stored Boolean and discards it. No writer is supplied.
  filer.DefineProperty(
      "IsControl", [](TValueReader& r) { r.ReadBoolean(); }, nullptr, false);
}

// ---- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

const ClassInfo& TGraphicControl::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TGraphicControl>("TGraphicControl", &TControl::StaticClassInfo())
          .Abstract()
          .Build();
  return info;
}

}  // namespace menu
