#include "platform/vcl/Controls.h"

#include "platform/vcl/ControlWidget.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <map>
#include <unordered_set>

#include "classbuilder.h"
#include "exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "valuereader.h"
#include "writer.h"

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

std::unordered_set<const TControl*>& LiveControls() {
  static std::unordered_set<const TControl*> live;
  return live;
}

TControl*& CurrentMouseControl() {
  static TControl* control = nullptr;
  return control;
}

}  // namespace

const EnumType kAlignType("TAlign", kAlignNames);
const EnumType kAnchorKindType("TAnchorKind", kAnchorNames);
const EnumType kBiDiModeType("TBiDiMode", kBiDiNames);
const EnumType kDragKindType("TDragKind", kDragKindNames);
const EnumType kDragModeType("TDragMode", kDragModeNames);
const EnumType kHelpTypeType("THelpType", kHelpTypeNames);
const EnumType kAlignmentType("TAlignment", kAlignmentNames);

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
  if (c == nullptr) return TPersistent::Assign(source);
  maxHeight = c->maxHeight;
  maxWidth = c->maxWidth;
  minHeight = c->minHeight;
  minWidth = c->minWidth;
}

// ---- TControl

const ClassInfo& TControl::StaticClassInfo() {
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
  font_->OnChange = [this] {
    if (!applying_parent_font_) parent_font_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  LiveControls().erase(this);
  if (CurrentMouseControl() == this) CurrentMouseControl() = nullptr;
  font_->OnChange = nullptr;
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

bool TControl::IsAlive(const TControl* control) { return LiveControls().contains(control); }

TControl* TControl::MouseControl() { return CurrentMouseControl(); }

void TControl::SetMouseControl(TControl* control) {
  TControl* old = CurrentMouseControl();
  if (old == control) return;
  CurrentMouseControl() = control;
  if (old != nullptr && IsAlive(old)) old->MouseLeave();
  if (control != nullptr && IsAlive(control) && CurrentMouseControl() == control) {
    control->MouseEnter();
    // A windowless control shows its cursor through its parent's window.
    if (control->parent_ != nullptr && !dynamic_cast<TWinControl*>(control)) {
      if (QWidget* w = control->parent_->widget_) {
        w->setCursor(CursorFor(control->cursor_));
      }
    } else if (auto* win = dynamic_cast<TWinControl*>(control)) {
      win->CursorChanged();
    }
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent == this) throw EComponentError("A control cannot have itself as its parent");
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* win = dynamic_cast<TWinControl*>(parent)) SetParent(win);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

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
  if (parent_ != nullptr && !dynamic_cast<TWinControl*>(this)) Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (parent_ != nullptr && !dynamic_cast<TWinControl*>(this)) Invalidate();
  if (resized) Resize();
  if (parent_ != nullptr && align_ != alNone && !parent_->aligning_) parent_->AlignControls();
}

TPoint TControl::ClientToParent(TPoint p, const TWinControl* ancestor) const {
  const TControl* c = this;
  while (c != nullptr && c != ancestor) {
    p.X += c->left_;
    p.Y += c->top_;
    c = c->parent_;
  }
  return p;
}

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
  if (!v && parent_ != nullptr && !dynamic_cast<TWinControl*>(this)) Invalidate();
  visible_ = v;
  VisibleChanged();
  if (parent_ != nullptr && align_ != alNone) parent_->AlignControls();
}

void TControl::VisibleChanged() { Invalidate(); }

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  EnabledChanged();
}

void TControl::EnabledChanged() { Invalidate(); }

void TControl::SetColor(TColor v) {
  parent_color_ = false;
  if (color_ == v) return;
  color_ = v;
  ColorChanged();
}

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
  if (popup_menu_ != nullptr) RemoveFreeNotification(popup_menu_);
  popup_menu_ = menu;
  if (menu != nullptr) FreeNotification(menu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popup_menu_) popup_menu_ = nullptr;
}

void TControl::Invalidate() {
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    if (win->widget_ != nullptr) win->widget_->update();
  } else if (parent_ != nullptr && visible_) {
    parent_->InvalidateRect(parent_->ChildRect(*this));
  }
}

