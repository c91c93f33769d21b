// Fuzzes the custom point lists of shaped buttons: the first three bytes give the button's width,
// height and orientation, the rest is the list, one "X, Y" expression pair a line. The points
// are parsed as the button parses them, and the button's face and outline region are built from
// them; every point of an upright list that parses lies in the drawing system's range.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzApplication.h"
#include "platform/vcl/Application.h"
#include "platform/widgets/fcShapeBtn.h"

using namespace menu;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  fuzz::StartFuzzApplication<QApplication>("points_fuzz");
  Application().SetHeadless(true);
  Application().ClearMessageLog();
  const int width = 1 + data[0] % 160, height = 1 + data[1] % 120;
  const auto orientation = static_cast<TfcShapeOrientation>(data[2] % 4);
  const std::string_view list(reinterpret_cast<const char*>(data) + 3, size - 3);

  TfcShapeBtn button(nullptr);
  button.SetBounds(0, 0, width, height);
  button.SetOrientation(orientation);
  button.SetShape(TfcShapeType::bsCustom);
  button.PointList()->SetText(std::string(list));

  bool parsed = true;
  try {
    for (const TPoint& p : button.ShapePoints()) {
      const bool out = p.X < -32767 || p.X > 32767 || p.Y < -32767 || p.Y > 32767;
      if (out && orientation == TfcShapeOrientation::soUp) Fail("a point out of range");
    }
  } catch (const Exception&) {
    parsed = false;
  }
  if ((button.EffectiveShape() == TfcShapeType::bsCustom) != parsed) {
    Fail("the shape drawn does not follow the list");
  }
  // The face, its outline region and a hit test, up and pressed.
  (void)button.FaceImage();
  (void)button.HitTest(width / 2, height / 2);
  button.SetDown(true);
  (void)button.FaceImage();
  (void)button.ShapeRegion();
  return 0;
}
