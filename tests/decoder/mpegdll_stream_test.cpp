// The decoder library reading through the six stream callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "DecoderFixture.h"

namespace mp3test {
namespace {

// MP3 data in memory, served through the callbacks, counting what the library asks for.
struct MemoryStream {
  // The bytes served to the library; OnGetSize reports their full length and OnSeek bounds targets
  // by it.
  std::vector<uint8_t> data;
  // Reported to the library by OnOpen, and also makes every OnSeek fail, so the test checks both
  // the flag and the seek count.
  bool nonseekable = false;
  bool restart_answer = true;
  // OnRead reports this on every call, even when it has copied bytes.
  bool read_answer = true;
  // Read position; its address doubles as the context OnOpen hands out, which OnRead checks and
  // OnClose records.
  size_t pos = 0;
  int opens = 0, closes = 0, restarts = 0, seeks = 0;
  // Lets a test confirm that Close hands back the same context OnOpen gave.
  void* closed_context = nullptr;

  static MemoryStream& Of(void* user) { return *static_cast<MemoryStream*>(user); }
  static void OnOpen(void* user, MpegBool* nonseekable, void** context) {
    MemoryStream& s = Of(user);
    ++s.opens;
    *nonseekable = s.nonseekable ? 1 : 0;
    *context = &s.pos;
  }
  static void OnClose(void* user, void* context) {
    ++Of(user).closes;
    Of(user).closed_context = context;
  }
  static void OnRestart(void* user, void*, MpegBool* res) {
    MemoryStream& s = Of(user);
    ++s.restarts;
    // Rewinds whatever restart_answer says, so a refused restart still moves the position back to
    // the start.
    s.pos = 0;
    *res = s.restart_answer ? 1 : 0;
  }
  static void OnRead(void* user, void* context, void* buffer, int32_t wanted, int32_t* read,
                     MpegBool* res) {
    MemoryStream& s = Of(user);
    EXPECT_EQ(context, &s.pos);
    // Clamps to what is left: with 658 bytes at pos 600 and 100 wanted, n is 58; at the end n is 0
    // and the call still reports read_answer.
    const size_t n = std::min<size_t>(wanted, s.data.size() - s.pos);
    if (n > 0) std::memcpy(buffer, s.data.data() + s.pos, n);
    s.pos += n;
    *read = static_cast<int32_t>(n);
    *res = s.read_answer ? 1 : 0;
  }
  // Offset counts from the start, the current position or the end; at pos 100, MPEG_SEEK_CURRENT
  // with -30 gives 70, which becomes pos and the answer.
  static void OnSeek(void* user, void*, int32_t offset, int32_t method, int32_t* res) {
    MemoryStream& s = Of(user);
    ++s.seeks;
    int64_t target = offset;
    if (method == MPEG_SEEK_CURRENT) target += static_cast<int64_t>(s.pos);
    if (method == MPEG_SEEK_END) target += static_cast<int64_t>(s.data.size());
    // Out-of-range targets (below 0 or past the size) and any seek on a nonseekable stream answer
    // -1 and leave pos untouched.
    if (s.nonseekable || target < 0 || target > static_cast<int64_t>(s.data.size())) {
      *res = -1;
      return;
    }
    s.pos = static_cast<size_t>(target);
    *res = static_cast<int32_t>(target);
  }
  static void OnGetSize(void* user, void*, int32_t* res) {
    *res = static_cast<int32_t>(Of(user).data.size());
  }

