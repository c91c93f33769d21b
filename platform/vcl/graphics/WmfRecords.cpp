// Windows metafiles (.wmf): the placeable header or the plain one, then records of 16-bit
// words. Most records store their parameters last to first.

#include <cmath>
#include <optional>

#include "platform/vcl/Font.h"
#include "platform/vcl/graphics/MetafilePlayer.h"

namespace menu::metafile {
namespace {

// The first 32-bit value of a placeable metafile. PlayWmf reads a bounding box and units per inch
// only when the data starts with it.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
// Bytes of the placeable header, which sits in front of the standard header and is skipped as a
// whole.
constexpr std::size_t kPlaceableSize = 22;
// Bytes of the standard header: nine 16-bit words, as the header-size check in PlayWmf requires.
constexpr std::size_t kHeaderSize = 18;

// One record: its function code, and a Params over just the bytes after its 6-byte head.
struct WmfRecord {
  std::uint16_t function;
  Params params;
};

// Calls `play` for each record after the header up to the end record or the end of the data.
template <class Play>
void ForEachRecord(ByteSpan data, std::size_t pos, Play play) {
  // Each record starts with a 6-byte head: its size in 16-bit words (32 bits), then the function.
  // A record is never allowed past the data's end, so pos never exceeds data.size() and this
  // subtraction cannot wrap.
  while (data.size() - pos >= 6) {
    Params head(data.subspan(pos, 6));
    // Doubled in 64 bits, so a size near 2^32 words does not wrap. For example, a size of 3 words
    // is 6 bytes: a record with no parameters.
    const std::uint64_t bytes = static_cast<std::uint64_t>(head.U32()) * 2;
    const std::uint16_t function = head.U16();
    // A size below the head's own 6 bytes would never advance pos, and one past the end would read
    // beyond the data. Both go to Invalid().
    if (bytes < 6 || bytes > data.size() - pos) Invalid();
    WmfRecord record{function, Params(data.subspan(pos + 6, static_cast<std::size_t>(bytes) - 6))};
    pos += static_cast<std::size_t>(bytes);
    if (function == 0) return;  // META_EOF
    // A callback returns false to stop early, as WindowOfRecords does once it has both values.
    if (!play(record)) return;
  }
}

// Two signed words, so coordinates run from -32768 to 32767.
QPointF Point(Params& p) {  // stored y first
  const int y = p.S16();
  const int x = p.S16();
  return {static_cast<double>(x), static_cast<double>(y)};
}

// Bottom, right, top, left.
QRectF Box(Params& p) {
  // The rectangle is built from the two corners as given, so right < left yields a negative width
  // rather than a swapped box.
  const int bottom = p.S16(), right = p.S16(), top = p.S16(), left = p.S16();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Point arrays, unlike single points, keep x before y and run first to last.
std::vector<QPointF> Points(Params& p, std::size_t count) {
  // Each point takes 4 bytes, so a count the record cannot hold is rejected before reserve
  // allocates for it. For example, 3 points need 12 bytes.
  if (count * 4 > p.Left()) Invalid();
  std::vector<QPointF> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const int x = p.S16();
    const int y = p.S16();
    points.emplace_back(x, y);
  }
  return points;
}

// A byte string of `length` bytes, padded to whole words.
QString Text(Params& p, std::size_t length) {
  ByteSpan bytes = p.Take(length);
  // The pad byte after an odd length keeps the next field on a word boundary: a length of 5 takes
  // 5 bytes and skips 1. At the record's end there may be no pad to skip.
  if (length % 2 != 0 && p.Left() > 0) p.Skip(1);
  std::string text(bytes.begin(), bytes.end());
  return ToQString(text);
}

class WmfPlayer {
 public:
  // objects_ gets one slot per object the header announces. Records create into these slots and
  // select from them by index.
  WmfPlayer(Player& player, std::size_t objects) : player_(player), objects_(objects) {}

