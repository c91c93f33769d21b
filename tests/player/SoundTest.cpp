// Click sounds and page music: the rules of the two channels on a main window made here, and
// page music end to end through the headless player.

#include <QApplication>
#include <filesystem>
#include <sstream>

#include "Expect.h"
#include "Mp3TestSupport.h"
#include "PlayerRun.h"
#include "Wait.h"
#include "Wav.h"
#include "WidgetsEnvironment.h"
#include "audio/MPEGPlay.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"

namespace menu::test {
namespace {

// A MIDI file of one note lasting `quarters` quarter notes at 120 beats a minute.
void WriteMidi(const std::filesystem::path& path, int quarters) {
  // With 96 ticks a quarter, six quarters give 576 ticks and one quarter gives 96; at 120 beats a
  // minute that is three seconds and half a second.
  const int ticks = 96 * quarters;  // 96 ticks a quarter
  std::string track = {0x00, char(0x90), 60, 100};
  // The note's length is written as a two-byte MIDI variable-length number: the high 7 bits with
  // the continuation bit set, then the low 7 bits. For 576 ticks that is 0x84 (0x80 | 4), then
  // 0x40 (64). Two bytes hold only values below 16384 ticks.
  track += {char(0x80 | (ticks >> 7)), char(ticks & 0x7F), char(0x80), 60, 0};
  track += {0x00, char(0xFF), 0x2F, 0x00};
  // The track's length is written in the header's last byte only, which holds while the track
  // stays under 256 bytes; here it is 13.
  std::string file = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                      1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<char>(track.size())};
  // The strings hold zero bytes, and << writes them all because it goes by the string's size. The
  // temporary stream closes the file at the end of the statement.
  std::ofstream(path, std::ios::binary) << file << track;
}

// A project folder with both copies of the decoder library and a set of sounds.
void AddDecoders(const Project& p, bool clicks = true, bool music = true) {
  // Without overwrite_existing, copy_file throws when the target is already there, for example
  // when a project folder is reused.
  const auto copy = std::filesystem::copy_options::overwrite_existing;
  if (clicks)
    std::filesystem::copy_file(mp3test::LibraryPath(), p.Dir() / "Pages/mpegdll.dll", copy);
  if (music) {
    // copy_file does not make parent folders, so System must exist before its copy is written.
    std::filesystem::create_directories(p.Dir() / "Pages/System");
    std::filesystem::copy_file(mp3test::LibraryPath(), p.Dir() / "Pages/System/mpegdll.dll", copy);
  }
}

// Projects may come with the copies; the cases without them take them away.
void RemoveDecoders(const Project& p) {
  // remove returns false, without throwing, when the file is already absent, so this is harmless
  // on a bare project.
  std::filesystem::remove(p.Dir() / "Pages/mpegdll.dll");
  std::filesystem::remove(p.Dir() / "Pages/System/mpegdll.dll");
}

void AddSounds(const Project& p) {
  const auto pages = p.Dir() / "Pages";
  const auto copy = std::filesystem::copy_options::overwrite_existing;
  std::filesystem::copy_file(mp3test::MediaPath("tone_6s_stereo_44k.mp3"), pages / "long.mp3",
                             copy);
  std::filesystem::copy_file(mp3test::MediaPath("tone_2s_stereo_44k.mp3"), pages / "click.mp3",
                             copy);
  std::filesystem::copy_file(mp3test::MediaPath("tone_1s_mono_22k.mp3"), pages / "short.mp3", copy);
  // These three WAVs share one length. short.wav is written with 200 in the same place, and it is
  // the one the tests wait on to see end and repeat.
  for (const char* name : {"click.wav", "other.wav", "music.wav"})
    WriteWav(pages / name, 3000, 22050, 1, WavSound::kTone);
  WriteWav(pages / "short.wav", 200, 22050, 1, WavSound::kTone);
  // The extension spellings tune.mid, TUNE2.MID and tune3.Mid test that extensions are upper-cased
  // before the player is chosen; tune.midi has an extension that no player takes.
  WriteMidi(pages / "tune.mid", 6);
  WriteMidi(pages / "TUNE2.MID", 6);
  WriteMidi(pages / "tune3.Mid", 6);
  WriteMidi(pages / "tune.midi", 6);
  // One quarter note makes half a second of music, short enough for the repeat tests to see it
  // end.
  WriteMidi(pages / "quick.mid", 1);
  // It starts like a RIFF WAVE file but holds nothing playable, so opening it fails rather than
  // finding no file.
  p.Write("Pages/damaged.wav", "RIFF????WAVEnothing here");
  p.Write("Pages/notes.txt", "not a sound");
}

// The stored form of a file in the project's Pages folder, as the players are given it.
std::string StoredPath(const Project& p, const std::string& name) {
  // The players report file names in the stored form, so every comparison with FileName or
  // StreamName goes through the same conversion.
  return FileSystemToStored((p.Dir() / "Pages" / name).string());
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copies are removed before anything else, so a test only has decoders when a subclass or
    // the test itself adds them.
    RemoveDecoders(project);
    AddSounds(project);
    Application().SetHeadless(true);
    // The log is cleared so a test sees only the messages its own calls produced.
    Application().ClearMessageLog();
    // Output goes to traced only after a test calls SetEnabled(true); until then nothing is
    // written.
    trace.SetOutput(traced);
  }
  void TearDown() override { form.reset(); }

