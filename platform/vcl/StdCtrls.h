/*
 * Declares a label that draws its own text and a memo that mirrors its lines and settings into a
 * Qt plain-text editor, with the enums and type descriptions their stream properties use.
 */
#pragma once
// Labels and memos.

#include <QMetaObject>

#include "core/stringlist.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/CustomLabel.h"
#include "platform/vcl/ExtCtrls.h"

class QPlainTextEdit;

namespace menu {

enum TTextLayout : int { tlTop, tlCenter, tlBottom };
enum TScrollStyle : int { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase : int { ecNormal, ecUpperCase, ecLowerCase };
enum TBevelKind : int { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge : int { beLeft, beTop, beRight, beBottom };
extern const EnumType kTextLayoutType;
extern const EnumType kScrollStyleType;
extern const EnumType kBevelKindType;
extern const EnumType kBevelEdgeType;

// A windowless text control: wrapping, horizontal alignment and vertical layout decide how Paint
// places the text and how AdjustBounds fits the size.
class TLabel : public TCustomLabel {
 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  void Paint(TCanvas& canvas) override;
  void AdjustBounds() override;

  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool v);

  // Plain fields: Paint reads them on each paint, and assigning them repaints nothing by itself.
  TAlignment alignment = taLeftJustify;
  TTextLayout layout = tlTop;

 private:
  bool word_wrap_ = false;
};

// A windowed multi-line text box. Each change to its lines and each setter push everything to the
// editor, and typing pushes the editor's text back into the lines.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TStrings* Lines() const { return lines_.get(); }
  void SetLines(TStrings* lines) { lines_->Assign(lines); }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle v);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool v);
  // The editor widget, once the memo has a window.
  QPlainTextEdit* Editor() const;

  // Carried fields, stored and read back; of these, SyncWidget uses only borderStyle.
  TAlignment alignment = taLeftJustify;
  std::uint32_t bevelEdges = 0xF;
  TBevelCut bevelInner = bvRaised;
  TBevelKind bevelKind = bkNone;
  TBevelCut bevelOuter = bvLowered;
  TBorderStyle borderStyle = bsSingle;
  bool hideSelection = true;
  std::int32_t imeMode = 3;  // imDontCare
  std::string imeName;
  std::int32_t maxLength = 0;
  bool oemConvert = false;
  bool wantReturns = true;
  bool wantTabs = false;
  TCarriedEvent OnChange;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  // The editor goes back, hidden, to the spares of its parent widget: a page's text boxes
  // take the editors of the page before instead of making new ones.
  void DisposeWidget(QWidget* widget) override;
  void ObjectLoaded() override;
  void WidgetCreated() override;
  void FontChanged() override;
  void ColorChanged() override;

 private:
  class MemoLines;
  void LinesChanged();
  void SyncWidget();
  // Holds a MemoLines, so every change to the list calls LinesChanged.
  std::unique_ptr<TStrings> lines_;
  bool read_only_ = false;
  TScrollStyle scroll_bars_ = ssNone;
  bool word_wrap_ = true;
  // Set while SyncWidget fills the editor or the editor fills the lines, so neither triggers the
  // other.
  bool syncing_ = false;
  // The editor's textChanged handler, cut in DisposeWidget.
  QMetaObject::Connection text_changed_;
};

}  // namespace menu
