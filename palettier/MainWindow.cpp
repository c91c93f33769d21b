/*
 * Main window of the style editor. It builds the File and Help menus with their toolbar buttons,
 * hosts the settings pages and connects them to the StyleDocument and the Previews. It also
 * answers the questions the document and pages ask: dialogs, messages and progress. Each of those
 * answers writes a trace line, which is kept in memory and printed on request. In headless mode
 * the answers come from queues that script lines fill, and RunScript feeds a file through RunLine
 * one line at a time. RunMenu stores the pages into the document before any command runs, and
 * refuses to run one command inside another while it waits out a progress period.
 */
#include "palettier/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/codepage.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/graphics/PngWriter.h"

namespace menu::palettier {

namespace fs = std::filesystem;

namespace {

// Q and S convert between the cp1251 strings the document and pages use and Qt's text, going
// through UTF-8. U takes the UTF-8 literals of this file.
QString Q(const std::string& cp1251) { return QString::fromStdString(Cp1251ToUtf8(cp1251)); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
std::string S(const QString& text) { return Utf8ToCp1251(text.toStdString()); }

// The commands: item name, caption, shortcut, hint, toolbar button name (empty for none).
struct Command {
  const char* name;
  const char* caption;
  const char* shortcut;
  const char* hint;
  const char* button;
};
// Menu order follows the table. In BuildMenus, File_Exit gets a separator above it and has no
// toolbar button, and the "Close1" button is labelled "Close" instead of its caption.
constexpr Command kFileCommands[] = {
    {"File_New", "Новый", "Ctrl+N", "Создать новый стиль", "New"},
    {"File_Open", "Открыть", "Ctrl+O", "Открыть существующий стиль", "Open"},
    {"File_Save", "Сохранить", "Ctrl+S", "Сохранить изменения в стиле", "Save"},
    {"File_SaveAs", "Сохранить как ...", "", "Сохранить файл стиля под другим именем", "SaveAs"},
    {"File_Close", "Закрыть", "", "Закрыть текущий файл", "Close1"},
    {"File_Exit", "Выход", "Alt+X", "Выход из программы", ""},
};
constexpr Command kHelpCommands[] = {
    {"Help_Help", "Справка", "F1", "Вывод справочной системы", "Help"},
    {"Help_About", "О программе ...", "", "Вывод сведений о программе, её версии и разработчиках",
     "About"},
};
// These commands make sense only with a document open. SetDocumentCommandsEnabled switches them
// together with their toolbar buttons.
constexpr const char* kDocumentCommands[] = {"File_Save", "File_SaveAs", "File_Close"};
// The fixed client size. The window's fixed height adds the menu bar's height to this.
constexpr int kClientWidth = 988, kClientHeight = 332;

// How a preview's background reads in the trace.
std::string BackgroundText(const PreviewBackground& background) {
  // A picture takes precedence over the gradient. With no picture, from=0 and to=255 read as
  // "gradient 0 255".
  if (!background.picture.empty()) return "picture " + Utf8ToCp1251(background.picture);
  return "gradient " + std::to_string(background.from) + " " + std::to_string(background.to);
}
// After a command that showed progress, RunMenu waits this long. The gauge fills in 50 ticks of
// 100 ms, which is 5000 ms, so the wait covers it with 500 ms to spare.
constexpr int kOperationWait = 5500;

// The progress window: a gauge that fills in about five seconds, then closes itself.
class ProgressWindow : public QDialog {
 public:
  // CustomizeWindowHint with only WindowTitleHint leaves a title bar without system buttons, so
  // the user cannot close the gauge early. The range of 500 with steps of 10 sets the fill time.
  ProgressWindow(QWidget* owner, const QString& title) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowStaysOnTopHint);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 500);
    bar_->setValue(0);
    layout->addWidget(bar_);
    setFixedSize(320, 60);
    // Each tick adds 10. At 500 the timer stops and the window closes, which re-enables the owner
    // through closeEvent. With WA_DeleteOnClose set by Progress, closing also deletes the window.
    connect(&timer_, &QTimer::timeout, this, [this] {
      bar_->setValue(bar_->value() + 10);
      if (bar_->value() >= 500) {
        timer_.stop();
        close();
      }
    });
  }
  // Disables the owner so that no input reaches it while the gauge runs, and centres the gauge
  // over the owner. Must be paired with the re-enabling done in closeEvent.
  void Start() {
    if (parentWidget() != nullptr) {
      parentWidget()->setEnabled(false);
      move(parentWidget()->geometry().center() - rect().center());
    }
    show();
    timer_.start(100);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (parentWidget() != nullptr) parentWidget()->setEnabled(true);
    QDialog::closeEvent(e);
  }

