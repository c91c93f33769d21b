/*
 * Paints a background in layers: a gradient computed pixel by pixel into an image, then a texture
 * repeated over the client area, then a picture placed by its style, and last a frame. Paint draws
 * each layer that is switched on, in that order. It reuses the gradient image in cache_ while the
 * size, the resolved colours and the direction match the last ones. Every setter stores its value
 * and repaints only on a real change, and the two pictures repaint through change callbacks set in
 * the constructor. StaticClassInfo lists the properties with the same defaults the header's field
 * initialisers hold.
 */
#include "platform/widgets/RzBackground.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/vcl/ControlProps.h"
#include "platform/vcl/ExtCtrls.h"

namespace menu {

namespace {

// Each name table follows the order of its enumerators in the header, so an enumerator's value
// indexes its name.
constexpr std::string_view kGradientDirectionNames[] = {
    "gdDiagonalUp",  "gdDiagonalDown",   "gdHorizontalEnd", "gdHorizontalCenter", "gdHorizontalBox",
    "gdVerticalEnd", "gdVerticalCenter", "gdVerticalBox",   "gdSquareBox",        "gdBigSquareBox"};
constexpr std::string_view kImageStyleNames[] = {"isCenter", "isClip", "isFit", "isStretch",
                                                 "isTiled"};
constexpr std::string_view kFrameStyleNames[] = {
    "fsNone",   "fsFlat",     "fsGroove", "fsBump",  "fsLowered",  "fsButtonDown",
    "fsRaised", "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded"};

// Tiles smaller than this are first repeated into a block of at least this size, so that a
// tiny texture does not cost one draw per tile.
constexpr int kTileBlock = 64;

// Distance to the nearer of two edges, and the largest such distance, along one axis.
struct Axis {
  int size;
  // For size 5, Edge gives 0, 1, 2, 1, 0 and Half gives 2. For size 4, Edge gives 0, 1, 1, 0 and
  // Half gives 1, so both middle pixels reach the full ratio.
  int Edge(int p) const { return std::min(p, size - 1 - p); }
  int Half() const { return (size - 1) / 2; }
};

// num / den, at most 1; an axis without room for a change stays at the start.
double Ratio(int num, int den) {
  // Ratio(3, 0) is 0, so a one-pixel-high End gradient is all start colour.
  return den > 0 ? std::min(1.0, static_cast<double>(num) / den) : 0.0;
}

}  // namespace

const EnumType kGradientDirectionType("TGradientDirection", kGradientDirectionNames);
const EnumType kImageStyleType("TImageStyle", kImageStyleNames);
const EnumType kFrameStyleType("TFrameStyle", kFrameStyleNames);

QImage PaintGradient(int width, int height, TColor start, TColor stop,
                     TGradientDirection direction) {
  // A zero or negative size gives a null image rather than an empty allocation.
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  // If Qt cannot allocate the image, a null image is returned as well.
  if (image.isNull()) return {};
  // The colours are resolved here too, so callers may pass system colours unresolved.
  const TColor s = ColorToRGB(start);
  const TColor e = ColorToRGB(stop);
  auto mix = [&](double t) {
    // Each channel moves linearly and rounds to the nearest value: from 0 to 255 at t = 0.5 gives
    // 127.5, which rounds to 128.
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return qRgb(channel(GetRValue(s), GetRValue(e)), channel(GetGValue(s), GetGValue(e)),
                channel(GetBValue(s), GetBValue(e)));
  };
  const Axis ax{width};
  const Axis ay{height};
  // This is the largest x + y, reached at the far corner; on a 3 x 3 image it is 2 + 2 = 4, so
  // pixel (2, 2) gets 1.
  const int diagonal = (width - 1) + (height - 1);
  // A result of 0 means the start colour and 1 the stop colour; each case measures the pixel's
  // place along its own axis or axes.
  auto fraction = [&](int x, int y) -> double {
    switch (direction) {
      case gdHorizontalEnd:
        return Ratio(y, height - 1);
      case gdVerticalEnd:
        return Ratio(x, width - 1);
      case gdHorizontalCenter:
        // Centre kinds climb from 0 at both edges to 1 in the middle: a height of 5 gives 0, 0.5,
        // 1, 0.5, 0.
        return Ratio(ay.Edge(y), ay.Half());
      case gdVerticalCenter:
        return Ratio(ax.Edge(x), ax.Half());
      case gdSquareBox:
        // The nearer edge on either axis is divided by the shorter axis's half. On a 9 x 5 area,
        // the middle row reaches 1 from x = 2 to x = 6.
        return Ratio(std::min(ax.Edge(x), ay.Edge(y)), std::min(ax.Half(), ay.Half()));
      case gdHorizontalBox:
      case gdVerticalBox:
      case gdBigSquareBox:
        // Rectangular bands; an axis too short for a middle leaves the other to decide.
        if (ax.Half() == 0) return Ratio(ay.Edge(y), ay.Half());
        if (ay.Half() == 0) return Ratio(ax.Edge(x), ax.Half());
        // Each axis is scaled by its own half, so the bands follow the rectangle's shape.
        return std::min(Ratio(ax.Edge(x), ax.Half()), Ratio(ay.Edge(y), ay.Half()));
      case gdDiagonalDown:
        return Ratio(x + y, diagonal);
      case gdDiagonalUp:
        // Up runs from the bottom left corner (0) to the top right (1); Down runs from the top
        // left to the bottom right.
        return Ratio(x + (height - 1 - y), diagonal);
    }
    // Reached only for a value outside the enumerators, which paints the start colour.
    return 0.0;
  };
  // These two kinds depend on y only, so one value per row is computed, and fraction(0, y) stands
  // for the whole row.
  if (direction == gdHorizontalEnd || direction == gdHorizontalCenter) {
    // Horizontal bands: one colour per row.
    for (int y = 0; y < height; ++y) {
      // A Format_RGB32 row is a run of QRgb words, so a scan line can be written as an array of
      // width pixels.
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      std::fill(line, line + width, mix(fraction(0, y)));
    }
  } else {
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) line[x] = mix(fraction(x, y));
    }
  }
  return image;
}

