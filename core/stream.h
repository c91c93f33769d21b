#pragma once
// Positioned byte streams: files and memory blocks.

#include <cstdint>
#include <string>
#include <vector>

namespace menu {

enum class SeekOrigin { Begin, Current, End };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads or writes up to `count` bytes; returns how many were moved.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(std::int64_t pos) { Seek(pos, SeekOrigin::Begin); }
  virtual std::int64_t Size();

  // Whole reads and writes: "Stream read error" / "Stream write error" when short.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
};

// A file on disk, read-only or created anew. Reads go through a buffer of its own, so that
// readers that read ahead and seek back over small records cost no system calls.
class TFileStream : public TStream {
 public:
  enum class Mode { Read, Create, ReadWrite };
  // Raises EStreamError "Cannot open file "%s"" / "Cannot create file "%s"" on failure.
  TFileStream(const std::string& path, Mode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override;

 private:
  static constexpr std::size_t kReadAhead = 64 * 1024;
  void DropReadAhead();

  int fd_ = -1;
  std::int64_t os_pos_ = 0;          // the file offset of the system, after what was read ahead
  std::int64_t read_size_ = -1;      // the size of a file opened for reading, which stays put
  std::vector<std::uint8_t> ahead_;  // bytes read from the file but not yet taken
  std::size_t ahead_pos_ = 0;
};

// A growable block of memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

  const std::vector<std::uint8_t>& Data() const { return data_; }
  std::vector<std::uint8_t>& Data() { return data_; }
  void Clear() {
    data_.clear();
    pos_ = 0;
  }

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t pos_ = 0;
};

}  // namespace menu
