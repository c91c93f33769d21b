// What TMPEGPlayer asks of the library, call by call, seen through the journal library.
#include <gtest/gtest.h>

#include <functional>

#include "AudioTestSupport.h"
#include "Expect.h"
#include "platform/vcl/Timer.h"

namespace menu::audiotest {
namespace {

using mp3test::MediaPath;

// Each test starts with the journal library loaded through the player. PlayerTest's TearDown
// unloads it again.
class MPEGPlayJournalTest : public PlayerTest {
 protected:
  // Clearing after Load keeps the calls made while loading out of each test's expectations.
  void SetUp() override {
    Load(JournalLibraryDir());
    journal_.Clear();
  }
  void Open(const char* media = "tone_6s_stereo_44k.mp3") {
    player_.SetStreamName(MediaPath(media));
    player_.OpenStream();
  }
  // Returns the calls recorded since the last read and empties the journal, so each expectation
  // sees only the steps just before it.
  std::string Calls() {
    std::string text = journal_.Text();
    journal_.Clear();
    return text;
  }

  Journal journal_;
};

// Opening records the file name with from_stream 0 and then asks for the length. Playing passes
// the priority, the device (0 with an empty name by default) and the start and end positions.
TEST_F(MPEGPlayJournalTest, OpenAndPlayMakeTheseCalls) {
  Open("tone_1s_mono_22k.mp3");
  EXPECT_EQ(Calls(), "Open(" + MediaPath("tone_1s_mono_22k.mp3") + ",0);GetLength();");
  player_.SetStartPos(100);
  player_.SetEndPos(900);
  player_.PlayStream();
  EXPECT_EQ(Calls(), "SetPriority(0);SetOutputDevice(0,);Play(100,900);");
  player_.PlayStream();  // already playing
  EXPECT_EQ(Calls(), "");
  player_.StopStream();
  player_.CloseStream();
  EXPECT_EQ(Calls(), "Stop();Close();");
}

// In stream mode the name is sent as null with from_stream 1. The library's input error then
// surfaces as a TMPEGError.
TEST_F(MPEGPlayJournalTest, FromStreamOpensWithTheCallbacks) {
  player_.SetFromStream(true);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<TMPEGError>(
      [&] { player_.OpenStream(); },
      "Input stream error"));  // no read handler: nothing to read
  EXPECT_EQ(Calls(), "Open(null,1);");
}

TEST_F(MPEGPlayJournalTest, PrioritiesArePassedWhenSetAndWhenPlaying) {
  // Each priority is paired with the number the library receives. Setting a priority passes it at
  // once, and PlayStream passes it again.
  const std::pair<TPlayPriority, const char*> table[] = {{TPlayPriority::TimeCritical, "15"},
                                                         {TPlayPriority::Lowest, "-2"},
                                                         {TPlayPriority::Idle, "-15"},
                                                         {TPlayPriority::Highest, "2"}};
  for (const auto& [priority, value] : table) {
    SCOPED_TRACE(value);
    player_.SetPlayerPriority(priority);
    EXPECT_EQ(Calls(), std::string("SetPriority(") + value + ");");
    Open();
    Calls();
    player_.PlayStream();
    // rfind(..., 0) == 0 checks only that the play calls begin with this SetPriority.
    EXPECT_EQ(Calls().rfind(std::string("SetPriority(") + value + ");", 0), 0u);
    player_.CloseStream();
    Calls();
  }
}

// The device code is settled when SetOutputDevice is called: pcmfile gives 2 only if a file name
// is already set. The file name itself is passed as it stands when playing.
TEST_F(MPEGPlayJournalTest, TheOutputDeviceCodeIsFixedWhenTheDeviceIsSet) {
  struct Case {
    const char* name;
    std::function<void(TMPEGPlayer&)> setup;
    std::string expected;
  };
  const std::string out = dir_.File("out.pcm");
  const Case cases[] = {
      {"pcmfile with a file name",
       [&](TMPEGPlayer& p) {
         p.SetOutFilename(out);
         p.SetOutputDevice(TOutputDevice::pcmfile);
       },
       "SetOutputDevice(2," + out + ");"},
      {"pcmfile without a file name",
       [](TMPEGPlayer& p) {
         p.SetOutFilename("");
         p.SetOutputDevice(TOutputDevice::pcmfile);
       },
       "SetOutputDevice(0,);"},
      {"file name given after pcmfile",
       [&](TMPEGPlayer& p) {
         p.SetOutFilename("");
         p.SetOutputDevice(TOutputDevice::pcmfile);
         p.SetOutFilename(out);
       },
       "SetOutputDevice(0," + out + ");"},
      {"wavemapper with a file name",
       [&](TMPEGPlayer& p) {
         p.SetOutFilename(out);
         p.SetOutputDevice(TOutputDevice::wavemapper);
       },
       "SetOutputDevice(0," + out + ");"},
  };
  // The cases share one player. Each setup sets both the file name and the device, so a case does
  // not inherit the previous one's choice.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(player_);
    Open();
    Calls();
    player_.PlayStream();
    const std::string calls = Calls();
    EXPECT_NE(calls.find(c.expected), std::string::npos) << calls;
    player_.CloseStream();
  }
}

