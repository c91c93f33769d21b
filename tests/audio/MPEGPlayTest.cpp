// TMPEGPlayer driving the real decoder library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "AudioTestSupport.h"
#include "DecoderFixture.h"
#include "platform/vcl/Timer.h"

namespace menu::audiotest {
namespace {

using mp3test::MediaPath;
using mp3test::ReadPcmFile;
using mp3test::ReferenceDecode;
using mp3test::SameSamples;

// Does the same checks as the load tests' helper, but takes the callable as a template parameter
// rather than wrapping it in std::function.
template <typename Call>
void ExpectMPEGError(Call call, const std::string& text, int code) {
  try {
    call();
    ADD_FAILURE() << "no TMPEGError, expected \"" << text << "\"";
  } catch (const TMPEGError& e) {
    EXPECT_EQ(e.what(), text);
    EXPECT_EQ(e.Code(), code);
  }
}

// SetUp loads the real library, so every test here starts with the decoder loaded. Open sets the
// name and opens the stream, and PlaySound goes on to play it.
class MPEGPlayTest : public PlayerTest {
 protected:
  void SetUp() override { Load(RealLibraryDir()); }
  void Open(const char* media) {
    player_.SetStreamName(MediaPath(media));
    player_.OpenStream();
  }
  void PlaySound(const char* media) {
    Open(media);
    player_.PlayStream();
    // A failing ASSERT_TRUE here returns only from PlaySound, not from the calling test.
    ASSERT_TRUE(player_.Playing());
  }
};

// PlayedXTimes counts steps here: opening makes it 1, playing makes it 2, and closing puts it back
// to 0. StreamLength is in milliseconds, so 2000 for the two-second file.
TEST_F(MPEGPlayTest, OpenAndPlayIntoAPcmFileGiveTheSamplesOfAReferenceDecode) {
  Open("tone_2s_stereo_44k.mp3");
  EXPECT_TRUE(player_.Opened());
  EXPECT_FALSE(player_.Playing());
  EXPECT_EQ(player_.PlayedXTimes(), 1);
  EXPECT_EQ(player_.StreamLength(), 2000);

  // The decoded PCM ends up in dir_/out.pcm, which is compared below with an independent decode of
  // the same file.
  PlayToPcm();
  EXPECT_TRUE(player_.Playing());
  EXPECT_EQ(player_.PlayedXTimes(), 2);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("out.pcm")),
                          ReferenceDecode(MediaPath("tone_2s_stereo_44k.mp3")).samples));
  // Once play has ended, the position equals the full length, 2000.
  EXPECT_EQ(player_.CurrentPosition(), 2000);

  // ResetAtEnd answers true after an end. It stops playing but keeps the stream open.
  EXPECT_TRUE(player_.ResetAtEnd());
  EXPECT_FALSE(player_.Playing());
  EXPECT_TRUE(player_.Opened());

  player_.CloseStream();
  EXPECT_FALSE(player_.Opened());
  EXPECT_EQ(player_.PlayedXTimes(), 0);
}

// StartPos 250 and EndPos 1250 are milliseconds, so one second is played.
TEST_F(MPEGPlayTest, StartAndEndPositionsPlayOnlyThatPart) {
  const mp3test::Pcm reference = ReferenceDecode(MediaPath("tone_2s_stereo_44k.mp3"));
  player_.SetStartPos(250);
  player_.SetEndPos(1250);
  Open("tone_2s_stereo_44k.mp3");
  PlayToPcm();
  ASSERT_TRUE(WaitForEnd());
  // At 44100 frames per second, 250 ms is 11025 frames and 1250 ms is 55125 frames. Multiplying by
  // two stereo channels gives sample indices 22050 to 110250 of the interleaved reference.
  const std::vector<int16_t> part(reference.samples.begin() + 11025 * 2,
                                  reference.samples.begin() + 55125 * 2);
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("out.pcm")), part));
}

