/*
 * Checks a standard MIDI file, unwrapping a RIFF "RMID" container first if there is one, event by
 * event, and builds a tempo map from it. Parse finds the MThd header and reads the time division,
 * then passes each MTrk chunk to ReadTrack. ReadTrack checks every event through a bounded Cursor
 * and collects tempo changes. Parse then sorts the changes into segments of constant milliseconds
 * per tick. TickToMs and MsToTick search those segments by tick or by start time, and LengthMs
 * converts the latest last-event tick of all the tracks.
 */
#include "platform/media/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace menu::media {

namespace {

// The tempo in force until a track sets one.
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note (120 bpm)

// MIDI header and chunk sizes are big-endian; RIFF chunk sizes are little-endian and are read with
// Le32.
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Reads within one chunk; every read is checked against its end.
class Cursor {
 public:
  // A Cursor is passed by value, so each track reads through its own copy, bounded by its chunk.
  Cursor(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}
  bool AtEnd() const { return p_ >= end_; }
  std::uint8_t Byte() {
    Need(1);
    return *p_++;
  }
  std::uint8_t Peek() {
    Need(1);
    return *p_;
  }
  // A variable-length quantity: at most four bytes, seven bits each.
  std::uint32_t Vlq() {
    // Example: the bytes 0x81 0x00 give 1 << 7 | 0 = 128. A fourth byte that still has its high
    // bit set raises an error.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t b = Byte();
      value = value << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return value;
    }
    throw MidiFormatError("a length or delta time is longer than four bytes");
  }
  const std::uint8_t* Take(std::size_t n) {
    Need(n);
    const std::uint8_t* at = p_;
    p_ += n;
    return at;
  }

 private:
  void Need(std::size_t n) const {
    // Need compares the bytes left in the chunk, so a damaged length raises an error instead of
    // reading past the chunk.
    if (static_cast<std::size_t>(end_ - p_) < n) throw MidiFormatError("a track ends too early");
  }
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

struct TempoEvent {
  std::uint64_t tick;
  std::uint32_t us_per_quarter;
};

// Reads one track's events; answers the tick of its last event and collects tempo changes.
std::uint64_t ReadTrack(Cursor track, std::vector<TempoEvent>& tempos) {
  // Delta times add up to an absolute tick for each event.
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (!track.AtEnd()) {
    tick += track.Vlq();
    std::uint8_t status = track.Peek();
    // Running status: a data byte in place of a status reuses the previous channel status and is
    // left unread, to be read as data below.
    if (status < 0x80) {
      if (running == 0) throw MidiFormatError("a data byte comes without a status");
      status = running;
    } else {
      track.Byte();
    }
    if (status < 0xF0) {
      running = status;
      // Program change (0xCn) and channel pressure (0xDn) carry one data byte; the other channel
      // messages carry two.
      const int data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      for (int i = 0; i < data; ++i) {
        if (track.Byte() >= 0x80) throw MidiFormatError("a data byte is out of range");
      }
    } else if (status == 0xF0 || status == 0xF7) {
      // System-exclusive and meta events cancel running status; their contents are skipped by
      // their length.
      running = 0;
      track.Take(track.Vlq());
    } else if (status == 0xFF) {
      running = 0;
      const std::uint8_t type = track.Byte();
      const std::uint32_t length = track.Vlq();
      const std::uint8_t* data = track.Take(length);
      if (type == 0x51) {
        if (length != 3) throw MidiFormatError("a tempo event has the wrong length");
        // A tempo is a 24-bit big-endian count of microseconds per quarter note.
        const std::uint32_t tempo = std::uint32_t{data[0]} << 16 | data[1] << 8 | data[2];
        if (tempo == 0) throw MidiFormatError("a tempo is zero");
        tempos.push_back({tick, tempo});
      } else if (type == 0x2F) {
        // Bytes after the end-of-track event are ignored.
        return tick;  // end of track
      }
    } else {
      // Any status from 0xF1 to 0xFE other than 0xF7 lands here.
      throw MidiFormatError("a track holds a status byte that files cannot carry");
    }
  }
  return tick;
}

}  // namespace

