// The wave module's entry point (see MediaModules.h).
#include "platform/media/MediaModules.h"
#include "platform/media/WaveDevice.h"

extern "C" __attribute__((visibility("default"))) menu::TMediaDevice* menu_media_module_open(
    const menu::MediaOpenRequest& request) {
  return menu::media::OpenWaveDevice(request.path).release();
}