 private:
  QProgressBar* bar_;
  QTimer timer_;
};

}  // namespace

// The working folder comes first because the document and the pages take its path. BuildMenus must
// run before SetDocumentCommandsEnabled, which looks up actions_ by name.
MainWindow::MainWindow(const std::string& program_folder, const RunOptions& options)
    : options_(options), program_(program_folder) {
  setObjectName("MainForm");
  work_ = std::make_unique<WorkingFolder>(program_);
  document_ = std::make_unique<StyleDocument>(program_, work_->Path(), *this);
  BuildMenus();
  BuildPages();
  previews_ = std::make_unique<Previews>(program_, *this);
  previews_->SetOwnerWindow(this, options_.headless);
  app_title_ = kAppTitle;
  setWindowTitle(kAppTitle);
  QApplication::setApplicationName(kAppTitle);
  // A fixed client area below the menu bar, centred on the screen.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  // The primary screen may be null; the window then keeps its default position.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
  }
  // No document is open yet.
  SetDocumentCommandsEnabled(false);
  // An empty path means the working folder could not be made. This is reported, but construction
  // goes on.
  if (work_->Path().empty()) ShowError("No working folder could be made");
}

MainWindow::~MainWindow() = default;

// Every line is kept in trace_lines_ for "waitfor", but printed only when tracing is on. The
// detail is converted from cp1251 and joined with one space, and an empty detail adds nothing:
// ("menu", "New") gives "menu New".
void MainWindow::Trace(const std::string& what, const std::string& cp1251_detail) const {
  std::string line = what;
  if (!cp1251_detail.empty()) line += " " + Cp1251ToUtf8(cp1251_detail);
  if (options_.trace) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }
  trace_lines_.push_back(std::move(line));
}

// Each command gets a menu action registered in actions_ under its name. When it has a button, it
// also gets a toolbar action registered under the button name that triggers the menu action. A
// click therefore always reaches RunMenu with the menu name, while a script may name either.
void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(U("Файл"));
  QMenu* help = menuBar()->addMenu(U("Помощь"));
  QToolBar* tools = addToolBar("ToolBar");
  tools->setMovable(false);
  statusBar()->setSizeGripEnabled(false);
  auto add = [&](QMenu* menu, const Command& c) {
    if (std::string(c.name) == "File_Exit") menu->addSeparator();
    // The toolbar separator sets the help buttons apart from the file buttons.
    if (std::string(c.name) == "Help_Help") tools->addSeparator();
    auto* action = menu->addAction(U(c.caption));
    action->setObjectName(c.name);
    if (c.shortcut[0] != '\0') action->setShortcut(QKeySequence(c.shortcut));
    action->setStatusTip(U(c.hint));
    const std::string name = c.name;
    connect(action, &QAction::triggered, this, [this, name] { RunMenu(name); });
    actions_[name] = action;
    if (c.button[0] != '\0') {
      QAction* button =
          tools->addAction(std::string(c.button) == "Close1" ? QString("Close") : U(c.caption));
      button->setObjectName(c.button);
      button->setStatusTip(U(c.hint));
      connect(button, &QAction::triggered, action, &QAction::trigger);
      actions_[c.button] = button;
    }
  };
  for (const Command& c : kFileCommands) add(file, c);
  for (const Command& c : kHelpCommands) add(help, c);
}

void MainWindow::BuildPages() {
  // The pages stay hidden until DocumentChanged finds a document open.
  pages_ = new SettingsPages(work_->Path(), *this, this);
  setCentralWidget(pages_);
  pages_->hide();
}

// RunMenu checks the enabled state of whichever name it is given, so the menu items and their
// buttons must be switched together.
void MainWindow::SetDocumentCommandsEnabled(bool enabled) {
  for (const char* name : kDocumentCommands) actions_[name]->setEnabled(enabled);
  for (const char* name : {"Save", "SaveAs", "Close1"}) actions_[name]->setEnabled(enabled);
}

