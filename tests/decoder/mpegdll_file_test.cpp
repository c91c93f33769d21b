// The decoder library with file input, played into PCM files.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "DecoderFixture.h"

namespace mp3test {
namespace {

// Expected values for one generated file: sample rate, bitrate and length in milliseconds.
struct MediaCase {
  const char* file;
  int32_t rate;
  int32_t bitrate;
  int32_t length_ms;
};

class DecoderFileTest : public DecoderTest, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(DecoderFileTest, OpenAnswersTheStreamFormatAndLength) {
  const MediaCase& c = GetParam();
  // Right after a successful Open the stream information can be read, the position is 0, and none
  // of the queries sets an error.
  lib_->OpenFile(MediaPath(c.file));
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_OPENED);
  EXPECT_EQ(lib_->GetFrequency(), c.rate);
  EXPECT_EQ(lib_->GetLayer(), 3);
  EXPECT_EQ(lib_->GetBitrate(), c.bitrate);
  EXPECT_EQ(lib_->GetLength(), c.length_ms);
  EXPECT_EQ(lib_->GetCurrentPos(), 0);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
}

TEST_P(DecoderFileTest, PlayingIntoAPcmFileGivesTheSamplesOfAReferenceDecode) {
  const MediaCase& c = GetParam();
  const Pcm reference = ReferenceDecode(MediaPath(c.file));
  lib_->OpenFile(MediaPath(c.file));
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  // The PCM file must match the libmpg123 reference sample for sample. Afterwards the mode is
  // ENDED and the position equals the whole length.
  EXPECT_TRUE(SameSamples(PlayToPcm(), reference.samples));
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_ENDED);
  EXPECT_EQ(lib_->GetCurrentPos(), c.length_ms);
  // ResetPlayerMode returns 1 when it takes an ended stream back to OPENED, and 0 when called
  // again with nothing to reset.
  EXPECT_EQ(lib_->ResetPlayerMode(), 1);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_OPENED);
  EXPECT_EQ(lib_->ResetPlayerMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Media, DecoderFileTest,
                         ::testing::Values(MediaCase{"tone_2s_stereo_44k.mp3", 44100, 128, 2000},
                                           MediaCase{"tone_1s_mono_22k.mp3", 22050, 64, 1000}));

TEST_F(DecoderTest, PlayWithARangeWritesOnlyThatPartOfTheStream) {
  const Pcm reference = ReferenceDecode(MediaPath("tone_2s_stereo_44k.mp3"));
  lib_->OpenFile(MediaPath("tone_2s_stereo_44k.mp3"));
  // The file is stereo at 44100 Hz, so 500 ms is 22050 frames, or 44100 interleaved samples, and
  // 1500 ms ends at sample 132300.
  const std::vector<int16_t> part(reference.samples.begin() + 44100 / 2 * 2,
                                  reference.samples.begin() + 44100 * 3 / 2 * 2);
  EXPECT_TRUE(SameSamples(PlayToPcm(500, 1500), part));
  EXPECT_EQ(lib_->GetCurrentPos(), 1500);
}

TEST_F(DecoderTest, PlayBeyondTheEndEndsAtOnceWithNothingWritten) {
  lib_->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  // A start at 5000 ms lies past the end of the 1 s stream, so playing ends with an empty output
  // file and no error.
  EXPECT_TRUE(PlayToPcm(5000, 0).empty());
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
}

TEST_F(DecoderTest, RestartPlaysTheSameRangeAgainIntoANewFile) {
  const Pcm reference = ReferenceDecode(MediaPath("tone_1s_mono_22k.mp3"));
  lib_->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  EXPECT_TRUE(SameSamples(PlayToPcm(), reference.samples));
  // Deleting the output first shows that Restart writes the file anew, using the same device and
  // range as the earlier Play.
  std::filesystem::remove(dir_.File("out.pcm"));
  lib_->Restart();
  ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
  EXPECT_TRUE(SameSamples(ReadPcmFile(dir_.File("out.pcm")), reference.samples));
}

TEST_F(DecoderTest, StopAfterTheEndAndPlayAgainStartsFromTheBeginning) {
  const Pcm reference = ReferenceDecode(MediaPath("tone_1s_mono_22k.mp3"));
  lib_->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  PlayToPcm();
  // Stop on an ended stream returns it to OPENED, and the next Play starts from the beginning, so
  // the whole reference is written again.
  lib_->Stop();
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_OPENED);
  EXPECT_TRUE(SameSamples(PlayToPcm(), reference.samples));
}

