#pragma once
// A sound device: a decoder (PcmSource) played through the process's mixer, with the play,
// pause and stop states and the position clock that WAV and MIDI share. The position counts
// the frames handed to the mixer, so it runs at the sound card's pace, or at the same pace
// silently when there is no sound card.

#include <cstdint>
#include <memory>

#include "platform/media/AudioMixer.h"
#include "platform/media/MediaDevice.h"

namespace menu::media {

// A decoder producing the mixer's format. All calls run with the mixer locked, Read on the
// mixer's thread, the others on the user-interface thread.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Writes up to `frames` stereo frames at kMixRate into `out`; fewer means the data ended.
  virtual int Read(float* out, int frames) = 0;
  // The next Read starts at `ms`.
  virtual void Seek(std::int32_t ms) = 0;
  // Cuts what still sounds (held MIDI notes) when playing stops.
  virtual void Silence() {}
};

// A device over `source`, whose medium lasts `length_ms`, playing through `mixer`.
std::unique_ptr<TMediaDevice> MakeAudioDevice(std::unique_ptr<PcmSource> source,
                                              std::int32_t length_ms,
                                              AudioMixer& mixer = AudioMixer::Instance());

}  // namespace menu::media
