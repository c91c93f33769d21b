/*
 * Decodes JPEG through libjpeg with its own error manager. ErrorExit longjmps back to the setjmp
 * in DecodeInto or HeaderSize, so the library never ends the program, and QuietMessage prints
 * nothing. DecodeAtLeast owns the Outcome and the CMYK row buffer and calls DecodeInto. It then
 * turns Outcome's flags into exceptions: a library message code becomes "JPEG error #N", and a
 * refused or unallocatable size goes through CheckGraphicSize for the exact message. Colour and
 * grey rows are decoded straight into the QImage's scanlines. CMYK/YCCK rows go through the buffer
 * and ConvertCmykRow.
 */
#include "platform/vcl/graphics/JpegDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace menu {
namespace {

// pub must stay the first member: ErrorExit casts the library's pointer to pub back to the whole
// ErrorManager to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

// Replaces the library's message output, so warnings print nothing and decoding carries on.
void QuietMessage(j_common_ptr, int) {}

// What the decoding step hands back; kept outside the function that calls setjmp so that no
// object with a destructor lives between setjmp and the jump.
struct Outcome {
  QImage image;
  int errorCode = 0;
  bool tooLarge = false;
  int width = 0;
  int height = 0;
};

// Once values are in "amount left" form, each channel is that amount scaled by the black amount
// over 255. For example, an inverted pixel c=255, m=0, y=0, k=255 gives qRgb(255, 0, 0).
void ConvertCmykRow(const std::uint8_t* in, QRgb* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x) {
    int c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // Adobe writes CMYK inverted: the stored values are the amounts of the inks left out.
    out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// The smallest n (of n/8) that keeps `side` at least `least` pixels.
unsigned EighthsFor(unsigned side, int least) {
  // Sides are rounded up. For side 1000 and least 300: n=1 gives 125 and n=2 gives 250, both too
  // small, and n=3 gives 375, so 3 is returned.
  for (unsigned n = 1; n < 8; ++n) {
    if ((static_cast<std::uint64_t>(side) * n + 7) / 8 >= static_cast<std::uint64_t>(least)) {
      return n;
    }
  }
  // Reached when even 7/8 is too small, which includes a least larger than the picture; the
  // picture is then decoded at full size.
  return 8;
}

void DecodeInto(ByteSpan data, Outcome& outcome, std::vector<std::uint8_t>& cmykRow, QSize least) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = QuietMessage;
  // A nonzero return means ErrorExit jumped back here. msg_code still holds the failing message's
  // number, and the decompressor is destroyed so the library's memory is released.
  if (setjmp(err.jump) != 0) {
    outcome.errorCode = err.pub.msg_code;
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  jpeg_create_decompress(&cinfo);
  // Limits the memory the library's manager is asked to use to 512 MiB.
  cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  outcome.width = static_cast<int>(cinfo.image_width);
  outcome.height = static_cast<int>(cinfo.image_height);
  // A zero or oversized size is only flagged here. DecodeAtLeast passes the stored width and
  // height to CheckGraphicSize, which picks the invalid or the too-large message.
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > static_cast<unsigned>(kMaxGraphicSide) ||
      cinfo.image_height > static_cast<unsigned>(kMaxGraphicSide) ||
      static_cast<std::int64_t>(cinfo.image_width) * cinfo.image_height > kMaxGraphicPixels) {
    outcome.tooLarge = true;
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  // An empty least, as Decode passes, keeps full size. The larger factor wins so that both sides
  // reach their minimum. For 4000 x 3000 with least 200 x 600 this is max(1, 2) = 2, for an output
  // of 1000 x 750.
  if (!least.isEmpty()) {
    cinfo.scale_num = std::max(EighthsFor(cinfo.image_width, least.width()),
                               EighthsFor(cinfo.image_height, least.height()));
    cinfo.scale_denom = 8;
  }
  // CMYK and YCCK both come out as CMYK. The Adobe marker says whether the stored values are
  // inverted.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool inverted = cinfo.saw_Adobe_marker;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;  // the byte order of ARGB32
#else
  // On big-endian machines ARGB32's bytes run A, R, G, B, so the matching library order is chosen.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
#endif
  jpeg_start_decompress(&cinfo);
  outcome.image = QImage(static_cast<int>(cinfo.output_width),
                         static_cast<int>(cinfo.output_height), QImage::Format_ARGB32);
  if (outcome.image.isNull()) {
    outcome.tooLarge = true;
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  if (cmyk) cmykRow.resize(static_cast<std::size_t>(cinfo.output_width) * 4);
  // Rows are read one at a time at output_scanline, which the library advances after each read. A
  // read that returns no row ends the loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    auto* line =
        reinterpret_cast<QRgb*>(outcome.image.scanLine(static_cast<int>(cinfo.output_scanline)));
    // Colour and grey rows go straight into the image's scanline. CMYK rows, at four bytes a
    // pixel, go to the buffer first and are converted into the scanline after.
    JSAMPROW row = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(line);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    if (cmyk) ConvertCmykRow(cmykRow.data(), line, static_cast<int>(cinfo.output_width), inverted);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

}  // namespace

bool JpegDecoder::Recognizes(ByteSpan data) const {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// An empty QSize means no reduction: the picture is decoded at full size.
QImage JpegDecoder::Decode(ByteSpan data) const { return DecodeAtLeast(data, QSize()); }

QSize JpegDecoder::HeaderSize(ByteSpan data) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = QuietMessage;
  // Only plain values live across the jump.
  volatile int width = 0, height = 0;
  // If reading the header fails, the jump returns here with a nonzero value and skips the
  // assignments, so an empty size comes back.
  if (setjmp(err.jump) == 0) {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Sides are capped at kMaxGraphicSide + 1, so the int stays small while a caller can still
    // tell that the picture is past the limit.
    width = static_cast<int>(std::min<JDIMENSION>(cinfo.image_width, kMaxGraphicSide + 1));
    height = static_cast<int>(std::min<JDIMENSION>(cinfo.image_height, kMaxGraphicSide + 1));
  }
  // Runs on both paths, so the library's memory is released whether or not the header was read.
  jpeg_destroy_decompress(&cinfo);
  return QSize(width, height);
}

QImage JpegDecoder::DecodeAtLeast(ByteSpan data, QSize least) const {
  Outcome outcome;
  std::vector<std::uint8_t> cmykRow;
  DecodeInto(data, outcome, cmykRow, least);
  if (outcome.errorCode != 0) {
    throw EInvalidGraphic("JPEG error #" + std::to_string(outcome.errorCode));
  }
  // Reached for a refused size or a failed image allocation. CheckGraphicSize throws for sizes out
  // of range, so the memory message is thrown only when the size itself was allowed.
  if (outcome.tooLarge) {
    CheckGraphicSize(outcome.width, outcome.height, "JPEG image is not valid");
    throw EInvalidGraphic("Not enough memory for the picture");
  }
  return outcome.image;
}

}  // namespace menu