  void OpenIn(MpegLibrary& lib) {
    // Passes this as the user pointer, so the MemoryStream must outlive every callback the library
    // makes.
    lib.Open(nullptr, 1, OnOpen, OnClose, OnRestart, OnRead, OnSeek, OnGetSize, this);
  }
};

class DecoderStreamTest : public DecoderTest {
 protected:
  void SetUp() override {
    DecoderTest::SetUp();
    stream_.data = ReadBytes(MediaPath("tone_2s_stereo_44k.mp3"));
    // Decodes the same file separately, so each test compares the callback path against it.
    reference_ = ReferenceDecode(MediaPath("tone_2s_stereo_44k.mp3"));
  }
  MemoryStream stream_;
  Pcm reference_;
};

TEST_F(DecoderStreamTest, SeekableStreamPlaysLikeTheFile) {
  stream_.OpenIn(*lib_);
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(stream_.opens, 1);
  // The two-second tone's length as the library reports it for a seekable stream.
  EXPECT_EQ(lib_->GetLength(), 2000);
  EXPECT_TRUE(SameSamples(PlayToPcm(), reference_.samples));
  lib_->Close();
  EXPECT_EQ(stream_.closes, 1);
  EXPECT_EQ(stream_.closed_context, &stream_.pos);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_CLOSED);
}

TEST_F(DecoderStreamTest, NonSeekableStreamPlaysAndRestartsThroughTheRestartCallback) {
  stream_.nonseekable = true;
  stream_.OpenIn(*lib_);
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  // Opening and playing a nonseekable stream must get by without a single seek.
  EXPECT_EQ(stream_.seeks, 0);
  EXPECT_TRUE(SameSamples(PlayToPcm(), reference_.samples));

  lib_->Restart();
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(stream_.restarts, 1);
  EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("out.pcm")), reference_.samples));

  // A refused restart leaves the stream opened and reports MPEG_ERR_NONSEEKABLE, with no seek
  // tried instead.
  stream_.restart_answer = false;
  lib_->Restart();
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONSEEKABLE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_OPENED);
  EXPECT_EQ(stream_.seeks, 0);
}

// A damaged stream: a first frame whose Info tag claims 2^31 frames, then three short frames of
// other kinds. Played to its end, it starts again through the restart callback at once; a
// decoder that kept what the first pass had learnt searched the stream for a header for most
// of a minute, with the caller waiting in Restart.
TEST_F(DecoderStreamTest, ADamagedNonSeekableStreamStartsAgainAtOnce) {
  // Zero-filled buffer; each entry of parts is copied in at its offset.
  std::vector<uint8_t> data(658, 0);
  const std::pair<size_t, std::vector<uint8_t>> parts[] = {
      {0, {0xFF, 0xFB, 0x90}},                                   // MPEG-1 layer III, 417 bytes
      {36, {'I', 'n', 'f', 'o', 0, 0, 0, 0xF7, 0x80, 0, 0, 0}},  // flags, 2^31 frames
      {152, {0xF0}},
      {173, {0x3A}},
      {417, {0xFF, 0xF3, 0x40}},
      {521, {0xFF, 0xF3, 0x42}},
      {626, {0xFF, 0xFF, 0x11}}};
  for (const auto& [at, bytes] : parts) std::copy(bytes.begin(), bytes.end(), data.begin() + at);
  stream_.data = data;
  stream_.nonseekable = true;
  stream_.OpenIn(*lib_);
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  PlayToPcm();

  std::atomic<bool> restarted = false;
  // Restart runs on its own thread so a hang shows as WaitUntil timing out instead of blocking the
  // test body; join still waits for it.
  std::thread caller([&] {
    lib_->Restart();
    restarted = true;
  });
  const bool in_time = WaitUntil([&] { return restarted.load(); });
  caller.join();
  EXPECT_TRUE(in_time);
  EXPECT_EQ(stream_.restarts, 1);
  EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
}

TEST_F(DecoderStreamTest, SeekOnANonSeekableStreamAnswersNonSeekable) {
  stream_.nonseekable = true;
  stream_.OpenIn(*lib_);
  lib_->SetOutputDevice(MPEG_DEVICE_SOUND, "");
  ASSERT_EQ(lib_->Play(0, 0, &ended_), 0);
  EXPECT_EQ(lib_->Seek(1000), MPEG_ERR_NONSEEKABLE);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONSEEKABLE);
  lib_->Stop();
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
}

TEST_F(DecoderStreamTest, StreamsThatCannotBeReadAnswerInputStreamError) {
  stream_.read_answer = false;
  stream_.OpenIn(*lib_);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_INPUT);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_CLOSED);
  // Rejecting the stream after OnOpen must still call OnClose once.
  EXPECT_EQ(stream_.closes, 1);  // what was opened is closed again

  stream_.read_answer = true;
  stream_.data.assign(30000, 0x55);
  // OnOpen does not reset pos, and the failed open above moved it, so it is rewound by hand.
  stream_.pos = 0;
  stream_.OpenIn(*lib_);
  // Data that reads fine but holds only one repeated byte still ends in MPEG_ERR_INPUT.
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_INPUT);

  // No callbacks at all: nothing to read from.
  lib_->Open(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_INPUT);
}

}  // namespace
}  // namespace mp3test
