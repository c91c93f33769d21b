#pragma once
// Controls: our objects, with Qt widgets as the windows of the windowed ones.
//
// Ownership follows the component rules: an owner destroys what it owns; a parent only shows
// its children. A windowed control's widget paints the control, then its windowless children
// in z-order, each clipped to itself, so windowless controls lie above the parent's own
// painting and below every windowed sibling. Pointer input arriving at a widget goes to the
// topmost visible, enabled windowless child under the pointer, else to the windowed control;
// the control that got the press gets the moves and the release until the button comes up.

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/component.h"
#include "core/elementprops.h"
#include "core/event.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/Geometry.h"
#include "platform/vcl/Graphics.h"

namespace menu {

class TWinControl;
class TPopupMenu;

enum TAlign : int { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : int { akLeft, akTop, akRight, akBottom };
using TAnchors = std::uint32_t;
inline constexpr TAnchors kDefaultAnchors = (1u << akLeft) | (1u << akTop);
enum TMouseButton : int { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : int { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = std::uint32_t;
enum TBiDiMode : int {
  bdLeftToRight,
  bdRightToLeft,
  bdRightToLeftNoAlign,
  bdRightToLeftReadingOnly
};
enum TDragKind : int { dkDrag, dkDock };
enum TDragMode : int { dmManual, dmAutomatic };
enum THelpType : int { htKeyword, htContext };
enum TAlignment : int { taLeftJustify, taRightJustify, taCenter };

// Virtual-key numbers of the keys controls handle.
enum TVirtualKey : std::uint16_t {
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28
};

// Enumeration tables of the types above, for class tables.
extern const EnumType kAlignType;
extern const EnumType kAnchorKindType;
extern const EnumType kBiDiModeType;
extern const EnumType kDragKindType;
extern const EnumType kDragModeType;
extern const EnumType kHelpTypeType;
extern const EnumType kAlignmentType;

using TMouseEvent = TEvent<TPersistent*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TPersistent*, TShiftState, int, int>;
// Events whose handlers get only the sender; the drag, dock and key events that pages may
// name are carried with this signature, as nothing here raises them.
using TCarriedEvent = TEvent<TPersistent*>;

// Minimum and maximum sizes; 0 means no limit.
class TSizeConstraints : public TPersistent {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;
  std::int32_t maxHeight = 0, maxWidth = 0, minHeight = 0, minWidth = 0;
};

// What a control class is made for (set by constructors).
enum TControlStyleFlag : std::uint32_t {
  csAcceptsControls = 1u << 0,
  csCaptureMouse = 1u << 1,
  csClickEvents = 1u << 2,
  csOpaque = 1u << 3,
  csSetCaption = 1u << 4,
};

// A caption as drawn with accelerator characters: "&&" becomes "&", a single "&" goes.
std::string StripAccelChars(std::string_view caption);

// Every control carries the menu element properties (TElementProps) as published fields.
class TControl : public TComponent, public TElementProps {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;

  // Position and size, in the parent's client coordinates.
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  void SetLeft(std::int32_t v) { SetBounds(v, top_, width_, height_); }
  void SetTop(std::int32_t v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(std::int32_t v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(std::int32_t v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  void SetClientWidth(int v) { SetWidth(ClampCoord(std::int64_t{width_} - ClientWidth() + v)); }
  void SetClientHeight(int v) { SetHeight(ClampCoord(std::int64_t{height_} - ClientHeight() + v)); }
  // Client point of this control to the client coordinates of `ancestor` (null: screen).
  TPoint ClientToParent(TPoint p, const TWinControl* ancestor = nullptr) const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to a top-level window, which is shown.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  TColor Color() const { return color_; }
  void SetColor(TColor v);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool v);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* f) { font_->Assign(f); }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool v);
  std::int32_t Cursor() const { return cursor_; }
  void SetCursor(std::int32_t v);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign v);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors v) { anchors_ = v; }
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TSizeConstraints* Constraints() const { return constraints_.get(); }
  void SetConstraints(TSizeConstraints* c) { constraints_->Assign(c); }
  bool IsColorStored() const { return !parent_color_; }
  bool IsFontStored() const { return !parent_font_; }
  bool IsBiDiModeStored() const { return !parentBiDiMode; }
  std::uint32_t ControlStyle() const { return control_style_; }
  void SetControlStyle(std::uint32_t s) { control_style_ = s; }

