/*
 * Turns stored Windows-style names into paths that exist on this disk, and supplies folder and
 * file-name helpers. ResolvePath first tries the path as written, then walks it part by part,
 * keeping parts that exist and asking FindEntryIgnoringCase for the rest, with Join building each
 * step. ProgramFilesFolder probes folders derived from ProgramFolder with FileExists and
 * DirectoryExists.
 */
#include "platform/system/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "core/codepage.h"
#include "platform/system/TextCase.h"

namespace menu {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Any kind of entry counts here, unlike FileExists and DirectoryExists below.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// An empty folder means the current one, so a relative path starts with the bare name; a folder
// already ending in '/' gets no second slash.
std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// The entry of `folder` whose name equals `name` without regard to case.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
  // An empty folder stands for the current working folder.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  const std::u16string wanted = Utf8ToUtf16(name);
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (!SameTextUtf16(Utf8ToUtf16(candidate), wanted)) continue;
    // Keeping the smallest name in byte order makes the choice independent of the order readdir
    // returns entries.
    if (!best || candidate < *best) best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::string StoredToFileSystem(std::string_view stored) {
  std::string path = Cp1251ToUtf8(stored);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string FileSystemToStored(std::string_view path) { return Utf8ToCp1251(path); }

std::string ResolvePath(std::string_view path) {
  std::string asWritten(path);
  if (asWritten.empty() || Exists(asWritten)) return asWritten;

  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  // Splits on '/' only; the "<=" makes a trailing slash give a final empty part, so "a/b/" yields
  // "a", "b", "".
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  // A leading '/' yields an empty first part, which is skipped, so the root is seeded here.
  std::string current = path.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    // Empty parts from doubled or trailing slashes are dropped here; the trailing slash is put
    // back at the end.
    if (part.empty() || part == ".") continue;
    std::string exact = Join(current, part);
    if (part == ".." || Exists(exact)) {
      current = std::move(exact);
      continue;
    }
    auto match = FindEntryIgnoringCase(current, part);
    if (!match) {
      // Nothing matches: keep the rest as written.
      std::string rest = current;
      // Join turns an empty part into a lone '/', so "x" with parts "b", "" becomes "x/b/" and the
      // trailing slash survives.
      for (std::size_t j = i; j < parts.size(); ++j) {
        rest = Join(rest, parts[j]);
      }
      return rest;
    }
    current = Join(current, *match);
  }
  // Puts back the trailing slash lost with the empty last part, e.g. "Docs/" resolving to "docs/".
  if (path.back() == '/' && (current.empty() || current.back() != '/')) current += '/';
  return current;
}

std::string ResolveStoredPath(std::string_view folder, std::string_view stored) {
  // The stored name is converted first, so its backslashes are already '/' when ResolvePath
  // splits.
  return ResolvePath(IncludeTrailingSlash(folder) + StoredToFileSystem(stored));
}

bool FileExists(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string IncludeTrailingSlash(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || !IsSeparator(out.back())) out += '/';
  return out;
}

std::string ExtractFilePath(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1])) --i;
  return std::string(path.substr(0, i));
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(ExtractFilePath(path).size()));
}

std::string ExtractFileExt(std::string_view path) {
  std::string name = ExtractFileName(path);
  // Only the name is searched, so "a.b/c" gives "" and "x.tar.gz" gives ".gz".
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ProgramFilesFolder(std::string_view probe, std::string_view installed) {
  const std::string program = ProgramFolder();
  auto holds = [&](const std::string& folder) {
    const std::string path = folder + std::string(probe);
    return FileExists(path) || DirectoryExists(path);
  };
  if (holds(program)) return program;
  const std::string other = IncludeTrailingSlash(program + std::string(installed));
  return holds(other) ? other : program;
}

std::string ProgramFolder() {
  std::string buffer(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminating zero and cuts long targets silently, so a result filling the
  // buffer counts as cut and the working folder is used, as on failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
    char* cwd = ::getcwd(nullptr, 0);
    std::string folder = cwd != nullptr ? cwd : ".";
    ::free(cwd);
    return IncludeTrailingSlash(folder);
  }
  buffer.resize(static_cast<std::size_t>(n));
  return ExtractFilePath(buffer);
}

}  // namespace menu
