#include "platform/vcl/graphics/PngWriter.h"

#include <png.h>

#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace menu {
namespace {

struct PngTarget {
  std::FILE* file = nullptr;
  const QImage* rgb = nullptr;
  char message[256] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
  // A failed write leaves its reason in errno (cleared before writing), libpng only "Write Error".
  const int reason = errno;
  auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
  std::snprintf(target->message, sizeof target->message, "%s",
                reason != 0 ? std::strerror(reason) : message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports its errors by a long jump back here, so nothing in this frame has a
// destructor and nothing set after setjmp is read after the jump.
bool WriteRows(PngTarget& target) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const QImage& rgb = *target.rgb;
  png_init_io(png, target.file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()),
               static_cast<png_uint_32>(rgb.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  // Choosing a filter per row costs more than deflating the whole picture.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < rgb.height(); ++y) {
    png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

bool WritePngFile(const QImage& image, const std::string& path, std::string* error) {
  if (image.isNull()) return Fail(error, "the picture is empty");
  // Only a regular file is written; one left partly written is removed.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return Fail(error, path + ": not a regular file");
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return Fail(error, "there is no memory for the picture");
  PngTarget target;
  target.rgb = &rgb;
  target.file = std::fopen(path.c_str(), "wb");
  if (target.file == nullptr) return Fail(error, path + ": " + std::strerror(errno));
  errno = 0;
  bool written = WriteRows(target);
  std::string reason = target.message[0] != '\0' ? target.message : "it cannot be written";
  if (std::fflush(target.file) != 0 || std::ferror(target.file) != 0) {
    if (written) reason = std::strerror(errno);
    written = false;
  }
  if (std::fclose(target.file) != 0 && written) {
    reason = std::strerror(errno);
    written = false;
  }
  if (!written) {
    std::remove(path.c_str());
    return Fail(error, path + ": " + reason);
  }
  return true;
}

}  // namespace menu