// OnPosUpdate receives (position, length) and OnPlayEnd receives the player as its sender. The
// timer runs every 10, so the end is only noticed on a timer tick.
TEST_F(MPEGPlayTest, TheEndOfPlayReachesOnPlayEndThroughThePositionTimer) {
  std::vector<std::pair<int32_t, int32_t>> updates;
  int ends = 0;
  player_.OnPosUpdate =
      TEvent<int32_t, int32_t>([&](int32_t pos, int32_t len) { updates.emplace_back(pos, len); });
  player_.OnPlayEnd = TNotifyEvent([&](TPersistent* sender) {
    EXPECT_EQ(sender, &player_);
    ++ends;
  });
  player_.SetTimerFreq(10);
  player_.SetUseTimer(true);
  Open("tone_1s_mono_22k.mp3");
  PlayToPcm();
  EXPECT_EQ(updates.size(), 1u);  // one update at once, which may already see the end

  // The end reaches OnPlayEnd through the timer, so the test pumps messages until the handler has
  // run.
  ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player_.Playing());
  EXPECT_FALSE(player_.Ended());  // cleared for OnPlayEnd
  // After the end the timer is switched off, so no update comes after the final (1000, 1000).
  EXPECT_FALSE(player_.PositionTimer()->Enabled());
  EXPECT_EQ(updates.back(), std::make_pair(1000, 1000));
  for (const auto& [pos, len] : updates) EXPECT_EQ(len, 1000);
}

// With no OnPlayEnd handler, Ended stays true once play stops. Stop and pause then refuse with
// code 2, while PauseStream(false) is still accepted.
TEST_F(MPEGPlayTest, WithoutOnPlayEndTheEndedFlagStaysAndStoppingIsAnIncorrectMode) {
  player_.SetTimerFreq(10);
  player_.SetUseTimer(true);
  Open("tone_1s_mono_22k.mp3");
  PlayToPcm();
  ASSERT_TRUE(PumpUntil([&] { return !player_.Playing(); }));
  EXPECT_TRUE(player_.Ended());
  ExpectMPEGError([&] { player_.StopStream(); }, "Incorrect mode", 2);
  ExpectMPEGError([&] { player_.PauseStream(true); }, "Incorrect mode", 2);
  player_.PauseStream(false);
  EXPECT_FALSE(player_.Paused());
}

// RestartStream before anything is open is code 2, and so are StopStream and PauseStream(true) on
// a stream that is open but not playing.
TEST_F(MPEGPlayTest, ModesThatDoNotFitAreIncorrect) {
  ExpectMPEGError([&] { player_.RestartStream(); }, "Incorrect mode", 2);
  Open("tone_1s_mono_22k.mp3");
  ExpectMPEGError([&] { player_.StopStream(); }, "Incorrect mode", 2);
  ExpectMPEGError([&] { player_.PauseStream(true); }, "Incorrect mode", 2);
  player_.PauseStream(false);  // continuing what does not play is no fault
  EXPECT_TRUE(player_.Opened());
  EXPECT_FALSE(player_.Playing());
}

// An empty name is refused with code 254 by both PlayStream and OpenStream, and PlayStream leaves
// no stream open.
TEST_F(MPEGPlayTest, PlayingAnEmptyStreamNameIsRefusedWithCode254) {
  ExpectMPEGError([&] { player_.PlayStream(); }, "Can't play non-specified stream", 254);
  EXPECT_FALSE(player_.Opened());
  ExpectMPEGError([&] { player_.OpenStream(); }, "Can't play non-specified stream", 254);
}

// A file that is not MP3 data and a file that does not exist both fail with code 3, and
// LastErrorCode keeps that code.
TEST_F(MPEGPlayTest, AFileThatIsNoMp3GivesInputStreamError) {
  mp3test::WriteBytes(dir_.File("text.mp3"), {'n', 'o', ' ', 'm', 'p', '3', '\n'});
  for (const std::string& name : {dir_.File("text.mp3"), dir_.File("missing.mp3")}) {
    player_.SetStreamName(name);
    ExpectMPEGError([&] { player_.OpenStream(); }, "Input stream error", 3);
    EXPECT_FALSE(player_.Opened());
    EXPECT_EQ(player_.LastErrorCode(), 3);
  }
}

