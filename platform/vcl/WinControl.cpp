/*
 * Keeps a windowed control's children in two z-ordered lists. graphic_ holds controls this control
 * draws itself, and windowed_ holds controls with their own QWidget. Widgets are built lazily:
 * Handle creates this control's widget under the parent's, makes widgets for its shown children
 * and stacks itself among its siblings. Inserting and removing keep the lists, parent links,
 * accessibility notices and alignment in step, and removal destroys a child's widget so it never
 * dies with the parent's. PaintControls fills the window and paints its graphic children from the
 * topmost one that covers the area, and AlignControls lays out aligned children edge by edge.
 */
#include "platform/vcl/Controls.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "core/classbuilder.h"
#include "core/valuereader.h"
#include "core/writer.h"
#include "platform/vcl/Accessible.h"
#include "platform/vcl/ControlWidget.h"

namespace menu {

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
  // Screen readers stop seeing the control through its widget before anything of it goes.
  AccessibleWidgetGone(widget_);
  // Leave the parent while still a windowed control, so it drops us from the right list.
  if (Parent() != nullptr) Parent()->RemoveControl(this);
  // Children leave first, so their widgets never die with ours.
  while (!windowed_.empty()) windowed_.back()->SetParent(nullptr);
  while (!graphic_.empty()) graphic_.back()->SetParent(nullptr);
  // CurrentMouseControl returns a reference, so assigning nullptr clears the shared slot itself,
  // not a copy.
  if (CurrentMouseControl() == this) CurrentMouseControl() = nullptr;
  // The widget is deleted last, after every child has left and given up its own widget.
  delete widget_.data();
}

int TWinControl::ControlCount() const {
  return static_cast<int>(graphic_.size() + windowed_.size());
}

// Indexes run over all graphic children first, then all windowed ones. Example: with 2 graphic and
// 3 windowed children, index 3 is windowed_[1]. An index past both lists makes at() throw
// std::out_of_range, and a negative one wraps to a huge size_t and throws too.
TControl* TWinControl::Controls(int index) const {
  auto i = static_cast<std::size_t>(index);
  if (i < graphic_.size()) return graphic_[i];
  return windowed_.at(i - graphic_.size());
}

// The parent link is set first because the widget and colour steps below read Parent(). A windowed
// child that has a widget is reparented, placed and shown or hidden; one without a widget gets one
// only if MakeWidgetIfShown allows it. Nothing touches widgets while this control has none.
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
        win->MakeWidgetIfShown();
      }
    }
  } else {
    graphic_.push_back(control);
    control->Invalidate();
    AccessibleControlJoined(control);
  }
  control->ApplyParentColor();
  control->ApplyParentFont();
  // Only aligned children change the layout, so the others join without a realign.
  if (control->Align() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* control) {
  // Clearing capture_ first keeps mouse capture from pointing at a control that no longer belongs
  // here.
  if (capture_ == control) capture_ = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    EraseLast(windowed_, win);
    // The widget goes with the parent link: Qt must never delete it with ours.
    win->DestroyHandle();
  } else {
    control->Invalidate();
    EraseLast(graphic_, control);
    AccessibleControlGone(control);
  }
  control->parent_ = nullptr;
  if (control->Align() != alNone) AlignControls();
}

// The control is first taken out, then the position is clamped to the shortened list: a negative
// position goes to the bottom and anything past the end goes to the top. Example: in a list of 4,
// position 10 leaves 3 items, clamps to 3 and puts the control at the end. A control not in the
// list is ignored. For windowed children, raising each widget in list order rebuilds Qt's stacking
// to match the list.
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

// Child bounds are relative to the client area, so ClientOffset is added. Example: offset (2,2)
// and a child at (10,5) give (12,7).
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

