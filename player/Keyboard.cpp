// Keyboard use of the menu: Tab and Shift+Tab move a focus mark over the page's hot elements
// and the buttons inside its elements, Return and Space press the focused one through the
// pointer's own path (so it looks, sounds and acts as a click), Escape asks whether to leave.
//
// One application event filter sees the window's keys before any control does, so the keys
// work whichever control has the keyboard; only a text box that takes typing keeps them (the
// page's memos and HTML views are read-only, so the filter takes Tab from them too).
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "player/Main.h"

namespace menu {

namespace {

// "Выйти из программы?"
constexpr const char* kLeaveQuestion =
    "\xC2\xFB\xE9\xF2\xE8 \xE8\xE7 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB?";

// How far the mark lies outside the focused control, and how thick it is: a pixel of the
// page shows between the control and the ring.
constexpr int kMarkOutset = 3;
constexpr int kMarkRing = 2;

// A ring two pixels thick of alternating black and white dots, the inner row the other way
// round: it shows on any background. It takes no pointer input and no keyboard.
class FocusMarkWidget : public QWidget {
 public:
  explicit FocusMarkWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int w = width(), h = height();
    for (int ring = 0; ring < kMarkRing && 2 * ring < w && 2 * ring < h; ++ring) {
      const int left = ring, top = ring, right = w - 1 - ring, bottom = h - 1 - ring;
      auto dot = [&](int x, int y) {
        painter.setPen(((x + y + ring) / 2) % 2 == 0 ? Qt::black : Qt::white);
        painter.drawPoint(x, y);
      };
      for (int x = left; x <= right; ++x) {
        dot(x, top);
        dot(x, bottom);
      }
      for (int y = top + 1; y < bottom; ++y) {
        dot(left, y);
        dot(right, y);
      }
    }
  }
};

// A text box the person may be typing into keeps its keys.
bool TakesTyping(const QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) return !text->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  }
  return false;
}

std::optional<PlayerKey> KeyOf(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Tab:
      if (e.modifiers() & Qt::ShiftModifier) return PlayerKey::kPrevious;
      return PlayerKey::kNext;
    case Qt::Key_Backtab:
      return PlayerKey::kPrevious;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      return PlayerKey::kPress;
    case Qt::Key_Escape:
      return PlayerKey::kLeave;
    default:
      return std::nullopt;
  }
}

class PlayerKeyFilter : public QObject {
 public:
  explicit PlayerKeyFilter(TMainForm& form) : form_(form) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseMove &&
        type != QEvent::WindowDeactivate) {
      return false;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    QWidget* window = form_.Widget();
    if (widget == nullptr || window == nullptr || widget->window() != window) return false;
    bool used = false;
    if (type == QEvent::WindowDeactivate) {
      if (widget == window) GuardEvent([&] { form_.ReleaseHeldKey(); });
    } else if (type == QEvent::MouseMove) {
      // Moves that the window system makes up without the pointer moving (a window showing
      // under it) leave the mark alone.
      const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
      if (at != last_pointer_) GuardEvent([&] { form_.PointerMoved(); });
      last_pointer_ = at;
    } else if (!TakesTyping(widget)) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (std::optional<PlayerKey> k = KeyOf(*key)) {
        GuardEvent([&] {
          used = form_.PlayerKeyEvent(*k, type == QEvent::KeyPress, key->isAutoRepeat());
        });
      }
    }
    return used;
  }

 private:
  TMainForm& form_;
  QPointF last_pointer_{-1e9, -1e9};
};

// The controls and their parents up to the scene are shown and enabled.
bool Reachable(const TControl* c, const TControl* scene) {
  for (; c != nullptr && c != scene; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return c == scene;
}

// A name for the trace: the element's own, else the name the page gave it, else its class.
std::string ElementLabel(const TControl& c) {
  if (!c.Name().empty()) return c.Name();
  if (!c.AnotherName.empty()) return c.AnotherName;
  return c.ClassName();
}

}  // namespace

void TMainForm::KeyboardStartup() {
  if (QCoreApplication::instance() == nullptr) return;
  key_filter_ = std::make_unique<PlayerKeyFilter>(*this);
  QCoreApplication::instance()->installEventFilter(key_filter_.get());
}

TControl* TMainForm::FocusedControl() const {
  return focused_ != nullptr && TControl::IsAlive(focused_) ? focused_ : nullptr;
}

std::vector<TMainForm::FocusStop> TMainForm::FocusStops() const {
  std::vector<FocusStop> stops;
  for (TControl* element : FElements) {
    const ElementKind* kind = FindKind(*element);
    if (kind == nullptr) continue;
    if (kind->hot) {
      if (Reachable(element, Scene)) stops.push_back({element, ElementLabel(*element)});
    } else if (kind->inner_stops) {
      for (FocusStop& stop : kind->inner_stops(*element)) {
        if (stop.control == nullptr || !Reachable(stop.control, Scene)) continue;
        stop.name = ElementLabel(*element) + "." + stop.name;
        stops.push_back(std::move(stop));
      }
    }
  }
  return stops;
}

bool TMainForm::PlayerKeyEvent(PlayerKey key, bool down, bool repeat) {
  if (FExiting) return true;
  switch (key) {
    case PlayerKey::kNext:
    case PlayerKey::kPrevious:
      if (down && !Loading() && key_held_ == nullptr) MoveFocus(key == PlayerKey::kNext);
      return true;
    case PlayerKey::kPress: {
      if (!down) {
        if (key_held_ == nullptr) return FocusedControl() != nullptr;
        ReleaseHeldKey();
        return true;
      }
      TControl* control = FocusedControl();
      if (control == nullptr) return false;
      if (repeat || key_held_ != nullptr || Loading()) return true;
      key_held_ = control;
      control->PressByKey();
      return true;
    }
    case PlayerKey::kLeave:
      if (down && !repeat) {
        if (full_screen_) {
          ExitSequence();
        } else {
          AskToLeave();
        }
      }
      return true;
  }
  return false;
}

