/*
 * Keeps a single TApplication behind Application(). Messages, questions and failures go to Qt
 * message boxes, or, when headless or without a widget application, to standard error and the
 * answer queue. ProcessMessagesFor adds every wait it makes to a running total.
 */
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "core/codepage.h"

#include "platform/vcl/Font.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

namespace menu {

TApplication& Application() {
  static TApplication app;
  // The lambda runs once, on the first call, so every timer failure from then on is shown through
  // this object.
  static const bool hooked = [] {
    TTimer::SetExceptionHandler([](const std::exception& e) { app.HandleException(e); });
    return true;
  }();
  (void)hooked;
  return app;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::setApplicationName(ToQString(title));
}

void TApplication::ShowMessage(const std::string& text) {
  log_.push_back(text);
  if (OnMessage) OnMessage(text);
  // The log and OnMessage see the text first on both paths. qobject_cast fails for a core-only
  // application, which takes the text path too, converted from Windows-1251 to UTF-8.
  if (headless_ || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s\n", Cp1251ToUtf8(text).c_str());
    return;
  }
  // Over the program's main window, so that the window system keeps it in front of it.
  TForm* main = TForm::MainForm();
  QMessageBox box(QMessageBox::NoIcon, ToQString(title_), ToQString(text), QMessageBox::Ok,
                  main != nullptr ? main->Widget() : nullptr);
  box.exec();
}

bool TApplication::AskYesNo(const std::string& text) {
  if (headless_ || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    // Takes the front of the queue; an empty queue answers No and stays empty.
    const bool yes = !answers_.empty() && answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    return yes;
  }
  TForm* main = TForm::MainForm();
  QMessageBox box(QMessageBox::Question, ToQString(title_), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No, main != nullptr ? main->Widget() : nullptr);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void TApplication::HandleException(const std::exception& e) { ShowMessage(e.what()); }

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void TApplication::ProcessMessagesFor(int ms) {
  if (QCoreApplication::instance() == nullptr) return;
  // A nested event loop sleeps until events arrive and handles them until the time is up.
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  // Negative waits are clamped to zero; the timer quits the loop, which returns control here.
  QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  // Nanoseconds to milliseconds: 2,500,000 ns adds 2.5.
  waited_ms_ += static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void TApplication::Terminate() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::quit();
}

}  // namespace menu