MidiTiming MidiTiming::Parse(std::span<const std::uint8_t> data) {
  MidiTiming timing;
  std::size_t offset = 0;
  std::size_t size = data.size();
  // A RIFF MIDI file carries the standard file in its "data" chunk.
  if (size >= 12 && std::equal(data.begin(), data.begin() + 4, "RIFF") &&
      std::equal(data.begin() + 8, data.begin() + 12, "RMID")) {
    std::size_t at = 12;
    bool found = false;
    // Chunks are walked by their little-endian sizes, with odd sizes padded to even.
    while (at + 8 <= size) {
      const std::uint32_t chunk = Le32(data.data() + at + 4);
      if (std::equal(data.begin() + at, data.begin() + at + 4, "data")) {
        if (chunk > size - at - 8) throw MidiFormatError("the data chunk ends too early");
        offset = at + 8;
        size = chunk;
        found = true;
        break;
      }
      // A chunk that runs past the end stops the walk, and the file is then refused for having no
      // data chunk.
      if (chunk > size - at - 8) break;
      at += 8 + chunk + (chunk & 1);
    }
    if (!found) throw MidiFormatError("the RIFF file holds no MIDI data");
  }
  const std::uint8_t* p = data.data() + offset;
  if (size < 14 || !std::equal(p, p + 4, "MThd")) throw MidiFormatError("no MIDI file header");
  const std::uint32_t header = Be32(p + 4);
  // A header longer than 6 bytes is allowed; the track walk starts after all of it.
  if (header < 6 || header > size - 8) throw MidiFormatError("the file header is damaged");
  const std::uint16_t format = Be16(p + 8);
  const std::uint16_t tracks = Be16(p + 10);
  const std::uint16_t division = Be16(p + 12);
  if (format > 2) throw MidiFormatError("unknown MIDI file format");
  if (tracks == 0) throw MidiFormatError("the file has no tracks");

  double ms_per_quarter_tick = 0;  // per tick at the default tempo; tempo events scale it
  double ms_per_tick_fixed = 0;    // SMPTE time: tempo events do not count
  if ((division & 0x8000) != 0) {
    // In SMPTE division the high byte is a negative frame rate. Example: 0xE7 gives 25 fps, and 40
    // ticks per frame give 1000 / (25 × 40) = 1 ms per tick. A rate of 29 is timed as 29.97.
    const int fps = -static_cast<std::int8_t>(division >> 8);
    const int ticks_per_frame = division & 0xFF;
    if (fps <= 0 || ticks_per_frame == 0) throw MidiFormatError("the time division is damaged");
    const double frames_per_second = fps == 29 ? 29.97 : fps;
    ms_per_tick_fixed = 1000.0 / (frames_per_second * ticks_per_frame);
  } else {
    if (division == 0) throw MidiFormatError("the time division is zero");
    // Example: division 480 at the default tempo gives 500000 / 480000 ≈ 1.0417 ms per tick, which
    // is 500 ms per quarter note.
    ms_per_quarter_tick = 1.0 / (1000.0 * division);  // times microseconds per quarter
  }

  std::vector<TempoEvent> tempos;
  std::size_t at = 8 + header;
  int found = 0;
  // Chunks other than MTrk are skipped. Fewer tracks than the header declares are accepted as long
  // as at least one is found.
  while (found < tracks && at + 8 <= size) {
    const std::uint32_t chunk = Be32(p + at + 4);
    if (chunk > size - at - 8) throw MidiFormatError("a track is longer than the file");
    if (std::equal(p + at, p + at + 4, "MTrk")) {
      const std::uint8_t* begin = p + at + 8;
      timing.last_tick_ =
          std::max(timing.last_tick_, ReadTrack(Cursor(begin, begin + chunk), tempos));
      ++found;
    }
    at += 8 + chunk;
  }
  if (found == 0) throw MidiFormatError("the file has no tracks");

  // The sort is stable, so changes at the same tick keep their reading order and the last one read
  // wins.
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
  auto ms_per_tick = [&](std::uint32_t tempo) {
    return ms_per_tick_fixed > 0 ? ms_per_tick_fixed : ms_per_quarter_tick * tempo;
  };
  // The first segment uses the default tempo from tick 0 until a change replaces it.
  timing.tempo_map_.push_back({0, ms_per_tick(kDefaultTempo), 0.0});
  for (const TempoEvent& t : tempos) {
    Tempo& last = timing.tempo_map_.back();
    // Example: with 1.0417 ms per tick, a tempo change at tick 960 starts at 960 × 1.0417 ≈ 1000
    // ms.
    const double start = last.start_ms + static_cast<double>(t.tick - last.tick) * last.ms_per_tick;
    // A change at the tick where the last segment starts, for example one at tick 0, replaces that
    // segment's rate instead of adding a segment of zero length.
    if (t.tick == last.tick) {
      last.ms_per_tick = ms_per_tick(t.us_per_quarter);
    } else {
      timing.tempo_map_.push_back({t.tick, ms_per_tick(t.us_per_quarter), start});
    }
  }
  timing.smf_offset_ = offset;
  timing.smf_size_ = size;
  return timing;
}

double MidiTiming::TickToMs(std::uint64_t tick) const {
  auto it = std::upper_bound(tempo_map_.begin(), tempo_map_.end(), tick,
                             [](std::uint64_t t, const Tempo& e) { return t < e.tick; });
  // it - 1 is always valid: the first segment is at tick 0, so upper_bound never returns begin.
  const Tempo& segment = *(it - 1);
  return segment.start_ms + static_cast<double>(tick - segment.tick) * segment.ms_per_tick;
}

std::uint64_t MidiTiming::MsToTick(double ms) const {
  if (ms <= 0) return 0;
  auto it = std::upper_bound(tempo_map_.begin(), tempo_map_.end(), ms,
                             [](double m, const Tempo& e) { return m < e.start_ms; });
  const Tempo& segment = *(it - 1);
  // The 1e-9 tolerance keeps an exact hit from rounding up. Example: 1000 ms at 1000/960 ms per
  // tick gives 960, even if the division comes out as 960.0000001.
  const double ticks = std::ceil((ms - segment.start_ms) / segment.ms_per_tick - 1e-9);
  return segment.tick + static_cast<std::uint64_t>(std::max(ticks, 0.0));
}

std::int32_t MidiTiming::LengthMs() const {
  // Rounded to the nearest millisecond, then capped at INT32_MAX.
  const double ms = std::round(TickToMs(last_tick_));
  return ms >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(ms);
}

}  // namespace menu::media
