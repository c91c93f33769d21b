/*
 * Registers the label and memo classes for streaming and puts them on Qt. A label measures its
 * text with the font's metrics when it sizes itself, and draws it with Qt alignment flags built
 * from its alignment and layout. A memo keeps its lines in a string list that reports each change,
 * and copies those lines and its settings into a QPlainTextEdit. The syncing_ flag stops that copy
 * and the copy back from typing from setting each other off. Editors of memos that go are kept
 * hidden, per parent widget, and taken again by new memos there.
 */
#include "platform/vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {
constexpr std::string_view kTextLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
constexpr std::string_view kScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
constexpr std::string_view kBevelKindNames[] = {"bkNone", "bkTile", "bkSoft", "bkFlat"};
constexpr std::string_view kBevelEdgeNames[] = {"beLeft", "beTop", "beRight", "beBottom"};
constexpr std::string_view kImeModeNames[] = {"imDisable", "imClose",   "imOpen",     "imDontCare",
                                              "imSAlpha",  "imAlpha",   "imHira",     "imSKata",
                                              "imKata",    "imChinese", "imSHanguel", "imHanguel"};
const EnumType kImeModeType("TImeMode", kImeModeNames);
}  // namespace

const EnumType kTextLayoutType("TTextLayout", kTextLayoutNames);
const EnumType kScrollStyleType("TScrollStyle", kScrollStyleNames);
const EnumType kBevelKindType("TBevelKind", kBevelKindNames);
const EnumType kBevelEdgeType("TBevelEdge", kBevelEdgeNames);

// ---- TLabel

const ClassInfo& TLabel::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TLabel> b("TLabel", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    b.Enum("Alignment", kAlignmentType, &TLabel::alignment).Default(taLeftJustify);
    props::LabelCommon(b, clBtnFace);
    b.Bool("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(0);
    b.Enum("Layout", kTextLayoutType, &TLabel::layout).Default(tlTop);
    props::Visible(b);
    b.Bool("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(0);
    props::MouseEvents(b);
    b.Event("OnMouseEnter", &TLabel::OnMouseEnter);
    b.Event("OnMouseLeave", &TLabel::OnMouseLeave);
    return b.Build();
  }();
  return info;
}

void TLabel::SetWordWrap(bool v) {
  // The wrapping changes the text's height, so the bounds are fitted again before the repaint.
  if (word_wrap_ == v) return;
  word_wrap_ = v;
  AdjustBounds();
  Invalidate();
}

void TLabel::AdjustBounds() {
  // Nothing happens unless the label sizes itself. Wrapped text is measured in the label's current
  // width, keeping that width and growing the height; unwrapped text is measured in a 100000-pixel
  // square and sets both. The height is at least one line of the font, so an empty text still gets
  // a line.
  if (!AutoSizing()) return;
  QFontMetrics fm(Font()->Spec().ToQFont());
  QString text = ToQString(DrawnText());
  QRect box = word_wrap_ ? fm.boundingRect(QRect(0, 0, Width(), 100000), Qt::TextWordWrap, text)
                         : fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
  int w = word_wrap_ ? Width() : std::max(box.width(), 0);
  int h = std::max(box.height(), fm.height());
  TakeTextSize(w, h, alignment == taRightJustify && !word_wrap_);
}

void TLabel::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  PaintBackground(canvas);
  canvas.SetBrushStyle(bsClear);
  FontMetricsSpec spec = DrawnFont();
  canvas.SetFont(spec);
  QPainter* p = canvas.Painter();
  // save and restore keep the font, pen and clip set here from reaching later painting with the
  // same painter.
  p->save();
  p->setFont(spec.ToQFont());
  p->setPen(ToQColor(spec.color));
  // Each axis maps on its own: taCenter with tlBottom gives AlignHCenter | AlignBottom, and any
  // layout other than centre or bottom gives AlignTop.
  int flags = (alignment == taCenter         ? Qt::AlignHCenter
               : alignment == taRightJustify ? Qt::AlignRight
                                             : Qt::AlignLeft) |
              (layout == tlCenter   ? Qt::AlignVCenter
               : layout == tlBottom ? Qt::AlignBottom
                                    : Qt::AlignTop);
  if (word_wrap_) flags |= Qt::TextWordWrap;
  // The client rectangle is moved by the canvas origin into the painter's coordinates; the canvas
  // clip, when there is one, limits the text.
  QRect box(canvas.Origin().X + r.Left, canvas.Origin().Y + r.Top, r.Width(), r.Height());
  if (canvas.ClipRegion()) p->setClipRegion(canvas.ClipRegion()->ToQRegion());
  p->drawText(box, flags, ToQString(DrawnText()));
  p->restore();
}

