// A freshly loaded and initialised copy of the decoder library per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Mp3TestSupport.h"
#include "MpegLibrary.h"

namespace mp3test {

class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = std::make_unique<MpegLibrary>(LibraryPath());
    ASSERT_EQ(lib_->init(), 1);
  }
  void TearDown() override {
    lib_->deinit();
    lib_.reset();
  }

  bool Ended() const { return std::atomic_ref<const MpegBool>(ended_).load() != 0; }

  // Plays the open stream into a PCM file, waits for the end and answers the samples.
  std::vector<int16_t> PlayToPcm(int32_t start_ms = 0, int32_t end_ms = 0) {
    const std::string out = dir_.File("out.pcm");
    lib_->SetOutputDevice(MPEG_DEVICE_PCMFILE, out.c_str());
    EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
    EXPECT_EQ(lib_->Play(start_ms, end_ms, &ended_), 0);
    EXPECT_EQ(lib_->LastError(), MPEG_ERR_NONE);
    EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
    return ReadPcmFile(out);
  }

  TempDir dir_;
  std::unique_ptr<MpegLibrary> lib_;
  MpegBool ended_ = 0;
};

// Compares sample vectors and names the first difference instead of dumping both.
inline ::testing::AssertionResult SameSamples(const std::vector<int16_t>& actual,
                                              const std::vector<int16_t>& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << actual.size() << " samples, expected " << expected.size();
  }
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      return ::testing::AssertionFailure()
             << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace mp3test