  // The window is made on first use, so a test can first write pages or add decoder copies that
  // the window then finds.
  TMainForm& Form() {
    if (form == nullptr)
      form = std::make_unique<TMainForm>(nullptr, project.Dir().string(), &trace);
    return *form;
  }
  std::string Stored(const std::string& name) const { return StoredPath(project, name); }

  // Both must hold: the player names the expected file and is in the playing mode.
  bool MediaPlays(TMediaPlayer* player, const std::string& name) const {
    return player->FileName() == Stored(name) && player->Mode() == mpPlaying;
  }
  // Both must hold: Playing alone is not taken as enough, and the stream must also not have Ended.
  static bool Mp3Plays(TMPEGPlayer* player) { return player->Playing() && !player->Ended(); }

  // A folder of each test's own: a decoder copy once loaded from a path stays loaded.
  Project project{std::string("sound_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::ostringstream traced;  // what the trace writes once enabled
  Trace trace;
  std::unique_ptr<TMainForm> form;
};

// AddDecoders runs after the base SetUp, because that SetUp removes every copy.
class SoundWithDecodersTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    AddDecoders(project);
  }
};

TEST_F(SoundWithDecodersTest, TheFirstPageLoadsOneDecoderCopyPerChannelQuietly) {
  project.Page("First", HeaderRecords("First"));
  TMainForm& f = Form();
  // Loading a copy may start the sound system: it waits for the first page's pause.
  EXPECT_FALSE(f.MPlayer->IsDecoderLoaded());
  EXPECT_FALSE(f.MPlayer2->IsDecoderLoaded());
  f.ShowPage("First");
  ASSERT_EQ(f.FPageName, "First");
  EXPECT_TRUE(f.MPlayer->IsDecoderLoaded());
  EXPECT_TRUE(f.MPlayer2->IsDecoderLoaded());
  // The expected path joins the folder with '/' but uses backslashes for the parts inside the
  // project.
  const std::string folder = FileSystemToStored(project.Dir().string()) + "/";
  EXPECT_EQ(f.MPlayer->DecoderPath(), folder + "Pages\\mpegdll.dll");
  EXPECT_EQ(f.MPlayer2->DecoderPath(), folder + "Pages\\System\\mpegdll.dll");
  EXPECT_FALSE(f.MediaPlayer->Visible());
  EXPECT_FALSE(f.MediaPlayer2->Visible());
  EXPECT_FALSE(f.Timer2->Enabled());
  EXPECT_TRUE(Application().MessageLog().empty());
}

TEST_F(SoundWithDecodersTest, AWavClickAfterAnMp3ClickStopsTheMp3AndPlaysTheWav) {
  TMainForm& f = Form();
  f.PlayClickSound("click.mp3");
  EXPECT_TRUE(Mp3Plays(f.MPlayer));
  EXPECT_EQ(f.MPlayer->StreamName(), Stored("click.mp3"));

  f.PlayClickSound("click.wav");
  // Switching to a WAV both forgets the MP3 stream name and closes its stream.
  EXPECT_TRUE(f.MPlayer->StreamName().empty());
  EXPECT_FALSE(f.MPlayer->Opened());
  EXPECT_TRUE(MediaPlays(f.MediaPlayer, "click.wav"));

  // And back: the WAV stops, its player is closed and forgets the file.
  f.PlayClickSound("click.mp3");
  EXPECT_EQ(f.MediaPlayer->Mode(), mpNotReady);
  EXPECT_TRUE(f.MediaPlayer->FileName().empty());
  EXPECT_TRUE(Mp3Plays(f.MPlayer));
}