TEST_F(MPEGPlayTest, PlayingAgainAfterTheEndRestartsIntoTheSameOutput) {
  const mp3test::Pcm reference = ReferenceDecode(MediaPath("tone_1s_mono_22k.mp3"));
  Open("tone_1s_mono_22k.mp3");
  PlayToPcm();
  ASSERT_TRUE(WaitForEnd());
  ASSERT_TRUE(player_.ResetAtEnd());
  // out.pcm is removed so that the file seen after the second play can only come from the restart.
  std::filesystem::remove(dir_.File("out.pcm"));

  // "Restart" keeps the output of the first play; a new "Play" would take the new name.
  player_.SetOutFilename(dir_.File("other.pcm"));
  player_.SetOutputDevice(TOutputDevice::pcmfile);
  player_.PlayStream();
  // Open gave 1, the first play 2, and this restart 3. The restart writes the full tone to out.pcm
  // again, and other.pcm never appears.
  EXPECT_EQ(player_.PlayedXTimes(), 3);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("out.pcm")), reference.samples));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("other.pcm")));
}

// PlayStream after StopStream counts as another play (3), and the position must then move past 50
// ms.
TEST_F(MPEGPlayTest, StopThenPlayGoesOnPlaying) {
  PlaySound("tone_6s_stereo_44k.mp3");
  player_.StopStream();
  EXPECT_FALSE(player_.Playing());
  player_.PlayStream();
  EXPECT_TRUE(player_.Playing());
  EXPECT_EQ(player_.PlayedXTimes(), 3);
  EXPECT_TRUE(PumpUntil([&] { return player_.CurrentPosition() > 50; }));
  player_.StopStream();
}

// In two rounds, pausing holds the position while Playing stays true. Play resumes through
// PlayStream in the first round and through PauseStream(false) in the second, and each time the
// position must go at least 50 ms past the held value.
TEST_F(MPEGPlayTest, PauseHoldsThePositionAndPlayOrPauseFalseContinue) {
  PlaySound("tone_6s_stereo_44k.mp3");
  ASSERT_TRUE(PumpUntil([&] { return player_.CurrentPosition() >= 100; }));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "continued by PlayStream" : "continued by PauseStream(False)");
    player_.PauseStream(true);
    EXPECT_TRUE(player_.Paused());
    EXPECT_TRUE(player_.Playing());
    const int32_t held = player_.CurrentPosition();
    // Held for a while: the time is what is checked.
    EXPECT_TRUE(HoldsFor([&] { return player_.CurrentPosition() == held; }, 150));

    if (round == 0) {
      player_.PlayStream();
    } else {
      player_.PauseStream(false);
    }
    EXPECT_FALSE(player_.Paused());
    EXPECT_TRUE(PumpUntil([&] { return player_.CurrentPosition() >= held + 50; }));
  }
  // Stopping while paused clears both Playing and Paused.
  player_.PauseStream(true);
  player_.StopStream();
  EXPECT_FALSE(player_.Playing());
  EXPECT_FALSE(player_.Paused());
}

// Changing the stream name closes the open stream and resets PlayedXTimes to 0. Opening again
// takes the new file's length, 2000.
TEST_F(MPEGPlayTest, SettingTheStreamNameClosesTheOpenStream) {
  Open("tone_1s_mono_22k.mp3");
  player_.SetStreamName(MediaPath("tone_2s_stereo_44k.mp3"));
  EXPECT_FALSE(player_.Opened());
  EXPECT_EQ(player_.PlayedXTimes(), 0);
  player_.OpenStream();
  EXPECT_EQ(player_.StreamLength(), 2000);
}

// The output is set before Open because, with AutoPlay on, playing starts inside OpenStream, so
// PlayedXTimes reaches 2 right away.
TEST_F(MPEGPlayTest, AutoPlayStartsPlayingRightAfterOpening) {
  player_.SetAutoPlay(true);
  player_.SetOutFilename(dir_.File("out.pcm"));
  player_.SetOutputDevice(TOutputDevice::pcmfile);
  Open("tone_1s_mono_22k.mp3");
  EXPECT_TRUE(player_.Playing());
  EXPECT_EQ(player_.PlayedXTimes(), 2);
  ASSERT_TRUE(WaitForEnd());

  // PlayStream on a closed stream opens it, and AutoPlay's start is the only one.
  player_.CloseStream();
  player_.PlayStream();
  EXPECT_TRUE(player_.Playing());
  EXPECT_EQ(player_.PlayedXTimes(), 2);
}

// MP3 data served through the stream events.
struct MemoryStream {
  // pos is the offset of the next read. It is moved by seeks and reads and always stays within
  // data.
  std::vector<uint8_t> data;
  size_t pos = 0;
  // These count how often the open, close and size events run, so the test can check that each
  // runs once.
  int opens = 0, closes = 0, sizes = 0;
  // Records the context passed to OnCloseStream, to compare with the one handed out at open.
  void* closed_context = nullptr;

