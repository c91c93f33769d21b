/*
 * Scroll boxes whose two TControlScrollBar objects keep range, position, increment and visibility,
 * and call back into the box on every change. UpdateScrollBars decides which bars show and how far
 * each may scroll; SetPosition scrolls by moving every child; SyncQtBar copies a bar's state onto
 * its QScrollBar. Moving a QScrollBar comes back through QtBarMoved into SetPosition. The
 * updating_ flag stops these calls from re-entering each other. While loading, positions are
 * stored as read, and ObjectLoaded clamps them and lays the bars out. A masked cover widget
 * repaints the border above the children's windows.
 */
#include "platform/vcl/ScrollBox.h"

#include <QPainter>
#include <functional>

#include <QChildEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {

constexpr std::string_view kScrollBarStyleNames[] = {"ssRegular", "ssFlat", "ssHotTrack"};
// Used both to shrink the client area and to size the Qt bars, so the two always agree.
constexpr int kBarThickness = 17;  // the classic system metric for scroll bars

// Keeps the scroll bars above the windows of children added after them.
class BarRaiser : public QObject {
 public:
  BarRaiser(QWidget* box, QScrollBar* horz, QScrollBar* vert, QWidget* cover)
      : QObject(box), horz_(horz), vert_(vert), cover_(cover) {}

 protected:
  // Runs for children added to the box or polished in it. It raises the cover first and then the
  // bars, so the bars end up topmost. The box's own three widgets are skipped.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child != horz_ && child != vert_ && child != cover_) {
        if (cover_ != nullptr) cover_->raise();
        if (horz_ != nullptr) horz_->raise();
        if (vert_ != nullptr) vert_->raise();
      }
    }
    // Returns the base result, so the event still reaches the box.
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QScrollBar> horz_;
  QPointer<QScrollBar> vert_;
  QPointer<QWidget> cover_;
};

// The frame of the box once more, above the children's windows: only the frame's pixels
// belong to it, and the pointer passes through.
class FrameCover : public QWidget {
 public:
  FrameCover(QWidget* box, std::function<void(TCanvas&)> paint)
      : QWidget(box), paint_(std::move(paint)) {
    // Clicks pass through to whatever lies beneath the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // Paints the whole frame through the box's PaintFrame; the mask set in UpdateFrameCover lets
  // only the border ring show.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TCanvas canvas;
    canvas.Attach(&painter);
    paint_(canvas);
    canvas.Detach();
  }

 private:
  std::function<void(TCanvas&)> paint_;
};

}  // namespace

const EnumType kScrollBarStyleType("TScrollBarStyle", kScrollBarStyleNames);

// ---- TControlScrollBar

const ClassInfo& TControlScrollBar::StaticClassInfo() {
  static const ClassInfo info = [] {
    using B = TControlScrollBar;
    ClassBuilder<B> b("TControlScrollBar", &TPersistent::StaticClassInfo());
    b.Int("ButtonSize", &B::buttonSize).Default(0);
    b.Color("Color", &B::color).Default(clBtnHighlight);
    b.Int("Increment", &B::Increment, &B::SetIncrement).Default(8).Stored(&B::IsIncrementStored);
    b.Int("Margin", &B::margin).Default(0);
    b.Bool("ParentColor", &B::parentColor).Default(1);
    b.Int("Position", &B::Position, &B::SetPosition).Default(0);
    b.Int("Range", &B::Range, &B::SetRange).Default(0).Stored(&B::IsRangeStored);
    b.Bool("Smooth", &B::smooth).Default(0);
    b.Int("Size", &B::size).Default(0);
    b.Enum("Style", kScrollBarStyleType, &B::style).Default(ssRegular);
    b.Int("ThumbSize", &B::thumbSize).Default(0);
    b.Bool("Tracking", &B::Tracking, &B::SetTracking).Default(0);
    b.Bool("Visible", &B::Visible, &B::SetVisible).Default(1);
    return b.Build();
  }();
  return info;
}

