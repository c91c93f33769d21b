// A window with one slider, for the real-display stage: it prints "ready" with the thumb's
// place in the window, then "value N" for every change and "stop" when a drag ends.
#include <QApplication>
#include <cstdio>

#include "graphics/Slider.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  menu::TForm form(nullptr);
  form.SetBorderStyle(menu::bsSingleForm);
  form.SetCaption("Slider");
  form.SetBounds(100, 100, 208 + 8, 80 + 27);
  auto* slider = new menu::TSlider(&form);
  slider->SetParent(&form);
  slider->SetBounds(20, 20, 140, 40);
  slider->SetOptions((1u << menu::soShowFocus) | (1u << menu::soShowPoints));
  slider->OnChange = menu::TNotifyEvent(
      [&](menu::TPersistent*) {
        std::printf("value %d\n", slider->Value());
        std::fflush(stdout);
      },
      "SliderChange");
  slider->OnStopTracking = menu::TNotifyEvent(
      [](menu::TPersistent*) {
        std::puts("stop");
        std::fflush(stdout);
      },
      "SliderStop");
  form.Show();
  form.Widget()->activateWindow();
  const menu::TSliderThumb* thumb = slider->Thumb();
  std::printf("ready %d %d %d %d\n", slider->Left() + thumb->Left(), slider->Top() + thumb->Top(),
              thumb->Width(), thumb->Height());
  std::fflush(stdout);
  return app.exec();
}
