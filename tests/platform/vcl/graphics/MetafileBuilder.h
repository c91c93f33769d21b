/*
 * Builds WMF and EMF files in memory from chained record calls, so tests can describe a picture as
 * drawing steps. Each builder appends encoded records to its own records_ buffer through Record,
 * and the named methods only arrange parameters the way their record stores them. Placeable, Plain
 * and File wrap a copy of the buffer in the matching header and end record, so they can be called
 * more than once and at any point. SolidDib makes the bitmap that StretchDib and StretchDiBits
 * embed. Put16 and Put32 write little-endian and keep only the low bits, so a negative int keeps
 * its two's-complement low word.
 */
#pragma once
// Windows metafiles written record by record at test time: Wmf for .wmf (placeable or plain),
// Emf for .emf. Coordinates are logical units; colours are TColor values (0x00BBGGRR).

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace menu::metafiles {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A bottom-up 24-bit DIB (info header, then the rows) of one colour.
inline Bytes SolidDib(int width, int height, std::uint32_t color) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  // Rows are padded to four bytes: width 5 needs 15 bytes, rounded up to 16.
  const int stride = (width * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A TColor keeps red in its low byte, so blue comes from bits 16 to 23 and each pixel is
      // written blue, green, red.
      b.push_back(static_cast<std::uint8_t>(color >> 16));  // blue
      b.push_back(static_cast<std::uint8_t>(color >> 8));
      b.push_back(static_cast<std::uint8_t>(color));
    }
    b.insert(b.end(), static_cast<std::size_t>(stride - width * 3), 0);
  }
  return b;
}

