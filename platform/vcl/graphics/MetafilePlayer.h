#pragma once
// Playing Windows metafiles: the state of the device context that the records change (mapping,
// drawing objects, colours, modes, clip, path, saved states) and the drawing itself. Records of
// both kinds (WmfRecords.cpp, EmfRecords.cpp) call in here with logical coordinates; the player
// maps them to the picture's pixels and draws with TCanvas, so figures follow the same Windows
// rules as everything else the program paints. Text and bitmaps go through the canvas's painter.
//
// Everything here is bounded: figures are clipped to a guard band around the picture before
// they are rasterised, pens and fonts are limited to sizes that the picture can show, and all
// drawing spends from one work budget, so no file can make playing take unbounded time.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu::metafile {

// The picture a metafile draws on: at most this many pixels a side (and kMaxGraphicPixels in
// all). Metafiles are drawings; one larger than a screen several times over is damaged.
inline constexpr int kMaxSide = 8192;
// Saved device states; real files nest a handful.
inline constexpr std::size_t kMaxSavedStates = 1024;
// Points of a path being built, and of one figure after curves are flattened.
inline constexpr std::size_t kMaxPathPoints = 1u << 20;
// Units of drawing work (about one pixel filled, or a few of a line drawn, each) a metafile
// may take in all: roughly a second, thirty times the area of the largest picture.
inline constexpr std::int64_t kMaxWork = 1ll << 30;

[[noreturn]] void Invalid();
// A transparent picture of that size: sizes that are not positive are damage, sizes past the
// limits "Picture is too large (W x H)".
QImage NewPicture(std::int64_t width, std::int64_t height);

// The two kinds of record; each checks its header and every record against the data.
QImage PlayWmf(ByteSpan data);
QImage PlayEmf(ByteSpan data);

