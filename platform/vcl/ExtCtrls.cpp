/*
 * Defines the panel. Its class table lists the published properties with their defaults. Painting
 * draws an outer bevel, a border in the panel's own colour and an inner bevel, each with Frame3D,
 * then fills the centre and draws the caption there. The client rectangle is inset by the same
 * widths, so aligned children sit inside the frames. Frame3D shrinks the rectangle it is given,
 * which makes each later frame or fill lie just inside the one before.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>
#include <cstdint>

#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {
constexpr std::string_view kBevelCutNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
constexpr std::string_view kBorderStyleNames[] = {"bsNone", "bsSingle"};
}  // namespace

const EnumType kBevelCutType("TBevelCut", kBevelCutNames);
const EnumType kBorderStyleType("TBorderStyle", kBorderStyleNames);

// Draws `width` nested one-pixel rings, top and left in top_left, bottom and right in
// bottom_right, and leaves r shrunk by `width` on every side. Example: r = (0,0,10,10) with width
// 1 draws column 0 and row 0, then column 9 and row 9, and leaves r as (1,1,9,9).
void Frame3D(TCanvas& canvas, TRect& r, TColor top_left, TColor bottom_right, int width) {
  canvas.SetPenStyle(psSolid);
  canvas.SetPenWidth(1);
  // Past the rectangle's larger side every further line lies outside it: a stored width of
  // millions draws what that many would.
  width = std::min(width, std::max(r.Width(), r.Height()) + 1);
  // A width of zero or less draws nothing and leaves r as it was.
  for (int i = 0; i < width; ++i) {
    r.Right -= 1;
    r.Bottom -= 1;
    canvas.SetPenColor(top_left);
    canvas.MoveTo(r.Left, r.Bottom);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.SetPenColor(bottom_right);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.LineTo(r.Left - 1, r.Bottom);
    r.Left += 1;
    r.Top += 1;
  }
}

// The table is built once, by the lambda, on the first call, on top of TCustomControl's table.
const ClassInfo& TPanel::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TPanel> b("TPanel", &TCustomControl::StaticClassInfo());
    props::Align(b);
    b.Enum("Alignment", kAlignmentType, &TPanel::alignment).Default(taCenter);
    props::Anchors(b);
    b.Bool("AutoSize", &TPanel::autoSize).Default(0);
    b.Enum("BevelInner", kBevelCutType, &TPanel::bevelInner).Default(bvNone);
    b.Enum("BevelOuter", kBevelCutType, &TPanel::bevelOuter).Default(bvRaised);
    b.Int("BevelWidth", &TPanel::bevelWidth).Default(1);
    props::BiDiMode(b);
    b.Int("BorderWidth", &TPanel::borderWidth).Default(0);
    b.Enum("BorderStyle", kBorderStyleType, &TPanel::borderStyle).Default(bsNone);
    props::Caption(b);
    props::Color(b, clBtnFace);
    props::Constraints(b);
    props::Ctl3D(b);
    props::DockProps(b);
    props::Drag(b);
    props::Enabled(b);
    b.Bool("FullRepaint", &TPanel::fullRepaint).Default(1);
    props::Font(b);
    b.Bool("Locked", &TPanel::locked).Default(0);
    props::ParentBiDiMode(b);
    b.Bool("ParentBackground", &TPanel::parentBackground).Default(1);
    props::ParentColor(b, false);
    props::ParentCtl3D(b);
    props::ParentFont(b);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    props::ShowHint(b);
    props::TabOrder(b);
    props::TabStop(b);
    props::Visible(b);
    b.Event("OnCanResize", &TPanel::OnCanResize);
    props::MouseEvents(b);
    b.Event("OnConstrainedResize", &TPanel::OnConstrainedResize);
    b.Event("OnDockDrop", &TPanel::OnDockDrop);
    b.Event("OnDockOver", &TPanel::OnDockOver);
    props::FocusEvents(b);
    b.Event("OnGetSiteInfo", &TPanel::OnGetSiteInfo);
    b.Event("OnResize", &TPanel::OnResize);
    b.Event("OnUnDock", &TPanel::OnUnDock);
    return b.Build();
  }();
  return info;
}

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
  // A panel's Paint covers its whole area with frames and fill, hence csOpaque.
  control_style_ |= csSetCaption | csOpaque;
  SetBounds(0, 0, 185, 41);
}

TRect TPanel::ClientRect() const {
  // Aligned children stay inside the bevels and the border.
  TRect r = TCustomControl::ClientRect();
  // The sum is kept in 64 bits so that large stored widths cannot overflow before ClampCoord
  // limits it. Example: border 2 plus a raised outer bevel of 1 and no inner bevel gives an inset
  // of 3, so a 185x41 panel's client rectangle is (3,3,182,38).
  std::int64_t widths = borderWidth;
  if (bevelOuter != bvNone) widths += bevelWidth;
  if (bevelInner != bvNone) widths += bevelWidth;
  const int inset = ClampCoord(widths);
  return Rect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
}

void TPanel::Paint(TCanvas& canvas) {
  TRect r = Rect(0, 0, Width(), Height());
  // A lowered bevel is drawn with shadow at top-left and highlight at bottom-right; any other cut
  // that is not bvNone uses the reverse.
  if (bevelOuter != bvNone) {
    Frame3D(canvas, r, bevelOuter == bvLowered ? clBtnShadow : clBtnHighlight,
            bevelOuter == bvLowered ? clBtnHighlight : clBtnShadow, bevelWidth);
  }
  // The border is drawn in the panel's colour, so it looks like fill; it still moves r inward
  // before the inner bevel.
  Frame3D(canvas, r, Color(), Color(), borderWidth);
  if (bevelInner != bvNone) {
    Frame3D(canvas, r, bevelInner == bvLowered ? clBtnShadow : clBtnHighlight,
            bevelInner == bvLowered ? clBtnHighlight : clBtnShadow, bevelWidth);
  }
  canvas.SetBrushColor(Color());
  canvas.SetBrushStyle(bsSolid);
  canvas.FillRect(r);
  // The fill covers only what the frames left; a panel without a caption stops here.
  if (Caption().empty()) return;
  canvas.SetBrushStyle(bsClear);
  canvas.SetFont(Font()->Spec());
  int tw = canvas.TextWidth(Caption());
  int th = canvas.TextHeight(Caption());
  // Example: with r from 3 to 182 (width 179) and a caption 50 wide, centring gives x = 3 + 64 =
  // 67. The vertical position is centred the same way with the text height.
  int x = alignment == taLeftJustify    ? r.Left
          : alignment == taRightJustify ? r.Right - tw
                                        : r.Left + (r.Width() - tw) / 2;
  canvas.TextRect(r, x, r.Top + (r.Height() - th) / 2, Caption());
}

}  // namespace menu