// ---- TMemo

class TMemo::MemoLines : public TStringList {
 public:
  explicit MemoLines(TMemo* memo) : memo_(memo) {}

 protected:
  void Changed() override { memo_->LinesChanged(); }

 private:
  TMemo* memo_;
};

const ClassInfo& TMemo::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TMemo> b("TMemo", &TWinControl::StaticClassInfo());
    props::Align(b);
    b.Enum("Alignment", kAlignmentType, &TMemo::alignment).Default(taLeftJustify);
    props::Anchors(b);
    b.Set("BevelEdges", kBevelEdgeType, &TMemo::bevelEdges).Default(0xF);
    b.Enum("BevelInner", kBevelCutType, &TMemo::bevelInner).Default(bvRaised);
    b.Enum("BevelKind", kBevelKindType, &TMemo::bevelKind).Default(bkNone);
    b.Enum("BevelOuter", kBevelCutType, &TMemo::bevelOuter).Default(bvLowered);
    props::BiDiMode(b);
    b.Enum("BorderStyle", kBorderStyleType, &TMemo::borderStyle).Default(bsSingle);
    props::Color(b, clWindow);
    props::Constraints(b);
    props::Ctl3D(b);
    props::Drag(b);
    props::Enabled(b);
    props::Font(b);
    b.Bool("HideSelection", &TMemo::hideSelection).Default(1);
    b.Enum("ImeMode", kImeModeType, &TMemo::imeMode).Default(3);
    b.Str("ImeName", &TMemo::imeName);
    b.Object("Lines", &TMemo::Lines, &TMemo::SetLines);
    b.Int("MaxLength", &TMemo::maxLength).Default(0);
    b.Bool("OEMConvert", &TMemo::oemConvert).Default(0);
    props::ParentBiDiMode(b);
    props::ParentColor(b, false);
    props::ParentCtl3D(b);
    props::ParentFont(b);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    b.Bool("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(0);
    b.Enum("ScrollBars", kScrollStyleType, &TMemo::ScrollBars, &TMemo::SetScrollBars)
        .Default(ssNone);
    props::ShowHint(b);
    props::TabOrder(b);
    b.Bool("TabStop", &TWinControl::tabStop).Default(1);
    props::Visible(b);
    b.Bool("WantReturns", &TMemo::wantReturns).Default(1);
    b.Bool("WantTabs", &TMemo::wantTabs).Default(0);
    b.Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(1);
    b.Event("OnChange", &TMemo::OnChange);
    props::MouseEvents(b);
    props::FocusEvents(b);
    props::KeyEvents(b);
    return b.Build();
  }();
  return info;
}

