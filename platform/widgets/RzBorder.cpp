/*
 * Draws sunken and raised frames from one-pixel bevels in fixed white, grey and black. Each bevel
 * shrinks the rectangle it is given by one pixel on every side. As a result the bevels of one
 * style nest inward, and so do TRzBorder's outer and inner styles. TRzBorder repaints only when a
 * style setter changes a value.
 */
#include "platform/widgets/RzBorder.h"

#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {

// One line of light on the top and left, one of shade on the bottom and right.
void Bevel(TCanvas& canvas, TRect& r, TColor top_left, TColor bottom_right) {
  // An empty rectangle draws nothing and is not shrunk, so any later bevel stops as well.
  if (r.IsEmpty()) return;
  canvas.SetPen({.color = top_left, .width = 1, .style = psSolid});
  // The first colour runs from the bottom left up and across the top. The second continues down
  // the right and back along the bottom, to one column past the left edge.
  canvas.MoveTo(r.Left, r.Bottom - 1);
  canvas.LineTo(r.Left, r.Top);
  canvas.LineTo(r.Right - 1, r.Top);
  canvas.SetPen({.color = bottom_right, .width = 1, .style = psSolid});
  canvas.LineTo(r.Right - 1, r.Bottom - 1);
  canvas.LineTo(r.Left - 1, r.Bottom - 1);
  // Insets by one on each side: a 10 x 10 rectangle becomes 8 x 8 at offset 1.
  r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}
}  // namespace

void DrawFrameStyle(TCanvas& canvas, TRect& r, TFrameStyle style) {
  // These are fixed colours, not system ones; the flat styles shade all four sides alike.
  const TColor light = clWhite, shade = RGB(128, 128, 128), dark = clBlack;
  switch (style) {
    case fsNone:
      return;
    case fsFlat:
    case fsFlatBold:
    case fsFlatRounded:
      Bevel(canvas, r, shade, shade);
      return;
    case fsGroove:
      Bevel(canvas, r, shade, light);
      Bevel(canvas, r, light, shade);
      return;
    case fsBump:
      Bevel(canvas, r, light, shade);
      Bevel(canvas, r, shade, light);
      return;
    case fsLowered:
    case fsStatus:
      Bevel(canvas, r, shade, light);
      return;
    case fsButtonDown:
      Bevel(canvas, r, shade, light);
      // In the two-bevel styles, the second bevel is drawn inside the first.
      Bevel(canvas, r, dark, RGB(192, 192, 192));
      return;
    case fsRaised:
    case fsPopup:
      Bevel(canvas, r, light, shade);
      return;
    case fsButtonUp:
      Bevel(canvas, r, light, dark);
      Bevel(canvas, r, RGB(192, 192, 192), shade);
      return;
  }
}

const ClassInfo& TRzBorder::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TRzBorder> b("TRzBorder", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    b.Enum("BorderInner", kFrameStyleType, &TRzBorder::BorderInner, &TRzBorder::SetBorderInner)
        .Default(fsNone);
    b.Enum("BorderOuter", kFrameStyleType, &TRzBorder::BorderOuter, &TRzBorder::SetBorderOuter)
        .Default(fsLowered);
    props::Visible(b);
    return b.Build();
  }();
  return info;
}

TRzBorder::TRzBorder(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 100, 100); }

void TRzBorder::SetBorderOuter(TFrameStyle v) {
  if (v == outer_) return;
  outer_ = v;
  Invalidate();
}

void TRzBorder::SetBorderInner(TFrameStyle v) {
  if (v == inner_) return;
  inner_ = v;
  Invalidate();
}

void TRzBorder::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  // Outer is drawn first; it shrinks r, so the inner style lands inside it.
  DrawFrameStyle(canvas, r, outer_);
  DrawFrameStyle(canvas, r, inner_);
}

}  // namespace menu