class Wmf {
 public:
  // A record of 16-bit parameters as stored (most records store theirs last to first).
  Wmf& Record(std::uint16_t function, std::vector<std::int32_t> words, const Bytes& tail = {}) {
    // The byte count is 6 for the size and function fields, 2 per word, and the tail rounded up to
    // even. It is stored as 16-bit words, so MoveTo with two words is 10 bytes, stored as 5.
    const std::size_t bytes = 6 + words.size() * 2 + tail.size() + tail.size() % 2;
    Put32(records_, static_cast<std::uint32_t>(bytes / 2));
    Put16(records_, function);
    for (std::int32_t w : words) Put16(records_, static_cast<std::uint32_t>(w));
    records_.insert(records_.end(), tail.begin(), tail.end());
    // The pad byte keeps the next record on a 16-bit boundary, matching the size counted above.
    if (tail.size() % 2 != 0) records_.push_back(0);
    return *this;
  }
  // Raw bytes, for damaged files.
  Wmf& Raw(const Bytes& bytes) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  Wmf& SetMapMode(int mode) { return Record(0x0103, {mode}); }
  Wmf& SetWindowOrg(int x, int y) { return Record(0x020B, {y, x}); }
  Wmf& SetWindowExt(int x, int y) { return Record(0x020C, {y, x}); }
  Wmf& SetViewportOrg(int x, int y) { return Record(0x020D, {y, x}); }
  Wmf& SetViewportExt(int x, int y) { return Record(0x020E, {y, x}); }
  Wmf& SaveDc() { return Record(0x001E, {}); }
  Wmf& RestoreDc(int n) { return Record(0x0127, {n}); }
  // Color splits the colour into its low word (red, green) and high word (blue).
  Wmf& SetTextColor(std::uint32_t c) { return Record(0x0209, Color(c)); }
  Wmf& SetBkColor(std::uint32_t c) { return Record(0x0201, Color(c)); }
  Wmf& SetBkMode(int mode) { return Record(0x0102, {mode}); }
  Wmf& SetTextAlign(int align) { return Record(0x012E, {align}); }
  Wmf& SetPolyFillMode(int mode) { return Record(0x0106, {mode}); }
  // Objects take the lowest free slot of the table, counting from 0.
  Wmf& CreatePen(int style, int width, std::uint32_t c) {
    // objects_ counts every create call, and Plain writes objects_ + 1 as the header's object
    // count. Delete does not lower it.
    ++objects_;
    // The words are the style, then the width as a point whose y word is 0, then the colour.
    std::vector<std::int32_t> w{style, width, 0};
    for (std::int32_t v : Color(c)) w.push_back(v);
    return Record(0x02FA, w);
  }
  Wmf& CreateBrush(int style, std::uint32_t c, int hatch = 0) {
    ++objects_;
    // The words are the style, the colour as two words, then the hatch.
    std::vector<std::int32_t> w{style};
    for (std::int32_t v : Color(c)) w.push_back(v);
    w.push_back(hatch);
    return Record(0x02FC, w);
  }
  Wmf& CreateFont(int height, int weight, std::string_view face) {
    ++objects_;
    // Eight zero bytes fill italic, underline, strike-out, charset, the two precisions, quality
    // and pitch; the null-terminated face name follows. The words before them are height, width,
    // escapement, orientation and weight.
    Bytes tail{0, 0, 0, 0, 0, 0, 0, 0};  // italic ... pitch and family
    tail.insert(tail.end(), face.begin(), face.end());
    tail.push_back(0);
    return Record(0x02FB, {height, 0, 0, 0, weight}, tail);
  }
  Wmf& Select(int index) { return Record(0x012D, {index}); }
  Wmf& Delete(int index) { return Record(0x01F0, {index}); }
  Wmf& MoveTo(int x, int y) { return Record(0x0214, {y, x}); }
  Wmf& LineTo(int x, int y) { return Record(0x0213, {y, x}); }
  // Like most records these store their corners last to first, so bottom comes first.
  Wmf& Rectangle(int l, int t, int r, int b) { return Record(0x041B, {b, r, t, l}); }
  Wmf& Ellipse(int l, int t, int r, int b) { return Record(0x0418, {b, r, t, l}); }
  Wmf& RoundRect(int l, int t, int r, int b, int w, int h) {
    return Record(0x061C, {h, w, b, r, t, l});
  }
  Wmf& Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return Record(0x081A, {y2, x2, y1, x1, b, r, t, l});
  }
  Wmf& Polygon(const std::vector<std::pair<int, int>>& points) {
    return Record(0x0324, PointWords(points));
  }
  Wmf& Polyline(const std::vector<std::pair<int, int>>& points) {
    return Record(0x0325, PointWords(points));
  }
  Wmf& PolyPolygon(const std::vector<std::vector<std::pair<int, int>>>& polygons) {
    // The words are the polygon count, then each polygon's point count, then every point in order.
    // Points stay x before y, unlike the single-point records.
    std::vector<std::int32_t> w{static_cast<std::int32_t>(polygons.size())};
    for (const auto& p : polygons) w.push_back(static_cast<std::int32_t>(p.size()));
    for (const auto& p : polygons) {
      for (auto [x, y] : p) {
        w.push_back(x);
        w.push_back(y);
      }
    }
    return Record(0x0538, w);
  }
  Wmf& TextOut(int x, int y, std::string_view text) {
    Bytes tail;
    // All fields go in the tail: the length, the string padded to even, then y and x after it.
    Put16(tail, static_cast<std::uint32_t>(text.size()));
    tail.insert(tail.end(), text.begin(), text.end());
    if (text.size() % 2 != 0) tail.push_back(0);
    Put16(tail, static_cast<std::uint32_t>(y));
    Put16(tail, static_cast<std::uint32_t>(x));
    return Record(0x0521, {}, tail);
  }
  Wmf& ExtTextOut(int x, int y, std::string_view text) {
    Bytes tail(text.begin(), text.end());
    // The words are y, x, length and options 0, and the text follows directly. Record pads an odd
    // length.
    return Record(0x0A32, {y, x, static_cast<std::int32_t>(text.size()), 0}, tail);
  }
  // A DIB stretched to the rectangle (x, y, w, h).
  Wmf& StretchDib(int x, int y, int w, int h, const Bytes& dib, int dibW, int dibH) {
    // The words are the raster operation 0x00CC0020 as low word then high word, colour usage 0,
    // the source height and width, source origin 0, 0, then the destination height, width, y and
    // x. The DIB is the tail.
    return Record(0x0F43, {0x0020, 0x00CC, 0, dibH, dibW, 0, 0, h, w, y, x}, dib);
  }

  // The file with a placeable header: the box (0, 0, w, h) at `inch` units per inch.
  Bytes Placeable(int w, int h, int inch) const {
    // The fields are the key, a zero handle word, the box left, top, right and bottom, units per
    // inch, a zero reserved word and a checksum left at 0, then the plain file.
    Bytes b;
    Put32(b, 0x9AC6CDD7u);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, static_cast<std::uint32_t>(w));
    Put16(b, static_cast<std::uint32_t>(h));
    Put16(b, static_cast<std::uint32_t>(inch));
    Put32(b, 0);
    Put16(b, 0);  // checksum
    Bytes plain = Plain();
    b.insert(b.end(), plain.begin(), plain.end());
    return b;
  }
  // The file without it: its window records give its size.
  Bytes Plain() const {
    Bytes b;
    // The 18-byte header is type 1, size 9 words, version 0x300, the file size in words, the
    // object count, a zero largest-record size and zero parameters.
    Put16(b, 1);
    Put16(b, 9);
    Put16(b, 0x300);
    // 18 header bytes, the records and the 6-byte end record, halved into words.
    Put32(b, static_cast<std::uint32_t>((18 + records_.size() + 6) / 2));
    Put16(b, static_cast<std::uint16_t>(objects_ + 1));
    Put32(b, 0);
    Put16(b, 0);
    b.insert(b.end(), records_.begin(), records_.end());
    // The end record is 3 words long with function 0.
    Put32(b, 3);  // end record
    Put16(b, 0);
    return b;
  }

 private:
  static std::vector<std::int32_t> Color(std::uint32_t c) {
    return {static_cast<std::int32_t>(c & 0xFFFF), static_cast<std::int32_t>(c >> 16)};
  }
  static std::vector<std::int32_t> PointWords(const std::vector<std::pair<int, int>>& points) {
    std::vector<std::int32_t> w{static_cast<std::int32_t>(points.size())};
    for (auto [x, y] : points) {
      w.push_back(x);
      w.push_back(y);
    }
    return w;
  }

  Bytes records_;
  int objects_ = 0;
};

