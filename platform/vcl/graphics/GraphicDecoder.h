#pragma once
// Picture decoders: each turns the bytes of one picture file into a 32-bit image
// (QImage::Format_ARGB32, rows top-down). They sit behind one interface, one file each, and
// treat every byte as untrusted: damaged or truncated data gives EInvalidGraphic with a clear
// message, and sizes are checked before anything is allocated for them.

#include <QImage>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/exceptions.h"

namespace menu {

class EInvalidGraphic : public Exception {
  using Exception::Exception;
};
class EInvalidGraphicOperation : public Exception {
  using Exception::Exception;
};

using ByteSpan = std::span<const std::uint8_t>;

// Larger pictures are refused: 32 million pixels (128 MiB as 32-bit pixels), 32768 a side.
inline constexpr std::int64_t kMaxGraphicPixels = 32ll * 1024 * 1024;
inline constexpr int kMaxGraphicSide = 32768;

// Raises EInvalidGraphic "Picture is too large (W x H)" for sizes past the limits, and
// `invalidMessage` for sizes that are not positive.
void CheckGraphicSize(std::int64_t width, std::int64_t height, std::string_view invalidMessage);

// A new ARGB32 image, or EInvalidGraphic when memory for it cannot be had.
QImage NewGraphicImage(int width, int height);

class GraphicDecoder {
 public:
  virtual ~GraphicDecoder() = default;
  // "BMP", "JPEG", "GIF", "ICO" or "Metafile".
  virtual std::string_view Kind() const = 0;
  // Whether the data begins like a file of this kind.
  virtual bool Recognizes(ByteSpan data) const = 0;
  virtual QImage Decode(ByteSpan data) const = 0;
};

// The decoder whose signature the data carries, or none.
const GraphicDecoder* FindDecoder(ByteSpan data);
// The decoder for a file name extension (".bmp", ".jpg", ".jpeg", ".gif", ".ico", ".wmf",
// ".emf"; any letter case), or none.
const GraphicDecoder* FindDecoderByExtension(std::string_view extension);
// Decodes by signature; unknown data raises EInvalidGraphic "Unknown picture format".
QImage DecodeGraphic(ByteSpan data);

}  // namespace menu