  // Binds all five stream events. Open reports the stream as seekable and hands out this as the
  // context, and reads check that the same context comes back.
  void Attach(TMPEGPlayer& player) {
    player.OnOpenStream = TEvent<bool&, void*&>([this](bool& nonseekable, void*& context) {
      ++opens;
      nonseekable = false;
      context = this;
    });
    player.OnCloseStream = TEvent<void*>([this](void* context) {
      ++closes;
      closed_context = context;
    });
    player.OnGetStreamSize = TEvent<void*, int32_t&>([this](void*, int32_t& res) {
      ++sizes;
      res = static_cast<int32_t>(data.size());
    });
    player.OnSeekStream = TEvent<void*, int32_t, int32_t, int32_t&>(
        [this](void*, int32_t n, int32_t how, int32_t& res) {
          // how 0 counts from the start, 1 from pos and anything else from the end. With 1000
          // bytes and pos 400, n = -100 with how 1 gives 300.
          const int64_t base = how == 0 ? 0 : how == 1 ? static_cast<int64_t>(pos) : data.size();
          const int64_t target = base + n;
          // A target before the start or past the end answers -1 and leaves pos unchanged.
          if (target < 0 || target > static_cast<int64_t>(data.size())) {
            res = -1;
            return;
          }
          pos = static_cast<size_t>(target);
          res = static_cast<int32_t>(pos);
        });
    player.OnReadStream = TEvent<void*, void*, int32_t, int32_t&, bool&>(
        [this](void* context, void* buffer, int32_t wanted, int32_t& got, bool& res) {
          EXPECT_EQ(context, this);
          // A read gives at most the bytes that remain. At the end, got is 0 while res stays true,
          // which marks the end of the data rather than a failure.
          const size_t n = std::min<size_t>(wanted, data.size() - pos);
          if (n > 0) std::memcpy(buffer, data.data() + pos, n);
          pos += n;
          got = static_cast<int32_t>(n);
          res = true;
        });
  }
};

// The library opens the stream once and asks its size once, and the length comes out as 2000 just
// as with a file. Closing returns the context that open handed out.
TEST_F(MPEGPlayTest, StreamEventsFeedTheLibrary) {
  MemoryStream stream;
  stream.data = mp3test::ReadBytes(MediaPath("tone_2s_stereo_44k.mp3"));
  stream.Attach(player_);
  player_.SetFromStream(true);
  player_.OpenStream();
  EXPECT_TRUE(player_.Opened());
  EXPECT_EQ(stream.opens, 1);
  EXPECT_EQ(stream.sizes, 1);
  EXPECT_EQ(player_.StreamLength(), 2000);
  PlayToPcm();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("out.pcm")),
                          ReferenceDecode(MediaPath("tone_2s_stereo_44k.mp3")).samples));
  player_.CloseStream();
  EXPECT_EQ(stream.closes, 1);
  EXPECT_EQ(stream.closed_context, &stream);
}

// With FromStream set and no events attached, opening fails with code 3.
TEST_F(MPEGPlayTest, WithoutStreamEventsThereIsNothingToRead) {
  player_.SetFromStream(true);
  ExpectMPEGError([&] { player_.OpenStream(); }, "Input stream error", 3);
  EXPECT_FALSE(player_.Opened());
}

// A read handler that throws makes OpenStream fail with code 3; the exception does not escape as
// itself.
TEST_F(MPEGPlayTest, AStreamEventThatFailsIsAReadErrorNotACrash) {
  MemoryStream stream;
  stream.data = mp3test::ReadBytes(MediaPath("tone_2s_stereo_44k.mp3"));
  stream.Attach(player_);
  player_.OnReadStream = TEvent<void*, void*, int32_t, int32_t&, bool&>(
      [](void*, void*, int32_t, int32_t&, bool&) { throw std::runtime_error("disk gone"); });
  player_.SetFromStream(true);
  ExpectMPEGError([&] { player_.OpenStream(); }, "Input stream error", 3);
}