// Widgets are made parent first, because asking for this one first asks the parent for its own, so
// the Qt parent chain exists. Only visible windowed children get widgets here. A top-level widget
// keeps its current visibility, while a child widget is shown or hidden and stacked among its
// siblings.
QWidget* TWinControl::Handle() {
  if (widget_ == nullptr) {
    QWidget* parent_widget = Parent() != nullptr ? Parent()->Handle() : nullptr;
    widget_ = CreateWidget(parent_widget);
    AccessibleWidgetMade(this, widget_);
    UpdateWidgetGeometry();
    widget_->setEnabled(Enabled());
    CursorChanged();
    WidgetCreated();
    for (TWinControl* child : windowed_) {
      if (child->Visible()) child->HandleNeeded();
    }
    if (Parent() != nullptr) {
      widget_->setVisible(Visible());
      Parent()->StackChildWidget(this);
    }
  }
  return widget_;
}

// Children's widgets are destroyed depth first. widget_ is cleared before DisposeWidget, so from
// then on the control reads as having no widget.
void TWinControl::DestroyHandle() {
  if (widget_ == nullptr) return;
  for (TWinControl* child : windowed_) child->DestroyHandle();
  AccessibleWidgetGone(widget_);
  QWidget* widget = widget_.data();
  widget_ = nullptr;
  DisposeWidget(widget);
}

QWidget* TWinControl::CreateWidget(QWidget* parent) { return new ControlWidget(this, parent); }

void TWinControl::DisposeWidget(QWidget* widget) { delete widget; }

// A child widget sits at its bounds shifted by the parent's client offset, while a top-level
// widget only takes the client size. Negative sizes are given to Qt as 0.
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
  // resized is taken before TControl::SetBounds overwrites width_ and height_, so only a size
  // change realigns children and a pure move does not.
  bool resized = width != width_ || height != height_;
  TControl::SetBounds(left, top, width, height);
  UpdateWidgetGeometry();
  if (resized) AlignControls();
}

// With both a widget and a parent, only visibility changes; otherwise a control that was just
// shown may need its widget made now.
void TWinControl::VisibleChanged() {
  if (widget_ != nullptr && Parent() != nullptr) {
    widget_->setVisible(Visible());
  } else {
    MakeWidgetIfShown();
  }
}

void TWinControl::ObjectLoaded() {
  TControl::ObjectLoaded();
  MakeWidgetIfShown();
}

void TWinControl::MakeWidgetIfShown() {
  // One that is being read waits for the end of its record (ObjectLoaded): made then, the
  // widget takes the bounds and settings read at once, instead of following each of them.
  if (widget_ == nullptr && Visible() && Parent() != nullptr && Parent()->widget_ != nullptr &&
      !HasState(csLoading)) {
    HandleNeeded();
  }
}

