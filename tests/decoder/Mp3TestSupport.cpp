/*
 * Supplies the decoder tests with media and library paths fixed at build time, a reference decode
 * through libmpg123, raw byte and PCM file access, and scratch folders. ReferenceDecode produces
 * the samples that the library's PCM output is compared against, and ReadPcmFile turns such an
 * output file back into samples. TempDir gives each object its own folder, named by process id and
 * a counter, and removes it when the object is destroyed.
 */
#include "Mp3TestSupport.h"

#include <mpg123.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mp3test {

std::string MediaPath(const std::string& name) { return std::string(MP3_TEST_MEDIA) + "/" + name; }

std::string LibraryPath() { return MPEGDLL_FILE; }

Pcm ReferenceDecode(const std::string& path) {
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (mh == nullptr) throw std::runtime_error("mpg123_new failed");
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Clearing every format and then allowing each supported rate, mono or stereo, as signed 16-bit
  // forces that sample encoding whatever the file holds.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  Pcm pcm;
  int encoding = 0;
  if (mpg123_open(mh, path.c_str()) != MPG123_OK ||
      mpg123_getformat(mh, &pcm.rate, &pcm.channels, &encoding) != MPG123_OK) {
    mpg123_delete(mh);
    throw std::runtime_error("reference decode cannot open " + path);
  }
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    size_t done = 0;
    const int r = mpg123_read(mh, buffer.data(), buffer.size(), &done);
    const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
    // done counts bytes, so halving it gives 16-bit samples. The data is appended before the
    // result is checked, so samples delivered together with MPG123_DONE are kept.
    pcm.samples.insert(pcm.samples.end(), samples, samples + done / 2);
    if (r == MPG123_DONE) break;
    // MPG123_NEW_FORMAT is not an error and the loop goes on; any other result deletes the handle
    // before throwing.
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
      mpg123_delete(mh);
      throw std::runtime_error("reference decode failed on " + path);
    }
  }
  mpg123_delete(mh);
  return pcm;
}

std::vector<int16_t> ReadPcmFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Each sample is built low byte first, and an odd trailing byte is dropped by the halved size.
    samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return samples;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector rather than an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir() {
  // The counter keeps the folders of TempDirs in one process distinct, and remove_all first clears
  // anything already under that name.
  static std::atomic<int> counter = 0;
  path_ = std::filesystem::temp_directory_path() /
          ("mp3test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace mp3test