void TControl::Repaint() {
  Invalidate();
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    if (win->widget_ != nullptr) win->widget_->repaint();
  } else if (parent_ != nullptr && parent_->widget_ != nullptr) {
    parent_->widget_->repaint(parent_->ChildRect(*this).ToQRect());
  }
}

void TControl::Paint(TCanvas&) {}

namespace {
std::map<int, QCursor>& RegisteredCursors() {
  static std::map<int, QCursor> cursors;
  return cursors;
}
}  // namespace

void RegisterCursor(int id, const QCursor& cursor) { RegisteredCursors()[id] = cursor; }

QCursor CursorFor(int id) {
  switch (id) {
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    default:
      break;
  }
  const auto it = RegisteredCursors().find(id);
  return it != RegisteredCursors().end() ? it->second : QCursor(Qt::ArrowCursor);
}

bool TWinControl::Focused() const { return widget_ != nullptr && widget_->hasFocus(); }

void TWinControl::SetFocus() {
  QWidget* w = Handle();
  w->setFocus(Qt::OtherFocusReason);
}

void TWinControl::KeyDown(std::uint16_t&, TShiftState) {}

void TControl::BringToFront() {
  if (parent_ != nullptr) parent_->MoveInZOrder(this, std::numeric_limits<int>::max());
}

void TControl::SendToBack() {
  if (parent_ != nullptr) parent_->MoveInZOrder(this, 0);
}

void TControl::Resize() { OnResize(this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseEnter() { OnMouseEnter(this); }
void TControl::MouseLeave() { OnMouseLeave(this); }
void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }

bool TControl::HitTest(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

void TControl::DefineExtraProperties(TFiler& filer) {
  // Controls store real Left and Top properties instead of a design position.
  TPersistent::DefineExtraProperties(filer);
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

// ---- TWinControl

const ClassInfo& TWinControl::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TWinControl>("TWinControl", &TControl::StaticClassInfo()).Abstract().Build();
  return info;
}

const ClassInfo& TCustomControl::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TCustomControl>("TCustomControl", &TWinControl::StaticClassInfo())
          .Abstract()
          .Build();
  return info;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  control_style_ |= csAcceptsControls;
  SetColor(clBtnFace);
  SetParentColor(false);
}

TWinControl::~TWinControl() {
  // Leave the parent while still a windowed control, so it drops us from the right list.
  if (Parent() != nullptr) Parent()->RemoveControl(this);
  // Children leave first, so their widgets never die with ours.
  while (!windowed_.empty()) windowed_.back()->SetParent(nullptr);
  while (!graphic_.empty()) graphic_.back()->SetParent(nullptr);
  if (CurrentMouseControl() == this) CurrentMouseControl() = nullptr;
  delete widget_.data();
}

int TWinControl::ControlCount() const {
  return static_cast<int>(graphic_.size() + windowed_.size());
}

TControl* TWinControl::Controls(int index) const {
  auto i = static_cast<std::size_t>(index);
  if (i < graphic_.size()) return graphic_[i];
  return windowed_.at(i - graphic_.size());
}

void TWinControl::InsertControl(TControl* control) {
  control->parent_ = this;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    windowed_.push_back(win);
    if (widget_ != nullptr) {
      if (win->widget_ != nullptr) {
        win->widget_->setParent(widget_);
        win->UpdateWidgetGeometry();
        win->widget_->setVisible(win->Visible());
      } else {
        win->HandleNeeded();
      }
    }
  } else {
    graphic_.push_back(control);
    control->Invalidate();
  }
  control->ApplyParentColor();
  control->ApplyParentFont();
  if (control->Align() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* control) {
  if (capture_ == control) capture_ = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    EraseLast(windowed_, win);
    // The widget goes with the parent link: Qt must never delete it with ours.
    win->DestroyHandle();
  } else {
    control->Invalidate();
    EraseLast(graphic_, control);
  }
  control->parent_ = nullptr;
  if (control->Align() != alNone) AlignControls();
}

void TWinControl::MoveInZOrder(TControl* control, int position) {
  auto place = [position](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    auto at =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(position, 0)), 0, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    place(windowed_, win);
    for (TWinControl* w : windowed_) {
      if (w->widget_ != nullptr) w->widget_->raise();
    }
  } else {
    place(graphic_, control);
    control->Invalidate();
  }
}