TControlScrollBar::TControlScrollBar(TScrollBox& control, TScrollBarKind kind)
    : control_(control), kind_(kind) {}

// Plain fields are copied directly. Range and position go through their setters so that clamping
// and scrolling apply. SetRange also turns the target box's AutoScroll off.
void TControlScrollBar::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TControlScrollBar*>(source);
  if (other == nullptr) return TPersistent::Assign(source);
  buttonSize = other->buttonSize;
  color = other->color;
  margin = other->margin;
  parentColor = other->parentColor;
  smooth = other->smooth;
  size = other->size;
  style = other->style;
  thumbSize = other->thumbSize;
  increment_ = other->increment_;
  tracking_ = other->tracking_;
  visible_ = other->visible_;
  // Range before position: SetRange recomputes the maximum position that SetPosition then clamps
  // against.
  SetRange(other->range_);
  SetPosition(other->position_);
  control_.UpdateScrollBars();
}

bool TControlScrollBar::IsRangeStored() const { return !control_.AutoScroll(); }

void TControlScrollBar::SetRange(std::int32_t value) {
  // An explicit range switches auto scrolling off, otherwise CalcAutoRange would overwrite it on
  // the next update. A negative value becomes 0.
  control_.auto_scroll_ = false;
  range_ = std::max(value, 0);
  control_.UpdateScrollBars();
}

void TControlScrollBar::SetPosition(std::int32_t value) {
  if (control_.HasState(csLoading | csReading)) {
    // The children are stored where this position put them; the bars catch up when loaded.
    position_ = value;
    return;
  }
  // Example: with MaxPosition 100 and position 30, a value of 150 clamps to 100. Delta is 30 - 100
  // = -70, so the children move 70 pixels left or up.
  value = std::clamp(value, 0, MaxPosition());
  if (value != position_) {
    const int delta = position_ - value;
    position_ = value;
    if (kind_ == sbHorizontal) {
      control_.ScrollBy(delta, 0);
    } else {
      control_.ScrollBy(0, delta);
    }
  }
  // Runs even when nothing changed, so a Qt bar dragged past the clamp snaps back to the stored
  // value.
  control_.SyncQtBar(*this);
}

void TControlScrollBar::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  control_.UpdateScrollBars();
}

void TControlScrollBar::SetTracking(bool value) {
  tracking_ = value;
  control_.SyncQtBar(*this);
}

void TControlScrollBar::SetIncrement(std::int32_t value) {
  // Keeps the single step between 1 and 32767; 0 or a negative value becomes 1.
  increment_ = std::clamp(value, 1, 32767);
  control_.SyncQtBar(*this);
}

// ---- TScrollBox

