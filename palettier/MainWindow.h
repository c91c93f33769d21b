#pragma once
// Palettier's main window: the menu bar, tool bar and status bar around the settings pages,
// the document commands, the progress window, and a headless mode in which a script gives the
// commands, answers the questions and the file dialogs, and every event is traced.

#include <QMainWindow>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "palettier/Previews.h"
#include "palettier/SettingsPages.h"
#include "palettier/StyleDocument.h"
#include "palettier/WorkingFolder.h"
#include "platform/vcl/ScriptedPointer.h"

class QAction;

namespace menu::palettier {

inline constexpr const char* kAppTitle = "Palettier v1.0";

struct RunOptions {
  bool headless = false;
  bool trace = false;
  bool no_wait = false;  // skip the 5500 ms waits and the progress window's time
};

class MainWindow : public QMainWindow, public DocumentUi, public PagesHost, public PreviewHost {
 public:
  MainWindow(const std::string& program_folder, const RunOptions& options);
  ~MainWindow() override;

  StyleDocument& Document() { return *document_; }
  const std::string& WorkFolder() const { return work_->Path(); }
  const std::string& AppTitle() const { return app_title_; }
  // The command of a menu item by its name ("File_Save" ...); false for an unknown name.
  bool RunMenu(const std::string& name);
  // The first command-line argument: false when the program must end.
  bool OpenFromCommandLine(const std::string& argument);
  // Runs the script's commands; false with `error` set on a bad line or a missed event.
  bool RunScript(const std::string& path, std::string& error, int& status);
  void Trace(const std::string& what, const std::string& cp1251_detail = "") const override;

  // DocumentUi.
  Answer AskYesNoCancel(const std::string& question) override;
  std::optional<std::string> AskOpenPath() override;
  std::optional<std::string> AskSavePath(const std::string& proposed) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void Progress(const std::string& title) override;
  void DocumentChanged() override;
  void PackageDone(const std::string& what, const std::string& path) override;
  void ReleaseFiles() override;

  // PagesHost (the messages are the document's).
  void MarkModified() override;
  std::optional<TColor> AskColor() override;
  std::optional<std::string> AskMediaFile(MediaKind kind) override;
  void ShowPicture(const std::string& path) override;
  void ShowAnimation(const std::string& path, const PreviewBackground& background) override;
  void Preview(const std::string& page, const PreviewBackground& background) override;
  void ShowHelp(const std::string& topic) override;

  // PreviewHost.
  void PlaySound(const std::string& path) override;
  void OpenAddress(const std::string& address) override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenus();
  void BuildPages();
  void SetDocumentCommandsEnabled(bool enabled);
  void Wait(int ms);
  bool RunLine(const std::string& line, std::string& error, int& status);
  // Pointer input to the open preview window, at a point of its client area.
  void Pointer(const std::string& kind, int x, int y);
  // A message box in headless runs takes an "ok" the script gave for it.
  void TakeOk();
  // The next "file" answer the script gave: a path, or none for "cancel" or no answer.
  std::optional<std::string> TakeFileAnswer();

  RunOptions options_;
  std::string program_;
  std::unique_ptr<WorkingFolder> work_;
  std::unique_ptr<StyleDocument> document_;
  std::map<std::string, QAction*> actions_;
  SettingsPages* pages_ = nullptr;
  std::unique_ptr<Previews> previews_;
  TColor last_color_ = clBlack;  // the colour dialog opens with the colour last chosen
  std::string app_title_;
  // Headless answers given by the script, and the trace lines so far.
  std::deque<std::string> answers_;
  std::deque<std::string> files_;
  std::deque<std::string> colors_;
  mutable std::deque<std::string> trace_lines_;
  std::size_t next_trace_ = 0;
  bool progress_shown_ = false;  // by the command that runs now
  bool busy_ = false;            // a command is running
  ScriptedPointer pointer_;      // pointer input to the open preview
};

}  // namespace menu::palettier