// A 512-character stream name is refused with its own text and code 3. At 511 characters the
// length is accepted and the open fails only because the file is missing.
TEST_F(MPEGPlayTest, NamesTooLongForTheLibrarysBuffersAreRefused) {
  player_.SetStreamName(std::string(512, 'a'));
  ExpectMPEGError([&] { player_.OpenStream(); }, "Stream name too long", 3);
  EXPECT_FALSE(player_.Opened());
  player_.SetStreamName(std::string(511, 'a'));  // fits; the file does not exist
  ExpectMPEGError([&] { player_.OpenStream(); }, "Input stream error", 3);

  Open("tone_1s_mono_22k.mp3");
  // An output name of the temp folder plus 260 characters is refused when playing, with code 5,
  // and nothing starts.
  player_.SetOutFilename(dir_.File(std::string(260, 'o')));
  player_.SetOutputDevice(TOutputDevice::pcmfile);
  ExpectMPEGError([&] { player_.PlayStream(); }, "Output file name too long", 5);
  EXPECT_FALSE(player_.Playing());
}

// The player loads its own copy, starts playing, and is destroyed at the end of the block while
// still playing.
TEST_F(MPEGPlayTest, DestroyingAPlayingComponentClosesItsStreamAndKeepsTheLibrary) {
  const std::filesystem::path copy = dir_.path() / "mpegdll.dll";
  std::filesystem::copy_file(RealLibraryDir() + "/mpegdll.dll", copy);
  {
    TMPEGPlayer doomed(nullptr);
    doomed.SetPathToDLL(dir_.path().string());
    doomed.LoadDecoder();
    doomed.SetStreamName(MediaPath("tone_6s_stereo_44k.mp3"));
    doomed.OpenStream();
    doomed.PlayStream();
  }
  // RTLD_NOLOAD returns a handle only when the library is already loaded, and then adds a
  // reference. A non-null handle therefore shows the destroyed player left the library loaded.
  void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto mode = reinterpret_cast<MpegGetPlayerModeFn>(dlsym(handle, "GetPlayerMode"));
  // The player mode reads closed, so destruction closed the stream even though the library stayed
  // loaded.
  EXPECT_EQ(mode(), MPEG_MODE_CLOSED);
  reinterpret_cast<MpegDeinitFn>(dlsym(handle, "deinit"))();
  dlclose(handle);
  dlclose(handle);  // the reference the component left behind
}

// Two players owned by one form each load their own copy, one through a folder with a trailing
// backslash and one through System. They play at the same time into separate PCM files.
TEST(MPEGPlayCopiesTest, TwoPlayersWithTheirOwnCopiesPlayAtOnce) {
  mp3test::TempDir dir;
  const std::filesystem::path pages = dir.path() / "Pages";
  std::filesystem::create_directories(pages / "System");
  std::filesystem::copy_file(RealLibraryDir() + "/mpegdll.dll", pages / "mpegdll.dll");
  std::filesystem::copy_file(RealLibraryDir() + "/mpegdll.dll", pages / "System" / "mpegdll.dll");

  TComponent form(nullptr);
  auto* click = new TMPEGPlayer(&form);
  auto* music = new TMPEGPlayer(&form);
  click->SetPathToDLL(dir.path().string() + "\\Pages\\");
  music->SetPathToDLL(dir.path().string() + "\\Pages\\System");
  click->LoadDecoder();
  music->LoadDecoder();

  const std::pair<TMPEGPlayer*, const char*> plays[] = {{click, "tone_1s_mono_22k.mp3"},
                                                        {music, "tone_2s_stereo_44k.mp3"}};
  for (const auto& [player, media] : plays) {
    player->SetStreamName(MediaPath(media));
    player->SetOutFilename(dir.File(std::string(media) + ".pcm"));
    player->SetOutputDevice(TOutputDevice::pcmfile);
    player->PlayStream();
  }
  for (const auto& [player, media] : plays) {
    SCOPED_TRACE(media);
    // No OnPlayEnd is set, so Ended stays true once each play finishes and can be waited on.
    ASSERT_TRUE(PumpUntil([p = player] { return p->Ended(); }));
    EXPECT_TRUE(SameSamples(ReadPcmFile(dir.File(std::string(media) + ".pcm")),
                            ReferenceDecode(MediaPath(media)).samples));
  }
  // Closing one leaves the other's stream alone.
  click->CloseStream();
  // music's stream still answers with its length after click's stream has been closed.
  EXPECT_EQ(music->StreamLength(), 2000);
  click->UnloadDecoder();
  music->UnloadDecoder();
}

}  // namespace
}  // namespace menu::audiotest
