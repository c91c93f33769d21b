#include "platform/vcl/graphics/IcoDecoder.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/graphics/BmpDecoder.h"
#include "platform/vcl/graphics/ByteReader.h"

namespace menu {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

IconImage DecodeEntry(ByteSpan block) {
  IconImage icon;
  if (block.size() >= 8 && std::memcmp(block.data(), kPngSignature, 8) == 0) {
    // PNG images (icons of Windows Vista and later); the PNG header gives the size, which is
    // checked before Qt decodes anything.
    if (block.size() < 24) throw EInvalidGraphic(std::string(kInvalidIcon));
    auto be32 = [&](std::size_t at) {
      return (static_cast<std::uint32_t>(block[at]) << 24) | (block[at + 1] << 16) |
             (block[at + 2] << 8) | block[at + 3];
    };
    CheckGraphicSize(be32(16), be32(20), kInvalidIcon);
    QImage png = QImage::fromData(block.data(), static_cast<int>(block.size()), "PNG");
    if (png.isNull()) throw EInvalidGraphic(std::string(kInvalidIcon));
    icon.image = png.convertToFormat(QImage::Format_ARGB32);
    icon.bitsPerPixel = 32;
    return icon;
  }
  DibResult dib = DecodeDib(block, true, kInvalidIcon);
  icon.image = std::move(dib.image);
  icon.bitsPerPixel = block.size() >= 16 ? (block[14] | (block[15] << 8)) : 0;
  if (dib.alphaUsed) return icon;
  // The AND mask follows the colour pixels: one bit a pixel, rows bottom-up, 1 = transparent.
  // A mask cut off by the end of the data leaves the rest opaque.
  const int w = icon.image.width();
  const int h = icon.image.height();
  const std::size_t stride = static_cast<std::size_t>((w + 31) / 32) * 4;
  for (int y = 0; y < h; ++y) {
    std::size_t at = dib.pixelEnd + stride * static_cast<std::size_t>(y);
    if (at + stride > block.size()) break;
    auto* row = reinterpret_cast<QRgb*>(icon.image.scanLine(h - 1 - y));
    for (int x = 0; x < w; ++x) {
      if ((block[at + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1)
        row[x] = qRgba(0, 0, 0, 0);
    }
  }
  return icon;
}

}  // namespace

bool IcoDecoder::Recognizes(ByteSpan data) const {
  return data.size() >= 6 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) &&
         data[3] == 0 && (data[4] != 0 || data[5] != 0);
}

std::vector<IconImage> DecodeIconImages(ByteSpan data) {
  const std::string bad(kInvalidIcon);
  if (!IcoDecoder().Recognizes(data)) throw EInvalidGraphic(bad);
  ByteReader r(data, 4);
  const int count = *r.U16();
  std::vector<IconImage> images;
  for (int i = 0; i < count; ++i) {
    ByteReader e(data, 6 + static_cast<std::size_t>(i) * 16);
    if (!e.Skip(8)) break;  // the directory itself is cut off
    const std::uint32_t size = *e.U32();
    const std::uint32_t offset = *e.U32();
    if (offset >= data.size() || size == 0) continue;
    // A size running past the end is taken as "to the end": writers get it wrong.
    ByteSpan block = data.subspan(offset, std::min<std::size_t>(size, data.size() - offset));
    try {
      images.push_back(DecodeEntry(block));
    } catch (const EInvalidGraphic&) {
      // Another image of the icon may still be good.
    }
  }
  if (images.empty()) throw EInvalidGraphic(bad);
  return images;
}

QImage IcoDecoder::Decode(ByteSpan data) const {
  std::vector<IconImage> images = DecodeIconImages(data);
  const IconImage* best = nullptr;
  auto distance = [](const IconImage& i) {
    return std::abs(i.image.width() - 32) + std::abs(i.image.height() - 32);
  };
  for (const IconImage& i : images) {
    if (best == nullptr || distance(i) < distance(*best) ||
        (distance(i) == distance(*best) && i.bitsPerPixel > best->bitsPerPixel)) {
      best = &i;
    }
  }
  return best->image;
}

}  // namespace menu
