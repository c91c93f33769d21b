// Where decoded sound goes: a raw PCM file, the sound card, or nowhere at the right pace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mpegdll {

class Output {
 public:
  virtual ~Output() = default;
  // Hands signed 16-bit interleaved samples on; false when they cannot be written.
  virtual bool Write(const uint8_t* data, size_t bytes) = 0;
  // Frames written and not yet heard. The playing thread keeps this small.
  virtual int64_t Backlog() = 0;
  // Frames heard since the output was made or last discarded. Safe from any thread.
  virtual int64_t Heard() = 0;
  virtual void SetPaused(bool paused) = 0;
  // Drops what has not been heard yet (after a jump to another position).
  virtual void Discard() = 0;
  // After the last write, once the backlog is empty; false when the sound was not completed.
  virtual bool Finish() = 0;
  // Silences the output and empties it for a later play of the same format; false when the
  // output is not worth keeping (a file is finished by closing it). A sound card device is
  // kept because closing one lets it drain first, which takes two of its buffers.
  virtual bool Rest() { return false; }
  // True when a resting output can play sound of this format.
  virtual bool Suits(int /*rate*/, int /*channels*/) const { return false; }
};

// Raw 16-bit little-endian PCM into a new file; null when it cannot be created.
std::unique_ptr<Output> OpenPcmFileOutput(const std::string& path, int channels);

// The sound card through SDL when it has a device free for us; otherwise silence that takes
// as long as the sound would, so that positions and the end of play keep their timing.
// `resting` is an output kept from an earlier play: it is used again when it suits the format,
// and closed otherwise.
std::unique_ptr<Output> OpenSoundOutput(int rate, int channels,
                                        std::unique_ptr<Output> resting = nullptr);

}  // namespace mpegdll