// Refreshes the caption, pages and commands from whether a document is open. When one is open, the
// pages are loaded from its settings and return to the first page. The caption becomes "<title> -
// <name>" and app_title_ becomes "<name> - <title>". When none is open, app_title_ keeps its last
// value. The trace lines are written only when the caption actually changes, compared in cp1251.
void MainWindow::DocumentChanged() {
  const bool open = document_->IsOpen();
  std::string caption = kAppTitle;
  if (open) {
    caption += " - " + document_->DisplayName();
    app_title_ = document_->DisplayName() + " - " + kAppTitle;
    pages_->Load(document_->Settings());
    pages_->setCurrentIndex(0);
  }
  pages_->setVisible(open);
  SetDocumentCommandsEnabled(open);
  if (S(windowTitle()) != caption) {
    setWindowTitle(Q(caption));
    Trace("caption", caption);
    Trace("title", app_title_);
  }
}

// Traces "package-<what>" with the path, which arrives as UTF-8 and is converted to cp1251.
void MainWindow::PackageDone(const std::string& what, const std::string& path) {
  Trace("package-" + what, Utf8ToCp1251(path));
}

void MainWindow::ReleaseFiles() { pages_->CloseSound(); }

// ---- what the settings pages ask

void MainWindow::MarkModified() { document_->SetModified(); }

// The dialog starts from the last colour chosen, and a chosen colour is remembered for next time.
// In headless mode the next queued colour is used; an empty queue or "cancel" means cancel.
// strtoll with base 0 reads "255", "0xFF" and octal "0377" alike, and text that is not a number
// gives 0.
std::optional<TColor> MainWindow::AskColor() {
  std::optional<TColor> color;
  const TColor initial = last_color_;
  if (options_.headless) {
    const std::string given = colors_.empty() ? "cancel" : colors_.front();
    if (!colors_.empty()) colors_.pop_front();
    if (given != "cancel") color = static_cast<TColor>(std::strtoll(given.c_str(), nullptr, 0));
  } else {
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), this);
    if (chosen.isValid()) color = FromQColor(chosen);
  }
  if (color) last_color_ = *color;
  Trace("dialog color " + std::to_string(initial) + " ->",
        color ? std::to_string(*color) : "cancel");
  return color;
}

// Headless answers come from the same file queue as the document's open and save dialogs, so
// queued "file" lines must follow the order in which dialogs are asked.
std::optional<std::string> MainWindow::AskMediaFile(MediaKind kind) {
  std::optional<std::string> path;
  if (options_.headless) {
    path = TakeFileAnswer();
  } else {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), QString(), MediaFilter(kind));
    if (!chosen.isEmpty()) path = chosen.toStdString();
  }
  Trace(std::string("dialog open ") + MediaFilter(kind) + " ->",
        path ? Utf8ToCp1251(*path) : "cancel");
  return path;
}

void MainWindow::ShowPicture(const std::string& path) {
  Trace("viewer", Utf8ToCp1251(path));
  previews_->ShowPicture(path);
}

void MainWindow::ShowAnimation(const std::string& path, const PreviewBackground& background) {
  Trace("animation", Utf8ToCp1251(path) + " " + BackgroundText(background));
  previews_->ShowAnimation(path, background);
}

// The settings are a copy: the preview shows the pages' unsaved edits without storing them in the
// document.
void MainWindow::Preview(const std::string& page, const PreviewBackground& background) {
  Trace("preview", Utf8ToCp1251(page) + " " + BackgroundText(background));
  // What the pages show now, whether saved or not.
  StyleSettings settings = document_->Settings();
  pages_->Store(settings);
  previews_->Show(page, settings, work_->Path(), background);
}

void MainWindow::PlaySound(const std::string& path) { pages_->PlaySound(path); }

// The address is traced always, but opened only outside headless mode.
void MainWindow::OpenAddress(const std::string& address) {
  Trace("open", address);
  if (!options_.headless) QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

// program_ is joined directly to the file name, so it must end with a separator. The topic becomes
// the URL fragment, e.g. help.html#colors.
void MainWindow::ShowHelp(const std::string& topic) {
  const std::string help = program_ + "help.html";
  Trace("help", Utf8ToCp1251(help) + "#" + topic);
  if (options_.headless) return;
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(help));
  url.setFragment(QString::fromStdString(topic));
  QDesktopServices::openUrl(url);
}