TMemo::TMemo(TComponent* owner) : TWinControl(owner), lines_(std::make_unique<MemoLines>(this)) {
  // Tab stop and window colour match the Default values the stream description declares for them.
  tabStop = true;
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() { DestroyHandle(); }

namespace {

// Editors of text boxes that went, hidden among the children of the widget they were in, for
// the next text box there. Making an editor costs far more than emptying one.
constexpr std::size_t kSpareEditors = 64;

// Those still alive: an editor goes with the widget it is in.
std::vector<QPointer<QPlainTextEdit>>& SpareEditors() {
  static std::vector<QPointer<QPlainTextEdit>> spares;
  // Entries whose editor Qt has deleted, along with its parent widget, read as null and are
  // dropped on every access.
  std::erase_if(spares, [](const QPointer<QPlainTextEdit>& e) { return e.isNull(); });
  return spares;
}

QPlainTextEdit* TakeSpareEditor(QWidget* parent) {
  auto& spares = SpareEditors();
  // Searches from the newest spare; an editor under another parent is left for that parent.
  for (auto it = spares.rbegin(); it != spares.rend(); ++it) {
    if ((*it)->parentWidget() == parent) {
      QPlainTextEdit* editor = *it;
      // std::next(it).base() is the forward iterator to the same element that it points at.
      spares.erase(std::next(it).base());
      return editor;
    }
  }
  return nullptr;
}

}  // namespace

QWidget* TMemo::CreateWidget(QWidget* parent) {
  // A memo without a parent always gets a new editor, since spares are kept per parent widget; a
  // new one is polished at once, before SyncWidget applies the settings.
  QPlainTextEdit* editor = parent != nullptr ? TakeSpareEditor(parent) : nullptr;
  if (editor == nullptr) {
    editor = new QPlainTextEdit(parent);
    editor->ensurePolished();
  }
  // The connection is kept so DisposeWidget can cut it before the editor becomes a spare for
  // another memo.
  text_changed_ = QObject::connect(editor, &QPlainTextEdit::textChanged, [this, editor] {
    // setPlainText in SyncWidget also emits textChanged; the flag keeps that text from being read
    // back into the lines.
    if (syncing_) return;
    // Typing changes the lines; the widget is the source then.
    syncing_ = true;
    // With syncing_ set, LinesChanged skips SyncWidget, so the editor's text is not set again
    // under the user's typing.
    lines_->SetText(FromQString(editor->toPlainText()));
    syncing_ = false;
    // Raised only for edits made in the widget, after the flag is cleared.
    GuardEvent([&] { OnChange(this); });
  });
  return editor;
}

QPlainTextEdit* TMemo::Editor() const { return static_cast<QPlainTextEdit*>(Widget()); }

void TMemo::DisposeWidget(QWidget* widget) {
  // Cut first, so a pooled editor that another memo takes no longer writes into this one.
  QObject::disconnect(text_changed_);
  auto* editor = static_cast<QPlainTextEdit*>(widget);
  auto& spares = SpareEditors();
  // An editor without a parent, or one arriving when 64 spares are already kept, is deleted
  // instead.
  if (editor->parentWidget() == nullptr || spares.size() >= kSpareEditors) {
    delete editor;
    return;
  }
  // Nothing of this text box shows with the next one: its scroll places and name go now, the
  // next text box sets its own text and settings. A long text goes now too, so that a spare
  // editor holds little memory.
  constexpr int kKeptCharacters = 4096;
  editor->hide();
  // Texts of up to 4096 characters stay; the next memo replaces them anyway when SyncWidget sets
  // its text.
  if (editor->document()->characterCount() > kKeptCharacters) editor->clear();
  editor->horizontalScrollBar()->setValue(0);
  editor->verticalScrollBar()->setValue(0);
  editor->setAccessibleName(QString());
  spares.emplace_back(editor);
}

void TMemo::WidgetCreated() { SyncWidget(); }

void TMemo::ObjectLoaded() {
  // A widget made as the record ends takes the settings as it is made.
  const bool had_widget = HandleAllocated();
  TWinControl::ObjectLoaded();
  if (had_widget) SyncWidget();
}

void TMemo::SyncWidget() {
  QPlainTextEdit* editor = Editor();
  // While a page record is read the widget takes its settings once, at the end.
  if (editor == nullptr || HasState(csLoading)) return;
  // Held over every step below, since setPlainText emits textChanged into the handler set in
  // CreateWidget.
  syncing_ = true;
  editor->setReadOnly(read_only_);
  editor->setLineWrapMode(word_wrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // Each bar is always on or always off: ssBoth turns on both, ssNone neither.
  bool h = scroll_bars_ == ssHorizontal || scroll_bars_ == ssBoth;
  bool v = scroll_bars_ == ssVertical || scroll_bars_ == ssBoth;
  editor->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  editor->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  editor->setFrameShape(borderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
  editor->setFont(Font()->Spec().ToQFont(true));
  QPalette pal = editor->palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  pal.setColor(QPalette::Text, ToQColor(Font()->Color()));
  editor->setPalette(pal);
  // The text last: laid out once, with the wrapping, scroll bars and font above.
  std::string text = lines_->Text();
  // A text shorter than two characters is passed on unchanged.
  if (text.size() >= 2) text.resize(text.size() - 2);  // no line break after the last line
  editor->setPlainText(ToQString(text));
  // The editor fits its scroll bars to the new text in a queued call: made now, before the
  // first paint, rather than after it, which would paint the box and what lies beneath it
  // twice.
  QCoreApplication::sendPostedEvents(editor, QEvent::MetaCall);
  syncing_ = false;
}

void TMemo::LinesChanged() {
  // Skipped while the lines are being filled from the editor.
  if (!syncing_) SyncWidget();
}

void TMemo::SetReadOnly(bool v) {
  // Each setter stores first; without a widget, or while loading, SyncWidget returns and the value
  // is applied when the widget is made or the record ends.
  read_only_ = v;
  SyncWidget();
}

void TMemo::SetScrollBars(TScrollStyle v) {
  scroll_bars_ = v;
  SyncWidget();
}

void TMemo::SetWordWrap(bool v) {
  word_wrap_ = v;
  SyncWidget();
}

void TMemo::FontChanged() {
  // Font and colour both feed SyncWidget, which sets the editor's font, base colour and text
  // colour together.
  TWinControl::FontChanged();
  SyncWidget();
}

void TMemo::ColorChanged() {
  TWinControl::ColorChanged();
  SyncWidget();
}

}  // namespace menu
