/*
 * Tests TFileStream on two points. Opening must refuse anything but a regular file and name the
 * path in the error. Its buffered reads and seeks must give the same results as a TMemoryStream
 * over the same bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "core/exceptions.h"
#include "core/stream.h"

namespace menu {
namespace {

// Only regular files open: a pipe, a device or a folder fails at once with the file's name,
// where opening it would block or read without end.
TEST(FileStream, OnlyRegularFilesOpen) {
  // The process id keeps the pipe name apart between test processes running at once.
  const auto pipe =
      std::filesystem::temp_directory_path() / ("menu_stream_pipe_" + std::to_string(::getpid()));
  // Removes a leftover from an earlier run so mkfifo can succeed.
  std::filesystem::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // A pipe, a device and a folder are each tried in both opening modes.
  for (const std::string& path :
       {pipe.string(), std::string("/dev/zero"), std::filesystem::temp_directory_path().string()}) {
    for (auto mode : {TFileStream::Mode::Read, TFileStream::Mode::ReadWrite}) {
      try {
        TFileStream s(path, mode);
        ADD_FAILURE() << path << " opened";
      } catch (const EStreamError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\"");
      }
    }
  }
  // Creating over an existing pipe must fail too, with the create wording.
  try {
    TFileStream s(pipe.string(), TFileStream::Mode::Create);
    ADD_FAILURE() << "pipe created over";
  } catch (const EStreamError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + pipe.string() + "\"");
  }
  std::filesystem::remove(pipe);
}

// The file stream reads ahead; whatever mix of reads and seeks, it must behave exactly like
// a plain block of memory.
TEST(FileStream, ReadsAndSeeksMatchMemory) {
  std::vector<std::uint8_t> data(300000);
  // A fixed seed makes every run use the same bytes and the same sequence of operations.
  std::mt19937 rng(7);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  auto path = std::filesystem::temp_directory_path() / "menu_stream_test.bin";
  {
    TFileStream out(path.string(), TFileStream::Mode::Create);
    out.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  }
  TFileStream file(path.string(), TFileStream::Mode::Read);
  TMemoryStream memory(data);
  ASSERT_EQ(file.Size(), memory.Size());
  std::uniform_int_distribution<int> op(0, 3), len(0, 90000), small(-5000, 5000);
  for (int step = 0; step < 2000; ++step) {
    switch (op(rng)) {
      case 0: {
        // Every tenth step reads up to 90000 bytes, past the read-ahead; the others read under 700
        // bytes, mostly within it. Reads near the end return fewer bytes, and both counts must
        // agree.
        std::int64_t n = step % 10 == 0 ? len(rng) : len(rng) % 700;
        std::vector<std::uint8_t> a(static_cast<std::size_t>(n)), b(a.size());
        ASSERT_EQ(file.Read(a.data(), n), memory.Read(b.data(), n)) << step;
        ASSERT_EQ(a, b) << step;
        break;
      }
      case 1: {
        std::int64_t off = small(rng);
        // Clamps the offset so the memory stream never seeks before position 0.
        if (memory.Position() + off < 0) off = -memory.Position();
        ASSERT_EQ(file.Seek(off, SeekOrigin::Current), memory.Seek(off, SeekOrigin::Current));
        break;
      }
      case 2: {
        // Targets run from 0 to 270000, all within the 300000-byte file.
        std::int64_t to = len(rng) * 3;
        ASSERT_EQ(file.Seek(to, SeekOrigin::Begin), memory.Seek(to, SeekOrigin::Begin));
        break;
      }
      default:
        ASSERT_EQ(file.Position(), memory.Position()) << step;
    }
  }
  std::filesystem::remove(path);
}

TEST(FileStream, MissingFileIsAClearError) {
  try {
    TFileStream f("/nonexistent/dir/file.pmp", TFileStream::Mode::Read);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file \"/nonexistent/dir/file.pmp\"");
  }
}

}  // namespace
}  // namespace menu