  void Play(WmfRecord& r) {
    Params& p = r.params;
    // s refers to the player's current state, so the assignments below change it in place. Each
    // record that touches the mapping follows its change with MappingChanged.
    DcState& s = player_.State();
    player_.Spend(1);
    switch (r.function) {
      case 0x001E:  // SAVEDC
        player_.SaveDc();
        break;
      case 0x0127:  // RESTOREDC
        player_.RestoreDc(p.S16());
        break;
      case 0x0103:  // SETMAPMODE
        s.mapMode = p.U16();
        player_.MappingChanged();
        break;
      case 0x020B:  // SETWINDOWORG
        s.windowOrg = Point(p);
        player_.MappingChanged();
        break;
      case 0x020C: {  // SETWINDOWEXT
        QPointF ext = Point(p);
        // A zero component is ignored and the earlier extent stays, so the window never becomes
        // empty. MappingChanged runs either way.
        if (ext.x() != 0 && ext.y() != 0) s.windowExt = ext;
        player_.MappingChanged();
        break;
      }
      case 0x020D:  // SETVIEWPORTORG
        s.viewportOrg = Point(p);
        player_.MappingChanged();
        break;
      case 0x020E: {  // SETVIEWPORTEXT
        QPointF ext = Point(p);
        // The same rule as the window extent: a zero component leaves the earlier value.
        if (ext.x() != 0 && ext.y() != 0) s.viewportExt = ext;
        player_.MappingChanged();
        break;
      }
      case 0x020F:  // OFFSETWINDOWORG
        s.windowOrg += Point(p);
        player_.MappingChanged();
        break;
      case 0x0211:  // OFFSETVIEWPORTORG
        s.viewportOrg += Point(p);
        player_.MappingChanged();
        break;
      case 0x0410:    // SCALEWINDOWEXT
      case 0x0412: {  // SCALEVIEWPORTEXT
        // Stored last to first: y denominator, y numerator, x denominator, x numerator.
        const int yDenom = p.S16(), yNum = p.S16(), xDenom = p.S16(), xNum = p.S16();
        // Any zero factor drops the whole record, so there is no division by zero and no extent
        // collapses to zero.
        if (xDenom == 0 || yDenom == 0 || xNum == 0 || yNum == 0) break;
        QPointF& ext = r.function == 0x0410 ? s.windowExt : s.viewportExt;
        // For example, an extent of (1000, 500) scaled by 1/2 in x and 3/1 in y becomes (500,
        // 1500).
        ext = QPointF(ext.x() * xNum / xDenom, ext.y() * yNum / yDenom);
        player_.MappingChanged();
        break;
      }
      case 0x0201:  // SETBKCOLOR
        s.bkColor = p.Color();
        break;
      case 0x0209:  // SETTEXTCOLOR
        s.textColor = p.Color();
        break;
      case 0x0102:  // SETBKMODE
        // Only the value 2 makes the background opaque; every other value clears it.
        s.bkOpaque = p.U16() == 2;
        break;
      case 0x012E:  // SETTEXTALIGN
        s.textAlign = p.U16();
        break;
      case 0x0106:  // SETPOLYFILLMODE
        // Only the value 2 sets winding fill; every other value clears it.
        s.winding = p.U16() == 2;
        break;
      case 0x0416:  // INTERSECTCLIPRECT
        player_.IntersectClip(Box(p));
        break;
      case 0x0415:  // EXCLUDECLIPRECT
        player_.ExcludeClip(Box(p));
        break;
      case 0x012C:  // SELECTCLIPREGION: only "none" is understood
        // The length check keeps a record without parameters from reading past its end. A nonzero
        // value leaves the clip as it is.
        if (p.Left() >= 2 && p.U16() == 0) player_.ResetClip();
        break;
      case 0x02FA: {  // CREATEPENINDIRECT
        Pen pen;
        pen.style = p.U16();
        // The width is made non-negative; the word after it is read and dropped.
        pen.width = std::abs(p.S16());
        p.S16();
        pen.color = p.Color();
        Create(pen);
        break;
      }
      case 0x02FC: {  // CREATEBRUSHINDIRECT
        Brush brush;
        brush.style = p.U16();
        brush.color = p.Color();
        brush.hatch = p.U16();
        Create(brush);
        break;
      }
      // Two words come before the DIB, which fills the rest of the record.
      case 0x0142: {  // DIBCREATEPATTERNBRUSH: drawn in the pattern's average colour
        p.U16();
        p.U16();
        ByteSpan dib = p.Take(p.Left());
        Create(Brush{kBsSolid, AverageColor(DibImage(dib, 0, nullptr)), 0});
        break;
      }
      case 0x01F9:  // CREATEPATTERNBRUSH
        // No parameters are read. The brush still takes a slot, so later indices stay in step with
        // the file.
        Create(Brush{kBsSolid, clGray, 0});
        break;
      case 0x02FB:  // CREATEFONTINDIRECT
        Create(ReadFont(p));
        break;
      case 0x00F7:  // CREATEPALETTE
      // Palettes and regions are not drawn, but each still fills a slot. Create takes the lowest
      // free slot, so skipping one would shift the index of every later object.
      case 0x06FF:  // CREATEREGION
        Create(Other{});
        break;
      case 0x012D:  // SELECTOBJECT
        Select(p.U16());
        break;
      case 0x01F0: {  // DELETEOBJECT
        // Freeing the slot lets the next Create reuse it. An index past the table is ignored.
        const std::size_t i = p.U16();
        if (i < objects_.size()) objects_[i] = std::monostate{};
        break;
      }
      case 0x0214:  // MOVETO
        player_.MoveTo(Point(p));
        break;
      case 0x0213:  // LINETO
        player_.LineTo(Point(p));
        break;
      case 0x041B:  // RECTANGLE
        player_.Rectangle(Box(p));
        break;
      case 0x061C: {  // ROUNDRECT
        // The corner height and width come before the box, stored last to first.
        const int h = p.S16(), w = p.S16();
        player_.RoundRect(Box(p), QSizeF(w, h));
        break;
      }
      case 0x0418:  // ELLIPSE
        player_.Ellipse(Box(p));
        break;
      case 0x0817:    // ARC
      case 0x0830:    // CHORD
      case 0x081A: {  // PIE
        // Stored last to first: the end point, the start point, then the bounding box.
        const QPointF end = Point(p), start = Point(p);
        const QRectF box = Box(p);
        player_.Arc(r.function == 0x0817   ? Player::ArcKind::Arc
                    : r.function == 0x0830 ? Player::ArcKind::Chord
                                           : Player::ArcKind::Pie,
                    box, start, end);
        break;
      }
      case 0x0324:  // POLYGON
        player_.Polygon(Points(p, p.U16()));
        break;
      case 0x0325:  // POLYLINE
        player_.Polyline(Points(p, p.U16()));
        break;
      case 0x0538: {  // POLYPOLYGON
        // A count of polygons, then one size word for each, then all the points in order. The size
        // words are checked to fit before any is read, and Points checks each polygon's points.
        const std::size_t count = p.U16();
        if (count * 2 > p.Left()) Invalid();
        std::vector<std::size_t> sizes;
        for (std::size_t i = 0; i < count; ++i) sizes.push_back(p.U16());
        std::vector<std::vector<QPointF>> polygons;
        for (std::size_t n : sizes) polygons.push_back(Points(p, n));
        player_.PolyPolygon(polygons);
        break;
      }
      case 0x041F: {  // SETPIXEL
        // The colour is stored before the point.
        TColor color = p.Color();
        player_.SetPixel(Point(p), color);
        break;
      }
      case 0x0521: {  // TEXTOUT
        // The length, then the string padded to a word, then the position (y first).
        const std::size_t length = p.U16();
        QString text = Text(p, length);
        player_.Text(Point(p), text, {}, 0, std::nullopt);
        break;
      }
      case 0x0A32:  // EXTTEXTOUT
        ExtTextOut(p);
        break;
      case 0x061D: {  // PATBLT
        // The raster operation (32 bits), then height, width and the top-left point.
        const std::uint32_t rop = p.U32();
        const int h = p.S16(), w = p.S16();
        const QPointF at = Point(p);
        player_.PatBlt(QRectF(at, QSizeF(w, h)), rop);
        break;
      }
      case 0x0F43:  // STRETCHDIB
        StretchDib(p);
        break;
      case 0x0B41:  // DIBSTRETCHBLT
      case 0x0940:  // DIBBITBLT
        DibBlt(r.function, p);
        break;
      default:  // anything else changes nothing we draw
        break;
    }
  }