// The parameters of one record; reading past them is damage.
class Params {
 public:
  explicit Params(ByteSpan data) : data_(data) {}
  std::size_t Left() const { return data_.size() - pos_; }
  std::size_t Pos() const { return pos_; }
  ByteSpan All() const { return data_; }
  std::uint8_t U8() { return Take(1)[0]; }
  std::uint16_t U16() {
    ByteSpan b = Take(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  }
  int S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    ByteSpan b = Take(4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32();
  // A colour reference: the low three bytes, red first, as TColor keeps them.
  TColor Color() { return static_cast<TColor>(U32() & 0xFFFFFF); }
  ByteSpan Take(std::size_t n) {
    if (n > Left()) Invalid();
    ByteSpan b = data_.subspan(pos_, n);
    pos_ += n;
    return b;
  }
  void Skip(std::size_t n) { Take(n); }

 private:
  ByteSpan data_;
  std::size_t pos_ = 0;
};

// A device-independent bitmap inside a record (info header, colours, then the pixels from
// `bitsOffset` when given); damage raises "Metafile is not valid". `bottomUp` tells how the
// records count source rows.
QImage DibImage(ByteSpan dib, std::size_t bitsOffset, bool* bottomUp);
// The part of a bitmap that a record names, or the whole bitmap when the part lies outside.
QImage SourcePart(const QImage& image, QRect part);
// The average colour of a pattern, which stands in for the pattern.
TColor AverageColor(const QImage& image);

// Windows map modes.
enum MapMode : int {
  kMmText = 1,
  kMmLoMetric = 2,
  kMmHiMetric = 3,
  kMmLoEnglish = 4,
  kMmHiEnglish = 5,
  kMmTwips = 6,
  kMmIsotropic = 7,
  kMmAnisotropic = 8
};

// Windows pen and brush styles, as records store them.
inline constexpr int kPsNull = 5;
inline constexpr int kBsSolid = 0, kBsNull = 1, kBsHatched = 2;

struct Pen {
  int style = 0;        // PS_SOLID ... PS_INSIDEFRAME in the low four bits
  double width = 0;     // logical units; 0 is one pixel
  bool device = false;  // width in pixels whatever the mapping (stock pens)
  TColor color = clBlack;
};

struct Brush {
  int style = kBsSolid;
  TColor color = clWhite;
  int hatch = 0;
};

struct Font {
  double height = 0;  // logical units; negative = character height, 0 = default
  double width = 0;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  bool device = false;  // height in pixels (stock fonts)
  QString face;
};

// A slot of an object table: free, a drawing object, or something created that does not draw
// (palette, region) and only holds its place.
struct Other {};
using Object = std::variant<std::monostate, Pen, Brush, Font, Other>;

struct DcState {
  int mapMode = kMmText;
  QPointF windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
  QTransform world;
  Pen pen;
  Brush brush;
  Font font;
  TColor textColor = clBlack, bkColor = clWhite;
  bool bkOpaque = true;
  int textAlign = 0;
  bool winding = false;
  QPointF position;             // current position, logical
  std::optional<QRegion> clip;  // in picture pixels; none = the whole picture
};

// ExtTextOut options.
inline constexpr std::uint32_t kEtoOpaque = 0x2, kEtoClipped = 0x4;

class Player {
 public:
  // Draws on `picture` (ARGB32 premultiplied). `outer` takes the device coordinates of the
  // records to picture pixels; `unitsPerMm` is the reference device's resolution, for the
  // metric and English map modes.
  Player(QImage& picture, const QTransform& outer, QPointF unitsPerMm);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  DcState& State() { return state_; }
  // After a change of map mode, window, viewport or world transform.
  void MappingChanged() { mapping_.reset(); }
  void SaveDc();
  // `n` < 0: that many states back; `n` > 0: the state saved n-th.
  void RestoreDc(int n);
  void Spend(std::int64_t work);

  // Clip, in logical coordinates.
  void IntersectClip(const QRectF& r);
  void ExcludeClip(const QRectF& r);
  // Rectangles in the records' device coordinates; mode 1 and, 2 or, 3 xor, 4 diff, 5 copy.
  void CombineClip(const std::vector<QRectF>& rects, int mode);
  void ResetClip() { state_.clip.reset(); }

  // Drawing, in logical coordinates. Inside a path, the lines and figures go to the path.
  void MoveTo(QPointF p);
  void LineTo(QPointF p);
  void Polyline(std::span<const QPointF> points);
  void PolylineTo(std::span<const QPointF> points);
  // `to`: from the current position, which then moves to the last point.
  void PolyBezier(std::span<const QPointF> points, bool to);
  void Polygon(std::span<const QPointF> points);
  void PolyPolygon(const std::vector<std::vector<QPointF>>& polygons);
  void PolyPolyline(const std::vector<std::vector<QPointF>>& lines);
  void Rectangle(const QRectF& r);
  void RoundRect(const QRectF& r, QSizeF corner);
  void Ellipse(const QRectF& r);
  enum class ArcKind { Arc, Chord, Pie };
  void Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
  void SetPixel(QPointF p, TColor color);
  // Text at `ref` by the text alignment; `dx` are the advances in logical units (or empty).
  void Text(QPointF ref, const QString& text, std::span<const double> dx, std::uint32_t options,
            const std::optional<QRectF>& rect);
  // A bitmap scaled to the logical rectangle with a raster operation.
  void Bitmap(const QRectF& dest, const QImage& image, std::uint32_t rop);
  // A rectangle painted with the brush (or black or white) by a raster operation.
  void PatBlt(const QRectF& dest, std::uint32_t rop);

  void BeginPath();
  void EndPath() { inPath_ = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath(int mode);

 private:
  struct Figure {
    std::vector<QPointF> points;  // picture pixels
    bool closed = false;
  };

  const QTransform& Mapping();
  QPointF Dev(QPointF p) { return Mapping().map(p); }
  bool AxisAligned();
  double PenPixels();
  void ApplyTools(bool withPen, bool withBrush);
  void AddToPath(std::vector<QPointF> devicePoints, bool closed);
  void DrawFigures(std::vector<Figure> figures, bool fill, bool stroke);
  QRegion RegionOf(const std::vector<Figure>& figures);
  // Mode 1 and, 2 or, 3 xor, 4 diff, 5 copy.
  void CombineClip(const QRegion& region, int mode);
  void FillFigures(const std::vector<Figure>& figures);
  void StrokeFigures(const std::vector<Figure>& figures);
  void BoxFigure(const QRectF& r, int kind, QSizeF corner);
  std::vector<QPointF> EllipsePoints(const QRectF& box, QSizeF corner);
  QRect Picture() const { return image_.rect(); }
  QRegion ClipOrPicture() const;
  QRectF Guard(double pen) const;
  void WithClip(const QRegion& region, const std::function<void()>& draw);

  QImage& image_;
  TCanvas canvas_;
  QTransform outer_;
  QPointF unitsPerMm_;
  std::optional<QTransform> mapping_;
  DcState state_;
  std::vector<DcState> saved_;
  std::int64_t work_ = 0;
  bool inPath_ = false;
  std::vector<Figure> path_;
};

}  // namespace menu::metafile