  // Carried properties: stored and read back, no behaviour here.
  std::string hint;
  bool showHint = false;
  bool parentShowHint = true;
  THelpType helpType = htContext;
  std::string helpKeyword;
  std::int32_t helpContext = 0;
  TBiDiMode biDiMode = bdLeftToRight;
  bool parentBiDiMode = true;
  std::int32_t dragCursor = crDrag;
  TDragKind dragKind = dkDrag;
  TDragMode dragMode = dmManual;

  // The name screen readers hear for this control alone (Windows-1251); empty: the one its
  // class gives (platform/vcl/Accessible.h).
  std::string accessibleName;

  // Painting.
  void Invalidate();
  // Paints now, as the window system would (used by tests and screenshots).
  void Repaint();
  virtual void Paint(TCanvas& canvas);
  // Whether Paint covers every pixel of the control with opaque colour, so that what lies
  // beneath it need not be painted.
  virtual bool PaintsOpaque() const { return false; }
  // Brings to the top or bottom of its kind (windowless or windowed) among the siblings.
  void BringToFront();
  void SendToBack();

  // Pointer input, in client coordinates. The handlers raise the events.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TCarriedEvent OnContextPopup, OnDragDrop, OnDragOver, OnEndDock, OnEndDrag, OnStartDock,
      OnStartDrag;

  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Click();
  virtual void DblClick();
  // A press and a release of the left button at the control's centre, taking the path a
  // pointer's press and release routed to this control take (pressed look, click, handlers):
  // for keys that press the focused control. A release without a press does nothing.
  void PressByKey();
  void ReleaseByKey();
  // Whether a point of the client area belongs to the control (shaped controls say no).
  virtual bool HitTest(int x, int y) const;

  // The control under the pointer, over all windows; enter and leave follow it.
  static TControl* MouseControl();
  static void SetMouseControl(TControl* control);
  // False once the control is destroyed; handlers may destroy what raised them.
  static bool IsAlive(const TControl* control);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual void Resize();
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void CaptionChanged() { Invalidate(); }
  virtual void VisibleChanged();
  virtual void EnabledChanged();
  virtual void CursorChanged();
  void DefineExtraProperties(TFiler& filer) override;

  std::int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::uint32_t control_style_ = csCaptureMouse | csClickEvents;