const ClassInfo& TScrollBox::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TScrollBox> b("TScrollBox", &TWinControl::StaticClassInfo());
    // Registers the scroll bar class so that the nested HorzScrollBar and VertScrollBar objects
    // can be read and written.
    b.Field(TControlScrollBar::StaticClassInfo());
    b.Object("HorzScrollBar", &TScrollBox::HorzScrollBar, &TScrollBox::SetHorzScrollBar);
    b.Object("VertScrollBar", &TScrollBox::VertScrollBar, &TScrollBox::SetVertScrollBar);
    props::Align(b);
    props::Anchors(b);
    b.Bool("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(1);
    b.Bool("AutoSize", &TScrollBox::autoSize).Default(0);
    b.Set("BevelEdges", kBevelEdgeType, &TScrollBox::bevelEdges).Default(0xF);
    b.Enum("BevelInner", kBevelCutType, &TScrollBox::bevelInner).Default(bvRaised);
    b.Enum("BevelOuter", kBevelCutType, &TScrollBox::bevelOuter).Default(bvLowered);
    b.Enum("BevelKind", kBevelKindType, &TScrollBox::bevelKind).Default(bkNone);
    b.Int("BevelWidth", &TScrollBox::bevelWidth).Default(1);
    props::BiDiMode(b);
    b.Enum("BorderStyle", kBorderStyleType, &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
        .Default(bsSingle);
    props::Constraints(b);
    b.Bool("DockSite", &TWinControl::dockSite).Default(0);
    props::Drag(b);
    props::Enabled(b);
    // No declared default: the colour is stored whenever it is the box's own.
    b.Color("Color", &TControl::Color, &TControl::SetColor).Stored(&TControl::IsColorStored);
    props::Ctl3D(b);
    props::Font(b);
    props::ParentBiDiMode(b);
    b.Bool("ParentBackground", &TScrollBox::parentBackground).Default(0);
    props::ParentColor(b, false);
    props::ParentCtl3D(b);
    props::ParentFont(b);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    props::ShowHint(b);
    props::TabOrder(b);
    props::TabStop(b);
    props::Visible(b);
    b.Event("OnCanResize", &TScrollBox::OnCanResize);
    b.Event("OnClick", &TControl::OnClick);
    b.Event("OnConstrainedResize", &TScrollBox::OnConstrainedResize);
    b.Event("OnContextPopup", &TControl::OnContextPopup);
    b.Event("OnDblClick", &TControl::OnDblClick);
    b.Event("OnDockDrop", &TScrollBox::OnDockDrop);
    b.Event("OnDockOver", &TScrollBox::OnDockOver);
    b.Event("OnDragDrop", &TControl::OnDragDrop);
    b.Event("OnDragOver", &TControl::OnDragOver);
    b.Event("OnEndDock", &TControl::OnEndDock);
    b.Event("OnEndDrag", &TControl::OnEndDrag);
    props::FocusEvents(b);
    b.Event("OnGetSiteInfo", &TScrollBox::OnGetSiteInfo);
    b.Event("OnMouseDown", &TControl::OnMouseDown);
    b.Event("OnMouseMove", &TControl::OnMouseMove);
    b.Event("OnMouseUp", &TControl::OnMouseUp);
    b.Event("OnMouseWheel", &TScrollBox::OnMouseWheel);
    b.Event("OnMouseWheelDown", &TScrollBox::OnMouseWheelDown);
    b.Event("OnMouseWheelUp", &TScrollBox::OnMouseWheelUp);
    b.Event("OnResize", &TControl::OnResize);
    b.Event("OnStartDock", &TControl::OnStartDock);
    b.Event("OnStartDrag", &TControl::OnStartDrag);
    b.Event("OnUnDock", &TScrollBox::OnUnDock);
    return b.Build();
  }();
  return info;
}

TScrollBox::TScrollBox(TComponent* owner)
    : TWinControl(owner),
      horz_(std::make_unique<TControlScrollBar>(*this, sbHorizontal)),
      vert_(std::make_unique<TControlScrollBar>(*this, sbVertical)) {
  SetBounds(0, 0, 185, 41);
}

// With updating_ set, UpdateScrollBars and SyncQtBar return at once while children are destroyed.
TScrollBox::~TScrollBox() {
  // The Qt bars go with the window; nothing may sync them while the children leave.
  updating_ = true;
}

void TScrollBox::SetAutoScroll(bool value) {
  if (auto_scroll_ == value) return;
  auto_scroll_ = value;
  UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle value) {
  if (border_style_ == value) return;
  border_style_ = value;
  UpdateScrollBars();
  PlaceChildWidgets();
  UpdateFrameCover();
  Invalidate();
}

TPoint TScrollBox::ClientOffset() const { return {BorderWidth(), BorderWidth()}; }

// The mask is a ring b pixels wide. For example, at 185 x 41 with b = 2, the region is the full
// rectangle minus the 181 x 37 inner rectangle at (2, 2). Without a border the cover is hidden.
void TScrollBox::UpdateFrameCover() {
  if (frame_cover_ == nullptr) return;
  const int b = BorderWidth();
  frame_cover_->setVisible(b > 0);
  if (b == 0) return;
  frame_cover_->setGeometry(0, 0, Width(), Height());
  frame_cover_->setMask(QRegion(0, 0, Width(), Height()) -
                        QRegion(b, b, std::max(Width() - 2 * b, 0), std::max(Height() - 2 * b, 0)));
  frame_cover_->raise();
  frame_cover_->update();
}

