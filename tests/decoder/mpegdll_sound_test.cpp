// The decoder library playing to the sound card (SDL's dummy driver, or silence where SDL has
// no device for it), and several copies of it in one process.
#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DecoderFixture.h"

namespace mp3test {
namespace {

class DecoderSoundTest : public DecoderTest {
 protected:
  void PlaySound(const char* file) {
    lib_->OpenFile(MediaPath(file));
    ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
    lib_->SetOutputDevice(MPEG_DEVICE_SOUND, "");
    ASSERT_EQ(lib_->Play(0, 0, &ended_), 0);
  }
};

TEST_F(DecoderSoundTest, PauseHoldsThePositionAndContinueGoesOn) {
  PlaySound("tone_6s_stereo_44k.mp3");
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_PLAYING);
  ASSERT_TRUE(WaitUntil([&] { return lib_->GetCurrentPos() >= 100; }));

  lib_->Pause(0);
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_PAUSED);
  const int32_t held = lib_->GetCurrentPos();
  // Held for a while: the time is what is checked.
  EXPECT_TRUE(HoldsFor([&] { return lib_->GetCurrentPos() == held; }, 200));
  lib_->Pause(0);  // pausing again changes nothing
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_PAUSED);

  lib_->Pause(1);
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_PLAYING);
  EXPECT_TRUE(WaitUntil([&] { return lib_->GetCurrentPos() >= held + 100; }));

  lib_->Stop();
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_OPENED);
  EXPECT_EQ(ended_, 0);
  const int32_t stopped_at = lib_->GetCurrentPos();
  EXPECT_GE(stopped_at, held + 100);
  EXPECT_LT(stopped_at, 6000);
}

TEST_F(DecoderSoundTest, SeekMovesThePositionAndPlayingEndsWithTheFlag) {
  PlaySound("tone_6s_stereo_44k.mp3");
  EXPECT_EQ(lib_->Seek(5600), 0);
  EXPECT_TRUE(WaitUntil([&] { return lib_->GetCurrentPos() >= 5600; }));
  EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_ENDED);
  EXPECT_EQ(lib_->GetCurrentPos(), 6000);
  EXPECT_EQ(lib_->Seek(0), MPEG_ERR_MODE);  // nothing plays any more
}

// A play after a stop gets the sound card to itself: nothing of the earlier play is heard or
// counted, and a stream of another format plays at its own rate.
TEST_F(DecoderSoundTest, APlayAfterAStopStartsAfreshInItsOwnFormat) {
  struct Case {
    const char* next;
    int32_t length_ms;
  };
  for (const Case& c : {Case{"tone_2s_stereo_44k.mp3", 2000}, Case{"tone_1s_mono_22k.mp3", 1000}}) {
    SCOPED_TRACE(c.next);
    PlaySound("tone_6s_stereo_44k.mp3");
    ASSERT_TRUE(WaitUntil([&] { return lib_->GetCurrentPos() >= 300; }));
    lib_->Stop();
    lib_->Close();

    PlaySound(c.next);
    EXPECT_LT(lib_->GetCurrentPos(), 300);
    // Played at a wrong rate the stream would end in a quarter of its time: the time is what
    // is checked.
    EXPECT_TRUE(HoldsFor([&] { return !Ended(); }, c.length_ms / 2));
    EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(lib_->GetCurrentPos(), c.length_ms);
    lib_->Close();
  }
}

// Nice value of every thread of this process.
std::vector<int> ThreadNiceValues() {
  std::vector<int> values;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Field 19 is the nice value; fields after the command name in parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 19 && fields >> field; ++i) {
      if (i == 19) values.push_back(std::stoi(field));
    }
  }
  return values;
}

bool SomeThreadHasNice(int nice) {
  const std::vector<int> values = ThreadNiceValues();
  return std::find(values.begin(), values.end(), nice) != values.end();
}

