/*
 * Writes and reads style packages with libzip. PackPackage adds each regular, non-link file at the
 * top of a folder under its file name. UnpackPackage extracts entries by bare name into a staging
 * folder beside the target, then renames them in. Both wrap libzip handles in unique_ptr types, so
 * a throw from their fail lambdas releases the archive, and both report every failure as
 * EPackageError.
 */
#include "palettier/Package.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace menu::palettier {

namespace fs = std::filesystem;

namespace {

// Discarding rather than closing means an archive abandoned by a throw is never written out; only
// the explicit zip_close in PackPackage commits one.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;
using ZipFile = std::unique_ptr<zip_file_t, FileCloser>;

// The bare file name of an entry: what follows its last '/' or '\'. Names that are no file
// name ("", ".", "..") give "".
std::string BareName(std::string_view name) {
  // Both separators count, so "pics/a.bmp" and "pics\a.bmp" both give "a.bmp"; a folder entry such
  // as "pics/" gives "" and the caller skips it.
  const std::size_t cut = name.find_last_of("/\\");
  std::string bare(cut == std::string_view::npos ? name : name.substr(cut + 1));
  if (bare == "." || bare == "..") bare.clear();
  return bare;
}

// Link entries (as Unix archivers store them) are not files to unpack.
bool IsLink(zip_t* z, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // Attributes that cannot be read count as no link, so the entry is unpacked as a file.
  if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0) return false;
  // For entries made on Unix, the high 16 bits of the external attributes hold the file mode,
  // which is tested for the link type.
  return system == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & 0xFFFF);
}

// A folder beside `folder` for the files of one unpacking, removed with the object.
class Staging {
 public:
  explicit Staging(const fs::path& folder) {
    // Up to 100 names ".unpack-<pid>-<i>" are tried. create_directory fails on a name that already
    // exists, so leftovers are stepped over; if all 100 fail, path_ stays empty and the caller
    // refuses.
    for (int i = 0; i < 100 && path_.empty(); ++i) {
      fs::path p = folder.parent_path() /
                   (".unpack-" + std::to_string(::getpid()) + "-" + std::to_string(i));
      std::error_code ec;
      if (fs::create_directory(p, ec) && !ec) path_ = p;
    }
  }
  // Runs on every exit, throws included, and removes whatever staged files were not yet renamed
  // out.
  ~Staging() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

void PackPackage(const std::string& folder, const std::string& target) {
  const auto fail = [&](const std::string& why) {
    std::error_code ec;
    fs::remove(target, ec);
    throw EPackageError(Format("Cannot create the package %s: %s", {target, why}));
  };
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // The listing is not recursive, so subfolders are left out. is_regular_file follows links,
    // which is why links to regular files are excluded separately.
    if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) files.push_back(entry.path());
  }
  if (ec) throw EPackageError(Format("Cannot read the folder %s", {folder}));
  int error = 0;
  // ZIP_EXCL makes the open fail when the target already exists; the libzip error code is then
  // turned into its message.
  Zip z(zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &error));
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    const std::string why = zip_error_strerror(&e);
    zip_error_fini(&e);
    throw EPackageError(Format("Cannot create the package %s: %s", {target, why}));
  }
  for (const fs::path& file : files) {
    zip_source_t* source = zip_source_file(z.get(), file.c_str(), 0, -1);
    if (source == nullptr) fail(zip_strerror(z.get()));
    const zip_int64_t index =
        zip_file_add(z.get(), file.filename().c_str(), source, ZIP_FL_ENC_UTF_8);
    // libzip takes ownership of a source only once zip_file_add succeeds, so on failure it is
    // freed here before the throw.
    if (index < 0) {
      zip_source_free(source);
      fail(zip_strerror(z.get()));
    }
    if (zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) !=
        0) {
      fail(zip_strerror(z.get()));
    }
  }
  // Released first so the deleter does not discard the handle a second time: zip_close frees it on
  // success, and on failure it is still open and is discarded by hand.
  zip_t* raw = z.release();
  if (zip_close(raw) != 0) {
    const std::string why = zip_strerror(raw);
    zip_discard(raw);
    fail(why);
  }
}

std::vector<std::string> UnpackPackage(const std::string& package, const std::string& folder,
                                       std::uint64_t max_bytes) {
  const auto fail = [&](const std::string& why) {
    throw EPackageError(Format("Cannot open the package %s: %s", {package, why}));
  };
  std::error_code ec;
  if (!fs::is_regular_file(package, ec)) fail("no such file");
  int error = 0;
  Zip z(zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!z) fail(error == ZIP_ER_NOZIP ? "not a ZIP archive" : "a damaged ZIP archive");
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  if (count < 0 || static_cast<zip_uint64_t>(count) > kMaxPackageEntries) {
    fail("too many entries");
  }
  // Everything is written beside the working folder first: a failure part-way leaves the
  // working folder as it was.
  const fs::path work(folder);
  Staging staging(work);
  if (staging.Path().empty()) fail("no room to unpack");
  std::uint64_t total = 0;
  std::vector<std::string> names;
  std::vector<char> buffer(64 * 1024);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    if (zip_stat_index(z.get(), i, 0, &st) != 0) fail("a damaged ZIP archive");
    const std::string bare = BareName(st.name != nullptr ? st.name : "");
    if (bare.empty() || IsLink(z.get(), i)) continue;  // folders, links, no names
    // total never exceeds max_bytes, because the read loop fails first, so this subtraction cannot
    // wrap. With 256 MiB allowed and 200 MiB written, an entry stating 100 MiB is refused before
    // it is opened.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > max_bytes - total) fail("too large");
    ZipFile in(zip_fopen_index(z.get(), i, 0));
    if (!in) fail("a damaged ZIP archive");
    const fs::path out_path = staging.Path() / bare;
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    // The sizes an archive states are not trusted: the bytes are counted as they come.
    for (;;) {
      const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
      if (n < 0) fail("a damaged ZIP archive");
      if (n == 0) break;
      total += static_cast<std::uint64_t>(n);
      if (total > max_bytes) fail("too large");
      out.write(buffer.data(), n);
    }
    out.close();
    if (!out) fail("cannot write " + out_path.string());
    // Two entries with the same bare name, such as "a/x.bmp" and "b/x.bmp", write one staged file
    // holding the later bytes. The name is listed once, but both entries count towards the total.
    if (std::find(names.begin(), names.end(), bare) == names.end()) names.push_back(bare);
  }
  for (const std::string& name : names) {
    // A rename replaces whatever stands under the name (a link too), never what it points to.
    fs::rename(staging.Path() / name, work / name, ec);
    if (ec) throw EPackageError(Format("Cannot unpack %s into %s", {name, folder}));
  }
  return names;
}

}  // namespace menu::palettier