void TMainForm::ReleaseHeldKey() {
  TControl* held = key_held_;
  key_held_ = nullptr;
  if (held == nullptr || !TControl::IsAlive(held)) return;
  held->ReleaseByKey();
  // The press may have hidden or disabled what was focused (a button that starts a show).
  if (TControl* focused = FocusedControl(); focused != nullptr && !Reachable(focused, Scene)) {
    SetFocusStop(nullptr);
  } else {
    PlaceFocusMark();
  }
}

void TMainForm::AskToLeave() {
  const bool yes = Application().AskYesNo(kLeaveQuestion);
  Tracer().Line("question", std::string(kLeaveQuestion) + (yes ? " -> yes" : " -> no"));
  if (yes && !FExiting) ExitItemClick(ExitItem);
}

void TMainForm::MoveFocus(bool forward) {
  const std::vector<FocusStop> stops = FocusStops();
  if (stops.empty()) {
    SetFocusStop(nullptr);
    return;
  }
  const int n = static_cast<int>(stops.size());
  // From the focused control, or the one the pointer took the mark from.
  TControl* from = FocusedControl();
  if (from == nullptr && last_focused_ != nullptr && TControl::IsAlive(last_focused_)) {
    from = last_focused_;
  }
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (stops[i].control == from) at = i;
  }
  int next = 0;
  if (at >= 0) {
    next = (at + (forward ? 1 : n - 1)) % n;
  } else if (focus_index_ >= 0) {
    // The focused control went (hidden, disabled): go on from its place.
    next = forward ? focus_index_ % n : (focus_index_ + n - 1) % n;
  } else {
    next = forward ? 0 : n - 1;
  }
  focus_index_ = next;
  SetFocusStop(&stops[next]);
}

void TMainForm::SetFocusStop(const FocusStop* stop) {
  TControl* control = stop != nullptr ? stop->control : nullptr;
  if (control == FocusedControl() && control != nullptr) return;
  const bool had_focus = FocusedControl() != nullptr;
  focused_ = control;
  if (control == nullptr) {
    if (focus_mark_ != nullptr) focus_mark_->hide();
    if (had_focus) Tracer().Line("focus");
    return;
  }
  last_focused_ = control;
  Tracer().Line("focus", stop->name);
  // The pointer's hover moves to the focused control: the one hovered before gets its leave,
  // this one its enter and a move, with the hover look and sound.
  TControl::SetMouseControl(control);
  if (TControl::IsAlive(control))
    control->MouseMove(0, control->Width() / 2, control->Height() / 2);
  PlaceFocusMark();
}

void TMainForm::PlaceFocusMark() {
  TControl* control = FocusedControl();
  QWidget* scene = Scene->Widget();
  if (control == nullptr || scene == nullptr) {
    if (focus_mark_ != nullptr) focus_mark_->hide();
    return;
  }
  // The control's place in the scene's window.
  QRect place;
  if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && win->Widget() != nullptr) {
    place = QRect(win->Widget()->mapTo(scene, QPoint(0, 0)), win->Widget()->size());
  } else if (TWinControl* parent = control->Parent();
             parent != nullptr && parent->Widget() != nullptr) {
    const TRect r = parent->ChildRect(*control);
    place = QRect(parent->Widget()->mapTo(scene, QPoint(r.Left, r.Top)),
                  QSize(control->Width(), control->Height()));
  } else {
    const TPoint at = control->ClientToParent({0, 0}, Scene);
    place = QRect(at.X, at.Y, control->Width(), control->Height());
  }
  place = place.adjusted(-kMarkOutset, -kMarkOutset, kMarkOutset, kMarkOutset);
  // Inside an element the mark shows only what its element shows (a gallery's thumbnails
  // scrolled away show none).
  QWidget* from = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && win->Widget() != nullptr) {
    from = win->Widget()->parentWidget();
  } else if (control->Parent() != nullptr) {
    from = control->Parent()->Widget();
  }
  for (QWidget* w = from; w != nullptr && w != scene; w = w->parentWidget()) {
    place &= QRect(w->mapTo(scene, QPoint(0, 0)), w->size());
  }
  place &= scene->rect();
  if (place.isEmpty()) {
    if (focus_mark_ != nullptr) focus_mark_->hide();
    return;
  }
  if (focus_mark_ == nullptr || focus_mark_->parentWidget() != scene) {
    delete focus_mark_.data();
    focus_mark_ = new FocusMarkWidget(scene);
  }
  focus_mark_->setGeometry(place);
  focus_mark_->raise();
  focus_mark_->show();
  focus_mark_->update();
}

void TMainForm::PointerMoved() {
  if (FocusedControl() == nullptr || key_held_ != nullptr) return;
  // The pointer's own routing gives the focused control its leave when it is elsewhere.
  focused_ = nullptr;
  if (focus_mark_ != nullptr) focus_mark_->hide();
  Tracer().Line("focus");
}

void TMainForm::ForgetFocus() {
  focused_ = nullptr;
  last_focused_ = nullptr;
  focus_index_ = -1;
  // A control held down by a key goes with its page; its release will never come.
  if (key_held_ != nullptr) FReleased = true;
  key_held_ = nullptr;
  if (focus_mark_ != nullptr) focus_mark_->hide();
}

}  // namespace menu
