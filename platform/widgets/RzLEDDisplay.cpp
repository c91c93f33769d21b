/*
 * Draws the caption as seven-segment digits. After the outer frame, the rest of the area is filled
 * black and each character takes one 12-pixel cell from the left. A digit lights the bars its
 * kDigits entry selects, x and X draw a small cross, and any other character leaves its cell dark.
 * Drawing stops once the next cell would start at or past the right edge.
 */
#include "platform/widgets/RzLEDDisplay.h"

#include <array>

#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {

// Segments a..g (top, upper right, lower right, bottom, lower left, upper left, middle).
constexpr std::array<std::uint8_t, 10> kDigits = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                  0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// A cell is 12 x 21 pixels, and each bar is 2 pixels thick.
constexpr int kCellWidth = 12, kCellHeight = 21, kThick = 2;

// Bit i of lit turns on bars[i], in the a..g order given above the table.
void Segments(TCanvas& canvas, int x, int y, std::uint8_t lit) {
  // Bars are 8 long, and half the height is (21 - 3) / 2 = 9. At x = 3, y = 4, bar a covers 4..12
  // across and 4..6 down.
  const int w = kCellWidth - 4, h = (kCellHeight - 3) / 2;
  const TRect bars[7] = {
      {x + 1, y, x + 1 + w, y + kThick},                          // a
      {x + 1 + w, y + 1, x + 1 + w + kThick, y + 1 + h},          // b
      {x + 1 + w, y + 2 + h, x + 1 + w + kThick, y + 2 + 2 * h},  // c
      {x + 1, y + 1 + 2 * h, x + 1 + w, y + 1 + 2 * h + kThick},  // d
      {x - 1, y + 2 + h, x - 1 + kThick, y + 2 + 2 * h},          // e
      {x - 1, y + 1, x - 1 + kThick, y + 1 + h},                  // f
      {x + 1, y + h, x + 1 + w, y + h + kThick},                  // g
  };
  for (int i = 0; i < 7; ++i) {
    if (lit & (1u << i)) canvas.FillRect(bars[i]);
  }
}

}  // namespace

const ClassInfo& TRzLEDDisplay::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TRzLEDDisplay> b("TRzLEDDisplay", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    b.Enum("BorderOuter", kFrameStyleType, &TRzLEDDisplay::BorderOuter,
           &TRzLEDDisplay::SetBorderOuter)
        .Default(fsLowered);
    props::Caption(b);
    props::Visible(b);
    return b.Build();
  }();
  return info;
}

TRzLEDDisplay::TRzLEDDisplay(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 150, 29);
}

void TRzLEDDisplay::SetBorderOuter(TFrameStyle v) {
  if (v == border_outer_) return;
  border_outer_ = v;
  Invalidate();
}

void TRzLEDDisplay::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  DrawFrameStyle(canvas, r, border_outer_);
  canvas.SetBrush({.color = clBlack, .style = bsSolid});
  canvas.FillRect(r);
  canvas.SetBrush({.color = segment_color_, .style = bsSolid});
  int x = r.Left + 3;
  // Cells are centred vertically. A 150 x 29 control with a one-pixel lowered frame leaves r 27
  // high from top 1, so cells start at y = 4.
  const int y = r.Top + (r.Height() - kCellHeight) / 2;
  for (char c : Caption()) {
    if (c >= '0' && c <= '9') {
      // The index c - '0' runs from 0 to 9, one table entry per digit.
      Segments(canvas, x, y, kDigits[static_cast<std::size_t>(c - '0')]);
    } else if (c == 'X' || c == 'x') {
      // A small cross between the numbers.
      for (int i = 0; i < 7; ++i) {
        // Seven 2 x 2 steps along each diagonal form the cross.
        canvas.FillRect(TRect{x + 1 + i, y + 7 + i, x + 3 + i, y + 9 + i});
        canvas.FillRect(TRect{x + 7 - i, y + 7 + i, x + 9 - i, y + 9 + i});
      }
    }
    x += kCellWidth;
    // A cell that starts before the edge is drawn whole, even if it reaches past it.
    if (x >= r.Right) break;
  }
}

}  // namespace menu
