/*
 * Top-level windows, whose Width and Height are the outer size while the Qt widget is only the
 * client area. FrameWidth and FrameHeight turn one into the other for each border style. Each form
 * registers itself, and the first one constructed becomes the main form. Show applies the window
 * flags and runs OnActivate once before the widget first appears. A close from the window system,
 * or from Close, goes through CloseRequested, which asks OnCloseQuery and OnClose; closing the
 * main form terminates the application.
 */
#include "platform/vcl/Forms.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"
#include "platform/vcl/ControlWidget.h"

namespace menu {

namespace {

// Indexed by enum value, so the order must follow TFormBorderStyle. The stream names "bsNone" and
// "bsSingle" stand for the enumerators bsNoneForm and bsSingleForm.
constexpr std::string_view kFormBorderNames[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                                 "bsDialog", "bsToolWindow", "bsSizeToolWin"};
constexpr std::string_view kBorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize",
                                                 "biHelp"};
constexpr std::string_view kPositionNames[] = {
    "poDesigned",     "poDefault",       "poDefaultPosOnly", "poDefaultSizeOnly",
    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
const EnumType kFormBorderType("TFormBorderStyle", kFormBorderNames);
const EnumType kBorderIconType("TBorderIcon", kBorderIconNames);
const EnumType kPositionType("TPosition", kPositionNames);

// A function-local static that holds the main form. The constructor claims it when it is empty,
// and the destructor clears it when it points at the form being destroyed.
TForm*& TheMainForm() {
  static TForm* form = nullptr;
  return form;
}

// The window of a form: a control's window that asks the form before it closes.
class FormWidget : public ControlWidget {
 public:
  explicit FormWidget(TForm* form) : ControlWidget(form, nullptr), form_(form) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // ok starts true, so if CloseRequested does not finish inside GuardEvent, the window still
    // closes.
    bool ok = true;
    GuardEvent([&] { ok = form_->CloseRequested(); });
    if (ok) {
      e->accept();
    } else {
      e->ignore();
    }
  }

 private:
  TForm* form_;
};

}  // namespace

const ClassInfo& TForm::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TForm> b("TForm", &TWinControl::StaticClassInfo());
    // 0b111 sets the bits of biSystemMenu, biMinimize and biMaximize, the same bits border_icons_
    // starts with.
    b.Set("BorderIcons", kBorderIconType, &TForm::BorderIcons, &TForm::SetBorderIcons)
        .Default(0b111);
    b.Enum("BorderStyle", kFormBorderType, &TForm::BorderStyle, &TForm::SetBorderStyle)
        .Default(bsSizeable);
    props::Caption(b);
    // Not stored because it is derived: client size is the outer size minus the frame sizes of the
    // border style.
    b.Int("ClientHeight", &TForm::ClientHeight, &TControl::SetClientHeight).Stored(false);
    b.Int("ClientWidth", &TForm::ClientWidth, &TControl::SetClientWidth).Stored(false);
    props::Color(b, clBtnFace);
    props::Enabled(b);
    props::Font(b);
    props::ParentFont(b);
    props::PopupMenu(b);
    b.Enum("Position", kPositionType, &TForm::position).Default(poDesigned);
    props::ShowHint(b);
    // Forms start hidden, as the constructor's SetVisible(false) makes them.
    b.Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(0);
    b.Event("OnActivate", &TForm::OnActivate);
    props::MouseEvents(b);
    b.Event("OnClose", &TForm::OnClose);
    b.Event("OnCloseQuery", &TForm::OnCloseQuery);
    b.Event("OnCreate", &TForm::OnCreate);
    b.Event("OnResize", &TForm::OnResize);
    b.Event("OnShow", &TForm::OnShow);
    return b.Build();
  }();
  return info;
}

// The outer size starts at 320 by 240; with the default sizeable border, that is a client area of
// 308 by 209.
TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  RegisterGlobalComponent(this);
  if (TheMainForm() == nullptr) TheMainForm() = this;
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  // The main form slot is cleared before the owned components are destroyed, so nothing reached
  // during that teardown finds this form as the main form.
  if (TheMainForm() == this) TheMainForm() = nullptr;
  DestroyComponents();
  UnregisterGlobalComponent(this);
}

TForm* TForm::MainForm() { return TheMainForm(); }
void TForm::SetMainForm(TForm* form) { TheMainForm() = form; }

int TForm::FrameWidth() const {
  switch (border_style_) {
    case bsNoneForm:
      return 0;
    case bsSizeable:
    case bsSizeToolWin:
      return 12;
    default:
      return 8;
  }
}

// Worked values: bsToolWindow gives 8 + 17 = 25, and bsSizeToolWin gives 12 + 17 = 29. A
// bsSingleForm form 400 by 300 therefore has a client area of 392 by 273.
int TForm::FrameHeight() const {
  switch (border_style_) {
    case bsNoneForm:
      return 0;
    case bsToolWindow:
    case bsSizeToolWin:
      return FrameWidth() + 17;
    case bsSizeable:
      return 31;
    default:
      return 27;
  }
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // Any change of position counts as the program choosing the place. From then on
  // UpdateWidgetGeometry moves the window, even under poDefault.
  if (left != Left() || top != Top()) placed_ = true;
  TWinControl::SetBounds(left, top, width, height);
}

