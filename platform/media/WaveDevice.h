#pragma once
// The wave audio device: sound files read through libsndfile, converted to the mixer's rate.

#include <memory>
#include <string>

#include "platform/media/AudioDevice.h"

namespace menu::media {

// Opens a sound file (UTF-8 path). Raises EMCIDeviceError when it cannot be read or played.
std::unique_ptr<TMediaDevice> OpenWaveDevice(const std::string& path,
                                             AudioMixer& mixer = AudioMixer::Instance());

}  // namespace menu::media