TControl* TWinControl::GraphicControlAt(int x, int y) const {
  if (!ClientArea().Contains({x, y})) return nullptr;
  for (auto it = graphic_.rbegin(); it != graphic_.rend(); ++it) {
    TControl* c = *it;
    const TRect r = ChildRect(*c);
    if (c->Visible() && c->Enabled() && c->HitTest(x - r.Left, y - r.Top)) return c;
  }
  return nullptr;
}

TRect TWinControl::ChildRect(const TControl& child) const {
  const TPoint o = ClientOffset();
  return Bounds(child.left_ + o.X, child.top_ + o.Y, child.width_, child.height_);
}

TRect TWinControl::ClientArea() const {
  const TPoint o = ClientOffset();
  return Bounds(o.X, o.Y, ClientWidth(), ClientHeight());
}

void TWinControl::PlaceChildWidgets() {
  for (TWinControl* c : windowed_) c->UpdateWidgetGeometry();
}

QWidget* TWinControl::Handle() {
  if (widget_ == nullptr) {
    QWidget* parent_widget = Parent() != nullptr ? Parent()->Handle() : nullptr;
    widget_ = CreateWidget(parent_widget);
    UpdateWidgetGeometry();
    widget_->setEnabled(Enabled());
    CursorChanged();
    WidgetCreated();
    for (TWinControl* child : windowed_) child->HandleNeeded();
    if (Parent() != nullptr) widget_->setVisible(Visible());
  }
  return widget_;
}

void TWinControl::DestroyHandle() {
  if (widget_ == nullptr) return;
  for (TWinControl* child : windowed_) child->DestroyHandle();
  delete widget_.data();
  widget_ = nullptr;
}

QWidget* TWinControl::CreateWidget(QWidget* parent) { return new ControlWidget(this, parent); }

void TWinControl::UpdateWidgetGeometry() {
  if (widget_ == nullptr) return;
  if (Parent() != nullptr) {
    const TPoint o = Parent()->ClientOffset();
    widget_->setGeometry(left_ + o.X, top_ + o.Y, std::max(width_, 0), std::max(height_, 0));
  } else {
    widget_->resize(std::max(ClientWidth(), 0), std::max(ClientHeight(), 0));
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  bool resized = width != width_ || height != height_;
  TControl::SetBounds(left, top, width, height);
  UpdateWidgetGeometry();
  if (resized) AlignControls();
}

void TWinControl::VisibleChanged() {
  if (widget_ != nullptr && Parent() != nullptr) widget_->setVisible(Visible());
}

void TWinControl::EnabledChanged() {
  if (widget_ != nullptr) widget_->setEnabled(Enabled());
}

void TWinControl::CursorChanged() {
  if (widget_ == nullptr) return;
  if (Cursor() == crDefault) {
    widget_->unsetCursor();
  } else {
    widget_->setCursor(CursorFor(Cursor()));
  }
}

void TWinControl::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
}

void TWinControl::InvalidateRect(const TRect& r) {
  if (widget_ != nullptr) widget_->update(r.ToQRect());
}

void TWinControl::PaintWindow(TCanvas& canvas) {
  canvas.SetBrushColor(Color());
  canvas.SetBrushStyle(bsSolid);
  canvas.FillRect(ClientRect());
  Paint(canvas);
}

void TWinControl::PaintControls(TCanvas& canvas, const TRect& area) {
  PaintWindow(canvas);
  QPainter* painter = canvas.Painter();
  // Children paint only inside the client area: never over a frame.
  const QRect client = ClientArea().ToQRect();
  for (TControl* c : graphic_) {
    TRect r = ChildRect(*c);
    if (!c->Visible() || r.IsEmpty() || !r.ToQRect().intersects(area.ToQRect())) continue;
    const QRect shown = r.ToQRect().intersected(client);
    if (shown.isEmpty()) continue;
    painter->save();
    TCanvas child;
    child.Attach(painter);
    TPoint origin{canvas.Origin().X + r.Left, canvas.Origin().Y + r.Top};
    child.SetOrigin(origin);
    child.SetClipRegion(
        TRegion::Rect(Bounds(canvas.Origin().X + shown.x(), canvas.Origin().Y + shown.y(),
                             shown.width(), shown.height())));
    c->Paint(child);
    child.Detach();
    painter->restore();
  }
}

