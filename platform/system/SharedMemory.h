#pragma once
// A named block of memory shared by every process that opens the same name; it exists while at
// least one holder has it open and is removed when the last one releases it. Built on a POSIX
// shared-memory object: each holder keeps a shared file lock on it, and the holder that can turn
// its lock exclusive on release is the last and removes the name. The kernel drops the locks of
// a process that dies, so a crashed holder never keeps the object alive for the others.

#include <cstddef>
#include <string>
#include <string_view>

namespace menu {

// The marker object of running players.
inline constexpr std::string_view kEndMarkerName = "ZVQ_end";
inline constexpr std::size_t kEndMarkerSize = 1024;

class SharedMemory {
 public:
  // Creates the object, or opens it when another holder has it. Never throws: when the system
  // refuses, IsOpen() is false and Error() says why.
  explicit SharedMemory(std::string_view name = kEndMarkerName, std::size_t size = kEndMarkerSize);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  bool IsOpen() const { return data_ != nullptr; }
  void* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  const std::string& Name() const { return name_; }
  const std::string& Error() const { return error_; }

  // Gives the object up; the last holder removes it. Safe to call twice.
  void Release();

  // Whether an object of that name exists now.
  static bool Exists(std::string_view name);

 private:
  std::string name_;  // system name, with the leading '/'
  std::size_t size_;
  int fd_ = -1;
  void* data_ = nullptr;
  std::string error_;
};

}  // namespace menu
