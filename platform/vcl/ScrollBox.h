#pragma once
// TScrollBox: a windowed control whose children scroll. Scrolling moves the children, as on
// the original platform: a child's Left and Top are always relative to the visible area, and
// moving the position by d moves every child by -d.
//
// Each direction has a TControlScrollBar with a Range (the content's extent in pixels) and a
// Position (0 up to Range minus the visible extent). A bar shows when it is Visible and its
// Range exceeds the visible extent; a hidden bar scrolls back to 0. With AutoScroll the ranges
// follow the children's extents whenever the bars are brought up to date; setting a Range by
// hand switches AutoScroll off. The bars are Qt scroll bars inside the box's frame.

#include <QPointer>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

class QScrollBar;

namespace menu {

class TScrollBox;

enum TScrollBarKind : int { sbHorizontal, sbVertical };
enum TScrollBarStyle : int { ssRegular, ssFlat, ssHotTrack };
extern const EnumType kScrollBarStyleType;

class TControlScrollBar : public TPersistent {
 public:
  TControlScrollBar(TScrollBox& control, TScrollBarKind kind);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }
  void Assign(const TPersistent* source) override;

  TScrollBarKind Kind() const { return kind_; }
  std::int32_t Range() const { return range_; }
  // Switches the box's AutoScroll off; a negative range counts as 0.
  void SetRange(std::int32_t value);
  std::int32_t Position() const { return position_; }
  // Clamped to 0 .. the largest position; moves the children by the difference. While the
  // box is being read the value is only stored.
  void SetPosition(std::int32_t value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  // With Tracking the content follows the thumb while it is dragged, else when it is let go.
  bool Tracking() const { return tracking_; }
  void SetTracking(bool value);
  // The step of the arrow buttons, 1 to 32767.
  std::int32_t Increment() const { return increment_; }
  void SetIncrement(std::int32_t value);

  // Whether the bar is shown now, and the largest position it allows.
  bool IsScrollBarVisible() const { return shown_; }
  std::int32_t MaxPosition() const { return shown_ ? max_position_ : 0; }
  // The Position stored when the box's AutoScroll is off.
  bool IsRangeStored() const;
  bool IsIncrementStored() const { return !smooth; }

  // Carried: stored and read back, no behaviour here.
  std::int32_t buttonSize = 0;
  TColor color = clBtnHighlight;
  std::int32_t margin = 0;
  bool parentColor = true;
  bool smooth = false;
  std::int32_t size = 0;
  TScrollBarStyle style = ssRegular;
  std::int32_t thumbSize = 0;

 private:
  friend class TScrollBox;
  TScrollBox& control_;
  TScrollBarKind kind_;
  std::int32_t range_ = 0;
  std::int32_t position_ = 0;
  bool visible_ = true;
  bool tracking_ = false;
  std::int32_t increment_ = 8;
  bool shown_ = false;
  std::int32_t max_position_ = 0;
};

class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  ~TScrollBox() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TControlScrollBar* HorzScrollBar() const { return horz_.get(); }
  void SetHorzScrollBar(TControlScrollBar* bar) { horz_->Assign(bar); }
  TControlScrollBar* VertScrollBar() const { return vert_.get(); }
  void SetVertScrollBar(TControlScrollBar* bar) { vert_->Assign(bar); }
  bool AutoScroll() const { return auto_scroll_; }
  void SetAutoScroll(bool value);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle value);

  // The frame's width on each side: 2 for a single border with Ctl3D, 1 without, else 0.
  int BorderWidth() const;
  // The visible area: inside the frame and beside the scroll bars that show.
  TRect ClientRect() const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  // Children sit inside the frame.
  TPoint ClientOffset() const override;

  // Moves every child by (dx, dy).
  void ScrollBy(int dx, int dy);
  // Brings the bars up to date: the automatic ranges, which bars show, the positions they
  // allow and the Qt scroll bars. Called after every change of size, range or position.
  void UpdateScrollBars();

  void SetBounds(int left, int top, int width, int height) override;
  void PaintWindow(TCanvas& canvas) override;
  void ObjectLoaded() override;

  // The Qt scroll bars, once the box has a window (null otherwise).
  QScrollBar* QtScrollBar(TScrollBarKind kind) const;

  bool autoSize = false;
  std::uint32_t bevelEdges = 0xF;
  TBevelCut bevelInner = bvRaised;
  TBevelKind bevelKind = bkNone;
  TBevelCut bevelOuter = bvLowered;
  std::int32_t bevelWidth = 1;
  bool parentBackground = false;
  TCarriedEvent OnCanResize, OnConstrainedResize, OnDockDrop, OnDockOver, OnGetSiteInfo,
      OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnUnDock;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;

 private:
  friend class TControlScrollBar;
  void CalcAutoRange();
  void SyncQtBar(TControlScrollBar& bar);
  // From the Qt scroll bars: the user moved a bar.
  void QtBarMoved(TScrollBarKind kind, int value);
  // The frame again over the children's windows, after a change of size or border.
  void UpdateFrameCover();
  void PaintFrame(TCanvas& canvas);

  std::unique_ptr<TControlScrollBar> horz_;
  std::unique_ptr<TControlScrollBar> vert_;
  QPointer<QWidget> frame_cover_;  // paints the frame above windowed children
  bool auto_scroll_ = true;
  TBorderStyle border_style_ = bsSingle;
  bool updating_ = false;
  QPointer<QScrollBar> qt_horz_;
  QPointer<QScrollBar> qt_vert_;
};

}  // namespace menu
