#include "platform/widgets/fcShapeBtn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "core/arith.h"
#include "core/exceptions.h"
#include "core/recentlyused.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/graphics/TransparentColor.h"

namespace menu {

namespace {

constexpr std::string_view kShapeNames[] = {"bsRoundRect", "bsEllipse",   "bsTriangle",
                                            "bsArrow",     "bsDiamond",   "bsRect",
                                            "bsStar",      "bsTrapezoid", "bsCustom"};
constexpr std::string_view kShapeOrientationNames[] = {"soLeft", "soRight", "soUp", "soDown"};

// A point list that tells its button when its lines change.
class TfcPointList : public TStringList {
 public:
  std::function<void()> OnChange;

 protected:
  void Changed() override {
    if (OnChange) OnChange();
  }
};

// The steps s of [0, steps] at which start + delta * s / steps lies in [lo, hi], widened by one
// step each way; empty (first > last) when there are none.
std::pair<int, int> StepsWithin(int start, int delta, int steps, int lo, int hi) {
  if (delta == 0) return start >= lo && start <= hi ? std::pair{0, steps} : std::pair{1, 0};
  double s1 = 1.0 * (lo - start) * steps / delta, s2 = 1.0 * (hi - start) * steps / delta;
  if (s1 > s2) std::swap(s1, s2);
  int first = static_cast<int>(std::max(std::floor(s1) - 1, 0.0));
  int last = static_cast<int>(std::min(std::ceil(s2) + 1, 1.0 * steps));
  return {first, last};
}

// Drawn faces shared by every shaped button that looks the same: a page of like buttons
// draws one face, not one each. The key holds every input of the drawing; small faces only,
// and few of them, the least recently used going first.
using FaceLook = std::vector<std::int64_t>;
constexpr std::int64_t kMaxSharedFacePixels = 256 * 256;

RecentlyUsed<FaceLook, QImage>& ShapeFaces() {
  static RecentlyUsed<FaceLook, QImage> faces(32);
  return faces;
}

}  // namespace

const EnumType kfcShapeTypeType("TfcShapeButtonShape", kShapeNames);
const EnumType kfcShapeOrientationType("TfcShapeOrientation", kShapeOrientationNames);

const ClassInfo& TfcShapeBtn::StaticClassInfo() {
  static const ClassInfo info = [] {
    using S = TfcShapeBtn;
    ClassBuilder<S> b("TfcShapeBtn", &TfcCustomBitBtn::StaticClassInfo());
    b.Enum("Orientation", kfcShapeOrientationType, &S::Orientation, &S::SetOrientation)
        .Default(static_cast<int>(TfcShapeOrientation::soUp));
    b.Object("PointList", &S::PointList, &S::SetPointList);
    b.Int("RoundRectBias", &S::RoundRectBias, &S::SetRoundRectBias).Default(0);
    b.Enum("Shape", kfcShapeTypeType, &S::Shape, &S::SetShape)
        .Default(static_cast<int>(TfcShapeType::bsRect));
    return b.Build();
  }();
  return info;
}

TfcShapeBtn::TfcShapeBtn(TComponent* owner) : TfcCustomBitBtn(owner) {
  auto list = std::make_unique<TfcPointList>();
  list->OnChange = [this] {
    reported_.clear();
    ShapeChanged();
  };
  point_list_ = std::move(list);
  // What a page leaves out keeps these, not the declared defaults.
  round_rect_bias_ = 25;
  SetColor(clBtnFace);
  SetShadeStyle(TfcShadeStyle::fbsHighlight);
}

void TfcShapeBtn::SetShape(TfcShapeType v) {
  if (shape_ == v) return;
  shape_ = v;
  ShapeChanged();
}

void TfcShapeBtn::SetOrientation(TfcShapeOrientation v) {
  if (orientation_ == v) return;
  orientation_ = v;
  ShapeChanged();
}

void TfcShapeBtn::SetRoundRectBias(std::int32_t v) {
  if (round_rect_bias_ == v) return;
  round_rect_bias_ = v;
  ShapeChanged();
}

std::vector<TPoint> TfcShapeBtn::PolygonPoints(TfcShapeType shape) const {
  const int W = Width() - 1;
  const int H = Height() - 1;
  std::vector<TPoint> p;
  switch (shape) {
    case TfcShapeType::bsRect:
      p = {{0, 0}, {W, 0}, {W, H}, {0, H}};
      break;
    case TfcShapeType::bsTriangle:
      p = {{W / 2, 0}, {W, H}, {0, H}};
      break;
    case TfcShapeType::bsDiamond:
      p = {{W / 2, 0}, {W, H / 2}, {W / 2, H}, {0, H / 2}};
      break;
    case TfcShapeType::bsArrow:
      p = {{0, H / 3},     {W / 2, 0}, {W, H / 3},    {W - W / 4, H / 3},
           {W - W / 4, H}, {W / 4, H}, {W / 4, H / 3}};
      break;
    case TfcShapeType::bsTrapezoid:
      p = {{W / 4, 0}, {W - W / 4, 0}, {W, H}, {0, H}};
      break;
    case TfcShapeType::bsStar: {
      // Five arms, the inner corners at 38% of the outer radius, the top arm up.
      constexpr double kPi = 3.14159265358979323846;
      for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? 1.0 : 0.38;
        double a = -kPi / 2 + i * kPi / 5;
        p.push_back({static_cast<int>(std::lround(W / 2.0 + r * W / 2.0 * std::cos(a))),
                     static_cast<int>(std::lround(H / 2.0 + r * H / 2.0 * std::sin(a)))});
      }
      break;
    }
    case TfcShapeType::bsCustom:
      p = ParseCustomPoints(point_list_->Lines(), W, H);
      if (p.size() <= 2) return {};
      break;
    default:
      return {};
  }
  p.push_back(p.front());
  // One quarter turn clockwise maps (x, y) to (W - W*y/H, H*x/W): the turned shape keeps the box.
  int turns = orientation_ == TfcShapeOrientation::soRight  ? 1
              : orientation_ == TfcShapeOrientation::soDown ? 2
              : orientation_ == TfcShapeOrientation::soLeft ? 3
                                                            : 0;
  if (W > 0 && H > 0) {
    for (int t = 0; t < turns; ++t) {
      for (TPoint& pt : p) {
        TPoint turned{W - static_cast<int>(static_cast<std::int64_t>(W) * pt.Y / H),
                      static_cast<int>(static_cast<std::int64_t>(H) * pt.X / W)};
        pt = turned;
      }
    }
  }
  return p;
}