TEST_F(SoundWithDecodersTest, TheExtensionChoosesThePlayerAfterUpperCasing) {
  struct Case {
    std::string name;
    std::string plays;  // "mp3", "mci" or "" for nothing
  } cases[] = {
      {"click.mp3", "mp3"}, {"CLICK.MP3", "mp3"}, {"click.Wav", "mci"}, {"tune.mid", "mci"},
      {"TUNE2.MID", "mci"}, {"tune3.Mid", "mci"}, {"tune.midi", ""},    {"notes.txt", ""},
  };
  TMainForm& f = Form();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with other.wav playing. So a case whose extension no player takes still
    // shows that other.wav was stopped: its mode falls to mpNotReady.
    f.PlayClickSound("other.wav");
    ASSERT_TRUE(MediaPlays(f.MediaPlayer, "other.wav"));
    f.PlayClickSound(c.name);
    // MediaPath resolves the bare name to the file in the project, the form both players are
    // expected to hold.
    const std::string resolved = FileSystemToStored(f.MediaPath(c.name));
    EXPECT_EQ(Mp3Plays(f.MPlayer), c.plays == "mp3");
    EXPECT_EQ(f.MPlayer->StreamName(), c.plays == "mp3" ? resolved : "");
    EXPECT_EQ(f.MediaPlayer->Mode(), c.plays == "mci" ? mpPlaying : mpNotReady);
    EXPECT_EQ(f.MediaPlayer->FileName(), c.plays == "mci" ? resolved : "");
  }
}

TEST_F(SoundWithDecodersTest, AMissingOrEmptyClickSoundLeavesThePreviousOnePlaying) {
  TMainForm& f = Form();
  for (const char* previous : {"click.wav", "click.mp3"}) {
    SCOPED_TRACE(previous);
    f.PlayClickSound(previous);
    // A missing file or an empty name changes nothing. This differs from a present file of an
    // unplayed kind, which stops the earlier sound.
    for (const char* name : {"missing.wav", "missing.mp3", ""}) {
      f.PlayClickSound(name);
      if (std::string(previous) == "click.wav") {
        EXPECT_TRUE(MediaPlays(f.MediaPlayer, "click.wav"));
      } else {
        EXPECT_TRUE(Mp3Plays(f.MPlayer));
        EXPECT_EQ(f.MPlayer->StreamName(), Stored("click.mp3"));
      }
    }
  }
}

TEST_F(SoundWithDecodersTest, ClickSoundsThatHaveEndedStopWithoutError) {
  TMainForm& f = Form();
  f.PlayClickSound("short.mp3");
  // The MP3 is left to finish first, so both stop paths run against a player that has already
  // ended.
  ASSERT_TRUE(PumpUntil([&] { return f.MPlayer->Ended(); }));
  EXPECT_NO_THROW(f.PlayClickSound("short.wav"));
  EXPECT_TRUE(f.MPlayer->StreamName().empty());
  // The WAV's file name is kept until StopClickSound, which clears it.
  ASSERT_TRUE(PumpUntil([&] { return f.MediaPlayer->Mode() == mpStopped; }));
  EXPECT_NO_THROW(f.StopClickSound());
  EXPECT_TRUE(f.MediaPlayer->FileName().empty());
  f.PlayClickSound("short.mp3");
  ASSERT_TRUE(PumpUntil([&] { return f.MPlayer->Ended(); }));
  EXPECT_NO_THROW(f.StopClickSound());
  EXPECT_TRUE(Application().MessageLog().empty());
}

