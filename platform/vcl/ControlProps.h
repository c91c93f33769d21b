/*
 * These helpers are called from class-table lambdas such as TProgressBar's. Each one adds one or
 * more published properties or events to the builder passed in, in a fixed order. The order of
 * calls in a class's table is therefore the order of its properties. Some helpers bind
 * getter/setter pairs, so loading a value runs the setter's change handling. Others bind a data
 * member directly, and no change handling runs for them.
 */
#pragma once
// Groups of published properties that many control classes declare alike, with the defaults
// and stored tests of their counterparts. Each adds to a class table being built.

#include "core/classbuilder.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/CustomLabel.h"
#include "platform/vcl/Menus.h"

namespace menu::props {

// The helpers are templated on the class being built, but they bind TControl or TWinControl
// members whatever C is.
template <class C>
void Align(ClassBuilder<C>& b) {
  b.Enum("Align", kAlignType, &TControl::Align, &TControl::SetAlign).Default(alNone);
}
template <class C>
void Anchors(ClassBuilder<C>& b) {
  b.Set("Anchors", kAnchorKindType, &TControl::Anchors, &TControl::SetAnchors)
      .Default(kDefaultAnchors);
}
template <class C>
void BiDiMode(ClassBuilder<C>& b) {
  // No default is given; the stored test alone decides whether BiDiMode is written.
  b.Enum("BiDiMode", kBiDiModeType, &TControl::biDiMode).Stored(&TControl::IsBiDiModeStored);
}
template <class C>
void ParentBiDiMode(ClassBuilder<C>& b) {
  // This is bound to a field, so reading it sets parentBiDiMode without applying the parent's
  // mode.
  b.Bool("ParentBiDiMode", &TControl::parentBiDiMode).Default(1);
}
template <class C>
void Caption(ClassBuilder<C>& b) {
  b.Str("Caption", &TControl::Caption, &TControl::SetCaption);
}
// The caller supplies the default. IsColorStored can still keep the value from being written.
template <class C>
void Color(ClassBuilder<C>& b, TColor def) {
  b.Color("Color", &TControl::Color, &TControl::SetColor)
      .Default(def)
      .Stored(&TControl::IsColorStored);
}
// The default varies by class. LabelCommon always passes true.
template <class C>
void ParentColor(ClassBuilder<C>& b, bool def) {
  b.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(def);
}
template <class C>
void Constraints(ClassBuilder<C>& b) {
  // An object property. Its sub-properties are the MinWidth, MaxWidth, MinHeight and MaxHeight of
  // TSizeConstraints.
  b.Object("Constraints", &TControl::Constraints, &TControl::SetConstraints);
}
template <class C>
void Ctl3D(ClassBuilder<C>& b) {
  // Like BiDiMode, this has no default and depends only on its stored test.
  b.Bool("Ctl3D", &TWinControl::ctl3D).Stored(&TWinControl::IsCtl3DStored);
}
template <class C>
void ParentCtl3D(ClassBuilder<C>& b) {
  b.Bool("ParentCtl3D", &TWinControl::parentCtl3D).Default(1);
}
template <class C>
void Drag(ClassBuilder<C>& b) {
  // These three are field-bound, so loading them calls no setter.
  b.Cursor("DragCursor", &TControl::dragCursor).Default(-12);
  b.Enum("DragKind", kDragKindType, &TControl::dragKind).Default(dkDrag);
  b.Enum("DragMode", kDragModeType, &TControl::dragMode).Default(dmManual);
}
template <class C>
void Enabled(ClassBuilder<C>& b) {
  b.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(1);
}
template <class C>
void Font(ClassBuilder<C>& b) {
  // Font is written only when IsFontStored allows it.
  b.Object("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
}
template <class C>
void ParentFont(ClassBuilder<C>& b) {
  b.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(1);
}
template <class C>
void ParentShowHint(ClassBuilder<C>& b) {
  b.Bool("ParentShowHint", &TControl::parentShowHint).Default(1);
}
template <class C>
void PopupMenu(ClassBuilder<C>& b) {
  // A reference to another component rather than a value. SetPopupMenu also registers for free
  // notification.
  b.Ref("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
}
template <class C>
void ShowHint(ClassBuilder<C>& b) {
  b.Bool("ShowHint", &TControl::showHint).Default(0);
}
template <class C>
void TabOrder(ClassBuilder<C>& b) {
  // -1 is the default, so a control read without a TabOrder keeps -1.
  b.Int("TabOrder", &TWinControl::tabOrder).Default(-1);
}
template <class C>
void TabStop(ClassBuilder<C>& b) {
  b.Bool("TabStop", &TWinControl::tabStop).Default(0);
}
template <class C>
void Visible(ClassBuilder<C>& b) {
  b.Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(1);
}
// Both properties are bound to fields; loading them calls nothing.
template <class C>
void DockProps(ClassBuilder<C>& b) {
  b.Bool("UseDockManager", &TWinControl::useDockManager).Default(1);
  b.Bool("DockSite", &TWinControl::dockSite).Default(0);
}

// Events of every visible control, in the order their counterparts list them.
template <class C>
void MouseEvents(ClassBuilder<C>& b) {
  // Every binding here points at a TControl event member.
  b.Event("OnClick", &TControl::OnClick);
  b.Event("OnContextPopup", &TControl::OnContextPopup);
  b.Event("OnDblClick", &TControl::OnDblClick);
  b.Event("OnDragDrop", &TControl::OnDragDrop);
  b.Event("OnDragOver", &TControl::OnDragOver);
  b.Event("OnEndDock", &TControl::OnEndDock);
  b.Event("OnEndDrag", &TControl::OnEndDrag);
  b.Event("OnMouseDown", &TControl::OnMouseDown);
  b.Event("OnMouseMove", &TControl::OnMouseMove);
  b.Event("OnMouseUp", &TControl::OnMouseUp);
  b.Event("OnStartDock", &TControl::OnStartDock);
  b.Event("OnStartDrag", &TControl::OnStartDrag);
}
template <class C>
void FocusEvents(ClassBuilder<C>& b) {
  // Bound to TWinControl events, so only used in tables of windowed classes.
  b.Event("OnEnter", &TWinControl::OnEnter);
  b.Event("OnExit", &TWinControl::OnExit);
}
template <class C>
void KeyEvents(ClassBuilder<C>& b) {
  b.Event("OnKeyDown", &TWinControl::OnKeyDown);
  b.Event("OnKeyPress", &TWinControl::OnKeyPress);
  b.Event("OnKeyUp", &TWinControl::OnKeyUp);
}

// What every label publishes from Anchors to ShowHint, in stored order; labels differ in the
// colour they start with.
template <class C>
void LabelCommon(ClassBuilder<C>& b, TColor color) {
  // The calls follow the order given above; reordering them changes the order the properties are
  // written.
  Anchors(b);
  b.Bool("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(1);
  BiDiMode(b);
  Caption(b);
  Color(b, color);
  Constraints(b);
  Drag(b);
  Enabled(b);
  // The label's reference to another control, bound directly to a field.
  b.Ref("FocusControl", &TCustomLabel::focusControl);
  Font(b);
  ParentBiDiMode(b);
  // Labels always publish ParentColor with a default of true, whatever `color` is.
  ParentColor(b, true);
  ParentFont(b);
  ParentShowHint(b);
  PopupMenu(b);
  b.Bool("ShowAccelChar", &TCustomLabel::showAccelChar).Default(1);
  ShowHint(b);
}

}  // namespace menu::props