// Calls that do not fit the mode answer "Incorrect mode" and change nothing.
TEST_F(DecoderTest, CallsOutOfModeAnswerIncorrectMode) {
  struct Call {
    const char* name;
    std::function<void(MpegLibrary&)> run;
  };
  MpegBool ended = 0;
  const std::vector<Call> calls = {
      {"Play", [&](MpegLibrary& l) { EXPECT_EQ(l.Play(0, 0, &ended), MPEG_ERR_MODE); }},
      {"Pause", [](MpegLibrary& l) { l.Pause(0); }},
      {"Continue", [](MpegLibrary& l) { l.Pause(1); }},
      {"Stop", [](MpegLibrary& l) { l.Stop(); }},
      {"Restart", [](MpegLibrary& l) { l.Restart(); }},
      {"GetCurrentPos", [](MpegLibrary& l) { l.GetCurrentPos(); }},
      {"GetLength", [](MpegLibrary& l) { l.GetLength(); }},
      {"GetFrequency", [](MpegLibrary& l) { l.GetFrequency(); }},
      {"Seek", [](MpegLibrary& l) { EXPECT_EQ(l.Seek(0), MPEG_ERR_MODE); }},
  };
  // In the closed mode every call, the Get queries included, sets MPEG_ERR_MODE and leaves the
  // mode CLOSED.
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    call.run(*lib_);
    EXPECT_EQ(lib_->LastError(), MPEG_ERR_MODE);
    EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_CLOSED);
  }

  // Open but never played: nothing to pause, stop, restart or seek in.
  lib_->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  for (const Call& call : calls) {
    const std::string name = call.name;
    // Play and the Get queries are valid once a stream is open, so they are left out here. rfind
    // at position 0 tests for the Get prefix.
    if (name == "Play" || name.rfind("Get", 0) == 0) continue;
    SCOPED_TRACE("opened: " + name);
    call.run(*lib_);
    EXPECT_EQ(lib_->LastError(), MPEG_ERR_MODE);
    EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_OPENED);
  }

  // Closing twice is no fault.
  lib_->Close();
  // The second Close finds the stream already closed and still leaves no error.
  lib_->Close();
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
}

TEST_F(DecoderTest, PlayWhilePlayingAnswersIncorrectMode) {
  // The six-second file is still playing when the second Play arrives, so the mode stays PLAYING
  // rather than ENDED.
  lib_->OpenFile(MediaPath("tone_6s_stereo_44k.mp3"));
  lib_->SetOutputDevice(MPEG_DEVICE_SOUND, "");
  ASSERT_EQ(lib_->Play(0, 0, &ended_), 0);
  EXPECT_EQ(lib_->Play(0, 0, &ended_), MPEG_ERR_MODE);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_MODE);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_PLAYING);
  lib_->Stop();
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
}

TEST_F(DecoderTest, CallsBeforeInitAnswerInternalError) {
  // After deinit, Open fails with MPEG_ERR_INTERNAL and opens nothing; a new init makes the
  // library usable again.
  lib_->deinit();
  lib_->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_INTERNAL);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_CLOSED);
  ASSERT_EQ(lib_->init(), 1);
  lib_->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
}

TEST_F(DecoderTest, BadOutputDevicesAnswerOutputDeviceFailure) {
  // Device 1 with a file name, a PCM file with an empty name, and a PCM file with a null name are
  // each refused at once.
  lib_->SetOutputDevice(1, "x.pcm");
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_OUTPUT);
  lib_->SetOutputDevice(MPEG_DEVICE_PCMFILE, "");
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_OUTPUT);
  lib_->SetOutputDevice(MPEG_DEVICE_PCMFILE, nullptr);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_OUTPUT);

  // A file that cannot be created fails the play and leaves the stream open.
  lib_->OpenFile(MediaPath("tone_1s_mono_22k.mp3"));
  // SetOutputDevice accepts this path without checking the folder, so the error shows only at
  // Play, which also leaves the ended flag at 0.
  lib_->SetOutputDevice(MPEG_DEVICE_PCMFILE, dir_.File("no/such/folder/out.pcm").c_str());
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
  EXPECT_EQ(lib_->Play(0, 0, &ended_), MPEG_ERR_OUTPUT);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_OUTPUT);
  EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_OPENED);
  EXPECT_EQ(ended_, 0);
}