void TWinControl::DefineExtraProperties(TFiler& filer) {
  TControl::DefineExtraProperties(filer);
  bool anchored = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    anchored |= c->Align() == alNone && c->Anchors() != kDefaultAnchors;
  }
  filer.DefineProperty(
      "DesignSize",
      [this](TValueReader& r) {
        r.ReadListBegin();
        designSize.X = r.ReadInteger();
        designSize.Y = r.ReadInteger();
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        w.WriteInteger(ClientWidth());
        w.WriteInteger(ClientHeight());
        w.WriteListEnd();
      },
      anchored);
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == root) proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* child, int order) {
  if (auto* c = dynamic_cast<TControl*>(child); c != nullptr && c->Parent() == this) {
    MoveInZOrder(c, order);
  }
}

void TWinControl::AlignControls() {
  if (aligning_) return;
  aligning_ = true;
  TRect rest = ClientRect();
  auto all = [this] {
    std::vector<TControl*> list(graphic_.begin(), graphic_.end());
    list.insert(list.end(), windowed_.begin(), windowed_.end());
    return list;
  }();
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : all) {
      if (c->Align() != kind || !c->Visible()) continue;
      switch (kind) {
        case alTop:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), c->Height());
          rest.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
          rest.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rest.Left, rest.Top, c->Width(), rest.Height());
          rest.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
          rest.Right -= c->Width();
          break;
        default:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), rest.Height());
      }
    }
  }
  aligning_ = false;
}

void TWinControl::DispatchMouse(MouseKind kind, TMouseButton button, TShiftState shift, int x,
                                int y) {
  TControl* target = nullptr;
  if (kind == MouseKind::Press || kind == MouseKind::DoubleClick) {
    target = GraphicControlAt(x, y);
    if (target == nullptr) target = this;
    capture_ = target;
  } else if (capture_ != nullptr) {
    target = capture_;
  } else {
    target = GraphicControlAt(x, y);
    if (target == nullptr) target = this;
  }
  if (kind != MouseKind::Release && capture_ == nullptr) SetMouseControl(target);
  if (kind == MouseKind::Press && CurrentMouseControl() != target) SetMouseControl(target);
  if (!IsAlive(target)) return;
  const TRect placed = target == this ? TRect{} : ChildRect(*target);
  int lx = x - placed.Left;
  int ly = y - placed.Top;
  switch (kind) {
    case MouseKind::Press:
      target->pressed_ = true;
      target->MouseDown(button, shift, lx, ly);
      break;
    case MouseKind::DoubleClick:
      target->pressed_ = true;
      target->DblClick();
      if (IsAlive(target)) target->MouseDown(button, shift | (1u << ssDouble), lx, ly);
      break;
    case MouseKind::Move:
      target->MouseMove(shift, lx, ly);
      break;
    case MouseKind::Release: {
      capture_ = nullptr;
      bool click = target->pressed_ && button == mbLeft &&
                   (target->ControlStyle() & csClickEvents) &&
                   target->ClientRect().Contains({lx, ly});
      target->pressed_ = false;
      if (click) target->Click();
      if (IsAlive(target)) target->MouseUp(button, shift, lx, ly);
      // The pointer may have come up over another control.
      if (IsAlive(this)) {
        TControl* under = GraphicControlAt(x, y);
        bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
        if (inside) SetMouseControl(under != nullptr ? under : this);
      }
      if (button == mbRight && IsAlive(target) && target->PopupMenu() != nullptr) {
        TPoint at = target->ClientToParent({lx, ly});
        target->PopupMenu()->Popup(at.X, at.Y);
      }
      break;
    }
  }
}

void TWinControl::DispatchLeave() {
  TControl* current = CurrentMouseControl();
  if (current == this ||
      (current != nullptr && current->Parent() == this && !dynamic_cast<TWinControl*>(current))) {
    SetMouseControl(nullptr);
  }
}

}  // namespace menu