 private:
  // Takes the lowest empty slot. When no slot is empty, nothing is stored.
  void Create(const Object& object) {
    for (Object& slot : objects_) {
      if (std::holds_alternative<std::monostate>(slot)) {
        slot = object;
        return;
      }
    }
  }

  // An index past the table, or a slot holding nothing, a palette or a region, changes nothing.
  // Pen, brush and font are copied into the state, so deleting the object afterwards leaves the
  // selection in place.
  void Select(std::size_t i) {
    if (i >= objects_.size()) return;
    DcState& s = player_.State();
    if (const auto* pen = std::get_if<Pen>(&objects_[i])) s.pen = *pen;
    if (const auto* brush = std::get_if<Brush>(&objects_[i])) s.brush = *brush;
    if (const auto* font = std::get_if<Font>(&objects_[i])) s.font = *font;
  }

  // Fields run first to last: height, width, escapement, orientation (dropped) and weight, then
  // one byte each for italic, underline and strike-out.
  static Font ReadFont(Params& p) {
    Font f;
    f.height = p.S16();
    f.width = p.S16();
    f.escapement = p.S16();
    p.S16();  // orientation
    f.weight = p.S16();
    f.italic = p.U8() != 0;
    f.underline = p.U8() != 0;
    f.strikeOut = p.U8() != 0;
    p.Skip(5);  // charset, precisions, quality, pitch and family
    // The face name takes at most 32 bytes, or fewer when the record ends sooner, and stops at the
    // first zero byte.
    ByteSpan face = p.Take(std::min<std::size_t>(p.Left(), 32));
    std::string name;
    for (std::uint8_t c : face) {
      if (c == 0) break;
      name.push_back(static_cast<char>(c));
    }
    f.face = ToQString(name);
    return f;
  }