TEST_F(SoundWithDecodersTest, TheSameMusicAgainDoesNotRestart) {
  TMainForm& f = Form();
  f.PlayMusic("long.mp3");
  ASSERT_TRUE(Mp3Plays(f.MPlayer2));
  EXPECT_EQ(f.FMusicName, "long.mp3");
  EXPECT_TRUE(f.Timer2->Enabled());
  // The music is first allowed to play past position 300, so a restart would show as a lower
  // position or a higher play count.
  ASSERT_TRUE(PumpUntil([&] { return f.MPlayer2->CurrentPosition() >= 300; }));
  const std::int32_t times = f.MPlayer2->PlayedXTimes();
  const std::int32_t at = f.MPlayer2->CurrentPosition();
  f.PlayMusic("long.mp3");
  EXPECT_EQ(f.MPlayer2->PlayedXTimes(), times);
  EXPECT_GE(f.MPlayer2->CurrentPosition(), at);

  f.PlayMusic("music.wav");
  ASSERT_TRUE(MediaPlays(f.MediaPlayer2, "music.wav"));
  ASSERT_TRUE(PumpUntil([&] { return f.MediaPlayer2->Position() >= 200; }));
  const std::int32_t wav_at = f.MediaPlayer2->Position();
  f.PlayMusic("music.wav");
  EXPECT_TRUE(MediaPlays(f.MediaPlayer2, "music.wav"));
  EXPECT_GE(f.MediaPlayer2->Position(), wav_at);
}

TEST_F(SoundWithDecodersTest, AnEmptyOrMissingMusicNameKeepsTheEarlierMusic) {
  TMainForm& f = Form();
  f.PlayMusic("music.wav");
  // An empty name, a missing WAV and a missing MP3 each leave the name, the player and the repeat
  // timer as they were.
  for (const char* name : {"", "missing.wav", "missing.mp3"}) {
    f.PlayMusic(name);
    EXPECT_EQ(f.FMusicName, "music.wav");
    EXPECT_TRUE(MediaPlays(f.MediaPlayer2, "music.wav"));
    EXPECT_TRUE(f.Timer2->Enabled());
  }
}

TEST_F(SoundWithDecodersTest, NewMusicStopsTheOldOnTheOtherPlayer) {
  TMainForm& f = Form();
  f.PlayMusic("music.wav");
  f.PlayMusic("long.mp3");
  // Starting the MP3 closes the WAV player on the other side and clears its file name.
  EXPECT_EQ(f.MediaPlayer2->Mode(), mpNotReady);
  EXPECT_TRUE(f.MediaPlayer2->FileName().empty());
  EXPECT_TRUE(Mp3Plays(f.MPlayer2));
  f.PlayMusic("TUNE2.MID");
  EXPECT_TRUE(f.MPlayer2->StreamName().empty());
  EXPECT_TRUE(MediaPlays(f.MediaPlayer2, "TUNE2.MID"));
  EXPECT_EQ(f.FMusicName, "TUNE2.MID");
  // Music of a kind that is not played still becomes the current music, in silence.
  f.PlayMusic("tune.midi");
  EXPECT_EQ(f.MediaPlayer2->Mode(), mpNotReady);
  EXPECT_EQ(f.FMusicName, "tune.midi");
  EXPECT_FALSE(f.Timer2->Enabled());
}

// StopMusic halts the player and the repeat timer but keeps FMusicName. That is why the PlayMusic
// call below, with the same name, plays nothing.
TEST_F(SoundWithDecodersTest, StopMusicKeepsTheMusicName) {
  TMainForm& f = Form();
  f.PlayMusic("music.wav");
  f.StopMusic();
  EXPECT_EQ(f.MediaPlayer2->Mode(), mpNotReady);
  EXPECT_TRUE(f.MediaPlayer2->FileName().empty());
  EXPECT_FALSE(f.Timer2->Enabled());
  EXPECT_EQ(f.FMusicName, "music.wav");
  // So the same name does not start it again.
  f.PlayMusic("music.wav");
  EXPECT_EQ(f.MediaPlayer2->Mode(), mpNotReady);
  f.StopMusic();  // nothing to stop
}

TEST_F(SoundWithDecodersTest, MusicThatHasEndedStopsWithoutError) {
  TMainForm& f = Form();
  f.PlayMusic("short.mp3");
  f.Timer2->SetEnabled(false);  // no repeat: let it end
  ASSERT_TRUE(PumpUntil([&] { return f.MPlayer2->Ended(); }));
  EXPECT_NO_THROW(f.StopMusic());
  EXPECT_TRUE(f.MPlayer2->StreamName().empty());
  EXPECT_FALSE(f.MPlayer2->Opened());
}