// Builds the property table once, on first use; the function-local static makes every later call
// return the same object.
const ClassInfo& TRzBackground::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TRzBackground> b("TRzBackground", &TGraphicControl::StaticClassInfo());
    b.Bool("Active", &TRzBackground::Active, &TRzBackground::SetActive).Default(1);
    props::Align(b);
    props::Anchors(b);
    props::Constraints(b);
    props::Drag(b);
    props::Enabled(b);
    b.Color("FrameColor", &TRzBackground::FrameColor, &TRzBackground::SetFrameColor)
        .Default(clBtnShadow);
    b.Enum("FrameStyle", kFrameStyleType, &TRzBackground::FrameStyle, &TRzBackground::SetFrameStyle)
        .Default(fsNone);
    b.Color("GradientColorStart", &TRzBackground::GradientColorStart,
            &TRzBackground::SetGradientColorStart)
        .Default(0xFFFFFF);
    b.Color("GradientColorStop", &TRzBackground::GradientColorStop,
            &TRzBackground::SetGradientColorStop)
        .Default(clBtnFace);
    b.Enum("GradientDirection", kGradientDirectionType, &TRzBackground::GradientDirection,
           &TRzBackground::SetGradientDirection)
        .Default(gdHorizontalEnd);
    // Image and Texture have no default; their setters hand the given picture to Assign on the
    // control's own TPicture.
    b.Object("Image", &TRzBackground::Image, &TRzBackground::SetImage);
    b.Enum("ImageStyle", kImageStyleType, &TRzBackground::ImageStyle, &TRzBackground::SetImageStyle)
        .Default(isTiled);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    b.Bool("ShowGradient", &TRzBackground::ShowGradient, &TRzBackground::SetShowGradient)
        .Default(1);
    props::ShowHint(b);
    b.Bool("ShowImage", &TRzBackground::ShowImage, &TRzBackground::SetShowImage).Default(1);
    b.Bool("ShowTexture", &TRzBackground::ShowTexture, &TRzBackground::SetShowTexture).Default(1);
    b.Object("Texture", &TRzBackground::Texture, &TRzBackground::SetTexture);
    props::Visible(b);
    props::MouseEvents(b);
    return b.Build();
  }();
  return info;
}