TEST_F(MPEGPlayJournalTest, PlayingAgainAfterStopUsesRestartNotPlay) {
  Open();
  player_.PlayStream();
  player_.StopStream();
  Calls();
  player_.PlayStream();
  EXPECT_EQ(Calls(), "Restart();");
  player_.PauseStream(true);
  player_.PlayStream();
  // The library's argument means "resume": PauseStream(true) sends 0, and PlayStream on a paused
  // stream sends 1.
  EXPECT_EQ(Calls(), "Pause(0);Pause(1);");
  player_.StopStream();
}

// PlayStream asks for GetCurrentPos, and the timer runs, only when UseTimer is on and the
// frequency is nonzero.
TEST_F(MPEGPlayJournalTest, ThePositionTimerUpdatesAtOnceOnlyWhenItRuns) {
  struct Case {
    bool use_timer;
    int32_t freq;
    bool runs;
  };
  for (const Case& c : {Case{true, 25, true}, Case{false, 25, false}, Case{true, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "UseTimer " << c.use_timer << ", TimerFreq " << c.freq);
    player_.SetTimerFreq(c.freq);
    player_.SetUseTimer(c.use_timer);
    if (c.freq == 0) player_.SetTimerFreq(0);  // and switches UseTimer off again
    Open();
    Calls();
    player_.PlayStream();
    const std::string calls = Calls();
    EXPECT_EQ(calls.find("GetCurrentPos();") != std::string::npos, c.runs) << calls;
    EXPECT_EQ(player_.PositionTimer()->Running(), c.runs);
    // Loading again starts with a stopped timer.
    player_.UnloadDecoder();
    Load(JournalLibraryDir());
  }
}

// A 600-character stream name and a 300-character output name are each refused by the component,
// with no library call recorded.
TEST_F(MPEGPlayJournalTest, NamesTooLongAreRefusedBeforeAnyCall) {
  player_.SetStreamName(std::string(600, 'n'));
  EXPECT_TRUE(menu::test::ThrowsWithMessage<TMPEGError>([&] { player_.OpenStream(); },
                                                        "Stream name too long"));
  EXPECT_EQ(Calls(), "");

  Open();
  player_.SetOutFilename(std::string(300, 'o'));
  player_.SetOutputDevice(TOutputDevice::pcmfile);
  Calls();
  EXPECT_TRUE(menu::test::ThrowsWithMessage<TMPEGError>([&] { player_.PlayStream(); },
                                                        "Output file name too long"));
  EXPECT_EQ(Calls(), "");
}

// Destroying a player closes the stream it has open, and a player with none open makes no call.
// Neither destruction records a deinit.
TEST_F(MPEGPlayJournalTest, DestroyingTheComponentClosesOnlyItsStream) {
  {
    TMPEGPlayer other(nullptr);
    other.SetPathToDLL(JournalLibraryDir());
    other.LoadDecoder();
    other.SetStreamName(MediaPath("tone_1s_mono_22k.mp3"));
    other.OpenStream();
    Calls();
  }
  EXPECT_EQ(Calls(), "Close();");
  {
    TMPEGPlayer idle(nullptr);
    idle.SetPathToDLL(JournalLibraryDir());
    idle.LoadDecoder();
    Calls();
  }
  EXPECT_EQ(Calls(), "");
}

// Unloading closes the open stream before deinit. The library is loaded again so the test ends in
// the state it began with.
TEST_F(MPEGPlayJournalTest, UnloadClosesTheStreamAndDeinitialises) {
  Open();
  Calls();
  player_.UnloadDecoder();
  EXPECT_EQ(Calls(), "Close();deinit();");
  EXPECT_FALSE(player_.Opened());
  Load(JournalLibraryDir());
}

// After each library call the component reads "LastError" and raises what it reports, leaving
// the state it had changed before the call.
TEST_F(MPEGPlayJournalTest, EveryCallIsFollowedByTheErrorCheck) {
  // prepare brings the player to the needed state. The error is then injected into entry, call
  // must throw, and check inspects what the failure left.
  struct Case {
    const char* entry;
    int32_t code;
    std::function<void(TMPEGPlayer&)> prepare;
    std::function<void(TMPEGPlayer&)> call;
    std::function<void(TMPEGPlayer&)> check;
  };
  auto open = [](TMPEGPlayer& p) {
    p.SetStreamName(MediaPath("tone_6s_stereo_44k.mp3"));
    p.OpenStream();
  };
  auto playing = [&](TMPEGPlayer& p) {
    open(p);
    p.PlayStream();
  };
  auto nothing = [](TMPEGPlayer&) {};
  const Case cases[] = {
      {"Open", 3, nothing, open, [](TMPEGPlayer& p) { EXPECT_FALSE(p.Opened()); }},
      {"GetLength", 1, nothing, open,
       [](TMPEGPlayer& p) {
         EXPECT_TRUE(p.Opened());
         EXPECT_EQ(p.PlayedXTimes(), 1);
       }},
      {"SetPriority", 1, open, [](TMPEGPlayer& p) { p.PlayStream(); },
       [](TMPEGPlayer& p) { EXPECT_FALSE(p.Playing()); }},
      {"SetOutputDevice", 5, open, [](TMPEGPlayer& p) { p.PlayStream(); },
       [](TMPEGPlayer& p) { EXPECT_FALSE(p.Playing()); }},
      {"Play", 4, open, [](TMPEGPlayer& p) { p.PlayStream(); },
       [](TMPEGPlayer& p) {
         // A failing Play leaves the stream open but not playing, with PlayedXTimes at 1.
         EXPECT_TRUE(p.Opened());
         EXPECT_FALSE(p.Playing());
         EXPECT_EQ(p.PlayedXTimes(), 1);
       }},
      {"Pause", 1, playing, [](TMPEGPlayer& p) { p.PauseStream(true); },
       [](TMPEGPlayer& p) { EXPECT_FALSE(p.Paused()); }},
      {"Stop", 1, playing, [](TMPEGPlayer& p) { p.StopStream(); },
       [](TMPEGPlayer& p) { EXPECT_TRUE(p.Playing()); }},
      {"Restart", 4, open, [](TMPEGPlayer& p) { p.RestartStream(); },
       [](TMPEGPlayer& p) { EXPECT_FALSE(p.Playing()); }},
      {"Close", 1, open, [](TMPEGPlayer& p) { p.CloseStream(); },
       [](TMPEGPlayer& p) {
         // A failing Close still leaves the stream closed and PlayedXTimes back at 0.
         EXPECT_FALSE(p.Opened());
         EXPECT_EQ(p.PlayedXTimes(), 0);
       }},
      {"GetCurrentPos", 2, open, [](TMPEGPlayer& p) { p.CurrentPosition(); }, nothing},
      {"GetLength", 9, open, [](TMPEGPlayer& p) { p.StreamLength(); }, nothing},
      {"SetPriority", 1, nothing,
       [](TMPEGPlayer& p) { p.SetPlayerPriority(TPlayPriority::Highest); },
       [](TMPEGPlayer& p) { EXPECT_EQ(p.PlayerPriority(), TPlayPriority::Highest); }},
  };
  // Every case ends by turning injection off and reloading the library, so the next case starts
  // from a fresh load.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " reporting " << c.code);
    c.prepare(player_);
    journal_.InjectError(c.entry, c.code);
    try {
      c.call(player_);
      ADD_FAILURE() << "no TMPEGError";
    } catch (const TMPEGError& e) {
      // The message is MPEGErrorText for the injected code, and both the exception and the player
      // keep that code.
      EXPECT_EQ(e.what(), std::string(MPEGErrorText(c.code)));
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_EQ(player_.LastErrorCode(), c.code);
    }
    c.check(player_);
    journal_.InjectError("", 0);
    player_.UnloadDecoder();
    Load(JournalLibraryDir());
  }
}

