#pragma once
// The working folder in which the open package's member files lie while it is edited. Each
// running editor has one of its own: "Temp/" beside the program when that can be written and
// no other editor holds it, otherwise a folder under the user's cache folder. The folder is
// made when missing and held (a lock on the folder itself) for the object's life.

#include <string>

namespace menu::palettier {

class WorkingFolder {
 public:
  // `program_folder` ends with '/'. `cache_folder` is where the fallback folders go (by default
  // $XDG_CACHE_HOME/palettier, or ~/.cache/palettier).
  explicit WorkingFolder(const std::string& program_folder, std::string cache_folder = "");
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  // The folder, ending with '/'; empty when none could be had.
  const std::string& Path() const { return path_; }

 private:
  // Makes the folder when missing and takes its lock; false when it cannot be had.
  bool Take(const std::string& folder);
  std::string path_;
  int lock_fd_ = -1;
};

// The user's cache folder for the editor.
std::string DefaultCacheFolder();

}  // namespace menu::palettier
