#pragma once
// The devices that need large libraries (video: FFmpeg; MIDI: FluidSynth; wave sound:
// libsndfile with its codecs) are shared modules, loaded when a medium of their kind is first
// opened: a menu that plays none starts without those libraries, and a machine without them
// still plays everything else. A module uses the
// program's own code (the mixer, paths, errors), which the program exports for it.

#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaDevice.h"

namespace menu::media {

// What a module exports under kModuleEntry, with C linkage: the opened device, which the caller
// owns (a failure throws).
using ModuleOpenFn = TMediaDevice* (*)(const MediaOpenRequest& request);
inline constexpr const char* kModuleEntry = "menu_media_module_open";

// The module files.
inline constexpr const char* kVideoModule = "menu_video.so";
inline constexpr const char* kMidiModule = "menu_midi.so";
inline constexpr const char* kWaveModule = "menu_wave.so";

// The folders a module is looked for in, in order: the program's folder, the build's module
// folder, and lib/menu/ beside the program's folder (an installed program).
std::vector<std::string> MediaModuleFolders();
// Replaces that list (tests use this to take the modules away); modules loaded already stay.
void SetMediaModuleFolders(std::vector<std::string> folders);

// Opens `request` with the device of module `file`, loading it on first use. Raises
// EMCIDeviceError when the module cannot be loaded, or the device's own error.
std::unique_ptr<TMediaDevice> OpenWithModule(const std::string& file,
                                             const MediaOpenRequest& request);

}  // namespace menu::media