TEST_F(DecoderSoundTest, LowerPrioritiesReachThePlayingThread) {
  lib_->SetPriority(-2);  // lowest
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  PlaySound("tone_6s_stereo_44k.mp3");
  EXPECT_TRUE(WaitUntil([] { return SomeThreadHasNice(10); }));
  lib_->SetPriority(-15);  // idle, while playing
  EXPECT_TRUE(WaitUntil([] { return SomeThreadHasNice(19); }));
  // Raising may be refused without privileges; it is never an error.
  lib_->SetPriority(15);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  lib_->Stop();
}

TEST_F(DecoderSoundTest, DeinitWhilePlayingStopsAndCloses) {
  PlaySound("tone_6s_stereo_44k.mp3");
  lib_->deinit();
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_CLOSED);
  EXPECT_EQ(ended_, 0);
  ASSERT_EQ(lib_->init(), 1);
}

// Copies of the library loaded from different files keep their own streams.
class DecoderCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Pages", "System"}) {
      std::filesystem::create_directories(dir_.path() / name);
      const std::string path = (dir_.path() / name / "mpegdll.dll").string();
      std::filesystem::copy_file(LibraryPath(), path);
      copies_.push_back(std::make_unique<MpegLibrary>(path));
      ASSERT_EQ(copies_.back()->init(), 1);
    }
  }
  void TearDown() override {
    for (auto& copy : copies_) copy->deinit();
  }
  TempDir dir_;
  std::vector<std::unique_ptr<MpegLibrary>> copies_;
};

TEST_F(DecoderCopiesTest, EachCopyHasItsOwnStream) {
  MpegLibrary& a = *copies_[0];
  MpegLibrary& b = *copies_[1];
  ASSERT_NE(a.handle(), b.handle());
  ASSERT_NE(reinterpret_cast<void*>(a.Open), reinterpret_cast<void*>(b.Open));

  a.OpenFile(MediaPath("tone_2s_stereo_44k.mp3"));
  b.OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  EXPECT_EQ(a.GetLength(), 2000);
  EXPECT_EQ(b.GetLength(), 1000);

  // Both play into files at the same time.
  MpegBool ended_a = 0, ended_b = 0;
  a.SetOutputDevice(MPEG_DEVICE_PCMFILE, dir_.File("a.pcm").c_str());
  b.SetOutputDevice(MPEG_DEVICE_PCMFILE, dir_.File("b.pcm").c_str());
  ASSERT_EQ(a.Play(0, 0, &ended_a), 0);
  ASSERT_EQ(b.Play(0, 0, &ended_b), 0);
  EXPECT_TRUE(WaitUntil([&] {
    return std::atomic_ref<MpegBool>(ended_a).load() && std::atomic_ref<MpegBool>(ended_b).load();
  }));
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("a.pcm")),
                          ReferenceDecode(MediaPath("tone_2s_stereo_44k.mp3")).samples));
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("b.pcm")),
                          ReferenceDecode(MediaPath("tone_1s_mono_22k.mp3")).samples));

  // An error in one copy is not seen by the other.
  a.Close();
  a.Stop();
  EXPECT_EQ(a.LastError(), MPEG_ERR_MODE);
  EXPECT_EQ(b.LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(b.GetPlayerMode(), MPEG_MODE_ENDED);
  EXPECT_EQ(a.GetPlayerMode(), MPEG_MODE_CLOSED);
}

TEST_F(DecoderCopiesTest, AllCopiesPlayToTheSoundCardTogether) {
  // SDL's dummy driver opens one device per process: the other copy plays silently, in time.
  std::vector<MpegBool> ended(copies_.size(), 0);
  for (size_t i = 0; i < copies_.size(); ++i) {
    copies_[i]->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
    copies_[i]->SetOutputDevice(MPEG_DEVICE_SOUND, "");
    ASSERT_EQ(copies_[i]->Play(0, 0, &ended[i]), 0);
  }
  for (size_t i = 0; i < copies_.size(); ++i) {
    EXPECT_TRUE(WaitUntil([&] { return std::atomic_ref<MpegBool>(ended[i]).load() != 0; }));
    EXPECT_EQ(copies_[i]->GetCurrentPos(), 1000);
    EXPECT_EQ(copies_[i]->LastError(), MPEG_ERR_NONE);
  }
}

}  // namespace
}  // namespace mp3test