TEST_F(SoundWithDecodersTest, TheMusicWatchStartsEndedMusicAgain) {
  TMainForm& f = Form();
  // Both MCI kinds are covered here, and the MP3 is checked below by its play count.
  for (const char* name : {"short.wav", "quick.mid"}) {
    SCOPED_TRACE(name);
    f.PlayMusic(name);
    // Seen at its end by the test or not: it must come back to the start and play.
    std::int32_t last = 0;
    bool went_back = false;
    ASSERT_TRUE(PumpUntil([&] {
      const std::int32_t now = f.MediaPlayer2->Position();
      went_back = went_back || now < last;
      last = now;
      return went_back && f.MediaPlayer2->Mode() == mpPlaying;
    }));
  }
  f.PlayMusic("short.mp3");
  const std::int32_t first = f.MPlayer2->PlayedXTimes();
  ASSERT_TRUE(PumpUntil([&] { return f.MPlayer2->PlayedXTimes() > first; }));
  EXPECT_TRUE(Mp3Plays(f.MPlayer2));
  EXPECT_TRUE(Application().MessageLog().empty());
}

TEST_F(SoundWithDecodersTest, MusicThatCannotBeOpenedRaisesTheMediaError) {
  TMainForm& f = Form();
  // The message quotes the file's full path as written on disk, not the stored form.
  const std::string damaged = "\"" + (project.Dir() / "Pages" / "damaged.wav").string() +
                              "\" is not a sound file that can be played";
  EXPECT_TRUE(
      menu::test::ThrowsWithMessage<EMCIDeviceError>([&] { f.PlayMusic("damaged.wav"); }, damaged));
  // The name is recorded even though opening failed, and the repeat timer stays off.
  EXPECT_EQ(f.FMusicName, "damaged.wav");
  EXPECT_FALSE(f.Timer2->Enabled());
  EXPECT_TRUE(menu::test::ThrowsWithMessage<EMCIDeviceError>(
      [&] { f.PlayClickSound("damaged.wav"); }, damaged));
  EXPECT_NO_THROW(f.StopClickSound());  // the file name was set: closing what never opened
  EXPECT_TRUE(f.MediaPlayer->FileName().empty());
}

TEST_F(SoundWithDecodersTest, TraceLinesNameWhatStartsAndStops) {
  TMainForm& f = Form();
  trace.SetEnabled(true);
  f.PlayClickSound("click.wav");
  f.PlayClickSound("click.mp3");
  f.StopClickSound();
  f.StopClickSound();
  f.PlayMusic("music.wav");
  f.StopMusic();
  f.PlayMusic("long.mp3");
  const std::string out = traced.str();
  const std::string pages = (project.Dir() / "Pages").string() + "/";
  // Traced: the switch from WAV to MP3 writes stop-sound before the new sound. The second
  // StopClickSound writes nothing, having nothing to stop. The MP3 music writes no stop-music,
  // because StopMusic has already run.
  EXPECT_EQ(out, "sound " + pages + "click.wav\nstop-sound\nsound " + pages +
                     "click.mp3\nstop-sound\nmusic " + pages + "music.wav\nstop-music\nmusic " +
                     pages + "long.mp3\n");
}

// Notes what the music and the decoder copies were doing when the window went away.
class CloseWatcher : public QObject {
 public:
  // The filter goes on the window's widget, so it sees the Hide event that closing sends.
  explicit CloseWatcher(TMainForm& form) : form_(form) { form.Widget()->installEventFilter(this); }
  // The defaults are the failing values, so the expectations only pass if a Hide was actually seen
  // and recorded.
  bool hidden = false, music_playing = true, decoders_loaded = true;

 protected:
  // Only the first Hide is recorded. Returning false lets the event go on to the window unchanged.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide && !hidden) {
      hidden = true;
      music_playing = !form_.MPlayer2->StreamName().empty();
      decoders_loaded = form_.MPlayer->IsDecoderLoaded() || form_.MPlayer2->IsDecoderLoaded();
    }
    return false;
  }

 private:
  TMainForm& form_;
};