std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
  // The seed makes the bytes the same on every run, and each byte is the low eight bits of one
  // generator output.
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

std::vector<uint8_t> WavFile() {
  // A RIFF header and a second of a rising ramp: sound, but no MP3.
  std::vector<uint8_t> bytes = {'R', 'I', 'F',  'F',  0x24, 0x58, 0x01, 0,    'W',  'A',  'V',
                                'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                1,   0,   0x44, 0xAC, 0,    0,    0x88, 0x58, 0x01, 0,    2,
                                0,   16,  0,    'd',  'a',  't',  'a',  0x00, 0x58, 0x01, 0};
  for (int i = 0; i < 44100; ++i) {
    // Each sample i is written low byte first, which gives a 16-bit ramp of 44100 samples.
    bytes.push_back(static_cast<uint8_t>(i));
    bytes.push_back(static_cast<uint8_t>(i >> 8));
  }
  return bytes;
}

TEST_F(DecoderTest, InputThatIsNoReadableMp3AnswersInputStreamError) {
  const std::vector<uint8_t> mp3 = ReadBytes(MediaPath("tone_2s_stereo_44k.mp3"));
  const std::string text = "This is a text file, not an MP3.\n";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", std::vector<uint8_t>(text.begin(), text.end())},
      {"zeros", std::vector<uint8_t>(100000, 0)},
      {"random", RandomBytes(200000, 1)},
      {"other random", RandomBytes(5000, 2)},
      {"wav", WavFile()},
      {"first bytes of an mp3", std::vector<uint8_t>(mp3.begin(), mp3.begin() + 300)},
  };
  // Every case reuses one path, and WriteBytes truncates it, so each Open sees only that case's
  // bytes. A failed Open leaves the mode CLOSED, so Play answers MPEG_ERR_MODE.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File("bad.mp3");
    WriteBytes(path, c.bytes);
    lib_->OpenFile(path);
    EXPECT_EQ(lib_->LastError(), MPEG_ERR_INPUT);
    EXPECT_EQ(lib_->GetPlayerMode(), MPEG_MODE_CLOSED);
    EXPECT_EQ(lib_->Play(0, 0, &ended_), MPEG_ERR_MODE);
  }
  // A missing file, a folder and an empty path fail the same way as unreadable content.
  for (const std::string& path : {dir_.File("missing.mp3"), dir_.path().string(), std::string()}) {
    SCOPED_TRACE(path);
    lib_->OpenFile(path);
    EXPECT_EQ(lib_->LastError(), MPEG_ERR_INPUT);
  }
  // A null path also answers MPEG_ERR_INPUT.
  lib_->Open(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(lib_->LastError(), MPEG_ERR_INPUT);
}

TEST_F(DecoderTest, DamagedMp3PlaysWhatCanBeDecoded) {
  const std::vector<uint8_t> mp3 = ReadBytes(MediaPath("tone_2s_stereo_44k.mp3"));
  std::vector<uint8_t> holed = mp3;
  const std::vector<uint8_t> noise = RandomBytes(3000, 3);
  // The holed copy has 3000 random bytes written over its middle, while the cut copy keeps only
  // the first half of the file.
  std::copy(noise.begin(), noise.end(), holed.begin() + holed.size() / 2);
  const std::vector<uint8_t> cut(mp3.begin(), mp3.begin() + mp3.size() / 2);
  const Pcm reference = ReferenceDecode(MediaPath("tone_2s_stereo_44k.mp3"));

  for (const auto& [name, bytes] : {std::pair{"holed", holed}, std::pair{"cut", cut}}) {
    SCOPED_TRACE(name);
    const std::string path = dir_.File("damaged.mp3");
    WriteBytes(path, bytes);
    lib_->OpenFile(path);
    ASSERT_EQ(lib_->LastError(), MPEG_ERR_NONE);
    const std::vector<int16_t> samples = PlayToPcm();
    // Neither copy yields the exact reference, so the sample count is only bounded: more than a
    // third of the reference samples, and no more than the reference plus 2 * 1152 * 2.
    EXPECT_GT(samples.size(), reference.samples.size() / 3);
    EXPECT_LE(samples.size(), reference.samples.size() + 2 * 1152 * 2);
    // Closing returns the library to CLOSED, so the next case opens the rewritten file from
    // scratch.
    lib_->Close();
  }
}

}  // namespace
}  // namespace mp3test