bool TForm::FixedBorder() const {
  return border_style_ != bsSizeable && border_style_ != bsSizeToolWin;
}

int TForm::ClientWidth() const { return std::max(0, Width() - FrameWidth()); }
int TForm::ClientHeight() const { return std::max(0, Height() - FrameHeight()); }

void TForm::SetBorderStyle(TFormBorderStyle v) {
  if (border_style_ == v) return;
  border_style_ = v;
  // The outer bounds stay the same, but the client size they yield changes with the new frame
  // sizes. The widget is resized to match that new client size.
  ApplyWindowFlags();
  SetBounds(Left(), Top(), Width(), Height());
}

void TForm::SetBorderIcons(TBorderIcons v) {
  if (border_icons_ == v) return;
  border_icons_ = v;
  ApplyWindowFlags();
}

QWidget* TForm::CreateWidget(QWidget*) { return new FormWidget(this); }

// The setters return early while there is no widget, so flags and title set before creation are
// applied here.
void TForm::WidgetCreated() {
  ApplyWindowFlags();
  Widget()->setWindowTitle(ToQString(Caption()));
}

void TForm::UpdateWidgetGeometry() {
  QWidget* w = Widget();
  if (w == nullptr) return;
  if (Parent() != nullptr) {
    TWinControl::UpdateWidgetGeometry();
    return;
  }
  // Width and Height count the frame; the window system draws its own frame around the
  // client area, which is what the widget is.
  const QSize client(ClientWidth(), ClientHeight());
  // Sizeable styles reset the minimum and maximum because an earlier fixed style may have pinned
  // the size.
  if (FixedBorder()) {
    w->setFixedSize(client);
  } else {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(client);
  }
  // Left and Top are the frame's outer corner, as a top-level widget's position is.
  if (placed_) w->move(Left(), Top());
}

// Qt hides a visible widget whose window flags are changed. The visibility is therefore recorded
// first and the widget shown again afterwards. The flags are only set when they differ.
void TForm::ApplyWindowFlags() {
  QWidget* w = Widget();
  if (w == nullptr) return;
  Qt::WindowFlags flags = Qt::Window;
  if (border_style_ == bsNoneForm) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::WindowTitleHint;
    // The biHelp bit has no flag here.
    if (border_icons_ & (1u << biSystemMenu))
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border_icons_ & (1u << biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
    if (border_icons_ & (1u << biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
  }
  bool shown = w->isVisible();
  if (w->windowFlags() != flags) w->setWindowFlags(flags);
  UpdateWidgetGeometry();
  if (shown) w->show();
}

void TForm::CaptionChanged() {
  if (Widget() != nullptr) Widget()->setWindowTitle(ToQString(Caption()));
}

void TForm::VisibleChanged() {
  if (Visible()) {
    Show();
  } else if (Widget() != nullptr) {
    Widget()->hide();
  }
}

void TForm::Show() {
  QWidget* w = Handle();
  // poDesigned lets UpdateWidgetGeometry move the window to Left and Top. Other positions wait
  // until SetBounds changes the place.
  if (position == poDesigned) placed_ = true;
  ApplyWindowFlags();
  if (!Visible()) {
    TControl::SetVisible(true);
    return;  // SetVisible comes back here
  }
  if (!activated_) {
    activated_ = true;
    // Activation is an entry point from the event loop: a failure is shown, not thrown.
    GuardEvent([this] { Activate(); });
    // The widget is compared with the one taken before activation, so a handler that hides the
    // form or replaces its widget ends the show here.
    if (!Visible() || Widget() != w) return;  // activation closed the window
  }
  w->show();
  OnShow(this);
}

void TForm::Activate() { OnActivate(this); }

bool TForm::CloseRequested() {
  // closing_ lets Close's own widget close pass through closeEvent without asking the events a
  // second time. Only caNone from OnClose stops the close; every other action lets it go ahead.
  if (closing_) return true;
  bool can_close = true;
  OnCloseQuery(this, can_close);
  if (!can_close) return false;
  TCloseAction action = caHide;
  OnClose(this, action);
  if (action == caNone) return false;
  closing_ = true;
  if (TheMainForm() == this) Application().Terminate();
  return true;
}

void TForm::Close() {
  if (!CloseRequested()) return;
  if (Widget() != nullptr) Widget()->close();
  // Reset so that a later Close asks OnCloseQuery and OnClose again.
  closing_ = false;
}

int TScreen::Width() {
  QScreen* s = QGuiApplication::primaryScreen();
  // Without a primary screen the size falls back to 1024 by 768.
  return s != nullptr ? s->geometry().width() : 1024;
}

int TScreen::Height() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s != nullptr ? s->geometry().height() : 768;
}

}  // namespace menu
