/*
 * Declares the panel control and the bevel and border enums its properties use. Frame3D is the
 * frame helper for panels, and TPanel overrides Paint and ClientRect. Its public fields hold the
 * panel's settings; by default the outer bevel is raised and one pixel wide, and there is no
 * border.
 */
#pragma once
// Panels.

#include "platform/vcl/Controls.h"

namespace menu {

enum TBevelCut : int { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle : int { bsNone, bsSingle };
// Name tables for the two enums, of the kind ClassBuilder properties take.
extern const EnumType kBevelCutType;
extern const EnumType kBorderStyleType;

// Draws a 3D frame `width` pixels wide inside `r` and shrinks `r` by it, as panels do.
void Frame3D(TCanvas& canvas, TRect& r, TColor top_left, TColor bottom_right, int width);

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  void Paint(TCanvas& canvas) override;
  TRect ClientRect() const override;

  TAlignment alignment = taCenter;
  bool autoSize = false;
  TBevelCut bevelInner = bvNone;
  TBevelCut bevelOuter = bvRaised;
  std::int32_t bevelWidth = 1;
  std::int32_t borderWidth = 0;
  TBorderStyle borderStyle = bsNone;
  bool fullRepaint = true;
  bool locked = false;
  bool parentBackground = true;
  TCarriedEvent OnCanResize, OnConstrainedResize, OnDockDrop, OnDockOver, OnGetSiteInfo, OnUnDock;
};

}  // namespace menu