// Returns false only for an unknown name. A disabled command, or one asked for while another is
// running, returns true having done nothing. Storing the pages first means Save writes what is on
// screen.
bool MainWindow::RunMenu(const std::string& name) {
  // The pages' settings go into the document before any command looks at them.
  if (document_->IsOpen()) pages_->Store(document_->Settings());
  const auto it = actions_.find(name);
  if (it == actions_.end()) return false;
  if (!it->second->isEnabled()) return true;  // a disabled command does nothing
  // No command runs inside another one that is still waiting out its time.
  if (busy_) return true;
  busy_ = true;
  // Done clears busy_ on every way out of this function, including exceptions, so a failed command
  // cannot leave the menus dead.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{busy_};
  Trace("menu", name);
  // Only Progress calls made during this command should cause the wait below.
  progress_shown_ = false;
  // Menu names and button names both lead here, because a script may use either.
  if (name == "File_New" || name == "New") {
    document_->New();
  } else if (name == "File_Open" || name == "Open") {
    document_->Open();
  } else if (name == "File_Save" || name == "Save") {
    document_->Save();
  } else if (name == "File_SaveAs" || name == "SaveAs") {
    document_->SaveAs();
  } else if (name == "File_Close" || name == "Close1") {
    document_->Close();
  } else if (name == "File_Exit") {
    close();
  } else if (name == "Help_Help" || name == "Help") {
    const std::string help = program_ + "help.html";
    Trace("help", help);
    if (!options_.headless) QDesktopServices::openUrl(QUrl::fromLocalFile(help.c_str()));
  } else if (name == "Help_About" || name == "About") {
    Trace("about");
    previews_->ShowAbout();
  }
  // An operation that showed the progress window goes on dispatching events meanwhile.
  if (progress_shown_) Wait(kOperationWait);
  progress_shown_ = false;
  return true;
}

// Returns false when the document does not accept the argument. It applies the same progress wait
// as RunMenu, but without the busy_ guard.
bool MainWindow::OpenFromCommandLine(const std::string& argument) {
  if (!document_->CommandLineOpen(argument)) return false;
  if (progress_shown_) Wait(kOperationWait);
  progress_shown_ = false;
  return true;
}

// The document decides, for instance after asking about saving. Ignoring the event keeps the
// window open, and "exit" is traced only when it closes.
void MainWindow::closeEvent(QCloseEvent* e) {
  if (document_->Exit()) {
    Trace("exit");
    e->accept();
  } else {
    e->ignore();
  }
}

// ---- what the document asks

DocumentUi::Answer MainWindow::AskYesNoCancel(const std::string& question) {
  // Headless: "yes" and "no" map to their answers, and anything else, including an empty queue or
  // "ok", maps to cancel. The trace reads like "question Save? -> no".
  Answer answer = Answer::kCancel;
  if (options_.headless) {
    const std::string given = answers_.empty() ? "cancel" : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    answer = given == "yes" ? Answer::kYes : given == "no" ? Answer::kNo : Answer::kCancel;
  } else {
    const auto button =
        QMessageBox::warning(this, QString(kAppTitle), Q(question),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Any button other than Yes or No, such as closing the box with Escape, counts as cancel.
    answer = button == QMessageBox::Yes  ? Answer::kYes
             : button == QMessageBox::No ? Answer::kNo
                                         : Answer::kCancel;
  }
  Trace("question", question + " -> " +
                        (answer == Answer::kYes  ? "yes"
                         : answer == Answer::kNo ? "no"
                                                 : "cancel"));
  return answer;
}

std::optional<std::string> MainWindow::AskOpenPath() {
  std::optional<std::string> path;
  if (options_.headless) {
    path = TakeFileAnswer();
  } else {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), QString(), "Style Menu Files (*.smf)");
    if (!chosen.isEmpty()) path = chosen.toStdString();
  }
  Trace("dialog open ->", path ? Utf8ToCp1251(*path) : "cancel");
  return path;
}

// The dialog starts at the proposed name, and setDefaultSuffix adds ".smf" when the typed name has
// no extension.
std::optional<std::string> MainWindow::AskSavePath(const std::string& proposed) {
  std::optional<std::string> path;
  if (options_.headless) {
    path = TakeFileAnswer();
  } else {
    QFileDialog dialog(this, QString(), QString::fromStdString(proposed),
                       "Style Menu Files (*.smf)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("smf");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      path = dialog.selectedFiles().front().toStdString();
    }
  }
  Trace("dialog save " + proposed + " ->", path ? Utf8ToCp1251(*path) : "cancel");
  return path;
}

