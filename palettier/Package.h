#pragma once
// Style packages: ZIP archives of the regular files of the working folder, each under its bare
// file name, deflated at level 6. Unpacking drops the folder parts of entry names, so nothing is
// ever written outside the working folder; link entries are left out, and archives whose
// entries would unpack to more than a sane amount are refused. A package that cannot be read
// leaves the working folder as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "core/exceptions.h"

namespace menu::palettier {

class EPackageError : public Exception {
  using Exception::Exception;
};

// What unpacking one package may write at most.
inline constexpr std::uint64_t kMaxUnpackedBytes = 256ull << 20;
inline constexpr std::size_t kMaxPackageEntries = 4096;

// Writes a new archive at `target` (which must not exist) holding every regular file of
// `folder`. Fails with EPackageError naming the target; a half-written archive is removed.
void PackPackage(const std::string& folder, const std::string& target);

// Extracts every entry of the archive at `package` into `folder` under its bare name. Fails
// with EPackageError naming the package when it cannot be read or would unpack to more than
// `max_bytes`; then `folder` is unchanged. Returns the names written.
std::vector<std::string> UnpackPackage(const std::string& package, const std::string& folder,
                                       std::uint64_t max_bytes = kMaxUnpackedBytes);

}  // namespace menu::palettier
