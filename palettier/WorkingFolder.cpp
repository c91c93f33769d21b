/*
 * Picks the editor's working folder and holds it. The constructor tries "Temp/" beside the
 * program, then "work-1/" to "work-1000/" under the cache folder, and stops at the first folder
 * Take accepts. Take creates the folder, checks it, opens it and takes an exclusive non-blocking
 * flock on that descriptor. The destructor releases the lock by closing the descriptor. When every
 * candidate fails, Path stays empty.
 */
#include "palettier/WorkingFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace menu::palettier {

std::string DefaultCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // XDG_CACHE_HOME counts only when it is an absolute path. Otherwise HOME is used, and without an
  // absolute HOME the folder is "/tmp/.cache/palettier/".
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/palettier/";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && home[0] == '/' ? home : "/tmp") + "/.cache/palettier/";
}

WorkingFolder::WorkingFolder(const std::string& program_folder, std::string cache_folder) {
  if (cache_folder.empty()) cache_folder = DefaultCacheFolder();
  if (Take(program_folder + "Temp/")) return;
  for (int n = 1; n <= 1000; ++n) {
    if (Take(cache_folder + "work-" + std::to_string(n) + "/")) return;
  }
}

WorkingFolder::~WorkingFolder() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool WorkingFolder::Take(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A real folder that this user may write, not a link to somewhere else.
  if (!std::filesystem::is_directory(
          std::filesystem::symlink_status(std::filesystem::path(folder).parent_path(), ec)) ||
      ::access(folder.c_str(), W_OK | X_OK) != 0) {
    return false;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // Another editor holds it: it is not ours to use.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lock_fd_ = fd;
  path_ = folder;
  return true;
}

}  // namespace menu::palettier
