/*
 * Positioned byte streams over a file descriptor and over a growable vector. TStream builds Size
 * and the whole-buffer reads and writes from the three virtual primitives. TFileStream serves
 * reads from a 64 KiB read-ahead buffer and keeps os_pos_ at the descriptor's offset, which lies
 * past the untaken buffered bytes. Write, and any seek that leaves the buffer, first calls
 * DropReadAhead, which moves the descriptor back to the logical position. TMemoryStream keeps its
 * position as an index that may pass the end of the data, and writes grow the vector.
 */
#include "core/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/exceptions.h"

namespace menu {

std::int64_t TStream::Size() {
  std::int64_t pos = Position();
  std::int64_t size = Seek(0, SeekOrigin::End);
  Seek(pos, SeekOrigin::Begin);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A zero count never calls Read; any shorter transfer counts as failure, whether from end of
  // data or from an error.
  if (count != 0 && Read(buffer, count) != count) throw EReadError(std::string(msg::kReadError));
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) {
    throw EStreamError(std::string(msg::kWriteError));
  }
}

TFileStream::TFileStream(const std::string& path, Mode mode) {
  int flags = mode == Mode::Read        ? O_RDONLY
              : mode == Mode::ReadWrite ? O_RDWR
                                        : O_RDWR | O_CREAT | O_TRUNC;
  const std::string_view message =
      mode == Mode::Create ? "Cannot create file \"%s\"" : "Cannot open file \"%s\"";
  // Opened without waiting, so that a pipe in a file's place cannot block; only a regular file
  // is taken.
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) throw EStreamError(Format(message, {path}));
  struct stat st {};
  // If fstat fails or the file is not regular, the descriptor is closed here, because the
  // destructor never runs for a constructor that throws.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EStreamError(Format(message, {path}));
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Loops over partial reads and restarts after EINTR. It stops at end of file (0) or at any other
// error and returns the bytes gathered so far, so a short count is the only failure signal.
std::int64_t ReadFully(int fd, std::uint8_t* out, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, out + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

}  // namespace

// Hands unread buffered bytes back to the file by seeking the descriptor back over them. Example:
// 100 bytes read ahead, 40 taken, os_pos_ 1100; lseek by -60 leaves os_pos_ at 1040, the logical
// position.
void TFileStream::DropReadAhead() {
  std::size_t left = ahead_.size() - ahead_pos_;
  if (left > 0) {
    off_t r = ::lseek(fd_, -static_cast<off_t>(left), SEEK_CUR);
    if (r >= 0) os_pos_ = r;
  }
  ahead_.clear();
  ahead_pos_ = 0;
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    if (ahead_pos_ == ahead_.size()) {
      // A request of at least 64 KiB that finds the buffer empty bypasses the buffer and reads
      // straight into the caller's memory.
      if (count - done >= static_cast<std::int64_t>(kReadAhead)) {
        std::int64_t n = ReadFully(fd_, out + done, count - done);
        os_pos_ += n;
        return done + n;
      }
      ahead_.resize(kReadAhead);
      ahead_.resize(static_cast<std::size_t>(ReadFully(fd_, ahead_.data(), kReadAhead)));
      os_pos_ += static_cast<std::int64_t>(ahead_.size());
      ahead_pos_ = 0;
      if (ahead_.empty()) break;
    }
    auto n =
        std::min<std::int64_t>(count - done, static_cast<std::int64_t>(ahead_.size() - ahead_pos_));
    std::memcpy(out + done, ahead_.data() + ahead_pos_, static_cast<std::size_t>(n));
    ahead_pos_ += static_cast<std::size_t>(n);
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  DropReadAhead();
  const auto* in = static_cast<const char*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, in + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  os_pos_ += done;
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  if (origin == SeekOrigin::Current && !ahead_.empty()) {
    // Moves within what was read ahead stay in memory.
    auto target = static_cast<std::int64_t>(ahead_pos_) + offset;
    if (target >= 0 && target <= static_cast<std::int64_t>(ahead_.size())) {
      ahead_pos_ = static_cast<std::size_t>(target);
      // Example: 100 bytes buffered, os_pos_ 1100, ahead_pos_ 40; Seek(-30, Current) gives target
      // 10 and returns 1100 - 90 = 1010, with no system call.
      return os_pos_ - static_cast<std::int64_t>(ahead_.size() - ahead_pos_);
    }
  }
  // Dropping the buffer first makes SEEK_CUR count from the logical position rather than from the
  // end of the read-ahead.
  DropReadAhead();
  int whence = origin == SeekOrigin::Begin     ? SEEK_SET
               : origin == SeekOrigin::Current ? SEEK_CUR
                                               : SEEK_END;
  if (origin == SeekOrigin::Current && offset == 0) return os_pos_;
  off_t r = ::lseek(fd_, offset, whence);
  if (r < 0) return -1;
  os_pos_ = r;
  return r;
}

std::int64_t TFileStream::Size() {
  if (read_size_ >= 0) return read_size_;
  struct stat st {};
  if (::fstat(fd_, &st) == 0) return st.st_size;
  return TStream::Size();
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // pos_ may lie past the end after a Seek; left is then negative and clamped, so nothing is
  // copied.
  std::int64_t left = Size() - pos_;
  std::int64_t n = std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(left, 0));
  if (n > 0) std::memcpy(buffer, data_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  auto end = static_cast<std::size_t>(pos_ + count);
  // Writing past the end grows the vector and zero-fills any gap: with size 4 and pos_ 10, writing
  // two bytes gives size 12 with bytes 4..9 zero.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, buffer, static_cast<std::size_t>(count));
  pos_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  std::int64_t base = origin == SeekOrigin::Begin     ? 0
                      : origin == SeekOrigin::Current ? pos_
                                                      : Size();
  pos_ = std::max<std::int64_t>(0, base + offset);
  return pos_;
}

}  // namespace menu
