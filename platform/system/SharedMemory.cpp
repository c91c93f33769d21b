#include "platform/system/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace menu {
namespace {

std::string SystemName(std::string_view name) { return "/" + std::string(name); }

int LockRetrying(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Whether `fd` is still the object that the name refers to (the last holder may have removed
// the name between our open and our lock).
bool StillNamed(int fd, const std::string& name) {
  struct stat mine {};
  struct stat named {};
  if (::fstat(fd, &mine) != 0) return false;
  int other = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (other < 0) return false;
  bool same =
      ::fstat(other, &named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
  ::close(other);
  return same;
}

}  // namespace

SharedMemory::SharedMemory(std::string_view name, std::size_t size)
    : name_(SystemName(name)), size_(size) {
  // A few rounds at most: each retry means another holder removed the name meanwhile.
  for (int attempt = 0; attempt < 64; ++attempt) {
    int fd = ::shm_open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      error_ = "cannot open shared memory " + name_ + ": " + std::strerror(errno);
      return;
    }
    if (LockRetrying(fd, LOCK_SH) != 0) {
      error_ = "cannot lock shared memory " + name_ + ": " + std::strerror(errno);
      ::close(fd);
      return;
    }
    if (!StillNamed(fd, name_)) {
      ::close(fd);
      continue;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (static_cast<std::size_t>(st.st_size) < size_ &&
                                  ::ftruncate(fd, static_cast<off_t>(size_)) != 0)) {
      error_ = "cannot size shared memory " + name_ + ": " + std::strerror(errno);
      fd_ = fd;
      Release();
      return;
    }
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
      error_ = "cannot map shared memory " + name_ + ": " + std::strerror(errno);
      fd_ = fd;
      Release();
      return;
    }
    fd_ = fd;
    data_ = p;
    return;
  }
  error_ = "shared memory " + name_ + " keeps being removed";
}

SharedMemory::~SharedMemory() { Release(); }

void SharedMemory::Release() {
  if (data_ != nullptr) {
    ::munmap(data_, size_);
    data_ = nullptr;
  }
  if (fd_ < 0) return;
  // Only the last holder gets the exclusive lock; it removes the name while holding it, so a
  // newcomer waiting for its shared lock sees the name gone and creates a fresh object.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) ::shm_unlink(name_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool SharedMemory::Exists(std::string_view name) {
  int fd = ::shm_open(SystemName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace menu
