#pragma once
// Standard MIDI files (also inside a RIFF "RMID" wrapper): checked event by event, and read
// for their timing, so that the sequencer device can give lengths and positions in
// milliseconds and turn a position back into ticks.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace menu::media {

// What is wrong with a file that is not a playable MIDI file.
class MidiFormatError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

class MidiTiming {
 public:
  // Reads the whole file from `data`; raises MidiFormatError when it is damaged.
  static MidiTiming Parse(std::span<const std::uint8_t> data);

  // The standard MIDI file itself (without a RIFF wrapper), as an offset and size in `data`.
  std::size_t SmfOffset() const { return smf_offset_; }
  std::size_t SmfSize() const { return smf_size_; }

  // The tick of the last event of the longest track.
  std::uint64_t LastTick() const { return last_tick_; }
  // Milliseconds from the start to `tick`, and the first tick at or after `ms`.
  double TickToMs(std::uint64_t tick) const;
  std::uint64_t MsToTick(double ms) const;
  // The length in whole milliseconds, at most INT32_MAX.
  std::int32_t LengthMs() const;

 private:
  struct Tempo {
    std::uint64_t tick;
    double ms_per_tick;
    double start_ms;  // milliseconds at `tick`
  };
  std::size_t smf_offset_ = 0, smf_size_ = 0;
  std::uint64_t last_tick_ = 0;
  std::vector<Tempo> tempo_map_;  // sorted by tick, the first at tick 0
};

}  // namespace menu::media
