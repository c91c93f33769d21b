/*
 * Holds one instance of each picture decoder and picks among them. Lookup by content tries the
 * decoders in a fixed order and takes the first whose Recognizes accepts the data. Lookup by
 * extension lowers the case first. DecodeGraphic chains the content lookup and the decode.
 * CheckGraphicSize and NewGraphicImage are the size and allocation guards that the decoders share.
 */
#include "platform/vcl/graphics/GraphicDecoder.h"

#include <array>
#include <new>

#include "core/codepage.h"
#include "platform/vcl/graphics/BmpDecoder.h"
#include "platform/vcl/graphics/GifDecoder.h"
#include "platform/vcl/graphics/IcoDecoder.h"
#include "platform/vcl/graphics/JpegDecoder.h"
#include "platform/vcl/graphics/MetafileDecoder.h"

namespace menu {
namespace {

const BmpDecoder kBmp;
const JpegDecoder kJpeg;
const GifDecoder kGif;
const IcoDecoder kIco;
const MetafileDecoder kMetafile;

// The order matters, because FindDecoder returns the first match; data that two decoders would
// both accept goes to the earlier one.
const std::array<const GraphicDecoder*, 5> kDecoders = {&kBmp, &kJpeg, &kGif, &kIco, &kMetafile};

}  // namespace

void CheckGraphicSize(std::int64_t width, std::int64_t height, std::string_view invalidMessage) {
  if (width <= 0 || height <= 0) throw EInvalidGraphic(std::string(invalidMessage));
  // The product is taken in 64 bits, so 32768 x 32768 cannot overflow. It is 1073741824, past the
  // 33554432-pixel limit, so it is refused even though each side is allowed.
  if (width > kMaxGraphicSide || height > kMaxGraphicSide || width * height > kMaxGraphicPixels) {
    throw EInvalidGraphic("Picture is too large (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
  }
}

QImage NewGraphicImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  // QImage gives a null image instead of throwing when it cannot allocate its pixels, so a null
  // image is turned into the error here.
  if (image.isNull()) throw EInvalidGraphic("Not enough memory for the picture");
  return image;
}

const GraphicDecoder* FindDecoder(ByteSpan data) {
  for (const GraphicDecoder* d : kDecoders) {
    if (d->Recognizes(data)) return d;
  }
  return nullptr;
}

const GraphicDecoder* FindDecoderByExtension(std::string_view extension) {
  std::string ext = AsciiLowerCase(extension);
  if (ext == ".bmp" || ext == ".dib") return &kBmp;
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif") return &kJpeg;
  if (ext == ".gif") return &kGif;
  if (ext == ".ico") return &kIco;
  if (ext == ".wmf" || ext == ".emf") return &kMetafile;
  return nullptr;
}

QImage DecodeGraphic(ByteSpan data) {
  const GraphicDecoder* d = FindDecoder(data);
  if (d == nullptr) throw EInvalidGraphic("Unknown picture format");
  return d->Decode(data);
}

}  // namespace menu
