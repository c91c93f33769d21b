#pragma once
// Media made at test time: MIDI files put together byte by byte, and a scratch folder for
// them; WAV files come from Wav.h.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Wait.h"
#include "Wav.h"

namespace menu::mediatest {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) {
    static int counter = 0;
    path_ =
        std::filesystem::temp_directory_path() /
        ("menu_media_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Standard MIDI files.
inline void PutBe32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void PutVlq(Bytes& out, std::uint32_t v) {
  Bytes groups{static_cast<std::uint8_t>(v & 0x7F)};
  while ((v >>= 7) != 0)
    groups.insert(groups.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
  out.insert(out.end(), groups.begin(), groups.end());
}
// One event: its delta time, then its bytes as they stand.
struct Ev {
  std::uint32_t delta;
  Bytes bytes;
};
inline Ev Tempo(std::uint32_t delta, std::uint32_t us_per_quarter) {
  return {
      delta,
      {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(us_per_quarter >> 16),
       static_cast<std::uint8_t>(us_per_quarter >> 8), static_cast<std::uint8_t>(us_per_quarter)}};
}
inline Ev NoteOn(std::uint32_t delta, int key) {
  return {delta, {0x90, static_cast<std::uint8_t>(key), 100}};
}
inline Ev NoteOff(std::uint32_t delta, int key) {
  return {delta, {0x80, static_cast<std::uint8_t>(key), 0}};
}
inline Ev EndOfTrack(std::uint32_t delta) { return {delta, {0xFF, 0x2F, 0x00}}; }

inline Bytes Track(const std::vector<Ev>& events) {
  Bytes body;
  for (const Ev& e : events) {
    PutVlq(body, e.delta);
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  Bytes out{'M', 'T', 'r', 'k'};
  PutBe32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes Smf(int format, std::uint16_t division, const std::vector<Bytes>& tracks) {
  Bytes out{'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            static_cast<std::uint8_t>(format),
            0,
            static_cast<std::uint8_t>(tracks.size()),
            static_cast<std::uint8_t>(division >> 8),
            static_cast<std::uint8_t>(division)};
  for (const Bytes& t : tracks) out.insert(out.end(), t.begin(), t.end());
  return out;
}

// One second at 120 beats a minute (480 ticks a quarter): a note for half a second, then a
// second note until the end.
inline Bytes OneSecondSong() {
  return Smf(
      0, 480,
      {Track({NoteOn(0, 60), NoteOff(480, 60), NoteOn(0, 64), NoteOff(480, 64), EndOfTrack(0)})});
}

// The same MIDI data inside a RIFF "RMID" file.
inline Bytes Rmid(const Bytes& smf) {
  Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
  const auto size = static_cast<std::uint32_t>(smf.size());
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::uint8_t>(size >> s));
  out.insert(out.end(), smf.begin(), smf.end());
  if ((smf.size() & 1) != 0) out.push_back(0);
  const auto riff = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return out;
}

// Waiting (Wait.h) and WAV files (Wav.h) come from the test support library.
using test::HoldsFor;
using test::WaitUntil;
using test::WavSound;
using test::WriteWav;

}  // namespace menu::mediatest
