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
};

// Raw 16-bit little-endian PCM into a new file; null when it cannot be created.
std::unique_ptr<Output> OpenPcmFileOutput(const std::string& path, int channels);

// The sound card through SDL when it has a device free for us; otherwise silence that takes
// as long as the sound would, so that positions and the end of play keep their timing.
std::unique_ptr<Output> OpenSoundOutput(int rate, int channels);

}  // namespace mpegdll
