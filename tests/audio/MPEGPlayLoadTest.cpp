// Loading and releasing the decoder library.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AudioTestSupport.h"
#include "platform/vcl/Timer.h"

namespace menu::audiotest {
namespace {

// Expects `call` to raise a TMPEGError with this text and code.
void ExpectMPEGError(const std::function<void()>& call, const std::string& text, int code) {
  try {
    call();
    ADD_FAILURE() << "no TMPEGError, expected \"" << text << "\"";
  } catch (const TMPEGError& e) {
    // e.what() is a const char* while text is a std::string, so EXPECT_EQ compares the characters
    // rather than the pointers.
    EXPECT_EQ(e.what(), text);
    EXPECT_EQ(e.Code(), code);
  }
}

// The fixture adds nothing of its own; player_, dir_, Load, IsLoaded and RealLibraryDir come from
// PlayerTest.
class MPEGPlayLoadTest : public PlayerTest {};

TEST_F(MPEGPlayLoadTest, LoadsTheLibraryFromTheFolderAndCreatesTheStoppedTimer) {
  // UseTimer and TimerFreq are set before Load, so the test shows that the timer made during
  // loading takes them up: interval 40, disabled, and owned by the player.
  player_.SetUseTimer(true);
  player_.SetTimerFreq(40);
  Load(RealLibraryDir());
  EXPECT_TRUE(player_.IsDecoderLoaded());
  EXPECT_TRUE(IsLoaded(RealLibraryDir() + "/mpegdll.dll"));
  ASSERT_NE(player_.PositionTimer(), nullptr);
  EXPECT_FALSE(player_.PositionTimer()->Enabled());
  EXPECT_EQ(player_.PositionTimer()->Interval(), 40);
  EXPECT_EQ(player_.PositionTimer()->Owner(), &player_);

  // After UnloadDecoder, IsLoaded reports false for the same file path, so unloading drops the
  // player's reference to the library.
  player_.UnloadDecoder();
  EXPECT_FALSE(player_.IsDecoderLoaded());
  EXPECT_FALSE(IsLoaded(RealLibraryDir() + "/mpegdll.dll"));
}

// The interval depends on both settings. With TimerFreq 40 and UseTimer off it is 0, switching
// UseTimer on gives 40, and TimerFreq 0 brings it back to 0.
TEST_F(MPEGPlayLoadTest, TheTimerHasNoIntervalWithoutUseTimer) {
  player_.SetTimerFreq(40);
  Load(RealLibraryDir());
  EXPECT_EQ(player_.PositionTimer()->Interval(), 0);
  player_.SetUseTimer(true);
  EXPECT_EQ(player_.PositionTimer()->Interval(), 40);
  player_.SetTimerFreq(0);
  EXPECT_EQ(player_.PositionTimer()->Interval(), 0);
}

// Copies are placed in both Pages and Pages/System. Each of the three spellings must resolve to
// one of them: a plain folder, a folder with a trailing backslash, and an upper-case folder joined
// with backslashes.
TEST_F(MPEGPlayLoadTest, FolderNamesWithStoredSpellingFindTheLibrary) {
  const std::filesystem::path pages = dir_.path() / "Pages";
  std::filesystem::create_directories(pages / "System");
  std::filesystem::copy_file(RealLibraryDir() + "/mpegdll.dll", pages / "mpegdll.dll");
  std::filesystem::copy_file(RealLibraryDir() + "/mpegdll.dll", pages / "System" / "mpegdll.dll");
  for (const std::string& folder :
       {(dir_.path() / "Pages").string(), (dir_.path() / "Pages").string() + "\\",
        dir_.path().string() + "\\PAGES\\system"}) {
    SCOPED_TRACE(folder);
    Load(folder);
    EXPECT_TRUE(player_.IsDecoderLoaded());
    // Each round unloads, so the next spelling starts with no library loaded.
    player_.UnloadDecoder();
  }
}

// With an empty folder, DecoderPath is the bare file name, so the library is found without any
// folder in front of it.
TEST_F(MPEGPlayLoadTest, AnEmptyFolderLeavesTheSearchToTheSystem) {
  Load("");
  EXPECT_TRUE(player_.IsDecoderLoaded());
}

// A file in the folder that holds no loadable library, and a folder that does not exist, both end
// in code 0 with the same text, and the player stays unloaded.
TEST_F(MPEGPlayLoadTest, AFileThatCannotBeLoadedGivesCantLoadMPEGLibrary) {
  mp3test::WriteBytes(dir_.File("mpegdll.dll"), {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  for (const std::string& folder : {dir_.File("missing"), dir_.path().string()}) {
    SCOPED_TRACE(folder);
    player_.SetPathToDLL(folder);
    ExpectMPEGError([&] { player_.LoadDecoder(); }, "Can't load MPEG library", 0);
    EXPECT_FALSE(player_.IsDecoderLoaded());
  }
}

// A library without a seek entry does get opened but is released again. The error uses the
// not-loaded text with code 0, and afterwards IsLoaded is false for its file.
TEST_F(MPEGPlayLoadTest, ALibraryLackingSeekIsReleasedAndNotLoaded) {
  const std::string file = NoSeekLibraryDir() + "/mpegdll.dll";
  ASSERT_TRUE(std::filesystem::exists(file));
  player_.SetPathToDLL(NoSeekLibraryDir());
  ExpectMPEGError([&] { player_.LoadDecoder(); }, "MPEG library not loaded", 0);
  EXPECT_FALSE(player_.IsDecoderLoaded());
  EXPECT_FALSE(IsLoaded(file));
}

// After FailInit(code), LoadDecoder must raise the text for that code. Code 1 lies inside the
// error table, and 9 lies past it, so it gets the general text. LastErrorCode keeps the code.
TEST_F(MPEGPlayLoadTest, InitAnsweringFalseRaisesTheLibrarysErrorAndKeepsItLoaded) {
  Journal journal;
  for (const auto& [code, text] :
       {std::pair{1, "Internal decoder error"}, std::pair{9, "Unknown MPEG library error"}}) {
    journal.FailInit(code);
    player_.SetPathToDLL(JournalLibraryDir());
    ExpectMPEGError([&] { player_.LoadDecoder(); }, text, code);
    EXPECT_FALSE(player_.IsDecoderLoaded());
    EXPECT_EQ(player_.LastErrorCode(), code);
  }
  // Unlike the missing-seek case, a failed init leaves the library loaded, and the journal records
  // one init call for each attempt.
  EXPECT_TRUE(IsLoaded(JournalLibraryDir() + "/mpegdll.dll"));
  EXPECT_EQ(journal.Text(), "init();init();");
}

// Every listed operation, UnloadDecoder included, answers with code 0 while nothing is loaded.
TEST_F(MPEGPlayLoadTest, EveryOperationNeedsALoadedLibrary) {
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"UnloadDecoder", [&] { player_.UnloadDecoder(); }},
      {"OpenStream", [&] { player_.OpenStream(); }},
      {"PlayStream", [&] { player_.PlayStream(); }},
      {"PauseStream", [&] { player_.PauseStream(true); }},
      {"RestartStream", [&] { player_.RestartStream(); }},
      {"CloseStream", [&] { player_.CloseStream(); }},
      {"CurrentPosition", [&] { player_.CurrentPosition(); }},
      {"StreamLength", [&] { player_.StreamLength(); }},
      {"ResetAtEnd", [&] { player_.ResetAtEnd(); }},
  };
  // A stream name is set first, so the empty-name refusal (code 254) cannot be the error these
  // calls give.
  player_.SetStreamName(mp3test::MediaPath("tone_1s_mono_22k.mp3"));
  for (const auto& [name, call] : operations) {
    SCOPED_TRACE(name);
    ExpectMPEGError(call, "MPEG library not loaded", 0);
  }
  // StopStream tests the mode first.
  ExpectMPEGError([&] { player_.StopStream(); }, "Incorrect mode", 2);
}

// Loading from a second folder releases the first copy and loads the new one. The stream that was
// opened through the first copy is no longer open afterwards.
TEST_F(MPEGPlayLoadTest, LoadingAgainReleasesTheCopyLoadedBefore) {
  const std::filesystem::path pages = dir_.path() / "Pages";
  std::filesystem::create_directories(pages);
  std::filesystem::copy_file(RealLibraryDir() + "/mpegdll.dll", pages / "mpegdll.dll");
  Load(RealLibraryDir());
  player_.SetStreamName(mp3test::MediaPath("tone_1s_mono_22k.mp3"));
  player_.OpenStream();
  Load(pages.string());
  EXPECT_FALSE(IsLoaded(RealLibraryDir() + "/mpegdll.dll"));
  EXPECT_TRUE(IsLoaded((pages / "mpegdll.dll").string()));
  EXPECT_FALSE(player_.Opened());
}

}  // namespace
}  // namespace menu::audiotest
