// Helpers shared by the tests and benchmarks of the MP3 decoder library and its player:
// generated media, a reference decode straight through libmpg123, scratch folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Wait.h"

namespace mp3test {

// A generated test file (see scripts/make_test_mp3.sh), by name.
std::string MediaPath(const std::string& name);

// The freshly built decoder library.
std::string LibraryPath();

struct Pcm {
  long rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// Decodes a whole file with libmpg123 directly, as signed 16-bit samples.
Pcm ReferenceDecode(const std::string& path);

// Raw 16-bit little-endian samples.
std::vector<int16_t> ReadPcmFile(const std::string& path);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Waiting for a state with a deadline comes from the test support library.
using menu::test::HoldsFor;
using menu::test::WaitUntil;

// A folder of its own under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace mp3test