void TWinControl::StackChildWidget(TWinControl* child) {
  // A widget made after its siblings' goes beneath the first later sibling that has one, else
  // on top (a reused widget may have been anywhere).
  auto it = std::find(windowed_.begin(), windowed_.end(), child);
  // A child not found in windowed_ keeps its current stacking.
  if (it == windowed_.end()) return;
  for (++it; it != windowed_.end(); ++it) {
    if ((*it)->widget_ != nullptr) {
      child->widget_->stackUnder((*it)->widget_);
      return;
    }
  }
  child->widget_->raise();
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

// While repaints are held, the rectangle is dropped and only the fact that a repaint was asked for
// is kept; the final release repaints the whole widget.
void TWinControl::InvalidateRect(const TRect& r) {
  if (repaint_holds_ > 0) {
    repaint_waits_ = true;
  } else if (widget_ != nullptr) {
    widget_->update(r.ToQRect());
  }
}

void TWinControl::ReleaseRepaints() {
  // Holds are counted: each release drops one, and only the last release, with a repaint waiting,
  // calls update. A release with no hold outstanding does nothing, so the count never goes below
  // zero. Example: two holds, three invalidations, then two releases give one full update.
  if (repaint_holds_ == 0 || --repaint_holds_ > 0 || !repaint_waits_) return;
  repaint_waits_ = false;
  if (widget_ != nullptr) widget_->update();
}

void TWinControl::PaintWindow(TCanvas& canvas) {
  // The background is filled with Color before Paint, so Paint draws on a solid face.
  canvas.SetBrushColor(Color());
  canvas.SetBrushStyle(bsSolid);
  canvas.FillRect(ClientRect());
  Paint(canvas);
}

void TWinControl::PaintControls(TCanvas& canvas, const TRect& area) {
  QPainter* painter = canvas.Painter();
  // Children paint only inside the client area: never over a frame.
  const QRect client = ClientArea().ToQRect();
  // The topmost child that paints all of the area opaquely hides the window's own painting
  // and every child beneath it.
  const QRect wanted = area.ToQRect();
  std::optional<std::size_t> cover;
  // A cover is looked for only when the whole area lies inside the client rect, and the search
  // runs from the top of the z-order down.
  if (client.contains(wanted)) {
    for (std::size_t i = graphic_.size(); i-- > 0;) {
      const TControl* c = graphic_[i];
      if (c->Visible() && c->PaintsOpaque() && ChildRect(*c).ToQRect().contains(wanted)) {
        cover = i;
        break;
      }
    }
  }
  if (!cover) PaintWindow(canvas);
  // With no cover, painting starts at the bottom child; with one, the window fill and every child
  // beneath the cover are skipped.
  for (std::size_t i = cover.value_or(0); i < graphic_.size(); ++i) {
    TControl* c = graphic_[i];
    TRect r = ChildRect(*c);
    if (!c->Visible() || r.IsEmpty() || !r.ToQRect().intersects(area.ToQRect())) continue;
    const QRect shown = r.ToQRect().intersected(client);
    if (shown.isEmpty()) continue;
    // The painter's state is saved and restored around each child, so one child's settings never
    // reach the next.
    painter->save();
    TCanvas child;
    child.Attach(painter);
    // The child paints in its own coordinates, with the origin moved to its top-left and the clip
    // set to its visible part in canvas coordinates.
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
  // anchored is true when at least one child is not aligned and has anchors other than
  // kDefaultAnchors, and it goes to DefineProperty with the reader and writer.
  bool anchored = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    anchored |= c->Align() == alNone && c->Anchors() != kDefaultAnchors;
  }
  filer.DefineProperty(
      "DesignSize",
      [this](TValueReader& r) {
        r.ReadListBegin();
        // Reading fills designSize, while writing records the current ClientWidth and
        // ClientHeight.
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
    // Only children owned by root are reported, in Controls order, graphic children before
    // windowed ones.
    if (c->Owner() == root) proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* child, int order) {
  // Non-controls and controls with another parent are ignored.
  if (auto* c = dynamic_cast<TControl*>(child); c != nullptr && c->Parent() == this) {
    MoveInZOrder(c, order);
  }
}

void TWinControl::AlignControls() {
  // A call made while a layout is running returns at once.
  if (aligning_) return;
  aligning_ = true;
  TRect rest = ClientRect();
  // Graphic and windowed children are merged into one copy, graphic first, so within each kind the
  // graphic children take their strips before the windowed ones.
  auto all = [this] {
    std::vector<TControl*> list(graphic_.begin(), graphic_.end());
    list.insert(list.end(), windowed_.begin(), windowed_.end());
    return list;
  }();
  // Each pass takes a strip off the remaining rectangle in the order top, bottom, left, right,
  // then client. Example: with a client rect from (0,0) to (200,100), a 20-high top bar gets
  // (0,0,200,20). A 30-wide left panel then gets (0,20,30,80), and a client child gets
  // (30,20,170,80).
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

// Focused is false while no widget exists, whereas SetFocus creates the widget through Handle.
bool TWinControl::Focused() const { return widget_ != nullptr && widget_->hasFocus(); }

void TWinControl::SetFocus() {
  QWidget* w = Handle();
  w->setFocus(Qt::OtherFocusReason);
}

void TWinControl::KeyDown(std::uint16_t&, TShiftState) {}
}  // namespace menu