// An empty queue or a "cancel" line gives no path. Any other line is taken verbatim as the path.
std::optional<std::string> MainWindow::TakeFileAnswer() {
  if (files_.empty()) return std::nullopt;
  std::string given = std::move(files_.front());
  files_.pop_front();
  if (given == "cancel") return std::nullopt;
  return given;
}

// Consumes an "ok" only when it is at the front of the queue. Messages never block in headless
// mode, so a script may queue "answer ok" for them or leave it out.
void MainWindow::TakeOk() {
  if (options_.headless && !answers_.empty() && answers_.front() == "ok") answers_.pop_front();
}

void MainWindow::ShowMessage(const std::string& text) {
  TakeOk();
  Trace("message", text + " -> ok");
  if (!options_.headless) QMessageBox::information(this, QString(kAppTitle), Q(text));
}

void MainWindow::ShowError(const std::string& text) {
  TakeOk();
  Trace("error", text);
  if (!options_.headless) QMessageBox::critical(this, QString(kAppTitle), Q(text));
}

// Returns at once, and the gauge runs on the event loop. progress_shown_ makes the caller wait
// afterwards even when no_wait suppresses the window.
void MainWindow::Progress(const std::string& title) {
  Trace("progress", title);
  progress_shown_ = true;
  if (options_.no_wait) return;
  auto* window = new ProgressWindow(this, Q(title));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->Start();
}