class Emf {
 public:
  Emf& Record(std::uint32_t type, const std::vector<std::uint32_t>& values,
              const Bytes& tail = {}) {
    Put32(records_, type);
    // The size is 8 bytes for type and size, 4 per value, and the tail rounded up to four. A
    // 6-byte tail counts as 8.
    Put32(records_, static_cast<std::uint32_t>(8 + values.size() * 4 + (tail.size() + 3) / 4 * 4));
    for (std::uint32_t v : values) Put32(records_, v);
    records_.insert(records_.end(), tail.begin(), tail.end());
    // (4 - n % 4) % 4 pads a 6-byte tail with 2 and an 8-byte one with 0.
    records_.insert(records_.end(), (4 - tail.size() % 4) % 4, 0);
    return *this;
  }
  Emf& Raw(const Bytes& bytes) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  // EMF records store x before y, unlike Wmf.
  Emf& SetMapMode(int mode) { return Record(17, {U(mode)}); }
  Emf& SetWindowOrg(int x, int y) { return Record(10, {U(x), U(y)}); }
  Emf& SetWindowExt(int x, int y) { return Record(9, {U(x), U(y)}); }
  Emf& SetViewportOrg(int x, int y) { return Record(12, {U(x), U(y)}); }
  Emf& SetViewportExt(int x, int y) { return Record(11, {U(x), U(y)}); }
  Emf& SaveDc() { return Record(33, {}); }
  Emf& RestoreDc(int n) { return Record(34, {U(n)}); }
  Emf& SetWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
    return Record(35, {F(m11), F(m12), F(m21), F(m22), F(dx), F(dy)});
  }
  Emf& SetTextColor(std::uint32_t c) { return Record(24, {c}); }
  Emf& SetBkColor(std::uint32_t c) { return Record(25, {c}); }
  Emf& SetBkMode(int mode) { return Record(18, {U(mode)}); }
  Emf& SetTextAlign(int align) { return Record(22, {U(align)}); }
  Emf& SetPolyFillMode(int mode) { return Record(19, {U(mode)}); }
  // EMF objects name their own table slot, so these take the index that Wmf counts for itself.
  Emf& CreatePen(int index, int style, int width, std::uint32_t c) {
    return Record(38, {U(index), U(style), U(width), 0, c});
  }
  Emf& ExtCreatePen(int index, int style, int width, std::uint32_t c) {
    // The 11 values are the index, four zero offsets and sizes for an absent bitmap, then style,
    // width, brush style 0, colour, hatch 0 and zero style entries.
    return Record(95, {U(index), 0, 0, 0, 0, U(style), U(width), 0, c, 0, 0});
  }
  Emf& CreateBrush(int index, int style, std::uint32_t c, int hatch = 0) {
    return Record(39, {U(index), U(style), c, U(hatch)});
  }
  Emf& CreateFont(int index, int height, int weight, std::u16string_view face) {
    // The values are the index, then height, width, escapement, orientation and weight, then two
    // zero words for the italic-to-quality bytes.
    std::vector<std::uint32_t> v{U(index), U(height), 0, 0, 0, U(weight), 0, 0};
    Bytes tail;
    // The face fills 32 UTF-16 units: shorter names are padded with zeros and longer ones cut at
    // 32.
    for (int i = 0; i < 32; ++i) {
      Put16(tail, i < static_cast<int>(face.size()) ? face[static_cast<std::size_t>(i)] : 0);
    }
    return Record(82, v, tail);
  }
  Emf& Select(std::uint32_t index) { return Record(37, {index}); }
  Emf& Delete(int index) { return Record(40, {U(index)}); }
  Emf& MoveTo(int x, int y) { return Record(27, {U(x), U(y)}); }
  Emf& LineTo(int x, int y) { return Record(54, {U(x), U(y)}); }
  Emf& Rectangle(int l, int t, int r, int b) { return Record(43, {U(l), U(t), U(r), U(b)}); }
  Emf& Ellipse(int l, int t, int r, int b) { return Record(42, {U(l), U(t), U(r), U(b)}); }
  // POLYGON (3), POLYLINE (4), POLYBEZIERTO (5) ... with 32-bit points, or their 16-bit forms
  // (type + 83) with `small`.
  Emf& Poly(std::uint32_t type, const std::vector<std::pair<int, int>>& points,
            bool small = false) {
    // Four zeros are the bounds rectangle, followed by the point count.
    std::vector<std::uint32_t> v{0, 0, 0, 0, static_cast<std::uint32_t>(points.size())};
    Bytes tail;
    for (auto [x, y] : points) {
      if (small) {
        Put16(tail, U(x) & 0xFFFF);
        Put16(tail, U(y) & 0xFFFF);
      } else {
        Put32(tail, U(x));
        Put32(tail, U(y));
      }
    }
    // The 16-bit form of POLYGON (3) is therefore type 86.
    return Record(small ? type + 83 : type, v, tail);
  }
  Emf& PolyPolygon(const std::vector<std::vector<std::pair<int, int>>>& polygons) {
    std::uint32_t total = 0;
    for (const auto& p : polygons) total += static_cast<std::uint32_t>(p.size());
    // The values are the bounds, polygon count and total points, then each polygon's count and all
    // points. Two triangles give 2, 6, 3, 3.
    std::vector<std::uint32_t> v{0, 0, 0, 0, static_cast<std::uint32_t>(polygons.size()), total};
    for (const auto& p : polygons) v.push_back(static_cast<std::uint32_t>(p.size()));
    for (const auto& p : polygons) {
      for (auto [x, y] : p) {
        v.push_back(U(x));
        v.push_back(U(y));
      }
    }
    return Record(8, v);
  }
  Emf& BeginPath() { return Record(59, {}); }
  Emf& EndPath() { return Record(60, {}); }
  Emf& CloseFigure() { return Record(61, {}); }
  Emf& FillPath() { return Record(62, {0, 0, 0, 0}); }
  Emf& StrokePath() { return Record(64, {0, 0, 0, 0}); }
  Emf& StrokeAndFillPath() { return Record(63, {0, 0, 0, 0}); }
  Emf& ExtTextOut(int x, int y, std::u16string_view text) {
    // 8 bytes of type and size plus 17 values of 4 bytes put the string 76 bytes into the record.
    const std::uint32_t offString = 8 + 68;
    std::vector<std::uint32_t> v{
        0,         0, 0, 0, 1, F(1), F(1), U(x), U(y), static_cast<std::uint32_t>(text.size()),
        offString, 0, 0, 0, 0, 0,    0};
    Bytes tail;
    for (char16_t c : text) Put16(tail, c);
    return Record(84, v, tail);
  }
  // A DIB stretched to the rectangle (x, y, w, h).
  Emf& StretchDiBits(int x, int y, int w, int h, const Bytes& dib, int dibW, int dibH) {
    const std::uint32_t header = 40;
    // 8 plus 18 values of 4 bytes puts the info header at 80, with the bits 40 bytes after it. The
    // bits size is the DIB size less 40, which matches SolidDib's DIB, since it has no palette.
    const std::uint32_t offBmi = 8 + 72;
    std::vector<std::uint32_t> v{0,
                                 0,
                                 0,
                                 0,
                                 U(x),
                                 U(y),
                                 0,
                                 0,
                                 U(dibW),
                                 U(dibH),
                                 offBmi,
                                 header,
                                 offBmi + header,
                                 static_cast<std::uint32_t>(dib.size() - header),
                                 0,
                                 0x00CC0020,
                                 U(w),
                                 U(h)};
    return Record(81, v, dib);
  }

  // The file: the frame in hundredths of a millimetre, the bounds in pixels, and a reference
  // device of 96 pixels per inch.
  Bytes File(int frameRight, int frameBottom, int boundsRight = 0, int boundsBottom = 0) const {
    // File works on a copy, so it stays const and can be called again after more records.
    Bytes body = records_;
    // The end record has type 14, size 20, no palette entries, palette offset 16, and size 20
    // again at its end.
    Put32(body, 14);  // end record
    Put32(body, 20);
    Put32(body, 0);
    Put32(body, 16);
    Put32(body, 20);
    Bytes b;
    Put32(b, 1);
    // The header is 88 bytes: type, size, bounds, frame, signature, version, total size, record
    // count, handles, a reserved word, three zero words, then device and millimetre sizes.
    Put32(b, 88);
    for (int v : {0, 0, boundsRight, boundsBottom, 0, 0, frameRight, frameBottom}) {
      Put32(b, U(v));
    }
    Put32(b, 0x464D4520);  // " EMF"
    Put32(b, 0x10000);
    Put32(b, static_cast<std::uint32_t>(88 + body.size()));
    Put32(b, 2);
    Put16(b, 16);  // handles
    Put16(b, 0);
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    // 960 pixels across 254 mm is 960 / 10 inches, which gives 96 pixels per inch.
    for (std::uint32_t v : {960u, 960u, 254u, 254u}) Put32(b, v);  // pixels, millimetres
    b.insert(b.end(), body.begin(), body.end());
    return b;
  }

  static std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }
  // Copying the float's bits lets a float value sit in a 32-bit field unchanged.
  static std::uint32_t F(float f) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    __builtin_memcpy(&bits, &f, sizeof bits);
    return bits;
  }

 private:
  Bytes records_;
};

}  // namespace menu::metafiles