// Both pictures exist from construction on, and their change callbacks repaint the control.
TRzBackground::TRzBackground(TComponent* owner)
    : TGraphicControl(owner),
      image_(std::make_unique<TPicture>()),
      texture_(std::make_unique<TPicture>()) {
  image_->OnChange = [this] { Invalidate(); };
  texture_->OnChange = [this] { Invalidate(); };
  // Sets the default size of a new control, 100 x 100.
  SetBounds(0, 0, 100, 100);
}

TRzBackground::~TRzBackground() {
  // The pictures are destroyed after this body runs; clearing their callbacks first leaves them no
  // lambda that reaches this control.
  image_->OnChange = nullptr;
  texture_->OnChange = nullptr;
}

namespace {
template <class T>
bool Change(T& field, T value) {
  // Stores value and reports whether it differed, so setting the same colour twice repaints only
  // once.
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void TRzBackground::SetActive(bool value) {
  if (Change(active_, value)) Invalidate();
}
void TRzBackground::SetGradientColorStart(TColor value) {
  if (Change(gradient_start_, value)) Invalidate();
}
void TRzBackground::SetGradientColorStop(TColor value) {
  if (Change(gradient_stop_, value)) Invalidate();
}
void TRzBackground::SetGradientDirection(TGradientDirection value) {
  if (Change(gradient_direction_, value)) Invalidate();
}
void TRzBackground::SetShowGradient(bool value) {
  if (Change(show_gradient_, value)) Invalidate();
}
void TRzBackground::SetImageStyle(TImageStyle value) {
  if (Change(image_style_, value)) Invalidate();
}
void TRzBackground::SetShowImage(bool value) {
  if (Change(show_image_, value)) Invalidate();
}
void TRzBackground::SetShowTexture(bool value) {
  if (Change(show_texture_, value)) Invalidate();
}
void TRzBackground::SetFrameColor(TColor value) {
  if (Change(frame_color_, value)) Invalidate();
}
void TRzBackground::SetFrameStyle(TFrameStyle value) {
  if (Change(frame_style_, value)) Invalidate();
}

void TRzBackground::Paint(TCanvas& canvas) {
  // An inactive control draws nothing, not even its frame, and PaintsOpaque then reports false.
  if (!active_) return;
  const TRect area = ClientRect();
  if (area.IsEmpty()) return;
  if (show_gradient_) {
    // The comparison uses resolved colours, so a system colour that now resolves to a different
    // RGB rebuilds the cache.
    const TColor start = ColorToRGB(gradient_start_);
    const TColor stop = ColorToRGB(gradient_stop_);
    // A null cached image has width 0, so the first paint of a non-empty area always builds the
    // gradient.
    if (cache_.image.width() != area.Width() || cache_.image.height() != area.Height() ||
        cache_.start != start || cache_.stop != stop || cache_.direction != gradient_direction_) {
      cache_.image = PaintGradient(area.Width(), area.Height(), start, stop, gradient_direction_);
      cache_.start = start;
      cache_.stop = stop;
      cache_.direction = gradient_direction_;
    }
    canvas.Draw(area.Left, area.Top, cache_.image);
  }
  // The texture is drawn before the picture so the picture lands on top; a picture with no graphic
  // is skipped.
  if (show_texture_ && !texture_->Empty()) PaintTiled(canvas, *texture_->Graphic(), area);
  if (show_image_ && !image_->Empty()) PaintImage(canvas, *image_->Graphic(), area);
  // Always called; fsNone returns at once.
  PaintFrame(canvas, area);
}

void TRzBackground::PaintTiled(TCanvas& canvas, const TGraphic& graphic, const TRect& area) const {
  QImage tile = graphic.Image();
  if (tile.isNull()) return;
  const int tw = tile.width();
  const int th = tile.height();
  // Only a tile narrower or shorter than the block is grouped. A 100 x 20 tile becomes 100 x 80,
  // and a 10 x 10 tile becomes 70 x 70.
  if (tw < kTileBlock || th < kTileBlock) {
    // Repeat the tile into a block whose sides are whole multiples of the tile's.
    const int bw = (kTileBlock + tw - 1) / tw * tw;
    const int bh = (kTileBlock + th - 1) / th * th;
    QImage block(bw, bh, QImage::Format_ARGB32_Premultiplied);
    block.fill(Qt::transparent);
    QPainter p(&block);
    // Source mode copies each pixel with its alpha instead of blending it over the transparent
    // fill.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < bh; y += th) {
      for (int x = 0; x < bw; x += tw) p.drawImage(x, y, tile);
    }
    p.end();
    tile = block;
  }
  // Copies start at the area's top left and step by the tile, which may be the grouped one; the
  // last row and column may reach past the right and bottom.
  for (int y = area.Top; y < area.Bottom; y += tile.height()) {
    for (int x = area.Left; x < area.Right; x += tile.width()) canvas.Draw(x, y, tile);
  }
}

void TRzBackground::PaintImage(TCanvas& canvas, const TGraphic& graphic, const TRect& area) const {
  const int w = graphic.Width();
  const int h = graphic.Height();
  switch (image_style_) {
    case isTiled:
      PaintTiled(canvas, graphic, area);
      break;
    case isClip:
      graphic.Draw(canvas, area.Left, area.Top);
      break;
    case isCenter:
      // A picture larger than the area gets a negative offset: a 300-wide picture in a 200-wide
      // area starts 50 pixels left of it.
      graphic.Draw(canvas, area.Left + (area.Width() - w) / 2, area.Top + (area.Height() - h) / 2);
      break;
    case isStretch:
      graphic.Draw(canvas, area);
      break;
    case isFit: {
      // The largest size of the picture's aspect that fits, centred.
      if (w <= 0 || h <= 0) break;
      int fw = area.Width();
      // Width is the limit first. The product is 64-bit so large pictures cannot overflow int.
      // Area 200 x 100 with a 400 x 100 picture gives 200 x 50 at top 25.
      int fh = static_cast<int>(static_cast<std::int64_t>(h) * fw / w);
      // A 100 x 400 picture would need a height of 800, so height becomes the limit: 25 x 100 at
      // left 87.
      if (fh > area.Height()) {
        fh = area.Height();
        fw = static_cast<int>(static_cast<std::int64_t>(w) * fh / h);
      }
      const int left = area.Left + (area.Width() - fw) / 2;
      const int top = area.Top + (area.Height() - fh) / 2;
      graphic.Draw(canvas, Rect(left, top, left + fw, top + fh));
      break;
    }
  }
}

void TRzBackground::PaintFrame(TCanvas& canvas, TRect r) const {
  // The 3D styles use these system colours; FrameColor only colours the flat styles.
  const TColor shadow = clBtnShadow;
  const TColor light = clBtnHighlight;
  switch (frame_style_) {
    case fsNone:
      return;
    case fsFlat:
    case fsFlatRounded:
    case fsFlatBold:
      // The brush is set first because FrameRect draws with it.
      canvas.SetBrushStyle(bsSolid);
      canvas.SetBrushColor(frame_color_);
      canvas.FrameRect(r);
      // Bold adds a second ring one pixel inside; Rounded draws as plain Flat.
      if (frame_style_ == fsFlatBold) {
        canvas.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
      }
      return;
    case fsLowered:
    case fsStatus:
      // Lowered and Raised pass the same two colours in opposite order.
      Frame3D(canvas, r, shadow, light, 1);
      return;
    case fsRaised:
    case fsPopup:
      Frame3D(canvas, r, light, shadow, 1);
      return;
    case fsButtonDown:
      Frame3D(canvas, r, shadow, light, 1);
      Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
      return;
    case fsButtonUp:
      Frame3D(canvas, r, light, cl3DDkShadow, 1);
      Frame3D(canvas, r, cl3DLight, shadow, 1);
      return;
    // Groove and Bump make the same two calls in swapped order.
    case fsGroove:
      Frame3D(canvas, r, shadow, light, 1);
      Frame3D(canvas, r, light, shadow, 1);
      return;
    case fsBump:
      Frame3D(canvas, r, light, shadow, 1);
      Frame3D(canvas, r, shadow, light, 1);
      return;
  }
}

}  // namespace menu
