#pragma once
// The MIDI sequencer device: MIDI files played by FluidSynth with a General MIDI sound font.
// The sound font is looked for when a MIDI file is opened, not before, so a machine without
// one plays everything else.

#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioDevice.h"

namespace menu::media {

// The files tried in order for the sound font (Debian's packages install them). The list is
// the program's (MediaModules.cpp), so it can be set before the MIDI module is loaded.
std::vector<std::string> SoundFontPaths();
// Replaces that list (tests use this to take the sound font away).
void SetSoundFontPaths(std::vector<std::string> paths);

// Opens a MIDI file (UTF-8 path). Raises EMCIDeviceError when the file is damaged or no sound
// font can be loaded.
std::unique_ptr<TMediaDevice> OpenSequencerDevice(const std::string& path,
                                                  AudioMixer& mixer = AudioMixer::Instance());

}  // namespace menu::media
