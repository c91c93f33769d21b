#pragma once
// The style document of the editor: New, Open, Save, Save As, Close and Exit on the working
// folder, the modified flag and the question it raises, the backup taken while saving, and the
// clean-up of the working folder. The window shows what it asks through a DocumentUi, so the
// whole lifecycle runs (and is tested) without a display.
//
// Decided for safety: Save, Save As and the save-changes question act only while a document is
// open; a package that cannot be opened leaves the open document and the working folder as
// they were; a save never loses the new package or the earlier one, whatever backup files the
// target folder already holds; a failed save leaves the document marked modified.

#include <optional>
#include <string>
#include <vector>

#include "palettier/StyleSettings.h"

namespace menu::palettier {

// The fixed texts of the lifecycle, in Windows-1251.
namespace docmsg {
extern const std::string kSaveChanges;  // "Текущий файл был изменён. Сохранить изменения?"
extern const std::string kNoStyleName;  // "Не введено название стиля!"
extern const std::string kCannotCreate;  // "Невозможно создать файл " (the path follows)
extern const std::string kUnknownType;  // "Не знаю такого типа файлов, ..."
extern const std::string kCreating;  // progress: "Подождите, идёт создание файла"
extern const std::string kOpening;  // progress: "Открытие файла"
extern const std::string kSaving;   // progress: "Сохранение файла"
}  // namespace docmsg

inline constexpr const char* kUntitled = "United";

// What the document asks of the person in front of it.
class DocumentUi {
 public:
  enum class Answer { kYes, kNo, kCancel };
  virtual ~DocumentUi() = default;
  virtual Answer AskYesNoCancel(const std::string& question) = 0;
  // A package to open, or none when the dialog was cancelled.
  virtual std::optional<std::string> AskOpenPath() = 0;
  // Where to save (proposing a path), or none when cancelled.
  virtual std::optional<std::string> AskSavePath(const std::string& proposed) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // The progress window of an operation, with the waits that belong to it.
  virtual void Progress(const std::string& title) = 0;
  // Sounds that may hold member files open stop before the files go.
  virtual void ReleaseFiles() {}
  // The document, its name or its settings changed.
  virtual void DocumentChanged() {}
  // A package was written or read ("written" / "read") at `path`.
  virtual void PackageDone(const std::string& /*what*/, const std::string& /*path*/) {}
};

class StyleDocument {
 public:
  // `program_folder` holds "Standart/"; `working_folder` the open package's files; both end
  // with '/'.
  StyleDocument(std::string program_folder, std::string working_folder, DocumentUi& ui);

  bool IsOpen() const { return open_; }
  bool Modified() const { return modified_; }
  // The settings pages mark every edit.
  void SetModified() { modified_ = open_; }
  // The full path of the package, "United" for a new document never saved, empty for none.
  const std::string& FileName() const { return file_name_; }
  // "x.smf" of the open package, for the captions.
  std::string DisplayName() const;
  StyleSettings& Settings() { return settings_; }
  const std::string& WorkFolder() const { return work_; }

  void New();
  void Open();
  // false when the package could not be opened (the open document stays as it was).
  bool OpenStyleFile(const std::string& path);
  void Save();
  void SaveAs();
  // false when nothing was written.
  bool SaveStyleFile(const std::string& path);
  void Close();
  // The close of the program: false while it must keep running.
  bool Exit();
  // A package named on the command line: false (after the message) when it is no package.
  bool CommandLineOpen(const std::string& argument);

  // The member files the clean-up deletes from the working folder.
  static const std::vector<std::string>& MemberFiles();
  void DeleteAllFiles();

 private:
  // The save-changes question: false when the command must end.
  bool AskToSave();
  std::string program_;
  std::string work_;
  DocumentUi& ui_;
  bool open_ = false;
  bool modified_ = false;
  std::string file_name_;
  StyleSettings settings_;
};

// The files a new document is made from, in the order they are copied.
const std::vector<std::string>& StandardFiles();

}  // namespace menu::palettier