// Only bsSingle has a border: 2 pixels with Ctl3D, 1 without.
int TScrollBox::BorderWidth() const {
  if (border_style_ != bsSingle) return 0;
  return ctl3D ? 2 : 1;
}

TRect TScrollBox::ClientRect() const {
  const int b = BorderWidth();
  return Rect(b, b, b + ClientWidth(), b + ClientHeight());
}

int TScrollBox::ClientWidth() const {
  // Takes off the vertical bar's width only while that bar is shown; never less than 0.
  int w = Width() - 2 * BorderWidth() - (vert_ && vert_->shown_ ? kBarThickness : 0);
  return std::max(w, 0);
}

int TScrollBox::ClientHeight() const {
  int h = Height() - 2 * BorderWidth() - (horz_ && horz_->shown_ ? kBarThickness : 0);
  return std::max(h, 0);
}

// Scrolling moves every child by (dx, dy); a positive dx moves the children right.
void TScrollBox::ScrollBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  Invalidate();
}

// Finds the extent of the visible, unaligned children as if unscrolled, by adding back the current
// position. Example: with Left -50, Width 100 and horizontal position 80, right is 130. Right and
// bottom start at 0, so a range is never negative, and it is capped at INT_MAX.
void TScrollBox::CalcAutoRange() {
  // In 64 bits: children of a damaged page may stand near the ends of the int range.
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    right = std::max(right, std::int64_t{c->Left()} + c->Width() + horz_->position_);
    bottom = std::max(bottom, std::int64_t{c->Top()} + c->Height() + vert_->position_);
  }
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  horz_->range_ = static_cast<int>(std::min(right, kMax));
  vert_->range_ = static_cast<int>(std::min(bottom, kMax));
}

void TScrollBox::UpdateScrollBars() {
  if (updating_ || !horz_ || !vert_ || HasState(csLoading | csReading)) return;
  updating_ = true;
  if (auto_scroll_) CalcAutoRange();
  const int b = BorderWidth();
  const int inner_w = Width() - 2 * b;
  const int inner_h = Height() - 2 * b;
  // Each bar's need depends on the other's. Example: inner 181 x 37, vertical range 30, horizontal
  // range 200. The vertical bar first is not needed (30 <= 37). The horizontal bar is needed (200
  // > 181). Rechecked against 37 - 17 = 20, the vertical bar is then needed too.
  bool vs = vert_->visible_ && vert_->range_ > inner_h;
  bool hs = horz_->visible_ && horz_->range_ > inner_w - (vs ? kBarThickness : 0);
  if (hs && !vs) vs = vert_->visible_ && vert_->range_ > inner_h - kBarThickness;
  const bool changed = hs != horz_->shown_ || vs != vert_->shown_;
  horz_->shown_ = hs;
  vert_->shown_ = vs;
  // Computed after shown_ is set, because ClientWidth and ClientHeight subtract only the bars that
  // are shown.
  horz_->max_position_ = std::max(horz_->range_ - ClientWidth(), 0);
  vert_->max_position_ = std::max(vert_->range_ - ClientHeight(), 0);
  // Cleared before AlignControls and the loop below, so that their calls to SyncQtBar are not
  // skipped.
  updating_ = false;
  if (changed) AlignControls();  // aligned children keep to the area beside the bars
  // Positions beyond what the bars now allow scroll back.
  for (TControlScrollBar* bar : {horz_.get(), vert_.get()}) {
    // Out-of-range positions go through SetPosition, which clamps them and moves the children
    // back; the others only resync the Qt bar.
    if (bar->position_ > bar->MaxPosition() || bar->position_ < 0) {
      bar->SetPosition(bar->position_);
    } else {
      SyncQtBar(*bar);
    }
  }
}