std::vector<TPoint> TfcShapeBtn::ShapePoints() const { return PolygonPoints(shape_); }

TfcShapeType TfcShapeBtn::EffectiveShape() const {
  if (shape_ != TfcShapeType::bsCustom) return shape_;
  try {
    PolygonPoints(shape_);
    return shape_;
  } catch (const Exception&) {
    return TfcShapeType::bsRect;
  }
}

void TfcShapeBtn::FillShape(QImage& image, TfcShapeType shape, const std::vector<TPoint>& points,
                            TColor face) const {
  TCanvas canvas(&image);
  canvas.SetPenColor(face);
  canvas.SetPenStyle(psSolid);
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(face);
  canvas.SetBrushStyle(bsSolid);
  int w = Width(), h = Height();
  if (shape == TfcShapeType::bsEllipse) {
    canvas.Ellipse(0, 0, w, h);
  } else if (shape == TfcShapeType::bsRoundRect) {
    canvas.RoundRect(0, 0, w, h, round_rect_bias_, round_rect_bias_);
  } else if (!points.empty()) {
    canvas.Polygon(points);
  }
}

QImage TfcShapeBtn::DrawFace(bool down) const {
  int w = Width(), h = Height();
  if (!FaceDrawable(w, h)) return {};
  TfcShapeType shape = shape_;
  std::vector<TPoint> points;
  if (shape != TfcShapeType::bsEllipse && shape != TfcShapeType::bsRoundRect) {
    try {
      points = PolygonPoints(shape);
    } catch (const Exception& e) {
      // A malformed custom list is reported once and the button is drawn as a rectangle.
      if (reported_ != point_list_->Text()) {
        reported_ = point_list_->Text();
        Application().HandleException(e);
      }
      shape = TfcShapeType::bsRect;
      points = PolygonPoints(shape);
    }
  }
  // Corners far outside the face are drawn at a bounded distance from it.
  for (TPoint& pt : points) {
    pt.X = std::clamp(pt.X, -w, 2 * w);
    pt.Y = std::clamp(pt.Y, -h, 2 * h);
  }
  TColor face = Color() == clNone ? ColorToRGB(clBtnFace) : ColorToRGB(Color());
  bool edges = ShadeStyle() != TfcShadeStyle::fbsFlat || MouseInControl() || down;
  const int inset = IsDefault() || Focused() ? 1 : 0;
  const TfcShadeColors& sc = *ShadeColors();
  FaceLook look = {w,
                   h,
                   static_cast<int>(shape),
                   round_rect_bias_,
                   face,
                   edges,
                   down,
                   inset,
                   ColorToRGB(sc.BtnHighlight()),
                   ColorToRGB(sc.Btn3DLight()),
                   ColorToRGB(sc.BtnBlack()),
                   ColorToRGB(sc.BtnShadow()),
                   ColorToRGB(sc.BtnFocus())};
  for (const TPoint& pt : points) {
    look.push_back(pt.X);
    look.push_back(pt.Y);
  }
  if (const QImage* drawn = ShapeFaces().Find(look)) return *drawn;
  // The key colour marks what is cut away; a pure red face takes blue instead.
  const TColor key = face == RGB(255, 0, 0) ? RGB(0, 0, 255) : RGB(255, 0, 0);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(ToQColor(key));
  FillShape(image, shape, points, face);
  // The shape alone, before the edges are drawn (an edge may take the key colour).
  const QImage shaped = KeyOutColor(image, key);
  auto in = [&shaped](int x, int y) { return IsOpaqueAt(shaped, x, y); };

  if (edges) {
    TColor lightOuter = ColorToRGB(sc.BtnHighlight()), lightInner = ColorToRGB(sc.Btn3DLight());
    TColor darkOuter = ColorToRGB(sc.BtnBlack()), darkInner = ColorToRGB(sc.BtnShadow());
    if (down) {
      std::swap(lightOuter, darkOuter);
      std::swap(lightInner, darkInner);
    }
    auto plot = [&](int x, int y, TColor c) {
      if (in(x, y)) image.setPixel(x, y, ToQColor(c).rgb());
    };
    if (!points.empty()) {
      // Each edge twice: on the outline and one pixel further in. Light edges have the shape
      // below them (flat ones) or to their right (steep ones).
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        TPoint a = points[i], b = points[i + 1];
        int dx = b.X - a.X, dy = b.Y - a.Y;
        bool flat = std::abs(dy) < std::abs(dx);
        int mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
        bool light = flat ? in(mx, my + 1) : in(mx + 1, my);
        int sx = flat ? 0 : (light ? 1 : -1);
        int sy = flat ? (light ? 1 : -1) : 0;
        // Only the steps near the face are walked.
        int steps = std::max(std::abs(dx), std::abs(dy));
        auto [fx, lx] = StepsWithin(a.X, dx, steps, -2, w + 1);
        auto [fy, ly] = StepsWithin(a.Y, dy, steps, -2, h + 1);
        int first = std::max(fx, fy), last = std::min(lx, ly);
        auto line = [&](int off, TColor c) {
          for (int s = first; s <= last; ++s) {
            int x = a.X + (steps == 0 ? 0 : MulDiv(dx, s, steps));
            int y = a.Y + (steps == 0 ? 0 : MulDiv(dy, s, steps));
            plot(x + sx * off, y + sy * off, c);
          }
        };
        if (inset > 0) line(0, ColorToRGB(sc.BtnFocus()));
        line(inset, light ? lightOuter : darkOuter);
        line(inset + 1, light ? lightInner : darkInner);
      }
    } else {
      // Curved shapes: along every diagonal from upper left to lower right, the first pixels
      // of the shape are light and the last ones dark.
      for (int d = -(h - 1); d <= w - 1; ++d) {
        std::vector<TPoint> run;
        for (int x = std::max(d, 0); x < w && x - d < h; ++x) {
          if (in(x, x - d)) run.push_back({x, x - d});
        }
        int n = static_cast<int>(run.size());
        if (n == 0) continue;
        auto at = [&](int k, TColor c) {
          if (k >= 0 && k < n) plot(run[k].X, run[k].Y, c);
        };
        if (inset > 0) {
          at(0, ColorToRGB(sc.BtnFocus()));
          at(n - 1, ColorToRGB(sc.BtnFocus()));
        }
        at(inset, lightOuter);
        at(inset + 1, lightInner);
        at(n - 1 - inset, darkOuter);
        at(n - 2 - inset, darkInner);
      }
    }
  }

  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  KeepFace(out, shaped);
  if (static_cast<std::int64_t>(out.width()) * out.height() <= kMaxSharedFacePixels) {
    ShapeFaces().Keep(std::move(look), out);
  }
  return out;
}

}  // namespace menu