TEST_F(SoundWithDecodersTest, TheCloseButtonStopsTheMusicAndReleasesTheDecodersFirst) {
  TMainForm& f = Form();
  f.Show();
  f.PlayMusic("long.mp3");
  ASSERT_TRUE(Mp3Plays(f.MPlayer2));
  CloseWatcher watcher(f);
  trace.SetEnabled(true);
  f.Widget()->close();  // what the window's close button does
  const std::string out = traced.str();
  ASSERT_TRUE(watcher.hidden);
  EXPECT_FALSE(watcher.music_playing);
  EXPECT_FALSE(watcher.decoders_loaded);
  // The close writes only stop-music and closed, and FExiting stays false.
  EXPECT_EQ(out, "stop-music\nclosed\n");  // no exit sequence ran
  EXPECT_FALSE(f.FExiting);
  EXPECT_TRUE(Application().MessageLog().empty());
}

// An action tick with nothing recorded touches nothing: not even a page file named by the
// empty text (".pmp") is looked at.
TEST_F(SoundWithDecodersTest, ATickWithNothingRecordedDoesNothing) {
  // Page("") writes a file named ".pmp", which must exist for the test to prove that the tick
  // never opens it.
  project.Page("", HeaderRecords("Nameless"));
  ASSERT_TRUE(std::filesystem::exists(project.Dir() / "Pages/.pmp"));
  TMainForm& f = Form();
  trace.SetEnabled(true);
  // The timer handler is called directly three times, with no event loop, as Timer1 would fire it.
  for (int i = 0; i < 3; ++i) f.Timer1Timer(f.Timer1);
  const std::string out = traced.str();
  EXPECT_EQ(out, "");
  EXPECT_EQ(f.FPageName, "");
  EXPECT_TRUE(f.FElements.empty());
  EXPECT_TRUE(Application().MessageLog().empty());
}

// No decoder copies are present in this fixture, because the base SetUp removed them.
TEST_F(SoundTest, WithoutDecoderCopiesTheMessageComesOnceAndWavStillPlays) {
  TMainForm& f = Form();
  // Without a page before it, the first MP3 sound loads the copies.
  EXPECT_TRUE(Application().MessageLog().empty());
  EXPECT_NO_THROW(f.PlayClickSound("click.mp3"));
  // Loading the copies fails once, and the player writes one message for it and throws nothing.
  EXPECT_EQ(Application().MessageLog(), (std::vector<std::string>{"Can't load MPEG library"}));
  EXPECT_TRUE(f.MPlayer->StreamName().empty());
  EXPECT_NO_THROW(f.PlayMusic("long.mp3"));
  EXPECT_FALSE(f.MPlayer2->Opened());
  f.PlayClickSound("click.wav");
  EXPECT_TRUE(MediaPlays(f.MediaPlayer, "click.wav"));
  f.PlayMusic("music.wav");
  EXPECT_TRUE(MediaPlays(f.MediaPlayer2, "music.wav"));
  // The failed MP3 music and the WAVs add nothing, so the log still holds only the one message.
  EXPECT_EQ(Application().MessageLog().size(), 1u);
}

TEST_F(SoundTest, AMissingMusicCopyOnlyTakesMp3FromTheMusic) {
  // Only the click copy is added, so the message still comes, and only MP3 music has no decoder.
  AddDecoders(project, true, false);
  TMainForm& f = Form();
  f.PlayClickSound("click.mp3");
  EXPECT_EQ(Application().MessageLog(), (std::vector<std::string>{"Can't load MPEG library"}));
  EXPECT_TRUE(Mp3Plays(f.MPlayer));
  f.PlayMusic("long.mp3");
  EXPECT_FALSE(f.MPlayer2->Opened());
}

// ---- end to end ----

