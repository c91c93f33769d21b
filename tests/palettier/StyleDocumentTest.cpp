// The style document's lifecycle without a display: New, Open, Save, Save As, Close, Exit, the
// save-changes question, the backup while saving, and failures that must lose nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "palettier/Package.h"
#include "palettier/StyleDocument.h"
#include "palettier/WorkingFolder.h"

namespace menu::palettier {
namespace {

namespace fs = std::filesystem;

// Answers given in advance, and a journal of what was asked and shown.
class ScriptedUi : public DocumentUi {
 public:
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> paths;
  std::vector<std::string> journal;

  // Answers are handed out in order, and once the queue runs dry every further question gets
  // Cancel. Each question is journaled first, so a test can tell whether one was asked at all.
  Answer AskYesNoCancel(const std::string& question) override {
    journal.push_back("question " + question);
    Answer a = answers.empty() ? Answer::kCancel : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  std::optional<std::string> AskOpenPath() override { return NextPath("open"); }
  // The proposed path is kept in the journal line, so a test can check the name the document
  // offered, such as the program folder plus "United.smf" for an untitled document.
  std::optional<std::string> AskSavePath(const std::string& proposed) override {
    return NextPath("save " + proposed);
  }
  void ShowMessage(const std::string& text) override { journal.push_back("message " + text); }
  void ShowError(const std::string& text) override { journal.push_back("error " + text); }
  void Progress(const std::string& title) override { journal.push_back("progress " + title); }

  // This matches a journal line by its prefix: rfind with position 0 only compares at the start,
  // so "question" matches any question text.
  bool Saw(const std::string& prefix) const {
    for (const auto& line : journal) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

 private:
  // An empty queue gives nullopt, the same as a cancelled dialog. A test that forgets to queue a
  // path therefore sees its save or open cancelled rather than a crash.
  std::optional<std::string> NextPath(const std::string& what) {
    journal.push_back(what);
    auto p = paths.empty() ? std::nullopt : paths.front();
    if (!paths.empty()) paths.pop_front();
    return p;
  }
};

std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class StyleDocumentTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so tests and parallel runs never share
  // a folder. Each standard file holds "media <name>", which lets a test see which file was
  // copied. Only prop.ini gets real settings, with a style name so a save is not refused.
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("menu_document_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "Standart");
    fs::create_directories(base_ / "Temp");
    for (const std::string& name : StandardFiles()) {
      std::ofstream(base_ / "Standart" / name, std::ios::binary)
          << (name == "prop.ini" ? "[Main]\r\nStyleName=Standard\r\n" : "media " + name);
    }
    // The document is made only after its folders and standard files exist. It is declared after
    // ui_, so it is destroyed before the scripted UI it was given.
    doc_ = std::make_unique<StyleDocument>(Program(), Work(), ui_);
  }
  void TearDown() override { fs::remove_all(base_); }
  // Both folders end in a slash, the form the document joins file names onto.
  std::string Program() const { return base_.string() + "/"; }
  std::string Work() const { return (base_ / "Temp").string() + "/"; }
  std::string Package(const std::string& name) const { return (base_ / name).string(); }

  fs::path base_;
  ScriptedUi ui_;
  std::unique_ptr<StyleDocument> doc_;
};

TEST_F(StyleDocumentTest, NewMakesAnUntitledDocumentFromTheStandardSetWithoutAsking) {
  doc_->New();
  doc_->SetModified();
  ui_.journal.clear();
  doc_->New();  // unsaved changes go without a question
  EXPECT_FALSE(ui_.Saw("question"));
  EXPECT_TRUE(ui_.Saw("progress " + docmsg::kCreating));
  EXPECT_TRUE(doc_->IsOpen());
  EXPECT_FALSE(doc_->Modified());
  // An untitled document is named "United", and its display name adds the ".smf" extension.
  EXPECT_EQ(doc_->FileName(), "United");
  EXPECT_EQ(doc_->DisplayName(), "United.smf");
  EXPECT_EQ(doc_->Settings().style_name, "Standard");
  EXPECT_EQ(Content(fs::path(Work()) / "bi3.bmp"), "media bi3.bmp");
}

TEST_F(StyleDocumentTest, SavingAnUntitledDocumentAsksWhereAndCancelKeepsIt) {
  doc_->New();
  doc_->SetModified();
  // One nullopt queued: the first Save asks for a path, gets a cancel, and leaves the name, the
  // flag and the disk as they were.
  ui_.paths = {std::nullopt};
  doc_->Save();
  EXPECT_TRUE(ui_.Saw("save " + Program() + "United.smf"));
  EXPECT_EQ(doc_->FileName(), "United");
  EXPECT_TRUE(doc_->Modified());
  EXPECT_FALSE(fs::exists(Program() + "United.smf"));

  ui_.paths = {Package("sea.smf")};
  doc_->Save();
  EXPECT_TRUE(fs::exists(Package("sea.smf")));
  EXPECT_EQ(doc_->FileName(), Package("sea.smf"));
  EXPECT_EQ(doc_->DisplayName(), "sea.smf");
  EXPECT_FALSE(doc_->Modified());

  // Nothing changed since: Save writes nothing and shows no progress.
  const auto written = fs::last_write_time(Package("sea.smf"));
  ui_.journal.clear();
  doc_->Save();
  EXPECT_TRUE(ui_.journal.empty());
  EXPECT_EQ(fs::last_write_time(Package("sea.smf")), written);
}

TEST_F(StyleDocumentTest, SavingOverAPackageKeepsABackupOnlyWhileItWorks) {
  doc_->New();
  ui_.paths = {Package("sea.smf")};
  // SaveAs on the fresh document creates sea.smf, so the following Save replaces an existing
  // package.
  doc_->SaveAs();
  // An older backup of someone else's lies in the folder; it is never touched.
  std::ofstream(Package("temp.ddt")) << "older";
  doc_->Settings().author_name = "Ann";
  doc_->SetModified();
  doc_->Save();
  // The untouched "older" content shows the save neither overwrote temp.ddt nor moved aside to a
  // numbered name like temp1.ddt.
  EXPECT_EQ(Content(Package("temp.ddt")), "older");
  EXPECT_FALSE(fs::exists(Package("temp1.ddt")));
  // The new package holds the new settings.
  fs::create_directories(base_ / "check");
  UnpackPackage(Package("sea.smf"), (base_ / "check").string());
  EXPECT_EQ(ReadPropsFile((base_ / "check" / "prop.ini").string()).author_name, "Ann");
}

TEST_F(StyleDocumentTest, AFailedSaveLeavesTheEarlierPackageUnderItsName) {
  doc_->New();
  ui_.paths = {Package("sea.smf")};
  doc_->SaveAs();
  const std::string earlier = Content(Package("sea.smf"));
  // The settings file cannot be written now (its replacement's place is taken by a folder).
  fs::create_directories(fs::path(Work()) / "prop.ini.new");
  doc_->SetModified();
  ui_.journal.clear();
  // SaveStyleFile reports the failure by returning false. Then the package is checked byte for
  // byte against its earlier content, and no backup may be left behind.
  EXPECT_FALSE(doc_->SaveStyleFile(Package("sea.smf")));
  EXPECT_EQ(Content(Package("sea.smf")), earlier);
  EXPECT_FALSE(fs::exists(Package("temp.ddt")));
  EXPECT_TRUE(ui_.Saw("error " + docmsg::kCannotCreate + Package("sea.smf")));
  EXPECT_TRUE(doc_->Modified());  // the changes are still unsaved
}

TEST_F(StyleDocumentTest, WithoutAStyleNameNothingIsSaved) {
  doc_->New();
  doc_->Settings().style_name.clear();
  doc_->SetModified();
  // An empty style name stops the save before anything is written. Only a message is shown, and
  // the document stays modified.
  EXPECT_FALSE(doc_->SaveStyleFile(Package("x.smf")));
  EXPECT_TRUE(ui_.Saw("message " + docmsg::kNoStyleName));
  EXPECT_FALSE(fs::exists(Package("x.smf")));
  EXPECT_TRUE(doc_->Modified());
}

TEST_F(StyleDocumentTest, ExitAndItsThreeAnswers) {
  using A = DocumentUi::Answer;
  struct Case {
    A answer;
    bool ends, saved;
  } cases[] = {{A::kYes, true, true}, {A::kNo, true, false}, {A::kCancel, false, false}};
  for (const Case& c : cases) {
    // Failures are labelled with the answer's number, since all three rounds run in one test.
    SCOPED_TRACE(static_cast<int>(c.answer));
    // The package is removed so that each round's SaveAs creates it anew, and the author mail
    // starts empty.
    fs::remove(Package("sea.smf"));
    doc_->New();
    ui_.paths = {Package("sea.smf")};
    doc_->SaveAs();
    doc_->Settings().author_mail = "a@b";
    doc_->SetModified();
    ui_.answers = {c.answer};
    EXPECT_EQ(doc_->Exit(), c.ends);
    fs::remove_all(base_ / "check");
    fs::create_directories(base_ / "check");
    UnpackPackage(Package("sea.smf"), (base_ / "check").string());
    EXPECT_EQ(ReadPropsFile((base_ / "check" / "prop.ini").string()).author_mail,
              c.saved ? "a@b" : "");
    // The clean-up ran only when the program ends.
    EXPECT_EQ(fs::exists(fs::path(Work()) / "prop.ini"), !c.ends);
  }
  // "United" with Yes, then Cancel in the save dialog: the program ends without saving.
  doc_->New();
  doc_->SetModified();
  ui_.answers = {A::kYes};
  ui_.paths = {std::nullopt};
  // Exit still reports that the program ends, although the save dialog was cancelled and nothing
  // was written.
  EXPECT_TRUE(doc_->Exit());
  EXPECT_FALSE(fs::exists(Program() + "United.smf"));
}

TEST_F(StyleDocumentTest, OpeningKeepsForeignFilesAndRefusesDamagedPackages) {
  doc_->New();
  doc_->Settings().style_name = "First";
  ui_.paths = {Package("first.smf")};
  doc_->SaveAs();
  std::ofstream(fs::path(Work()) / "readme.txt") << "not a member";
  // A damaged package: an error, and the open document and its files stay.
  std::ofstream(Package("broken.smf")) << "PK\x03\x04 cut short";
  ui_.journal.clear();
  // A failed open returns false and keeps the current document's name and its member files in the
  // working folder.
  EXPECT_FALSE(doc_->OpenStyleFile(Package("broken.smf")));
  EXPECT_TRUE(ui_.Saw("error Cannot open the package " + Package("broken.smf")));
  EXPECT_EQ(doc_->FileName(), Package("first.smf"));
  EXPECT_TRUE(fs::exists(fs::path(Work()) / "bi1.bmp"));

  // A good one replaces the member files; a file the clean-up does not know stays.
  EXPECT_TRUE(doc_->OpenStyleFile(Package("first.smf")));
  EXPECT_EQ(doc_->Settings().style_name, "First");
  // readme.txt is no member of the standard set, so opening another package leaves it in place.
  EXPECT_TRUE(fs::exists(fs::path(Work()) / "readme.txt"));
  EXPECT_TRUE(ui_.Saw("progress " + docmsg::kOpening));
}

TEST_F(StyleDocumentTest, TheCommandLineOpensOnlyStylePackages) {
  doc_->New();
  // The upper-case extension shows the command line accepts ".SMF" regardless of case.
  ui_.paths = {Package("style.SMF")};
  doc_->SaveAs();
  // The document is closed first, so IsOpen afterwards proves the command line opened it. It was
  // unmodified after SaveAs, so closing asks nothing.
  doc_->Close();
  EXPECT_TRUE(doc_->CommandLineOpen(Package("style.SMF")));
  EXPECT_TRUE(doc_->IsOpen());
  // A ".zip" name and a name with no extension are both refused with the unknown-type message.
  for (const char* other : {"style.zip", "style"}) {
    ui_.journal.clear();
    EXPECT_FALSE(doc_->CommandLineOpen(Package(other)));
    EXPECT_TRUE(ui_.Saw("message " + docmsg::kUnknownType));
  }
}

TEST_F(StyleDocumentTest, AfterCloseNothingIsSavedOrAsked) {
  doc_->New();
  doc_->SetModified();
  // The close question is answered No, so nothing is saved, and the working folder's settings file
  // is removed.
  ui_.answers = {DocumentUi::Answer::kNo};
  doc_->Close();
  EXPECT_FALSE(doc_->IsOpen());
  EXPECT_FALSE(fs::exists(fs::path(Work()) / "prop.ini"));
  ui_.journal.clear();
  // With no open document, SetModified, Save, SaveAs and Exit must all pass silently, and Exit
  // still returns true.
  doc_->SetModified();
  doc_->Save();
  doc_->SaveAs();
  EXPECT_TRUE(doc_->Exit());
  EXPECT_TRUE(ui_.journal.empty());  // no question, no dialog
}

TEST(WorkingFolder, EachEditorHasAFolderOfItsOwn) {
  const fs::path base =
      fs::temp_directory_path() / ("menu_workfolder_" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "program");
  const std::string program = (base / "program").string() + "/";
  const std::string cache = (base / "cache").string() + "/";
  // All three folders stay alive together. While one holds a folder, the next takes the next free
  // name: program/Temp/ first, then work-1/ and work-2/ in the cache.
  WorkingFolder first(program, cache);
  EXPECT_EQ(first.Path(), program + "Temp/");  // made beside the program
  EXPECT_TRUE(fs::is_directory(first.Path()));
  WorkingFolder second(program, cache);
  EXPECT_EQ(second.Path(), cache + "work-1/");  // the first one is taken
  WorkingFolder third(program, cache);
  EXPECT_EQ(third.Path(), cache + "work-2/");
  fs::remove_all(base);
}

}  // namespace
}  // namespace menu::palettier
