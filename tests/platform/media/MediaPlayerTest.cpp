/*
 * Tests the media player against short WAV and MIDI files written once per suite into a scratch
 * folder. Each test opens players on those files by their stored names, then checks length,
 * position and mode through play, pause, seek, stop, rewind and close, as well as the errors an
 * open raises, sound-font and module-folder lookup, button clicks and streaming. The folder is
 * shared by every test through the static `dir_`, which exists only between `SetUpTestSuite` and
 * `TearDownTestSuite`. Tests that change the global sound-font paths or module folders set them
 * back before they end, so the tests after them see the usual setup.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Expect.h"
#include "MediaFixtures.h"
#include "WidgetsEnvironment.h"
#include "core/classregistry.h"
#include "core/reader.h"
#include "core/stream.h"
#include "core/writer.h"
#include "platform/media/MediaModules.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/SequencerDevice.h"
#include "platform/system/Paths.h"

namespace menu {
namespace {

using namespace mediatest;

// A folder with the sounds the cases play: short, so that playing to the end is quick.
class MediaPlayerTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so every file exists before any case opens one; the
  // folder lives on the heap because `dir_` must outlast each test object.
  static void SetUpTestSuite() {
    dir_ = new ScratchDir("player");
    // The lengths the cases expect (400, 300, 250) match this second argument, and the rates and
    // channel counts differ so that mono, stereo and low-rate WAV files are all covered.
    WriteWav(dir_->File("tone.wav"), 400, 44100, 1, WavSound::kTone);
    WriteWav(dir_->File("stereo22.wav"), 300, 22050, 2, WavSound::kTone);
    WriteWav(dir_->File("UPPER.WAV"), 250, 8000, 1, WavSound::kTone);
    WriteBytes(dir_->File("song.mid"), OneSecondSong());
    // Traced at 480 ticks a quarter: the first 240 ticks run at the default 500000 µs a quarter,
    // so 250 ms; the tempo then changes to 250000, and the next 240 ticks take 125 ms, for a
    // length of 375.
    WriteBytes(dir_->File("SONG2.MID"),
               Smf(0, 480,
                   {Track({NoteOn(0, 60), Tempo(240, 250000), NoteOff(240, 60),
                           EndOfTrack(0)})}));  // 250 + 125 ms
    // The same one-second song inside a RIFF wrapper, which must open with the same length as
    // `song.mid`.
    WriteBytes(dir_->File("song.rmi"), Rmid(OneSecondSong()));
    // Valid MIDI content under a `.midi` extension; the error case expects no device to take this
    // extension.
    WriteBytes(dir_->File("song.midi"), OneSecondSong());
    // Named `.wav` but holds no WAV content, so opening it must fail with "is not a sound file".
    WriteBytes(dir_->File("noise.wav"), Bytes(2000, 0x5A));
    Bytes cut = OneSecondSong();
    // Cutting the last three bytes drops the end-of-track event, while the track header still
    // gives the old length, so the track claims more bytes than the file holds.
    cut.resize(cut.size() - 3);
    WriteBytes(dir_->File("cut.mid"), cut);
  }
  static void TearDownTestSuite() {
    // Deleting the `ScratchDir` removes the folder and everything written into it; the pointer is
    // reset so that nothing points at the freed object.
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Stored(const std::string& name) {
    // Expected error messages are built with this same conversion, so they quote the name in the
    // form the player reports.
    return FileSystemToStored(dir_->File(name));
  }

  // An open player for `name`.
  std::unique_ptr<TMediaPlayer> Opened(const std::string& name) {
    // A player with no owner; the `unique_ptr` destroys it when the test drops it.
    auto player = std::make_unique<TMediaPlayer>(nullptr);
    player->SetFileName(Stored(name));
    player->Open();
    return player;
  }

  static ScratchDir* dir_;
};
ScratchDir* MediaPlayerTest::dir_ = nullptr;

TEST_F(MediaPlayerTest, OpenReportsLengthAndStartsStoppedAtZero) {
  struct Case {
    std::string file;
    std::int32_t length;
  } cases[] = {
      {"tone.wav", 400},  {"stereo22.wav", 300}, {"UPPER.WAV", 250},
      {"song.mid", 1000}, {"SONG2.MID", 375},    {"song.rmi", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto player = Opened(c.file);
    EXPECT_TRUE(player->IsOpen());
    // Length is in milliseconds, as the `SONG2.MID` trace above shows.
    EXPECT_EQ(player->Length(), c.length);
    EXPECT_EQ(player->Position(), 0);
    EXPECT_EQ(player->Mode(), mpStopped);
  }
}

TEST_F(MediaPlayerTest, FileNamesResolveWithoutRegardToCaseAndBackslashes) {
  TMediaPlayer player(nullptr);
  // `Tone.WAV` differs in case from the file written as `tone.wav`, and every slash becomes a
  // backslash; opening still finds the 400 ms tone.
  std::string name = Stored("Tone.WAV");
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  player.SetFileName(name);
  player.Open();
  EXPECT_EQ(player.Length(), 400);
}

TEST_F(MediaPlayerTest, PlayingRunsToTheEndWherePositionEqualsLength) {
  for (const char* file : {"tone.wav", "stereo22.wav", "SONG2.MID"}) {
    SCOPED_TRACE(file);
    auto player = Opened(file);
    player->Play();
    EXPECT_EQ(player->Mode(), mpPlaying);
    // Waiting for the position to move first shows that playback really started before the test
    // waits for the stop at the end.
    ASSERT_TRUE(WaitUntil([&] { return player->Position() > 0; }));
    ASSERT_TRUE(WaitUntil([&] { return player->Mode() == mpStopped; }));
    EXPECT_EQ(player->Position(), player->Length());
  }
}

TEST_F(MediaPlayerTest, PauseHoldsThePositionAndPauseAgainResumes) {
  for (const char* file : {"tone.wav", "song.mid"}) {
    SCOPED_TRACE(file);
    auto player = Opened(file);
    player->Play();
    // Waiting for 100 ms of progress leaves the paused position strictly inside the medium, which
    // the check against Length below relies on.
    ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 100; }));
    player->Pause();
    EXPECT_EQ(player->Mode(), mpPaused);
    const std::int32_t held = player->Position();
    // Held for a while: the time is what is checked.
    EXPECT_TRUE(HoldsFor([&] { return player->Position() == held; }, 60));
    EXPECT_LT(held, player->Length());
    // A second `Pause` while paused resumes; after that, `Resume` is checked as the other way to
    // continue.
    player->Pause();  // resumes
    EXPECT_EQ(player->Mode(), mpPlaying);
    ASSERT_TRUE(WaitUntil([&] { return player->Position() > held; }));
    player->Pause();
    player->Resume();
    EXPECT_EQ(player->Mode(), mpPlaying);
    ASSERT_TRUE(WaitUntil([&] { return player->Mode() == mpStopped; }));
    EXPECT_EQ(player->Position(), player->Length());
  }
}

TEST_F(MediaPlayerTest, SeekingStopsAndPlayGoesOnFromThere) {
  for (const char* file : {"tone.wav", "stereo22.wav", "song.mid"}) {
    SCOPED_TRACE(file);
    auto player = Opened(file);
    player->Play();
    // Seeking during playback stops the player at the new position instead of playing on from it.
    player->SetPosition(200);
    EXPECT_EQ(player->Mode(), mpStopped);
    EXPECT_EQ(player->Position(), 200);
    EXPECT_TRUE(HoldsFor([&] { return player->Position() == 200; }, 30));
    player->Play();
    ASSERT_TRUE(WaitUntil([&] { return player->Position() > 200; }));
    ASSERT_TRUE(WaitUntil([&] { return player->Mode() == mpStopped; }));
    EXPECT_EQ(player->Position(), player->Length());
    // Out of range: kept within the medium.
    player->SetPosition(-5);
    EXPECT_EQ(player->Position(), 0);
    player->SetPosition(player->Length() + 1000);
    EXPECT_EQ(player->Position(), player->Length());
  }
}

TEST_F(MediaPlayerTest, StopKeepsThePosition) {
  auto player = Opened("song.mid");
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Position() >= 100; }));
  // Unlike `Close`, stopping keeps the position, so `Play` continues from where it stopped.
  player->Stop();
  EXPECT_EQ(player->Mode(), mpStopped);
  const std::int32_t at = player->Position();
  EXPECT_TRUE(HoldsFor([&] { return player->Position() == at; }, 30));
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Position() > at; }));
}

TEST_F(MediaPlayerTest, PlayAtTheEndRewindsOnlyWithAutoRewind) {
  for (const char* file : {"tone.wav", "SONG2.MID"}) {
    SCOPED_TRACE(file);
    auto player = Opened(file);
    // `Next` jumps to the end, so the player starts this case at Length.
    player->Next();
    EXPECT_EQ(player->Position(), player->Length());
    player->SetAutoRewind(false);
    player->Play();
    EXPECT_EQ(player->Mode(), mpStopped);
    EXPECT_EQ(player->Position(), player->Length());

    player->SetAutoRewind(true);
    player->Play();
    EXPECT_EQ(player->Mode(), mpPlaying);
    EXPECT_LT(player->Position(), player->Length());
    // Played to the end, then played again: the whole medium once more.
    ASSERT_TRUE(WaitUntil([&] { return player->Mode() == mpStopped; }));
    player->Play();
    EXPECT_EQ(player->Mode(), mpPlaying);
    // A second play after reaching the end starts over from the beginning; being under half the
    // length shows it restarted rather than staying near the end.
    EXPECT_LT(player->Position(), player->Length() / 2);
  }
}

TEST_F(MediaPlayerTest, ClosedPlayersAreNotReadyAndRefuseCommands) {
  auto player = Opened("tone.wav");
  player->Play();
  // Closing while playing is allowed, and afterwards mode, position and length all read as not
  // ready or zero.
  player->Close();
  EXPECT_FALSE(player->IsOpen());
  EXPECT_EQ(player->Mode(), mpNotReady);
  EXPECT_EQ(player->Position(), 0);
  EXPECT_EQ(player->Length(), 0);
  player->Close();  // closing again is harmless
  // Every transport command must raise the same "No MCI device open" error on a closed player; a
  // command that returns normally counts as a failure.
  const std::function<void()> commands[] = {
      [&] { player->Play(); }, [&] { player->Pause(); },         [&] { player->Resume(); },
      [&] { player->Stop(); }, [&] { player->SetPosition(10); }, [&] { player->Rewind(); },
      [&] { player->Next(); }, [&] { player->Previous(); },
  };
  for (const auto& command : commands) {
    try {
      command();
      ADD_FAILURE() << "no error";
    } catch (const EMCIDeviceError& e) {
      EXPECT_STREQ(e.what(), "No MCI device open");
    }
  }
}

TEST_F(MediaPlayerTest, FilesThatCannotBeOpenedRaiseAClearError) {
  struct Case {
    // Only the start of each message is compared, because some messages go on with detail.
    std::string name;  // file in the scratch folder, or empty for no name
    TMPDeviceTypes type;
    std::string message_start;
  } cases[] = {
      {"", dtAutoSelect, "No file name given"},
      {"missing.wav", dtAutoSelect,
       "The media file \"" + Stored("missing.wav") + "\" cannot be found"},
      {"song.midi", dtAutoSelect, "No media device plays files of the type of \""},
      {"noise.wav", dtAutoSelect, "\"" + Stored("noise.wav") + "\" is not a sound file"},
      {"cut.mid", dtAutoSelect,
       "\"" + Stored("cut.mid") + "\" is not a MIDI file that can be played: a track is longer"},
      {"tone.wav", dtSequencer, "\"" + Stored("tone.wav") + "\" is not a MIDI file"},
      {"song.mid", dtWaveAudio, "\"" + Stored("song.mid") + "\" is not a sound file"},
      {"tone.wav", dtCDAudio, "The media device type is not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMediaPlayer player(nullptr);
    // An empty name is passed as is; `Stored("")` would give the folder's own path, not an empty
    // name.
    player.SetFileName(c.name.empty() ? "" : Stored(c.name));
    // `dtAutoSelect` picks a device from the extension, while the other types force one, so a WAV
    // file refused by the sequencer and a MIDI file refused by wave audio are both covered.
    player.SetDeviceType(c.type);
    try {
      player.Open();
      ADD_FAILURE() << "opened";
    } catch (const EMCIDeviceError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.message_start.size()), c.message_start)
          << e.what();
    }
    // A failed open always leaves the player not ready, whichever check refused the file.
    EXPECT_EQ(player.Mode(), mpNotReady);
  }
}

TEST_F(MediaPlayerTest, AChosenDeviceTypeOverridesTheExtension) {
  // `.snd` is an extension that automatic selection does not map, so only choosing the device type
  // by hand opens the file.
  std::filesystem::copy_file(dir_->File("tone.wav"), dir_->File("tone.snd"),
                             std::filesystem::copy_options::overwrite_existing);
  TMediaPlayer player(nullptr);
  player.SetFileName(Stored("tone.snd"));
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EMCIDeviceError>(
      [&] { player.Open(); },
      "No media device plays files of the type of \"" + Stored("tone.snd") + "\""));
  player.SetDeviceType(dtWaveAudio);
  player.Open();
  EXPECT_EQ(player.Length(), 400);
}

TEST_F(MediaPlayerTest, AFailedOpenClosesTheDeviceOpenBefore) {
  auto player = Opened("tone.wav");
  // A failed open after a successful one must not leave the old device open.
  player->SetFileName(Stored("missing.wav"));
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EMCIDeviceError>(
      [&] { player->Open(); }, "The media file \"" + Stored("missing.wav") + "\" cannot be found"));
  EXPECT_EQ(player->Mode(), mpNotReady);
}

TEST_F(MediaPlayerTest, WithoutASoundFontOnlyMidiFilesFail) {
  const std::vector<std::string> saved = media::SoundFontPaths();
  // Neither sound font exists; the message lists every path that was tried, in order.
  media::SetSoundFontPaths({dir_->File("none.sf2"), dir_->File("other.sf2")});
  TMediaPlayer player(nullptr);
  player.SetFileName(Stored("song.mid"));
  try {
    player.Open();
    ADD_FAILURE() << "opened";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(std::string(e.what()),
              "MIDI files cannot be played: no General MIDI sound font found (" +
                  Stored("none.sf2") + ", " + Stored("other.sf2") + ")");
  }
  // WAV playback does not need a sound font, so it still opens while MIDI cannot.
  player.SetFileName(Stored("tone.wav"));
  player.Open();
  EXPECT_EQ(player.Length(), 400);

  // A file that is not a sound font.
  media::SetSoundFontPaths({dir_->File("tone.wav")});
  player.SetFileName(Stored("song.mid"));
  try {
    player.Open();
    ADD_FAILURE() << "opened";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(std::string(e.what()), "MIDI files cannot be played: the sound font \"" +
                                         Stored("tone.wav") + "\" cannot be loaded");
  }
  // Putting the saved paths back lets the same `song.mid` open at its full length, and keeps later
  // tests unaffected.
  media::SetSoundFontPaths(saved);
  player.Open();
  EXPECT_EQ(player.Length(), 1000);
}

// Each kind comes from a module of its own, loaded on first use: without the MIDI module (each
// test runs in a process of its own, so it is not loaded yet) a MIDI file gets a clear error
// and WAV files still play from theirs; once the module can be found, MIDI plays.
TEST_F(MediaPlayerTest, WithoutItsModuleOnlyMidiFilesFail) {
  const std::vector<std::string> saved = media::MediaModuleFolders();
  const std::string wave_only = dir_->File("wave-only");
  std::filesystem::create_directories(wave_only);
  // Only the first module folder that holds the wave module gets a link to it, so the temporary
  // folder has the wave module and no MIDI module.
  for (const std::string& folder : saved) {
    if (std::filesystem::exists(folder + media::kWaveModule)) {
      std::filesystem::create_symlink(folder + media::kWaveModule,
                                      wave_only + "/" + media::kWaveModule);
      break;
    }
  }
  media::SetMediaModuleFolders({wave_only});
  TMediaPlayer player(nullptr);
  player.SetFileName(Stored("song.mid"));
  try {
    player.Open();
    ADD_FAILURE() << "opened";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The media device type is not available: its module menu_midi.so cannot be loaded "
              "(it is in none of the module folders)");
  }
  EXPECT_EQ(player.Mode(), mpNotReady);
  player.SetFileName(Stored("tone.wav"));
  player.Open();
  EXPECT_EQ(player.Length(), 400);

  // With the real folders back, the MIDI module loads on this open.
  media::SetMediaModuleFolders(saved);
  player.SetFileName(Stored("song.mid"));
  player.Open();
  EXPECT_EQ(player.Length(), 1000);
}

TEST_F(MediaPlayerTest, SeveralPlayersSoundTogether) {
  auto wave = Opened("tone.wav");
  auto midi = Opened("song.mid");
  auto music = Opened("stereo22.wav");
  wave->Play();
  midi->Play();
  music->Play();
  // All three players must be advancing together before the test waits for the two shorter ones to
  // end.
  ASSERT_TRUE(WaitUntil(
      [&] { return wave->Position() > 0 && midi->Position() > 0 && music->Position() > 0; }));
  ASSERT_TRUE(WaitUntil([&] { return wave->Mode() == mpStopped && music->Mode() == mpStopped; }));
  // The MIDI song is longer: it was still going while the others ended.
  EXPECT_LT(midi->Position(), midi->Length());
}

TEST_F(MediaPlayerTest, ButtonsRunTheirCommandsUnlessTheHandlerSaysNo) {
  auto player = Opened("song.mid");
  // Across 90 pixels with three visible buttons, x 10 falls on Play, 40 on Pause, 89 on Stop, and
  // 90 is past the right edge, so it is no button.
  player->SetBounds(0, 0, 90, 30);
  player->SetVisibleButtons((1u << btPlay) | (1u << btPause) | (1u << btStop));
  EXPECT_EQ(player->ButtonAt(10, 10), btPlay);
  EXPECT_EQ(player->ButtonAt(40, 10), btPause);
  EXPECT_EQ(player->ButtonAt(89, 29), btStop);
  EXPECT_EQ(player->ButtonAt(90, 10), -1);

  std::vector<std::string> seen;
  bool allow = false;
  // `do_default` decides whether the button's own command runs; with `allow` false the first Play
  // click leaves the player stopped.
  player->OnButtonClick = [&](TPersistent*, TMPBtnType b, bool& do_default) {
    seen.push_back("click " + std::to_string(b));
    do_default = allow;
  };
  // As `seen` shows, the post-click event fires even when the handler refused the default command.
  player->OnPostClick = [&](TPersistent*, TMPBtnType b) {
    seen.push_back("post " + std::to_string(b));
  };
  auto click = [&](int x) {
    player->MouseDown(mbLeft, 0, x, 10);
    player->MouseUp(mbLeft, 0, x, 10);
  };
  click(10);
  EXPECT_EQ(player->Mode(), mpStopped);
  allow = true;
  click(10);
  EXPECT_EQ(player->Mode(), mpPlaying);
  click(40);
  EXPECT_EQ(player->Mode(), mpPaused);
  // Released over another button: nothing.
  player->MouseDown(mbLeft, 0, 70, 10);
  player->MouseUp(mbLeft, 0, 10, 10);
  EXPECT_EQ(player->Mode(), mpPaused);
  EXPECT_EQ(seen, (std::vector<std::string>{"click 0", "post 0", "click 0", "post 0", "click 1",
                                            "post 1"}));
  // Disabled buttons take no clicks; with AutoEnable a closed player has none enabled.
  player->SetEnabledButtons(1u << btPlay);
  // `SetEnabledButtons` alone decides which buttons are enabled while the player is open.
  EXPECT_TRUE(player->ButtonEnabled(btPlay));
  EXPECT_FALSE(player->ButtonEnabled(btStop));
  // Closing disables Play under AutoEnable; turning AutoEnable off brings the stored enabled set
  // back into effect.
  player->Close();
  EXPECT_FALSE(player->ButtonEnabled(btPlay));
  player->SetAutoEnable(false);
  EXPECT_TRUE(player->ButtonEnabled(btPlay));
}

TEST_F(MediaPlayerTest, StoredPropertiesRoundTripAndDefaultsStayOut) {
  RegisterStreamClasses({&TMediaPlayer::StaticClassInfo()});
  TMediaPlayer plain(nullptr);
  plain.SetName("Plain");
  TMemoryStream plain_stream;
  WriteObjectStream(plain_stream, &plain);
  const std::string plain_bytes(plain_stream.Data().begin(), plain_stream.Data().end());
  // A player left at its defaults writes none of these property names, so only values that differ
  // from the defaults are streamed.
  for (const char* name : {"AutoRewind", "AutoEnable", "DeviceType", "ColoredButtons", "TabStop",
                           "Shareable", "AutoOpen", "VisibleButtons", "FileName"}) {
    EXPECT_EQ(plain_bytes.find(name), std::string::npos) << name;
  }

  TMediaPlayer src(nullptr);
  src.SetName("Player");
  src.SetAutoRewind(false);
  src.SetAutoEnable(false);
  src.SetShareable(true);
  src.SetDeviceType(dtSequencer);
  src.SetFileName("Pages\\music.mid");
  src.SetVisibleButtons((1u << btPlay) | (1u << btStop));
  src.SetColoredButtons(0);
  src.SetEnabledButtons(1u << btEject);
  // `tabStop` is set as a field directly, with no setter.
  src.tabStop = false;
  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  TMediaPlayer dst(nullptr);
  ReadObjectStream(ms, &dst);
  EXPECT_FALSE(dst.AutoRewind());
  EXPECT_FALSE(dst.AutoEnable());
  EXPECT_TRUE(dst.Shareable());
  // AutoOpen was never set, so it reads back false.
  EXPECT_FALSE(dst.AutoOpen());
  EXPECT_EQ(dst.DeviceType(), dtSequencer);
  EXPECT_EQ(dst.FileName(), "Pages\\music.mid");
  EXPECT_EQ(dst.VisibleButtons(), (1u << btPlay) | (1u << btStop));
  EXPECT_EQ(dst.ColoredButtons(), 0u);
  EXPECT_EQ(dst.EnabledButtons(), 1u << btEject);
  EXPECT_FALSE(dst.tabStop);
  // The file name is stored but not opened, because AutoOpen is off.
  EXPECT_FALSE(dst.IsOpen());  // reading never opens without AutoOpen
}

TEST_F(MediaPlayerTest, AutoOpenOpensWhenReadFromALayout) {
  RegisterStreamClasses({&TMediaPlayer::StaticClassInfo()});
  TMediaPlayer src(nullptr);
  src.SetName("Player");
  // With AutoOpen on, reading the layout opens the file right away; the stored name must point at
  // a real file for this open to succeed.
  src.SetAutoOpen(true);
  src.SetFileName(Stored("tone.wav"));
  TMemoryStream ms;
  WriteObjectStream(ms, &src);
  ms.SetPosition(0);
  TMediaPlayer dst(nullptr);
  ReadObjectStream(ms, &dst);
  EXPECT_TRUE(dst.IsOpen());
  EXPECT_EQ(dst.Length(), 400);
}

}  // namespace
}  // namespace menu