std::vector<std::string> MusicLines(const RunResult& r) {
  std::vector<std::string> lines;
  for (const std::string& line : r.lines) {
    // rfind(prefix, 0) == 0 checks that the line starts with the prefix.
    if (line.rfind("music ", 0) == 0 || line.rfind("error ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(SoundEndToEnd, TheFirstPagesMusicStartsByItsKind) {
  struct Case {
    std::string music;   // header record 4 of the page
    std::string played;  // the file of the "music" trace line, or empty for none
  } cases[] = {
      {"music.wav", "music.wav"}, {"long.mp3", "long.mp3"},   {"tune.mid", "tune.mid"},
      {"TUNE2.MID", "TUNE2.MID"}, {"tune3.Mid", "tune3.Mid"}, {"Music.WAV", "music.wav"},
      {"tune.midi", ""},          {"missing.wav", ""},        {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    Project p("music");
    AddDecoders(p);
    AddSounds(p);
    p.Write("Pages/data.pll", "[Main]\nWidth=64\nHeight=48\n[Pages]\nPage0=start\n");
    p.Page("start", HeaderRecords("start", true, c.music));
    RunResult r = RunPlayer("--trace " + p.Dir().string());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> expected;
    if (!c.played.empty()) expected.push_back("music " + (p.Dir() / "Pages" / c.played).string());
    EXPECT_EQ(MusicLines(r), expected);
  }
}

TEST(SoundEndToEnd, MusicThatEndsStartsAgain) {
  for (const char* music : {"short.wav", "quick.mid", "short.mp3"}) {
    SCOPED_TRACE(music);
    Project p("repeat");
    AddDecoders(p);
    AddSounds(p);
    p.Write("Pages/data.pll", "[Main]\nWidth=64\nHeight=48\n[Pages]\nPage0=start\n");
    p.Page("start", HeaderRecords("start", true, music));
    // The music starts, then starts again once it has ended.
    p.Write("script.txt", "waitfor ^music 10000\nwaitfor ^music 10000\n");
    RunResult r =
        RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = MusicLines(r);
    // At least two lines are needed, and each must name the same file, so the repeat is the same
    // music and not another.
    ASSERT_GE(lines.size(), 2u) << r.out;
    for (const std::string& line : lines) {
      EXPECT_EQ(line, "music " + (p.Dir() / "Pages" / music).string());
    }
  }
}

// Projects made elsewhere carry copies of the decoder library built for another system, damaged
// ones or none: each channel then takes the player's own copy for it, says so in the trace,
// and MP3 music and click sounds play without a message.
TEST(SoundEndToEnd, ProjectsWithoutAUsableDecoderCopyPlayMp3ThroughThePlayersOwn) {
  struct Case {
    std::string what;
    std::string copy;  // the content of both copies, or "none"
  } cases[] = {
      {"a library of another system", std::string("MZ\x90\0\x03\0\0\0", 8)},
      {"an empty file", ""},
      {"no copies", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project p("owndecoder");
    RemoveDecoders(p);
    if (c.copy != "none") {
      p.Write("Pages/mpegdll.dll", c.copy);
      p.Write("Pages/System/mpegdll.dll", c.copy);
    }
    AddSounds(p);
    p.Write("Pages/data.pll", "[Main]\nWidth=200\nHeight=100\n[Pages]\nPage0=start\n");
    p.Page("start", HeaderRecords("start", true, "long.mp3") +
                        "object TLabel\n  Caption = 'TvdTextHot'\nend\n"
                        "object Hot1: TvdTextHot\n  Left = 10\n  Top = 10\n  Caption = 'MMMM'\n"
                        "  Font.Height = -30\n  Sound1 = 'click.mp3'\nend\n");
    // The click lands inside the hot text placed at 10,10 with a 30-pixel font, which starts
    // click.mp3.
    p.Write("script.txt", "waitfor ^music 5000\nclick 20 25\nwaitfor ^sound 5000\n");
    RunResult r =
        RunPlayer("--trace --script " + (p.Dir() / "script.txt").string() + " " + p.Dir().string());
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The player's own copies are expected beside its binary, in decoder/click and decoder/music,
    // one for each channel.
    const std::string own = std::filesystem::path(PLAYER_BIN).parent_path().string() + "/decoder/";
    std::vector<std::string> expected = {
        "decoder click " + own + "click/mpegdll.dll, the project's copy cannot be loaded",
        "decoder music " + own + "music/mpegdll.dll, the project's copy cannot be loaded",
        "music " + (p.Dir() / "Pages" / "long.mp3").string(),
        "sound " + (p.Dir() / "Pages" / "click.mp3").string()};
    std::vector<std::string> seen;
    for (const std::string& line : r.lines) {
      // Only decoder, music, sound and error lines are kept. The expected order has both decoder
      // lines before any playing.
      for (const char* kind : {"decoder ", "music ", "sound ", "error "}) {
        if (line.rfind(kind, 0) == 0) seen.push_back(line);
      }
    }
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
}  // namespace menu::test