// A nested event loop keeps the gauge, repaints and previews running while waiting. A non-positive
// time, or no_wait, skips the wait.
void MainWindow::Wait(int ms) {
  if (options_.no_wait || ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// ---- the headless script

bool MainWindow::RunLine(const std::string& line, std::string& error, int& status) {
  // Blank lines and lines starting with '#' succeed without doing anything. rest is the line after
  // the command word, with leading spaces removed.
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd) || cmd[0] == '#') return true;
  std::string rest;
  std::getline(in >> std::ws, rest);
  // Failures report status 2, except a "waitfor" timeout and an unwritable shot, which set status
  // 1.
  status = 2;
  if (cmd == "menu") {
    if (!RunMenu(rest)) {
      error = "unknown menu item \"" + rest + "\"";
      return false;
    }
  } else if (cmd == "answer") {
    // The queues are consumed in order by the dialogs and messages that follow.
    answers_.push_back(rest);
  } else if (cmd == "file") {
    files_.push_back(rest);
  } else if (cmd == "color") {
    colors_.push_back(rest);
  } else if (cmd == "set") {
    // The name runs up to the first space, and the value is the remainder, spaces included. "set
    // StyleName My style" gives name Edit6 and value "My style". Without a space the value is
    // empty.
    const std::size_t cut = rest.find(' ');
    std::string name = rest.substr(0, cut);
    const std::string value = cut == std::string::npos ? "" : rest.substr(cut + 1);
    // The general page's texts also go by the keys they are stored under.
    if (name == "StyleName") name = "Edit6";
    if (name == "AuthorName") name = "Edit3";
    if (name == "AuthorMail") name = "Edit4";
    if (!pages_->Set(name, value, error)) return false;
  } else if (cmd == "page") {
    // A settings page by its caption.
    const QString caption = QString::fromStdString(rest);
    int found = -1;
    // A caption matches as given or with its padding trimmed. If several tabs match, the last one
    // wins.
    for (int i = 0; i < pages_->count(); ++i) {
      if (pages_->tabText(i) == caption || pages_->tabText(i).trimmed() == caption) found = i;
    }
    if (found < 0) {
      error = "no page \"" + rest + "\"";
      return false;
    }
    pages_->setCurrentIndex(found);
    Trace("page", Utf8ToCp1251(pages_->tabText(found).toStdString()));
  } else if (cmd == "click") {
    // A button or a command by its name.
    if (actions_.count(rest) != 0) {
      RunMenu(rest);
    } else if (!pages_->Click(rest, error)) {
      return false;
    }
  } else if (cmd == "wait") {
    QEventLoop loop;
    // A negative or non-numeric time becomes a wait of 0.
    QTimer::singleShot(std::max(0, std::atoi(rest.c_str())), &loop, &QEventLoop::quit);
    loop.exec();
  } else if (cmd == "waitfor") {
    // The milliseconds follow the last space, so the pattern may contain spaces. "waitfor ^menu
    // File_Open 2000" searches for "^menu File_Open" for 2000 ms.
    const std::size_t cut = rest.find_last_of(' ');
    if (cut == std::string::npos) {
      error = "\"waitfor\" needs a pattern and milliseconds";
      return false;
    }
    std::regex re;
    try {
      re = std::regex(rest.substr(0, cut));
    } catch (const std::regex_error&) {
      error = "\"waitfor\" has a bad pattern: " + rest.substr(0, cut);
      return false;
    }
    const int ms = std::atoi(rest.c_str() + cut + 1);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      bool found = false;
      // The search resumes where the last "waitfor" stopped. next_trace_ ends one past the
      // matching line, so each trace line can satisfy only one "waitfor".
      for (; next_trace_ < trace_lines_.size() && !found; ++next_trace_) {
        found = std::regex_search(trace_lines_[next_trace_], re);
      }
      if (found) break;
      if (clock.elapsed() >= ms) {
        status = 1;
        error = "no trace line matching \"" + rest.substr(0, cut) + "\"";
        return false;
      }
      // Waits up to 20 ms for events, letting timers and previews add trace lines before the next
      // scan.
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
  } else if (cmd == "move" || cmd == "down" || cmd == "up") {
    // Pointer events go only to an open preview; without one they are dropped.
    int x = 0, y = 0;
    if (!(std::istringstream(rest) >> x >> y)) {
      error = "\"" + cmd + "\" needs X and Y";
      return false;
    }
    Pointer(cmd, x, y);
  } else if (cmd == "preview") {
    // The open preview window and its elements.
    for (const std::string& l : previews_->Describe()) std::printf("%s\n", l.c_str());
    std::fflush(stdout);
  } else if (cmd == "shot") {
    PreviewForm* open = previews_->Open();
    // Captures the open preview if there is one, otherwise the main window.
    const QPixmap picture = open != nullptr ? open->Widget()->grab() : grab();
    if (!WritePngFile(picture.toImage(), rest)) {
      status = 1;
      error = "cannot write " + rest;
      return false;
    }
  } else if (cmd == "dump") {
    // One JSON line. The caption comes from Qt as UTF-8, the title is converted from cp1251, and
    // the file name is printed as the document gives it.
    std::printf(
        "{\"caption\":\"%s\",\"title\":\"%s\",\"file\":\"%s\",\"modified\":%s,"
        "\"open\":%s,\"pages\":%s}\n",
        windowTitle().toStdString().c_str(), Cp1251ToUtf8(app_title_).c_str(),
        document_->FileName().c_str(), document_->Modified() ? "true" : "false",
        document_->IsOpen() ? "true" : "false", pages_->isVisible() ? "true" : "false");
    std::fflush(stdout);
  } else if (cmd == "values") {
    // Every control of the pages with what it shows, and the member files present.
    for (const std::string& value : pages_->Values()) std::printf("value %s\n", value.c_str());
    std::fflush(stdout);
  } else if (cmd == "close") {
    // The open preview first, then the program.
    if (PreviewForm* open = previews_->Open()) {
      open->Close();
    } else {
      close();
    }
  } else {
    error = "unknown command \"" + cmd + "\"";
    return false;
  }
  // Lets repaints and queued signals settle before the next line runs.
  QCoreApplication::processEvents();
  return true;
}

// Any kind other than "down" or "up" is sent as a move.
void MainWindow::Pointer(const std::string& kind, int x, int y) {
  PreviewForm* open = previews_->Open();
  if (open == nullptr) return;
  using Kind = ScriptedPointer::Kind;
  pointer_.Send(open->Widget(),
                kind == "down" ? Kind::kDown
                : kind == "up" ? Kind::kUp
                               : Kind::kMove,
                x, y);
}

// Errors are prefixed with the path and the line number counted from 1, as in "run.txt:3: unknown
// command \"foo\"". Once the window is hidden, for instance after "close" or File_Exit, the
// remaining lines are skipped without an error.
bool MainWindow::RunScript(const std::string& path, std::string& error, int& status) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    status = 2;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!isVisible()) break;
    if (!RunLine(line, error, status)) {
      error = path + ":" + std::to_string(number) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace menu::palettier
