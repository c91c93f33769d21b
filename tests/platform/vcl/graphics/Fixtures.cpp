/*
 * Builds inputs for the graphics decoder tests: bitmap files assembled byte by byte from a
 * BmpSpec, a gradient picture, JPEG files written in memory through libjpeg, and GIF files with
 * palette, looping and frames through giflib. It also holds a check that damaged copies of a good
 * file either decode or fail with an EInvalidGraphic that has a message. Multi-byte fields are
 * written little-endian by Put16 and Put32.
 */
#include "tests/platform/vcl/graphics/Fixtures.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <random>

#include <jpeglib.h>

namespace menu::fixtures {

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The low half goes first, so 0x12345678 becomes the bytes 78 56 34 12.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Lays out the 14-byte file header, the info header, the palette and the pixel bytes exactly as
// given. Nothing checks the spec for consistency, so a spec can describe a broken file.
Bytes MakeBmp(const BmpSpec& s) {
  Bytes info;
  Put32(info, s.headerSize);
  // A 12-byte core header holds width and height in 16 bits and has no compression, size or
  // colour-count fields.
  if (s.headerSize == 12) {
    Put16(info, static_cast<std::uint32_t>(s.width));
    Put16(info, static_cast<std::uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, s.bpp);
  } else {
    Put32(info, static_cast<std::uint32_t>(s.width));
    Put32(info, static_cast<std::uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, s.bpp);
    Put32(info, s.compression);
    Put32(info, static_cast<std::uint32_t>(s.pixels.size()));
    Put32(info, 3780);
    Put32(info, 3780);
    // A palette shorter than the depth allows is announced by its count.
    std::uint32_t used = s.colorsUsed;
    // For example, a 4-bit spec with five palette entries and no count writes 5, while a 1-bit
    // spec with two entries writes 0, meaning the full palette.
    if (used == 0 && s.bpp <= 8 && !s.palette.empty() && s.palette.size() < (1u << s.bpp)) {
      used = static_cast<std::uint32_t>(s.palette.size());
    }
    Put32(info, used);
    Put32(info, 0);
    // Headers over 40 bytes carry the four masks at offset 40 and are then padded with zeros to
    // headerSize.
    if (s.headerSize > 40) {
      for (std::size_t i = 0; i < 4; ++i) Put32(info, i < s.masks.size() ? s.masks[i] : 0);
    }
    info.resize(s.headerSize, 0);
    // With the 40-byte header, the masks follow it as separate fields, before any palette.
    if (s.headerSize == 40) {
      for (std::uint32_t m : s.masks) Put32(info, m);
    }
  }
  for (QRgb c : s.palette) {
    info.push_back(static_cast<std::uint8_t>(qBlue(c)));
    info.push_back(static_cast<std::uint8_t>(qGreen(c)));
    info.push_back(static_cast<std::uint8_t>(qRed(c)));
    if (s.headerSize != 12) info.push_back(0);
  }
  Bytes file = {'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + s.pixels.size()));
  Put32(file, 0);
  // The pixel offset counts the palette; for a 1-bit spec with two colours it is 14 + 40 + 8 = 62.
  Put32(file, static_cast<std::uint32_t>(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), s.pixels.begin(), s.pixels.end());
  return file;
}

QImage Gradient(int width, int height) {
  // Each channel wraps at 256, so column 7 has red 280 % 256 = 24. qRgb makes every pixel opaque
  // even though the format has alpha.
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, (x + y) * 25 % 256));
  }
  return image;
}