 private:
  friend class TWinControl;
  // The control under the pointer (MouseControl), kept for all windows.
  static TControl*& CurrentMouseControl();
  void ApplyParentColor();
  void ApplyParentFont();

  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  bool parent_color_ = true;
  std::unique_ptr<TFont> font_;
  bool parent_font_ = true;
  bool applying_parent_font_ = false;
  std::int32_t cursor_ = 0;
  std::string caption_;
  TAlign align_ = alNone;
  TAnchors anchors_ = kDefaultAnchors;
  TPopupMenu* popup_menu_ = nullptr;
  std::unique_ptr<TSizeConstraints> constraints_;
  bool pressed_ = false;  // the press went to this control and the button is still down
};

// A control without a window of its own: its parent's widget paints it and routes its input.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Children: windowless ones first, then windowed ones, each in z-order (bottom first).
  int ControlCount() const;
  TControl* Controls(int index) const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The topmost visible, enabled windowless child that takes the point (in the widget's
  // coordinates), if any; the frame of a framed control takes none.
  TControl* GraphicControlAt(int x, int y) const;

  // Where the client area begins in the control's widget. Children count their Left and Top
  // from here: a framed control keeps them inside its frame.
  virtual TPoint ClientOffset() const { return {0, 0}; }
  // A child's bounds in this control's widget, and the client area there.
  TRect ChildRect(const TControl& child) const;
  TRect ClientArea() const;
  // Gives the windowed children their places again, after the client offset changed.
  void PlaceChildWidgets();

  // The widget: created on demand, with the parent's widget as its Qt parent.
  QWidget* Handle();
  bool HandleAllocated() const { return widget_ != nullptr; }
  // The widget if it exists, without making one.
  QWidget* Widget() const { return widget_; }
  void HandleNeeded() { Handle(); }
  // Puts a child's newly made widget at its place among its siblings' widgets.
  void StackChildWidget(TWinControl* child);
  // Takes the widget down (and the widgets of windowed children); it returns when needed.
  void DestroyHandle();
  // While held (holds nest), the repaints that the control and its windowless children ask
  // for wait, and the last release repaints the whole control once: for work that changes
  // many children at once, where each repaint would add a piece to the region to paint.
  void HoldRepaints() { ++repaint_holds_; }
  void ReleaseRepaints();
  // Makes the widget of a control that shows in a parent with a widget, unless the control is
  // being read.
  void MakeWidgetIfShown();

  // Paints the control's own surface (background, then Paint) on `canvas`.
  virtual void PaintWindow(TCanvas& canvas);
  // Paints the control's own surface and its windowless children on an image of its client
  // size, as its widget would (no windowed children).
  void PaintControls(TCanvas& canvas, const TRect& area);

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  void SetBounds(int left, int top, int width, int height) override;
  void DefineExtraProperties(TFiler& filer) override;

  // The client size at design time, stored as "DesignSize" when a child that is not aligned
  // is anchored to other sides than the left and top ones.
  TPoint designSize;

  bool IsCtl3DStored() const { return !parentCtl3D; }
  std::int32_t tabOrder = -1;
  bool tabStop = false;
  bool ctl3D = true;
  bool parentCtl3D = true;
  bool useDockManager = false;
  bool dockSite = false;
  TCarriedEvent OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp;

  // Keyboard focus lives in the widget; a control that wants it sets its widget's focus policy.
  bool Focused() const;
  void SetFocus();
  // A key went down while the control had the focus; a handler that uses the key sets it to 0.
  virtual void KeyDown(std::uint16_t& key, TShiftState shift);
  // The focus came to the control or left it.
  virtual void FocusChanged(bool /*focused*/) {}

  // Called by the widget; coordinates are client pixels.
  enum class MouseKind { Press, Move, Release, DoubleClick };
  void DispatchMouse(MouseKind kind, TMouseButton button, TShiftState shift, int x, int y);
  void DispatchLeave();
  // A left click in the middle of `target` (this control or a windowless child), delivered as
  // pointer input is: enter, press, release (the press action of screen readers).
  void PressAndRelease(TControl* target);

 protected:
  // Makes the widget; the default paints through PaintWindow and routes input.
  virtual QWidget* CreateWidget(QWidget* parent);
  // Called when the widget exists and must take the control's state.
  virtual void WidgetCreated() {}
  // Takes the widget down when the control lets it go (the widget of a control that keeps
  // spare widgets for reuse may stay, hidden); the default deletes it.
  virtual void DisposeWidget(QWidget* widget);
  // Gives the widget the control's bounds: a child widget its place in the parent, a
  // top-level window its client size.
  virtual void UpdateWidgetGeometry();
  void AlignControls();
  void ObjectLoaded() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void CursorChanged() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TControl;
  void InvalidateRect(const TRect& r);
  // Hands one pointer event to `target`, at (x, y) of the widget.
  void Deliver(MouseKind kind, TControl* target, TMouseButton button, TShiftState shift, int x,
               int y);
  void MoveInZOrder(TControl* control, int position);

  std::vector<TControl*> graphic_;
  std::vector<TWinControl*> windowed_;
  QPointer<QWidget> widget_;
  TControl* capture_ = nullptr;  // windowless child (or this) that got the press
  bool aligning_ = false;
  int repaint_holds_ = 0;
  bool repaint_waits_ = false;
};

// Holds a control's repaints for as long as it lives, or until released.
class RepaintsHeld {
 public:
  explicit RepaintsHeld(TWinControl& control) : control_(&control) { control.HoldRepaints(); }
  RepaintsHeld(const RepaintsHeld&) = delete;
  RepaintsHeld& operator=(const RepaintsHeld&) = delete;
  ~RepaintsHeld() { Release(); }
  void Release() {
    if (control_ != nullptr) std::exchange(control_, nullptr)->ReleaseRepaints();
  }

 private:
  TWinControl* control_;
};

// A windowed control that paints itself.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
};

}  // namespace menu