  void ExtTextOut(Params& p) {
    const QPointF at = Point(p);
    const int length = p.S16();
    const std::uint16_t options = p.U16();
    // A negative length is rejected before it is cast to an unsigned size.
    if (length < 0) Invalid();
    std::optional<QRectF> rect;
    // The rectangle is present only when one of these option bits is set. It is stored left, top,
    // right, bottom.
    if ((options & (kEtoOpaque | kEtoClipped)) != 0) {
      const int left = p.S16(), top = p.S16(), right = p.S16(), bottom = p.S16();
      rect = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    QString text = Text(p, static_cast<std::size_t>(length));
    std::vector<double> dx;
    // Per-character advances are read only when a whole array of length words remains; otherwise
    // dx stays empty.
    if (p.Left() >= static_cast<std::size_t>(length) * 2) {
      for (int i = 0; i < length; ++i) dx.push_back(p.S16());
    }
    player_.Text(at, text, dx, options, rect);
  }

  // Stored last to first: raster operation, colour usage, source height, width, y and x,
  // destination height and width, then the destination point. The DIB fills the rest.
  void StretchDib(Params& p) {
    const std::uint32_t rop = p.U32();
    p.U16();  // colour usage
    const int srcH = p.S16(), srcW = p.S16(), ySrc = p.S16(), xSrc = p.S16();
    const int destH = p.S16(), destW = p.S16();
    const QPointF at = Point(p);
    bool bottomUp = true;
    QImage image = DibImage(p.Take(p.Left()), 0, &bottomUp);
    // In a bottom-up DIB, ySrc counts from the bottom, so it is turned into a row from the top.
    // For example, an image 100 high with ySrc 10 and srcH 20 gives top 70.
    const int top = bottomUp ? image.height() - ySrc - srcH : ySrc;
    player_.Bitmap(QRectF(at, QSizeF(destW, destH)),
                   SourcePart(image, QRect(xSrc, top, srcW, srcH)), rop);
  }

  void DibBlt(std::uint16_t function, Params& p) {
    const bool stretch = function == 0x0B41;
    // Decided before any read. Without a bitmap the parameters are exactly 22 bytes for the
    // stretch form (raster operation and nine words) and 18 bytes for the plain form (raster
    // operation and seven words). Anything longer carries a DIB.
    const bool withBitmap = p.Left() > (stretch ? 22u : 18u);
    const std::uint32_t rop = p.U32();
    int srcH = 0, srcW = 0;
    if (stretch) {
      srcH = p.S16();
      srcW = p.S16();
    }
    const int ySrc = p.S16(), xSrc = p.S16();
    // Only the form without a bitmap has this extra word, which is read and dropped.
    if (!withBitmap) p.U16();
    const int destH = p.S16(), destW = p.S16();
    const QPointF at = Point(p);
    // The plain form copies a source as big as the destination.
    if (!stretch) {
      srcH = destH;
      srcW = destW;
    }
    const QRectF dest(at, QSizeF(destW, destH));
    // With no bitmap, the record is a pattern fill of the destination.
    if (!withBitmap) {
      player_.PatBlt(dest, rop);
      return;
    }
    QImage image = DibImage(p.Take(p.Left()), 0, nullptr);
    player_.Bitmap(dest, SourcePart(image, QRect(xSrc, ySrc, srcW, srcH)), rop);
  }

  Player& player_;
  // Indexed by the object numbers the records use. An empty slot holds std::monostate.
  std::vector<Object> objects_;
};

// The first window origin and extent the records set: the size of a plain metafile.
std::pair<QPointF, QPointF> WindowOfRecords(ByteSpan data, std::size_t first) {
  // Scans the records without drawing and keeps only the first window origin and the first window
  // extent.
  std::optional<QPointF> org, ext;
  ForEachRecord(data, first, [&](WmfRecord& r) {
    if (r.function == 0x020B && !org) org = Point(r.params);
    if (r.function == 0x020C && !ext) ext = Point(r.params);
    return !(org && ext);
  });
  // Without a window extent the picture has no size, so the data is invalid. A missing origin is
  // taken as (0, 0).
  if (!ext) Invalid();
  return {org.value_or(QPointF(0, 0)), *ext};
}

}  // namespace

// With a placeable header, the picture's size comes from its box at 96 pixels per inch; otherwise
// it comes from the first window extent among the records.
QImage PlayWmf(ByteSpan data) {
  Params file(data);
  std::size_t start = 0;
  std::optional<QRectF> box;
  int inch = 96;
  if (data.size() >= 4 && Params(data).U32() == kPlaceableKey) {
    if (data.size() < kPlaceableSize) Invalid();
    // The bytes after the key and one further word: the box's left, top, right and bottom, then
    // units per inch.
    Params placeable(data.subspan(6, 10));
    const int left = placeable.S16(), top = placeable.S16();
    const int right = placeable.S16(), bottom = placeable.S16();
    inch = placeable.U16();
    // A zero would divide by zero below, so 96 is used instead, giving one pixel per unit.
    if (inch == 0) inch = 96;
    box = QRectF(left, top, right - left, bottom - top);
    start = kPlaceableSize;
  }
  if (data.size() - start < kHeaderSize) Invalid();
  Params header(data.subspan(start, kHeaderSize));
  const int type = header.U16();
  const int headerWords = header.U16();
  header.U16();  // version
  header.U32();  // size in words, often wrong, so the records count
  const std::size_t objects = header.U16();
  // Only types 1 and 2 with a 9-word header are accepted; the last header words are not read.
  if ((type != 1 && type != 2) || headerWords != 9) Invalid();
  const std::size_t first = start + kHeaderSize;

  QPointF org, ext;
  std::int64_t width = 0, height = 0;
  if (box) {
    if (box->width() <= 0 || box->height() <= 0) Invalid();
    org = box->topLeft();
    ext = QPointF(box->width(), box->height());
    // Box units become pixels at 96 per inch, with at least one pixel. For example, a box 1440
    // wide at 1440 per inch gives 96 pixels.
    width = std::max<std::int64_t>(1, std::llround(box->width() * 96 / inch));
    height = std::max<std::int64_t>(1, std::llround(box->height() * 96 / inch));
  } else {
    std::tie(org, ext) = WindowOfRecords(data, first);
    // The window extent is taken as pixels with its sign dropped: an extent of (-200, 100) gives a
    // picture 200 by 100.
    width = std::llabs(static_cast<std::int64_t>(ext.x()));
    height = std::llabs(static_cast<std::int64_t>(ext.y()));
  }
  QImage picture = NewPicture(width, height);
  {
    // The last argument is pixels per millimetre at 96 per inch, about 3.78.
    Player player(picture, QTransform(), QPointF(96 / 25.4, 96 / 25.4));
    // Programs show a metafile by fitting its window to their box: the picture here.
    DcState& s = player.State();
    // Anisotropic mapping scales the window onto the viewport in x and y separately. For example,
    // a window extent of (2000, 1000) on a 200 by 100 picture scales by 0.1 in both.
    s.mapMode = kMmAnisotropic;
    s.windowOrg = org;
    s.windowExt = ext;
    s.viewportExt = QPointF(static_cast<double>(width), static_cast<double>(height));
    // The font and pen that records draw with until one selects others.
    s.font.device = true;
    s.font.height = 16;
    s.font.weight = 700;
    s.font.face = QStringLiteral("System");
    s.pen.device = true;
    player.MappingChanged();
    WmfPlayer wmf(player, objects);
    ForEachRecord(data, first, [&](WmfRecord& r) {
      wmf.Play(r);
      return true;
    });
  }
  return picture;
}

}  // namespace menu::metafile
