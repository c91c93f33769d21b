/*
 * Keeps one style package open through a working folder of member files, the settings read from
 * its prop.ini, and the open, modified and file-name state. New copies the standard files in from
 * the program folder. OpenStyleFile unpacks into a scratch folder first and only then clears the
 * working folder and moves the files in. SaveStyleFile writes prop.ini and packs the working
 * folder, keeping any earlier package under a backup name until the new one exists. AskToSave runs
 * before Open, Close and Exit, and a Cancel answer stops them.
 */
#include "palettier/StyleDocument.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/codepage.h"
#include "palettier/Package.h"

namespace menu::palettier {

namespace fs = std::filesystem;

namespace docmsg {
// Converted from UTF-8 once, at static initialisation, so the message calls below receive
// Windows-1251 text.
const std::string kSaveChanges = Utf8ToCp1251("Текущий файл был изменён. Сохранить изменения?");
const std::string kNoStyleName = Utf8ToCp1251("Не введено название стиля!");
const std::string kCannotCreate = Utf8ToCp1251("Невозможно создать файл ");
const std::string kUnknownType =
    Utf8ToCp1251("Не знаю такого типа файлов, попробуйте открыть чем-нибудь другим!");
const std::string kCreating = Utf8ToCp1251("Подождите, идёт создание файла");
const std::string kOpening = Utf8ToCp1251("Открытие файла");
const std::string kSaving = Utf8ToCp1251("Сохранение файла");
}  // namespace docmsg

namespace {

// A name of the backup beside `target` that no file has yet: "temp.ddt", else "temp1.ddt" ...
fs::path FreeBackupName(const fs::path& target) {
  const fs::path folder = target.parent_path();
  std::error_code ec;
  for (int n = 0;; ++n) {
    const fs::path candidate =
        folder / (n == 0 ? std::string("temp.ddt") : "temp" + std::to_string(n) + ".ddt");
    // symlink_status makes a dangling link count as taken. With temp.ddt and temp1.ddt present, n
    // reaches 2 and returns temp2.ddt.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

// A folder beside the working folder for one opening; removed with the object.
struct Scratch {
  fs::path path;
  explicit Scratch(const fs::path& work) {
    // A working folder given as /tmp/app/work/ has the first parent_path /tmp/app/work because of
    // the trailing separator, so the scratch folders go in /tmp/app.
    const fs::path parent = work.parent_path().parent_path();
    // create_directory returns false for a name already there, so the next index is tried. After
    // 100 failures path stays empty, and OpenStyleFile reports that as an error.
    for (int i = 0; i < 100 && path.empty(); ++i) {
      fs::path p = parent / (".open-" + std::to_string(::getpid()) + "-" + std::to_string(i));
      std::error_code ec;
      if (fs::create_directory(p, ec) && !ec) path = p;
    }
  }
  // Also removes any unpacked files that were not moved into the working folder.
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

// The files New copies from the Standart subfolder of the program folder. Each of them also
// appears in MemberFiles, so DeleteAllFiles clears them.
const std::vector<std::string>& StandardFiles() {
  static const std::vector<std::string> files = {"anim.gif", "bc1.wav", "bi1.wav",
                                                 "ht1.wav",  "bi1.bmp", "bi2.bmp",
                                                 "bi3.bmp",  "bi4.bmp", "prop.ini"};
  return files;
}

// Built once, on first call. These are the names DeleteAllFiles removes from the working folder.
const std::vector<std::string>& StyleDocument::MemberFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f = {"fon.bmp",  "ht1.wav", "ht2.wav",
                                  "anim.gif", "bc1.wav", "bc2.wav"};
    for (int i = 1; i <= 4; ++i) f.push_back("bc" + std::to_string(i) + ".bmp");
    for (int i = 1; i <= 4; ++i) f.push_back("bi" + std::to_string(i) + "_1.bmp");
    for (int i = 1; i <= 4; ++i) f.push_back("bi" + std::to_string(i) + ".bmp");
    f.insert(f.end(), {"bi1.wav", "bi2.wav"});
    for (int i = 1; i <= 4; ++i) f.push_back("bi" + std::to_string(i) + "_2.bmp");
    f.insert(f.end(), {"bi_1.bmp", "bi_2.bmp", "prop.ini"});
    return f;
  }();
  return files;
}

StyleDocument::StyleDocument(std::string program_folder, std::string working_folder, DocumentUi& ui)
    : program_(std::move(program_folder)), work_(std::move(working_folder)), ui_(ui) {}

std::string StyleDocument::DisplayName() const {
  // An untitled document is shown with .smf added; a saved one by its last path component only.
  if (file_name_ == kUntitled) return std::string(kUntitled) + ".smf";
  return fs::path(file_name_).filename().string();
}

void StyleDocument::DeleteAllFiles() {
  // The UI lets go of its files before they are removed. Removal errors, including absent files,
  // are ignored.
  ui_.ReleaseFiles();
  std::error_code ec;
  for (const std::string& name : MemberFiles()) fs::remove(fs::path(work_) / name, ec);
}

bool StyleDocument::AskToSave() {
  // A true result lets the caller go on. With nothing open, or nothing modified, no question is
  // asked.
  if (!open_ || !modified_) return true;
  switch (ui_.AskYesNoCancel(docmsg::kSaveChanges)) {
    case DocumentUi::Answer::kCancel:
      return false;
    case DocumentUi::Answer::kYes:
      Save();
      return true;
    case DocumentUi::Answer::kNo:
      return true;
  }
  return true;
}

void StyleDocument::New() {
  DeleteAllFiles();
  ui_.Progress(docmsg::kCreating);
  try {
    for (const std::string& name : StandardFiles()) {
      const fs::path from = fs::path(program_) / "Standart" / name;
      const fs::path to = fs::path(work_) / name;
      std::ifstream in(from, std::ios::binary);
      // The stream must open and the source must be a regular file. A failure throws and is
      // reported by the handler below.
      if (!in || !fs::is_regular_file(from)) {
        throw Exception(Format("Cannot copy %s", {from.string()}));
      }
      std::ofstream out(to, std::ios::binary | std::ios::trunc);
      out << in.rdbuf();
      out.close();
      if (!out) throw Exception(Format("Cannot copy %s", {from.string()}));
    }
    settings_ = ReadPropsFile((fs::path(work_) / "prop.ini").string());
  } catch (const std::exception& e) {
    // No half-made document: nothing is open afterwards.
    ui_.ShowError(e.what());
    open_ = false;
    modified_ = false;
    file_name_.clear();
    ui_.DocumentChanged();
    return;
  }
  modified_ = false;
  // kUntitled makes Save ask for a path instead of writing over a file.
  file_name_ = kUntitled;
  open_ = true;
  ui_.DocumentChanged();
}

void StyleDocument::Open() {
  if (!AskToSave()) return;
  const std::optional<std::string> path = ui_.AskOpenPath();
  if (path) OpenStyleFile(*path);
}

bool StyleDocument::OpenStyleFile(const std::string& path) {
  // Unpacked aside first: a package that cannot be read changes nothing.
  Scratch scratch{fs::path(work_)};
  StyleSettings settings;
  std::vector<std::string> names;
  try {
    // An empty scratch path means no scratch folder could be made. It is reported like an
    // unpacking failure.
    if (scratch.path.empty()) throw Exception("No room to open the package");
    names = UnpackPackage(path, scratch.path.string());
    settings = ReadPropsFile((scratch.path / "prop.ini").string());
  } catch (const std::exception& e) {
    ui_.ShowError(e.what());
    return false;
  }
  // Reached only after unpacking and reading prop.ini both succeeded.
  DeleteAllFiles();
  ui_.Progress(docmsg::kOpening);
  std::error_code ec;
  for (const std::string& name : names) {
    // The first failed move stops the loop. Files not yet moved are deleted together with the
    // scratch folder.
    fs::rename(scratch.path / name, fs::path(work_) / name, ec);
    if (ec) {
      ui_.ShowError(Format("Cannot open %s into %s", {name, work_}));
      break;
    }
  }
  settings_ = settings;
  modified_ = false;
  file_name_ = path;
  open_ = true;
  ui_.PackageDone("read", path);
  ui_.DocumentChanged();
  return true;
}

void StyleDocument::Save() {
  if (!open_) return;
  if (file_name_ == kUntitled) {
    // The proposed name is plain string concatenation of program_, kUntitled and .smf, with no
    // separator added.
    const std::optional<std::string> path = ui_.AskSavePath(program_ + kUntitled + ".smf");
    if (path) SaveStyleFile(*path);
    return;
  }
  // A named document that is unmodified is not rewritten.
  if (modified_) SaveStyleFile(file_name_);
}

void StyleDocument::SaveAs() {
  if (!open_) return;
  // Always asks, starting from the current name, and writes even when unmodified.
  const std::optional<std::string> path = ui_.AskSavePath(file_name_);
  if (path) SaveStyleFile(*path);
}

bool StyleDocument::SaveStyleFile(const std::string& path) {
  if (!open_) return false;
  // Without a style name, nothing on disk is touched.
  if (settings_.style_name.empty()) {
    ui_.ShowMessage(docmsg::kNoStyleName);
    return false;
  }
  // Cleared first; each failure path below sets it again.
  modified_ = false;
  std::error_code ec;
  // The earlier package waits under a backup name that no other file has.
  fs::path backup;
  if (fs::exists(fs::symlink_status(path, ec))) {
    backup = FreeBackupName(path);
    fs::rename(path, backup, ec);
    if (ec) {
      modified_ = true;
      ui_.ShowError(docmsg::kCannotCreate + path);
      return false;
    }
  }
  try {
    // prop.ini is rewritten from settings_ so the package carries the current settings. An
    // exception is only shown; success is judged afterwards by whether the file exists.
    WritePropsFile((fs::path(work_) / "prop.ini").string(), settings_);
    PackPackage(work_, path);
  } catch (const std::exception& e) {
    ui_.ShowError(e.what());
  }
  ui_.Progress(docmsg::kSaving);
  file_name_ = path;
  ui_.DocumentChanged();
  // The existence of the file at path alone decides success. Only then is the backup discarded.
  if (fs::exists(path, ec)) {
    if (!backup.empty()) fs::remove(backup, ec);
    ui_.PackageDone("written", path);
    return true;
  }
  // The earlier package goes back under its own name.
  if (!backup.empty()) fs::rename(backup, path, ec);
  // Nothing was saved: the changes are still to be saved.
  modified_ = true;
  ui_.ShowError(docmsg::kCannotCreate + path);
  return false;
}

void StyleDocument::Close() {
  if (!AskToSave()) return;
  open_ = false;
  modified_ = false;
  file_name_.clear();
  DeleteAllFiles();
  ui_.DocumentChanged();
}

bool StyleDocument::Exit() {
  // False tells the caller to keep running. On leaving, the working folder is emptied without
  // DocumentChanged.
  if (!AskToSave()) return false;
  DeleteAllFiles();
  return true;
}

bool StyleDocument::CommandLineOpen(const std::string& argument) {
  std::string ext = fs::path(argument).extension().string();
  // The comparison ignores case, so Style.smf and STYLE.SMF both pass. The result is true once the
  // extension matches, whatever OpenStyleFile returns.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (ext != ".SMF") {
    ui_.ShowMessage(docmsg::kUnknownType);
    return false;
  }
  OpenStyleFile(argument);
  return true;
}

}  // namespace menu::palettier
