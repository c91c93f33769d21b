// Enhanced metafiles (.emf): a header record, then records of a 32-bit type and size. Offsets
// inside a record count from its start.

#include <cmath>
#include <optional>

#include "platform/vcl/Font.h"
#include "platform/vcl/graphics/MetafilePlayer.h"

namespace menu::metafile {
namespace {

// Plays an enhanced metafile onto a new image. PlayEmf checks the header, sizes the picture from
// the frame or from the bounds, and builds the transform that maps reference-device pixels onto
// the picture. It then walks the records by their size fields and hands each record after the
// header to EmfPlayer::Play. Play reads the parameters through a Params cursor that starts after
// the type and size. It either changes the drawing state held by the Player (mapping, colours,
// selected objects, clip) or calls one of its drawing methods. Created pens, brushes and fonts
// live in a handle table indexed by the record's object number, and selecting one copies it into
// that state.
constexpr std::size_t kHeaderSize = 88;
constexpr std::uint32_t kStock = 0x80000000u;
constexpr std::uint32_t kEtoPdy = 0x2000;

QPointF PointL(Params& p) {
  const std::int32_t x = p.I32();
  const std::int32_t y = p.I32();
  return {static_cast<double>(x), static_cast<double>(y)};
}

QPointF PointS(Params& p) {
  const int x = p.S16();
  const int y = p.S16();
  return {static_cast<double>(x), static_cast<double>(y)};
}

// Reads two corner points in the order left, top, right, bottom. QRectF's width is right minus
// left, so 0,0,99,99 gives a width of 99, not an inclusive 100.
QRectF RectL(Params& p) {
  const QPointF a = PointL(p);
  const QPointF b = PointL(p);
  return QRectF(a, b);
}

// Reads `count` points of 8 bytes each (wide) or 4 bytes each. The size check runs before the
// reserve, so a count larger than the remaining parameters throws through Invalid instead of
// reserving room for it. The product can't overflow, because count comes from a 32-bit field and
// size is at most 8.
std::vector<QPointF> Points(Params& p, std::uint64_t count, bool wide) {
  const std::uint64_t size = wide ? 8 : 4;
  if (count * size > p.Left()) Invalid();
  std::vector<QPointF> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) points.push_back(wide ? PointL(p) : PointS(p));
  return points;
}

// `size` bytes at `offset` of the record, which must hold them.
ByteSpan Part(ByteSpan record, std::uint32_t offset, std::uint64_t size) {
  // Written as two comparisons so that offset plus size is never formed; a large size therefore
  // can't wrap around past the check.
  if (offset > record.size() || size > record.size() - offset) Invalid();
  return record.subspan(offset, static_cast<std::size_t>(size));
}

// A bitmap stored as an info header at one offset and pixels at another.
QImage RecordDib(ByteSpan record, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                 std::uint32_t cbBits, bool* bottomUp) {
  // The info header and the pixels may sit apart in the record. They are copied into one buffer,
  // header first, and bmi.size() is passed along as the header length.
  ByteSpan bmi = Part(record, offBmi, cbBmi);
  ByteSpan bits = Part(record, offBits, cbBits);
  std::vector<std::uint8_t> dib(bmi.begin(), bmi.end());
  dib.insert(dib.end(), bits.begin(), bits.end());
  return DibImage(dib, bmi.size(), bottomUp);
}

// Reads all six floats before checking any of them, so the cursor always moves past the whole
// matrix. MODIFYWORLDTRANSFORM reads its mode after the matrix even when the matrix is rejected. A
// non-finite value, or one above 1e7 in magnitude, gives nullopt.
std::optional<QTransform> XForm(Params& p) {
  float v[6];
  for (float& f : v) f = p.F32();
  for (float f : v) {
    if (!std::isfinite(f) || std::abs(f) > 1e7f) return std::nullopt;
  }
  return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

class EmfPlayer {
 public:
  // The table has one slot per handle the header declares, and that count is at least one.
  EmfPlayer(Player& player, std::size_t handles) : player_(player), objects_(handles) {}

  void Play(std::uint32_t type, ByteSpan record) {
    // Parameters start after the 8-byte type and size. Offsets held in a record (strings, bitmaps,
    // advances) still count from the record's start, so the whole `record` is passed wherever they
    // are resolved.
    Params p(record.subspan(8));
    DcState& s = player_.State();
    // Charges one unit per record before the switch, so records that draw nothing still count.
    player_.Spend(1);
    switch (type) {
      case 9:     // SETWINDOWEXTEX
      case 11: {  // SETVIEWPORTEXTEX
        const QPointF ext = PointL(p);
        // A zero extent in either direction is ignored, but MappingChanged still runs.
        if (ext.x() != 0 && ext.y() != 0) (type == 9 ? s.windowExt : s.viewportExt) = ext;
        player_.MappingChanged();
        break;
      }
      case 10:  // SETWINDOWORGEX
        s.windowOrg = PointL(p);
        player_.MappingChanged();
        break;
      case 12:  // SETVIEWPORTORGEX
        s.viewportOrg = PointL(p);
        player_.MappingChanged();
        break;
      case 31:    // SCALEVIEWPORTEXTEX
      case 32: {  // SCALEWINDOWEXTEX
        // Example: a viewport extent of 100 by 200, scaled by 3/2 and 1/4, becomes 150 by 50. Any
        // zero factor skips the record without touching the mapping.
        const double xNum = p.I32(), xDenom = p.I32(), yNum = p.I32(), yDenom = p.I32();
        if (xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) break;
        QPointF& ext = type == 32 ? s.windowExt : s.viewportExt;
        ext = QPointF(ext.x() * xNum / xDenom, ext.y() * yNum / yDenom);
        player_.MappingChanged();
        break;
      }
      case 17:  // SETMAPMODE
        s.mapMode = static_cast<int>(p.U32());
        player_.MappingChanged();
        break;
      case 35:  // SETWORLDTRANSFORM
        // A rejected matrix leaves the world transform as it was, though the mapping is still
        // reported as changed.
        if (auto x = XForm(p)) s.world = *x;
        player_.MappingChanged();
        break;
      case 36: {  // MODIFYWORLDTRANSFORM
        std::optional<QTransform> x = XForm(p);
        const std::uint32_t mode = p.U32();
        // Mode 1 resets to identity even when the matrix was rejected. The other modes need a
        // valid matrix, and an unknown mode changes nothing. Mode 2 puts the new matrix before the
        // current one in QTransform's row-vector order, mode 3 puts it after, and mode 4 replaces
        // it.
        if (mode == 1) {
          s.world.reset();
        } else if (x && mode == 2) {
          s.world = *x * s.world;
        } else if (x && mode == 3) {
          s.world = s.world * *x;
        } else if (x && mode == 4) {
          s.world = *x;
        }
        player_.MappingChanged();
        break;
      }
      case 33:  // SAVEDC
        player_.SaveDc();
        break;
      case 34:  // RESTOREDC
        player_.RestoreDc(p.I32());
        break;
      case 18:  // SETBKMODE
        // Only the value 2 makes the background opaque; any other value clears the flag.
        s.bkOpaque = p.U32() == 2;
        break;
      case 19:  // SETPOLYFILLMODE
        // Only the value 2 sets winding fill; any other value clears it.
        s.winding = p.U32() == 2;
        break;
      case 22:  // SETTEXTALIGN
        s.textAlign = static_cast<int>(p.U32());
        break;
      case 24:  // SETTEXTCOLOR
        s.textColor = p.Color();
        break;
      case 25:  // SETBKCOLOR
        s.bkColor = p.Color();
        break;
      case 29:  // EXCLUDECLIPRECT
        player_.ExcludeClip(RectL(p));
        break;
      case 30:  // INTERSECTCLIPRECT
        player_.IntersectClip(RectL(p));
        break;
      case 75:  // EXTSELECTCLIPRGN
        SelectClipRegion(p);
        break;
      case 67:  // SELECTCLIPPATH
        player_.SelectClipPath(static_cast<int>(p.U32()));
        break;
      case 37:  // SELECTOBJECT
        Select(p.U32());
        break;
      case 40: {  // DELETEOBJECT
        const std::uint32_t i = p.U32();
        // Indices past the table are ignored. The emptied slot makes a later SELECTOBJECT of that
        // index change nothing.
        if (i < objects_.size()) objects_[i] = std::monostate{};
        break;
      }
      case 38: {  // CREATEPEN
        const std::uint32_t i = p.U32();
        Pen pen;
        // Only the low four bits of the style are kept. The width's x is used as a magnitude, and
        // its y is read only to move past it.
        pen.style = static_cast<int>(p.U32() & 0xF);
        pen.width = std::abs(static_cast<double>(p.I32()));
        p.I32();
        pen.color = p.Color();
        Create(i, pen);
        break;
      }
      case 95: {  // EXTCREATEPEN
        const std::uint32_t i = p.U32();
        p.Skip(16);  // the bitmap of a pattern pen, not drawn
        const std::uint32_t style = p.U32();
        Pen pen;
        pen.style = static_cast<int>(style & 0xF);
        const std::uint32_t width = p.U32();
        pen.width = (style & 0x10000) != 0 ? width : 0;  // geometric, or one pixel
        // A null brush style overrides the line style read above and turns the pen off.
        if (p.U32() == kBsNull) pen.style = kPsNull;
        pen.color = p.Color();
        Create(i, pen);
        break;
      }
      case 39: {  // CREATEBRUSHINDIRECT
        const std::uint32_t i = p.U32();
        Brush brush;
        brush.style = static_cast<int>(p.U32());
        brush.color = p.Color();
        brush.hatch = static_cast<int>(p.U32());
        Create(i, brush);
        break;
      }
      case 94: {  // CREATEDIBPATTERNBRUSHPT: drawn in the pattern's average colour
        const std::uint32_t i = p.U32();
        p.U32();  // colour usage
        const std::uint32_t offBmi = p.U32(), cbBmi = p.U32(), offBits = p.U32(), cbBits = p.U32();
        QImage pattern = RecordDib(record, offBmi, cbBmi, offBits, cbBits, nullptr);
        Create(i, Brush{kBsSolid, AverageColor(pattern), 0});
        break;
      }
      case 93:  // CREATEMONOBRUSH
        // Only the handle is read; the rest of the record is not, and the brush becomes a plain
        // grey.
        Create(p.U32(), Brush{kBsSolid, clGray, 0});
        break;
      case 49:  // CREATEPALETTE
        // Fills the slot with a placeholder, so selecting it later changes none of pen, brush or
        // font.
        Create(p.U32(), Other{});
        break;
      case 82: {  // EXTCREATEFONTINDIRECTW
        const std::uint32_t i = p.U32();
        Create(i, ReadFont(p));
        break;
      }
      case 27:  // MOVETOEX
        player_.MoveTo(PointL(p));
        break;
      case 54:  // LINETO
        player_.LineTo(PointL(p));
        break;
      case 43:  // RECTANGLE
        player_.Rectangle(RectL(p));
        break;
      case 44: {  // ROUNDRECT
        const QRectF box = RectL(p);
        const QPointF corner = PointL(p);
        player_.RoundRect(box, QSizeF(corner.x(), corner.y()));
        break;
      }
      case 42:  // ELLIPSE
        player_.Ellipse(RectL(p));
        break;
      case 45:    // ARC
      case 46:    // CHORD
      case 47: {  // PIE
        const QRectF box = RectL(p);
        const QPointF start = PointL(p), end = PointL(p);
        player_.Arc(type == 45   ? Player::ArcKind::Arc
                    : type == 46 ? Player::ArcKind::Chord
                                 : Player::ArcKind::Pie,
                    box, start, end);
        break;
      }
      case 2:   // POLYBEZIER
      case 3:   // POLYGON
      case 4:   // POLYLINE
      case 5:   // POLYBEZIERTO
      case 6:   // POLYLINETO
      case 85:  // POLYBEZIER16
      case 86:  // POLYGON16
      case 87:  // POLYLINE16
      case 88:  // POLYBEZIERTO16
      case 89:  // POLYLINETO16
        // The 16-bit variants map onto the 32-bit codes by subtracting 83 and read 4-byte points.
        // For example, 86 (POLYGON16) gives kind 3, and 89 (POLYLINETO16) gives 6, which Poly
        // handles in its default branch.
        Poly(type > 80 ? type - 83 : type, type < 80, p);
        break;
      case 7:   // POLYPOLYLINE
      case 8:   // POLYPOLYGON
      case 90:  // POLYPOLYLINE16
      case 91:  // POLYPOLYGON16
        PolyPoly(type == 8 || type == 91, type < 80, p);
        break;
      case 59:  // BEGINPATH
        player_.BeginPath();
        break;
      case 60:  // ENDPATH
        player_.EndPath();
        break;
      case 61:  // CLOSEFIGURE
        player_.CloseFigure();
        break;
      case 62:  // FILLPATH
        player_.FillPath();
        break;
      case 63:  // STROKEANDFILLPATH
        player_.StrokeAndFillPath();
        break;
      case 64:  // STROKEPATH
        player_.StrokePath();
        break;
      case 68:  // ABORTPATH
        player_.AbortPath();
        break;
      case 15: {  // SETPIXELV
        const QPointF at = PointL(p);
        player_.SetPixel(at, p.Color());
        break;
      }
      case 83:  // EXTTEXTOUTA
      case 84:  // EXTTEXTOUTW
        ExtTextOut(type == 84, record, p);
        break;
      case 76:  // BITBLT
      case 77:  // STRETCHBLT
        Blt(type == 77, record, p);
        break;
      case 81:  // STRETCHDIBITS
        StretchDiBits(record, p);
        break;
      default:  // anything else changes nothing we draw
        break;
    }
  }

 private:
  // Index 0 and indices beyond the table are dropped silently, so a record naming them creates
  // nothing.
  void Create(std::uint32_t i, const Object& object) {
    if (i > 0 && i < objects_.size()) objects_[i] = object;
  }

  // A set high bit names a stock object by the remaining bits. Otherwise the slot's contents
  // decide which of pen, brush or font changes, and an empty or placeholder slot changes nothing.
  void Select(std::uint32_t i) {
    DcState& s = player_.State();
    if ((i & kStock) != 0) {
      SelectStock(i & ~kStock);
      return;
    }
    if (i >= objects_.size()) return;
    if (const auto* pen = std::get_if<Pen>(&objects_[i])) s.pen = *pen;
    if (const auto* brush = std::get_if<Brush>(&objects_[i])) s.brush = *brush;
    if (const auto* font = std::get_if<Font>(&objects_[i])) s.font = *font;
  }

  // The numbers map as follows. 0 to 4 are solid brushes from white through the greys to black,
  // and 5 is a null brush. 6, 7 and 19 are pens (6 white, the others black), and 8 is a null pen.
  // 18 is a white brush, and 10 to 17 except 15 are device fonts. The numbers 9, 15 and anything
  // above 19 leave the state alone.
  void SelectStock(std::uint32_t n) {
    DcState& s = player_.State();
    static constexpr TColor kBrushes[] = {clWhite, 0xC0C0C0, 0x808080, 0x404040, clBlack};
    if (n <= 4) {
      s.brush = Brush{kBsSolid, kBrushes[n], 0};
    } else if (n == 5) {
      s.brush = Brush{kBsNull, clWhite, 0};
    } else if (n == 6 || n == 7 || n == 19) {
      s.pen = Pen{0, 0, true, n == 6 ? clWhite : clBlack};
    } else if (n == 8) {
      s.pen = Pen{kPsNull, 0, true, clBlack};
    } else if (n == 18) {
      s.brush = Brush{kBsSolid, clWhite, 0};
    } else if (n >= 10 && n <= 17 && n != 15) {
      Font f;
      f.device = true;
      // Number 17 gets a height of -11 and the others 16. Only 13 is bold, and only 12 and 17 use
      // the sans serif face.
      f.height = n == 17 ? -11 : 16;
      f.weight = n == 13 ? 700 : 400;
      f.face = n == 17 || n == 12 ? QStringLiteral("MS Sans Serif") : QStringLiteral("System");
      s.font = f;
    }
  }

  // Reads the fixed part of a logical font and then its face name. Fields this code doesn't use
  // are read or skipped only to keep the cursor aligned.
  static Font ReadFont(Params& p) {
    Font f;
    f.height = p.I32();
    f.width = p.I32();
    f.escapement = p.I32();
    p.I32();  // orientation
    f.weight = p.I32();
    f.italic = p.U8() != 0;
    f.underline = p.U8() != 0;
    f.strikeOut = p.U8() != 0;
    p.Skip(5);  // charset, precisions, quality, pitch and family
    // The face name is at most 32 UTF-16 units and ends at the first NUL. It also stops early when
    // fewer than two bytes remain, so a short record gives a shorter name instead of an error.
    for (int i = 0; i < 32 && p.Left() >= 2; ++i) {
      const char16_t c = p.U16();
      if (c == 0) break;
      f.face.append(QChar(c));
    }
    return f;
  }

  // `kind` is the 32-bit record code, 2 to 6. Codes 2 and 5 differ only in the flag passed to
  // PolyBezier, and 6 falls to the default branch.
  void Poly(std::uint32_t kind, bool wide, Params& p) {
    p.Skip(16);  // bounds
    // The point count comes straight after the bounds, and Points checks it against the bytes
    // left.
    std::vector<QPointF> points = Points(p, p.U32(), wide);
    switch (kind) {
      case 2:
        player_.PolyBezier(points, false);
        break;
      case 3:
        player_.Polygon(points);
        break;
      case 4:
        player_.Polyline(points);
        break;
      case 5:
        player_.PolyBezier(points, true);
        break;
      default:
        player_.PolylineTo(points);
        break;
    }
  }

  // Reads the figure count, the total point count and one size per figure, then the points of each
  // figure in turn.
  void PolyPoly(bool polygons, bool wide, Params& p) {
    p.Skip(16);  // bounds
    const std::uint64_t count = p.U32();
    const std::uint64_t total = p.U32();
    // Checked before the sizes are read, so a huge count fails at once rather than growing the
    // vector.
    if (count * 4 > p.Left()) Invalid();
    std::vector<std::uint64_t> sizes;
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      sizes.push_back(p.U32());
      sum += sizes.back();
    }
    // The sizes must add up to the stated total; for example, sizes 3 and 4 with a total of 8 are
    // rejected. Points then checks each figure's bytes on its own.
    if (sum != total) Invalid();
    std::vector<std::vector<QPointF>> figures;
    for (std::uint64_t n : sizes) figures.push_back(Points(p, n, wide));
    if (polygons) {
      player_.PolyPolygon(figures);
    } else {
      player_.PolyPolyline(figures);
    }
  }

  // Reads the region byte count and the combine mode. Fewer than 32 bytes can't hold the region
  // header read below, so with mode 5 such a record resets the clip, and with any other mode it
  // does nothing.
  void SelectClipRegion(Params& p) {
    const std::uint32_t size = p.U32();
    const int mode = static_cast<int>(p.U32());
    if (size < 32) {
      if (mode == 5) player_.ResetClip();
      return;
    }
    Params region(p.Take(size));
    region.U32();  // header size
    region.U32();  // type
    const std::uint64_t count = region.U32();
    region.Skip(20);  // size of the rectangles, bounds
    // Each rectangle is 16 bytes, and the count is checked against what the region holds before
    // any rectangle is read.
    if (count * 16 > region.Left()) Invalid();
    std::vector<QRectF> rects;
    for (std::uint64_t i = 0; i < count; ++i) rects.push_back(RectL(region));
    player_.CombineClip(rects, mode);
  }

  // Draws one text run whose string and optional per-character advances are found by offsets from
  // the record start. The string must fit the record or Invalid is raised, while advances that
  // don't fit are simply left out.
  void ExtTextOut(bool wide, ByteSpan record, Params& p) {
    p.Skip(16 + 12);  // bounds, graphics mode, scales
    const QPointF at = PointL(p);
    const std::uint64_t chars = p.U32();
    const std::uint32_t offString = p.U32();
    const std::uint32_t options = p.U32();
    const QRectF rect = RectL(p);
    const std::uint32_t offDx = p.U32();
    ByteSpan bytes = Part(record, offString, chars * (wide ? 2 : 1));
    QString text;
    if (wide) {
      text.resize(static_cast<qsizetype>(chars));
      for (std::size_t i = 0; i < chars; ++i) {
        // Units are little-endian: the bytes 0x41, 0x00 make U+0041.
        text[static_cast<qsizetype>(i)] =
            QChar(static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
      }
    } else {
      text = ToQString(std::string(bytes.begin(), bytes.end()));
    }
    std::vector<double> dx;
    // With kEtoPdy each advance is an x,y pair of 8 bytes, and only x is kept. Five characters
    // then need 40 bytes at offDx instead of 20.
    const std::uint64_t step = (options & kEtoPdy) != 0 ? 8 : 4;
    // Checked here rather than through Part, so that a missing or out-of-range array gives an
    // empty `dx` instead of an error.
    if (offDx != 0 && offDx <= record.size() && chars * step <= record.size() - offDx) {
      Params advances(Part(record, offDx, chars * step));
      for (std::uint64_t i = 0; i < chars; ++i) {
        dx.push_back(advances.I32());
        if (step == 8) advances.I32();
      }
    }
    std::optional<QRectF> box;
    // The rectangle is passed only when the options ask for an opaque background or for clipping.
    if ((options & (kEtoOpaque | kEtoClipped)) != 0) box = rect;
    player_.Text(at, text, dx, options, box);
  }

  // BITBLT takes the source size from the destination size, while STRETCHBLT reads its own source
  // size after the bitmap offsets.
  void Blt(bool stretch, ByteSpan record, Params& p) {
    p.Skip(16);  // bounds
    const QPointF at = PointL(p);
    const QPointF size = PointL(p);
    const std::uint32_t rop = p.U32();
    const QPointF src = PointL(p);
    p.Skip(24 + 4 + 4);  // source transform, background colour, colour usage
    const std::uint32_t offBmi = p.U32(), cbBmi = p.U32(), offBits = p.U32(), cbBits = p.U32();
    QPointF srcSize = size;
    if (stretch) srcSize = PointL(p);
    const QRectF dest(at, QSizeF(size.x(), size.y()));
    // A record without a header or without pixels has no source bitmap, so only the raster
    // operation is applied over the destination.
    if (cbBmi == 0 || cbBits == 0) {
      player_.PatBlt(dest, rop);
      return;
    }
    QImage image = RecordDib(record, offBmi, cbBmi, offBits, cbBits, nullptr);
    player_.Bitmap(
        dest,
        SourcePart(image, QRect(static_cast<int>(src.x()), static_cast<int>(src.y()),
                                static_cast<int>(srcSize.x()), static_cast<int>(srcSize.y()))),
        rop);
  }

  void StretchDiBits(ByteSpan record, Params& p) {
    p.Skip(16);  // bounds
    const QPointF at = PointL(p);
    const QPointF src = PointL(p);
    const QPointF srcSize = PointL(p);
    const std::uint32_t offBmi = p.U32(), cbBmi = p.U32(), offBits = p.U32(), cbBits = p.U32();
    p.U32();  // colour usage
    const std::uint32_t rop = p.U32();
    const QPointF size = PointL(p);
    const QRectF dest(at, QSizeF(size.x(), size.y()));
    if (cbBmi == 0 || cbBits == 0) {
      player_.PatBlt(dest, rop);
      return;
    }
    // The flag starts true and its address goes through RecordDib to DibImage. When rows are
    // stored bottom up, the source y counts from the bottom: an image 100 high with source y 10
    // and height 30 gives a top of 60.
    bool bottomUp = true;
    QImage image = RecordDib(record, offBmi, cbBmi, offBits, cbBits, &bottomUp);
    const int h = static_cast<int>(srcSize.y());
    const int y = static_cast<int>(src.y());
    const int top = bottomUp ? image.height() - y - h : y;
    player_.Bitmap(
        dest,
        SourcePart(image, QRect(static_cast<int>(src.x()), top, static_cast<int>(srcSize.x()), h)),
        rop);
  }

  Player& player_;
  std::vector<Object> objects_;
};

}  // namespace

QImage PlayEmf(ByteSpan data) {
  // Invalid is raised on a header that is too short, that is not type 1, or whose sizes disagree
  // with the data.
  if (data.size() < kHeaderSize) Invalid();
  Params h(data);
  if (h.U32() != 1) Invalid();
  const std::uint32_t headerSize = h.U32();
  const QRectF bounds = RectL(h);
  const QRectF frame = RectL(h);
  h.Skip(8);  // signature, version
  const std::uint32_t bytes = h.U32();
  h.U32();  // records: the end record counts
  // There is always at least one slot, so the table always has index 0, which Create never fills.
  const std::size_t handles = std::max<std::uint16_t>(h.U16(), 1);
  h.Skip(2 + 12);  // reserved, description, palette
  const QPointF device = PointL(h);
  const QPointF millimetres = PointL(h);
  // The declared file size, not data.size(), bounds the record loop; bytes past it are ignored.
  if (headerSize < kHeaderSize || headerSize > data.size() || bytes < headerSize ||
      bytes > data.size()) {
    Invalid();
  }

  // Reference device pixels per millimetre; 96 per inch when the header gives none.
  QPointF perMm(96 / 25.4, 96 / 25.4);
  // Example: 1920 by 1080 device pixels over 508 by 286 millimetres gives about 3.78 pixels per
  // millimetre each way.
  if (device.x() > 0 && device.y() > 0 && millimetres.x() > 0 && millimetres.y() > 0) {
    perMm = QPointF(device.x() / millimetres.x(), device.y() / millimetres.y());
  }
  std::int64_t width = 0, height = 0;
  QTransform outer;
  if (frame.width() < 0 || frame.height() < 0) Invalid();
  if (frame.width() > 0 && frame.height() > 0) {
    // The frame, in hundredths of a millimetre, fills the picture at 96 pixels per inch.
    width = std::max<std::int64_t>(1, std::llround(frame.width() * 96 / 2540));
    height = std::max<std::int64_t>(1, std::llround(frame.height() * 96 / 2540));
    // Example: a frame of 21000 by 29700 hundredths of a millimetre gives 794 by 1123 pixels.
    // `ref` is the same frame in reference-device pixels, and `outer` moves its corner to the
    // origin and scales it onto the picture.
    const QRectF ref(frame.left() * perMm.x() / 100, frame.top() * perMm.y() / 100,
                     frame.width() * perMm.x() / 100, frame.height() * perMm.y() / 100);
    outer = QTransform::fromTranslate(-ref.left(), -ref.top()) *
            QTransform::fromScale(static_cast<double>(width) / ref.width(),
                                  static_cast<double>(height) / ref.height());
  } else {
    // No frame: the bounds, in device pixels, both edges inside.
    width = static_cast<std::int64_t>(bounds.width()) + 1;
    // Example: bounds from 10 to 109 give a width of 99 plus one, so 100 pixels, with the left
    // edge moved to 0.
    height = static_cast<std::int64_t>(bounds.height()) + 1;
    outer = QTransform::fromTranslate(-bounds.left(), -bounds.top());
  }
  QImage picture = NewPicture(width, height);
  {
    Player player(picture, outer, perMm);
    DcState& s = player.State();
    // Until a record selects a font, the default matches stock font 13: a bold device font of
    // height 16.
    s.font.device = true;
    s.font.height = 16;
    s.font.weight = 700;
    s.font.face = QStringLiteral("System");
    EmfPlayer emf(player, handles);
    std::size_t pos = 0;
    bool first = true;
    // Each record needs its 8-byte type and size, and a size under 8 or past the declared end
    // throws. The first record, the header, is skipped, and type 14 stops the loop without being
    // played.
    while (bytes - pos >= 8) {
      Params head(data.subspan(pos, 8));
      const std::uint32_t type = head.U32();
      const std::uint32_t size = head.U32();
      if (size < 8 || size > bytes - pos) Invalid();
      ByteSpan record = data.subspan(pos, size);
      pos += size;
      if (type == 14) break;  // EOF
      if (!first) emf.Play(type, record);
      first = false;
    }
  }
  return picture;
}

}  // namespace menu::metafile
