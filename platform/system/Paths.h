#pragma once
// Path rules. Names stored in project and page files are Windows-1251 text with backslashes and
// were written on a file system that ignores letter case; here they become UTF-8 paths with
// slashes, and a path that does not exist as written is looked up part by part without regard
// to case (ASCII and Cyrillic letters). Folders are written with a trailing '/'.

#include <string>
#include <string_view>

namespace menu {

// A stored name as a file-system path: Windows-1251 to UTF-8, every '\' turned into '/'.
// Nothing is looked up.
std::string StoredToFileSystem(std::string_view stored);
// The other way, for showing or storing a file-system path: UTF-8 to Windows-1251, slashes kept.
std::string FileSystemToStored(std::string_view path);

// A UTF-8 path as it exists on disk: unchanged when it exists as written; otherwise each part
// that does not exist is replaced by the entry of its folder that matches without regard to
// case (the first in byte order when several do). From the first part that matches nothing on,
// the rest stays as written, so a missing file keeps its stored spelling.
std::string ResolvePath(std::string_view path);

// `folder` (UTF-8, a trailing '/' optional) followed by a stored relative name, resolved.
std::string ResolveStoredPath(std::string_view folder, std::string_view stored);

// A regular file (or a link to one): pipes, devices and sockets are no files to open here.
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);  // a folder (or a link to one)

// Folder helpers; '/' and '\' both count as separators.
std::string IncludeTrailingSlash(std::string_view folder);
std::string ExtractFilePath(std::string_view path);  // up to and including the last separator
std::string ExtractFileName(std::string_view path);  // after the last separator
std::string ExtractFileExt(std::string_view path);   // ".ext" of the name, or empty

// The folder that holds the running program, ending with '/'.
std::string ProgramFolder();
// Where the program's own files are: the program's folder when `probe` (a file or folder name)
// is there, as in the build tree or a copied folder; otherwise `installed`, a folder relative to
// the program's (as "../share/palettier/" in an installed tree), when `probe` is there.
// With a trailing '/'; the program's folder when neither holds `probe`.
std::string ProgramFilesFolder(std::string_view probe, std::string_view installed);

}  // namespace menu
