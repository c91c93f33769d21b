/*
 * Checks the colour helpers. ColorToRGB resolves system colours through a fixed table indexed by
 * the low byte, and passes plain colours, clNone and clDefault through unchanged. RGB packs red
 * into the low byte, and ToQColor and FromQColor convert to and from Qt colours.
 */
#include "platform/vcl/Color.h"

#include <gtest/gtest.h>

namespace menu {
namespace {

// An index past the table, such as SystemColor(31) or a low byte of 0xFF, resolves to black
// instead of failing.
TEST(Color, SystemColoursResolveThroughTheClassicTable) {
  struct Case {
    TColor color, rgb;
  } cases[] = {
      {clBtnFace, RGB(212, 208, 200)},
      {clWindow, clWhite},
      {clWindowText, clBlack},
      {clBtnShadow, RGB(128, 128, 128)},
      {clHighlight, RGB(10, 36, 106)},
      {clInfoBk, RGB(255, 255, 225)},
      {cl3DDkShadow, RGB(64, 64, 64)},
      {clMenuBar, RGB(212, 208, 200)},
      {SystemColor(31), clBlack},  // past the table
      {static_cast<TColor>(0x800000FFu), clBlack},
      {static_cast<TColor>(0xFF00000Fu), RGB(212, 208, 200)},  // only the low byte is the index
      {clRed, clRed},
      {clMoneyGreen, clMoneyGreen},  // plain colours pass unchanged
      {clNone, clNone},
      {clDefault, clDefault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
  }
}

TEST(Color, ChannelsAreRedLowThenGreenThenBlue) {
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(GetRValue(clSkyBlue), 0xA6);
  EXPECT_EQ(GetGValue(clSkyBlue), 0xCA);
  EXPECT_EQ(GetBValue(clSkyBlue), 0xF0);
  EXPECT_EQ(ToQColor(clNavy), QColor(0, 0, 128));
  EXPECT_EQ(ToQColor(clBtnFace), QColor(212, 208, 200));
  // clNone becomes a fully transparent Qt colour, not a visible one.
  EXPECT_EQ(ToQColor(clNone).alpha(), 0);
  EXPECT_EQ(FromQColor(QColor(0xA6, 0xCA, 0xF0)), clSkyBlue);
  EXPECT_LT(clBtnFace, 0);  // system colours are negative, as profile files store them
  EXPECT_EQ(clBtnFace, -2147483633);
}

}  // namespace
}  // namespace menu