TEST_F(MPEGPlayJournalTest, ResetAtEndAsksTheLibraryOnlyAfterTheEnd) {
  // The longest tone: a restarted stream must still be playing when it is stopped below, and
  // decoding it into a file takes far longer than the few calls in between.
  Open("tone_6s_stereo_44k.mp3");
  player_.SetOutFilename(dir_.File("out.pcm"));
  player_.SetOutputDevice(TOutputDevice::pcmfile);
  player_.PlayStream();
  Calls();
  // Playing into a PCM file lets the end come without a sound device. WaitForEnd pumps the event
  // loop until Ended turns true.
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(player_.ResetAtEnd());
  EXPECT_FALSE(player_.Playing());
  EXPECT_EQ(Calls(), "ResetPlayerMode();");

  // A failing reset leaves the component playing; the next one finds the library reset.
  player_.RestartStream();
  ASSERT_TRUE(WaitForEnd());
  Calls();
  journal_.InjectError("ResetPlayerMode", 1);
  EXPECT_TRUE(menu::test::ThrowsWithMessage<TMPEGError>([&] { player_.ResetAtEnd(); },
                                                        "Internal decoder error"));
  journal_.InjectError("", 0);
  EXPECT_TRUE(player_.Playing());
  // The library's mode is already reset, so this call returns false yet still stops the component.
  EXPECT_FALSE(player_.ResetAtEnd());
  EXPECT_FALSE(player_.Playing());
  EXPECT_EQ(Calls(), "ResetPlayerMode();ResetPlayerMode();");

  // Restarting clears the ended flag, and a stream stopped before its end is not reset. Played
  // to the sound device, which takes it at its own pace (SDL's dummy driver too), the restarted
  // tone cannot end before it is stopped; into a file it could, on a busy machine.
  player_.CloseStream();
  player_.SetOutputDevice(TOutputDevice::wavemapper);
  Open("tone_1s_mono_22k.mp3");
  player_.PlayStream();
  ASSERT_TRUE(WaitForEnd());
  player_.RestartStream();
  EXPECT_FALSE(player_.Ended());
  player_.StopStream();
  Calls();
  // A stream stopped before its end makes ResetAtEnd return false without calling the library.
  EXPECT_FALSE(player_.ResetAtEnd());
  EXPECT_EQ(Calls(), "");
}

}  // namespace
}  // namespace menu::audiotest
