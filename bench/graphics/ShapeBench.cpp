// Painting shapes off screen: a 640 x 480 star with a 256-band gradient and a solid shadow, the
// heaviest figure a page holds, and for comparison a plain opaque rectangle of the same size.
// The time column is the time per paint (aim: under 2 ms for the gradient star).

#include <benchmark/benchmark.h>

#include <QImage>

#include "graphics/Gpshape.h"

namespace menu {
namespace {

void PaintShape(benchmark::State& state, TGPShapeType kind, TSurfaceType surface) {
  TManyShape shape(nullptr);
  shape.SetBounds(0, 0, 640, 480);
  shape.SetShape(kind);
  shape.SetSurfaceType(surface);
  shape.SetBackColor(clYellow);
  shape.SetGradientToColor(clRed);
  shape.SetShadowOrient(soLowerRight);
  shape.SetShadowDepth(8);
  QImage surface_image(640, 480, QImage::Format_RGB32);
  surface_image.fill(0xFF203040);
  for (auto _ : state) {
    TCanvas canvas(&surface_image);
    canvas.SetClipRegion(TRegion::Rect(TRect{0, 0, 640, 480}));
    shape.Paint(canvas);
    canvas.Detach();
    benchmark::DoNotOptimize(surface_image.constBits());
  }
}

void BM_GradientStarWithShadow(benchmark::State& state) {
  PaintShape(state, gstStar, stGradientFill);
}
void BM_OpaqueRectangleWithShadow(benchmark::State& state) {
  PaintShape(state, gstRectangle, stBrushOpaque);
}
BENCHMARK(BM_GradientStarWithShadow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpaqueRectangleWithShadow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace menu