void TScrollBox::SetBounds(int left, int top, int width, int height) {
  // Only a change of size lays the bars and the cover out again; a move alone does not.
  const bool resized = width != Width() || height != Height();
  TWinControl::SetBounds(left, top, width, height);
  if (resized) {
    UpdateScrollBars();
    UpdateFrameCover();
  }
}

// After loading, the positions stored as read are clamped, and the bars, child widgets and cover
// are laid out.
void TScrollBox::ObjectLoaded() {
  TWinControl::ObjectLoaded();
  UpdateScrollBars();
  PlaceChildWidgets();
  UpdateFrameCover();
}

void TScrollBox::PaintWindow(TCanvas& canvas) {
  TWinControl::PaintWindow(canvas);
  PaintFrame(canvas);
}

void TScrollBox::PaintFrame(TCanvas& canvas) {
  TRect r = Rect(0, 0, Width(), Height());
  if (BorderWidth() == 2) {
    Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
    Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
  } else if (BorderWidth() == 1) {
    Frame3D(canvas, r, clWindowFrame, clWindowFrame, 1);
  }
}

QWidget* TScrollBox::CreateWidget(QWidget* parent) {
  QWidget* w = TWinControl::CreateWidget(parent);
  // Both bars start hidden as children of the box's widget. Each one's valueChanged goes to
  // QtBarMoved with its kind; connecting through w ends the connection with that widget.
  qt_horz_ = new QScrollBar(Qt::Horizontal, w);
  qt_vert_ = new QScrollBar(Qt::Vertical, w);
  for (QScrollBar* qbar : {qt_horz_.data(), qt_vert_.data()}) {
    qbar->hide();
    const TScrollBarKind kind = qbar == qt_horz_ ? sbHorizontal : sbVertical;
    QObject::connect(qbar, &QScrollBar::valueChanged, w,
                     [this, kind](int value) { QtBarMoved(kind, value); });
  }
  frame_cover_ = new FrameCover(w, [this](TCanvas& canvas) { PaintFrame(canvas); });
  // The filter is owned by w, so it lives exactly as long as the widget it watches.
  w->installEventFilter(new BarRaiser(w, qt_horz_, qt_vert_, frame_cover_));
  return w;
}

// Called once the Qt bars exist, so that they take the state the bars gathered before.
void TScrollBox::WidgetCreated() {
  SyncQtBar(*horz_);
  SyncQtBar(*vert_);
  UpdateFrameCover();
}

QScrollBar* TScrollBox::QtScrollBar(TScrollBarKind kind) const {
  return kind == sbHorizontal ? qt_horz_.data() : qt_vert_.data();
}

void TScrollBox::SyncQtBar(TControlScrollBar& bar) {
  QScrollBar* qbar = QtScrollBar(bar.kind_);
  // Does nothing before the widget exists, or while a layout or destruction is in progress.
  if (qbar == nullptr || updating_) return;
  // Blocks valueChanged, otherwise setRange or setValue would call back into SetPosition.
  const QSignalBlocker block(qbar);
  const int b = BorderWidth();
  qbar->setTracking(bar.tracking_);
  qbar->setSingleStep(bar.increment_);
  qbar->setRange(0, bar.MaxPosition());
  if (bar.kind_ == sbHorizontal) {
    qbar->setPageStep(std::max(ClientWidth(), 1));
    // The horizontal bar runs along the bottom inside the border, ClientWidth wide, so it stops
    // short of a shown vertical bar.
    qbar->setGeometry(b, Height() - b - kBarThickness, ClientWidth(), kBarThickness);
  } else {
    qbar->setPageStep(std::max(ClientHeight(), 1));
    qbar->setGeometry(Width() - b - kBarThickness, b, kBarThickness, ClientHeight());
  }
  qbar->setValue(bar.position_);
  qbar->setVisible(bar.shown_);
  if (bar.shown_) qbar->raise();
}

void TScrollBox::QtBarMoved(TScrollBarKind kind, int value) {
  TControlScrollBar& bar = kind == sbHorizontal ? *horz_ : *vert_;
  bar.SetPosition(value);
}

}  // namespace menu