Bytes EncodeJpeg(const QImage& source, const JpegOptions& o) {
  QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = o.grayscale ? 1 : o.cmyk ? 4 : 3;
  cinfo.in_color_space = o.grayscale ? JCS_GRAYSCALE : o.cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  if (o.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Four bytes per pixel fit the widest case, CMYK; grayscale and RGB use only the front of the
  // buffer.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()) * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint8_t* rgb = image.constScanLine(static_cast<int>(cinfo.next_scanline));
    for (int x = 0; x < image.width(); ++x) {
      int r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
      if (o.grayscale) {
        // These are luma weights scaled by 1000; white gives 255 * 1000 / 1000 = 255.
        row[static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
      } else if (o.cmyk) {
        // Adobe CMYK is stored inverted: 255 - ink. With no black ink, 255 - ink = the channel.
        row[4 * x] = static_cast<std::uint8_t>(r);
        row[4 * x + 1] = static_cast<std::uint8_t>(g);
        row[4 * x + 2] = static_cast<std::uint8_t>(b);
        row[4 * x + 3] = 255;
      } else {
        row[3 * x] = static_cast<std::uint8_t>(r);
        row[3 * x + 1] = static_cast<std::uint8_t>(g);
        row[3 * x + 2] = static_cast<std::uint8_t>(b);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The memory destination's buffer is copied out before the compressor is destroyed, then
  // released with free.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

namespace {

int WriteToBytes(GifFileType* gif, const GifByteType* data, int size) {
  // UserData is the Bytes given to EGifOpen; returning size reports the whole block as written.
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

}  // namespace

Bytes EncodeGif(int screenWidth, int screenHeight, const std::vector<QRgb>& palette,
                const std::vector<GifFrameSpec>& frames, int loopCount) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  std::vector<GifColorType> colours;
  for (QRgb c : palette) {
    colours.push_back({static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                       static_cast<GifByteType>(qBlue(c))});
  }
  // The palette is padded to a power of two with at least 2 entries; five colours give bits = 3
  // and three zeroed entries.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
  colours.resize(static_cast<std::size_t>(1 << bits));
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  // Marks the file as GIF89, the version that has the extension blocks written below.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, bits, 0, map);
  // A negative loopCount writes no looping block; otherwise the count follows a sub-block id of 1
  // as a 16-bit little-endian value.
  if (loopCount >= 0) {
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    const GifByteType loop[] = {1, static_cast<GifByteType>(loopCount & 0xFF),
                                static_cast<GifByteType>(loopCount >> 8)};
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifFrameSpec& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.disposal;
    gcb.DelayTime = f.delayCs;
    gcb.TransparentColor = f.transparentIndex >= 0 ? f.transparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    std::size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    // No local colour map is given, so every frame uses the screen palette.
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr);
    std::vector<GifByteType> line(static_cast<std::size_t>(f.width));
    auto rowAt = [&](int y) {
      for (int x = 0; x < f.width; ++x) {
        line[static_cast<std::size_t>(x)] = f.indices[static_cast<std::size_t>(y * f.width + x)];
      }
      EGifPutLine(gif, line.data(), f.width);
    };
    if (f.interlace) {
      // Interlaced rows go in four passes; for a height of 5 the order is 0, 4, 2, 1, 3, while
      // indices are still read row-major.
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p) {
        for (int y = start[p]; y < f.height; y += step[p]) rowAt(y);
      }
    } else {
      for (int y = 0; y < f.height; ++y) rowAt(y);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// Returns how many strict prefixes of good decode without throwing; corrupted copies are tried but
// not counted. Any other std::exception is a test failure.
int ExpectDamageFailsCleanly(const Bytes& good, const std::function<void(ByteSpan)>& decode) {
  int decoded = 0;
  auto attempt = [&](const Bytes& data, const std::string& what) {
    try {
      decode(data);
      return true;
    } catch (const EInvalidGraphic& e) {
      EXPECT_STRNE(e.what(), "") << what;
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": unexpected " << e.what();
    }
    return false;
  };
  for (std::size_t n = 0; n < good.size(); ++n) {
    decoded += attempt(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)),
                       "prefix of " + std::to_string(n))
                   ? 1
                   : 0;
  }
  // A fixed seed makes the 400 corruptions the same on every run.
  std::mt19937 random(1234);
  for (int i = 0; i < 400; ++i) {
    Bytes bad = good;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < flips; ++k) {
      std::size_t at = random() % bad.size();
      // About one change in three writes 0xFF and the rest a random byte, which may by chance
      // equal the old one.
      bad[at] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random());
    }
    attempt(bad, "corruption " + std::to_string(i));
  }
  return decoded;
}

}  // namespace menu::fixtures
