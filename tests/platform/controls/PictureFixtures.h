#pragma once
// Small picture files made at test time: BMP and JPEG through the program's own encoder and
// Qt, GIF and ICO written byte by byte here, and metafile headers.

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/writer.h"
#include "platform/vcl/graphics/BmpDecoder.h"

namespace menu::pictures {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void Append(Bytes& b, std::string_view text) { b.insert(b.end(), text.begin(), text.end()); }

// An opaque picture with a distinct colour in every pixel.
inline QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, 90));
  }
  return image;
}

inline Bytes BmpFile(const QImage& image) {
  QByteArray bmp = EncodeBmp24(image);
  return {bmp.begin(), bmp.end()};
}

inline Bytes JpegFile(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(100);
  writer.write(image);
  return {out.begin(), out.end()};
}

struct GifFrameSpec {
  std::vector<std::uint8_t> indices;  // frame-sized, rows top-down
  int delayCs = 0;
  int transparentIndex = -1;
  int disposal = 0;  // 0 none, 1 keep, 2 restore background, 3 restore previous
  // The frame's area; a width or height of 0 means the whole screen.
  int left = 0, top = 0, width = 0, height = 0;
};

// A GIF89a of frames with a 256-entry colour table (unused entries black). The pixels are
// coded with 9-bit codes and a clear code every 250, so no code grows.
inline Bytes GifFile(int width, int height, const std::vector<QRgb>& palette,
                     const std::vector<GifFrameSpec>& frames) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, static_cast<std::uint32_t>(width));
  Put16(b, static_cast<std::uint32_t>(height));
  b.push_back(0xF7);  // global table of 256 colours
  b.push_back(0);
  b.push_back(0);
  for (int i = 0; i < 256; ++i) {
    QRgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : 0;
    b.push_back(static_cast<std::uint8_t>(qRed(c)));
    b.push_back(static_cast<std::uint8_t>(qGreen(c)));
    b.push_back(static_cast<std::uint8_t>(qBlue(c)));
  }
  for (const GifFrameSpec& f : frames) {
    Append(b, Bytes{0x21, 0xF9, 4});
    b.push_back(static_cast<std::uint8_t>((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
    Put16(b, static_cast<std::uint32_t>(f.delayCs));
    b.push_back(static_cast<std::uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
    b.push_back(0);
    b.push_back(0x2C);
    Put16(b, static_cast<std::uint32_t>(f.left));
    Put16(b, static_cast<std::uint32_t>(f.top));
    Put16(b, static_cast<std::uint32_t>(f.width > 0 ? f.width : width));
    Put16(b, static_cast<std::uint32_t>(f.height > 0 ? f.height : height));
    b.push_back(0);
    b.push_back(8);  // minimum code size
    Bytes packed;
    std::uint32_t acc = 0;
    int bits = 0;
    auto code = [&](std::uint32_t c) {
      acc |= c << bits;
      bits += 9;
      while (bits >= 8) {
        packed.push_back(static_cast<std::uint8_t>(acc));
        acc >>= 8;
        bits -= 8;
      }
    };
    for (std::size_t i = 0; i < f.indices.size(); ++i) {
      if (i % 250 == 0) code(256);
      code(f.indices[i]);
    }
    code(257);
    if (bits > 0) packed.push_back(static_cast<std::uint8_t>(acc));
    for (std::size_t at = 0; at < packed.size(); at += 255) {
      std::size_t n = std::min<std::size_t>(255, packed.size() - at);
      b.push_back(static_cast<std::uint8_t>(n));
      b.insert(b.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
               packed.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    b.push_back(0);
  }
  b.push_back(0x3B);
  return b;
}

// An icon with one 32-bit image (alpha from `image`).
inline Bytes IcoFile(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const auto w = static_cast<std::uint32_t>(image.width());
  const auto h = static_cast<std::uint32_t>(image.height());
  const std::uint32_t mask_stride = (w + 31) / 32 * 4;
  const std::uint32_t dib_size = 40 + w * h * 4 + mask_stride * h;
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 1);
  b.push_back(static_cast<std::uint8_t>(w));
  b.push_back(static_cast<std::uint8_t>(h));
  b.push_back(0);
  b.push_back(0);
  Put16(b, 1);
  Put16(b, 32);
  Put32(b, dib_size);
  Put32(b, 22);
  Put32(b, 40);
  Put32(b, w);
  Put32(b, h * 2);
  Put16(b, 1);
  Put16(b, 32);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
    for (int x = 0; x < static_cast<int>(w); ++x) {
      QRgb p = image.pixel(x, y);
      b.push_back(static_cast<std::uint8_t>(qBlue(p)));
      b.push_back(static_cast<std::uint8_t>(qGreen(p)));
      b.push_back(static_cast<std::uint8_t>(qRed(p)));
      b.push_back(static_cast<std::uint8_t>(qAlpha(p)));
    }
  }
  b.insert(b.end(), mask_stride * h, 0);
  return b;
}

// An enhanced metafile of only a header and the end record; the frame is in hundredths of a
// millimetre.
inline Bytes EmfFile(int frameWidth, int frameHeight) {
  Bytes b;
  Put32(b, 1);
  Put32(b, 88);
  for (int i = 0; i < 4; ++i) Put32(b, 0);  // bounds
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(frameWidth));
  Put32(b, static_cast<std::uint32_t>(frameHeight));
  Put32(b, 0x464D4520);  // " EMF"
  Put32(b, 0x10000);
  Put32(b, 88 + 20);
  Put32(b, 2);
  Put16(b, 1);
  Put16(b, 0);
  for (int i = 0; i < 3; ++i) Put32(b, 0);
  for (int i = 0; i < 4; ++i) Put32(b, 100);  // device and millimetre sizes
  Put32(b, 14);                               // EMR_EOF
  Put32(b, 20);
  Put32(b, 0);
  Put32(b, 16);
  Put32(b, 20);
  return b;
}

// A placeable Windows metafile with the bounding box (0, 0, w, h) at `inch` units per inch.
inline Bytes PlaceableWmfFile(int w, int h, int inch) {
  Bytes b;
  Put32(b, 0x9AC6CDD7u);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, static_cast<std::uint32_t>(w));
  Put16(b, static_cast<std::uint32_t>(h));
  Put16(b, static_cast<std::uint32_t>(inch));
  Put32(b, 0);
  Put16(b, 0);  // checksum, not checked
  Put16(b, 1);
  Put16(b, 9);
  Put16(b, 0x300);
  Put32(b, 12);
  Put16(b, 0);
  Put32(b, 3);
  Put16(b, 0);
  Put32(b, 3);  // end record
  Put16(b, 0);
  return b;
}

// A picture's "Data" block: the class name, then `payload` as it stands.
inline Bytes DataBlock(std::string_view class_name, const Bytes& payload) {
  Bytes b;
  b.push_back(static_cast<std::uint8_t>(class_name.size()));
  Append(b, class_name);
  Append(b, payload);
  return b;
}

inline Bytes SizePrefixed(const Bytes& file) {
  Bytes b;
  Put32(b, static_cast<std::uint32_t>(file.size()));
  Append(b, file);
  return b;
}

// An object stream of a TImage named Image1 whose "Picture.Data" is `block`, followed by
// Stretch = True, so tests see whether reading went on after the picture.
inline TMemoryStream ImageStream(const Bytes& block) {
  TMemoryStream stream;
  {
    TWriter w(stream);
    w.WriteSignature();
    w.WriteStr("TImage");
    w.WriteStr("Image1");
    w.WriteStr("Picture.Data");
    w.WriteBinary(block.data(), block.size());
    w.WriteStr("Stretch");
    w.WriteBoolean(true);
    w.WriteListEnd();
    w.WriteListEnd();
    w.FlushBuffer();
  }
  stream.SetPosition(0);
  return stream;
}

}  // namespace menu::pictures
