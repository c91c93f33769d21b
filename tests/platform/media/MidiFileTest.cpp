/*
 * Tests MidiTiming::Parse on MIDI files that the fixtures build byte by byte. It checks the song
 * length in milliseconds under tempo changes, several tracks and SMPTE division. It checks where
 * the standard file sits inside a RIFF wrapper, and conversion between ticks and milliseconds both
 * ways. It also checks the exact MidiFormatError message for each kind of damaged input. The
 * table-driven cases carry a label that SCOPED_TRACE attaches to any failing check.
 */
#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "platform/media/MidiFile.h"

namespace menu::media {
namespace {

using namespace mediatest;

// A track whose first delta time never ends.
Bytes FiveByteDelta() {
  // With no tracks, Smf yields only the 14-byte header; byte 11 is the low byte of its big-endian
  // track count, so the file now declares one track, and the appended chunk supplies it.
  Bytes b = Smf(0, 480, {});
  b[11] = 1;
  // The declared length 8 covers four bytes with the continuation bit set, a fifth delta byte,
  // then the three-byte end-of-track meta event.
  const Bytes track{'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x81, 0x82, 0x83, 0x84, 0x05, 0xFF, 0x2F, 0};
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

// At the default 500000 µs a quarter, 480 ticks last 500 ms. Halfway doubling gives 480 ticks at
// 500 ms plus 480 at 250 ms, 750 in all. The format 1 case is 192 ticks at 96 a quarter and one
// second a quarter, so 2000. Running status sums the deltas 240+240+480 to 960 ticks, so 1000. The
// SMPTE division gives 25 × 40 = 1000 ticks a second, so 1500 ticks are 1500 ms whatever the tempo
// event says.
TEST(MidiTiming, LengthFollowsTheTempoMap) {
  struct Case {
    const char* what;
    Bytes file;
    std::int32_t length_ms;
  } cases[] = {
      {"default tempo", OneSecondSong(), 1000},
      {"tempo doubled halfway",
       Smf(0, 480,
           {Track({Tempo(0, 500000), NoteOn(0, 60), Tempo(480, 250000), NoteOff(480, 60),
                   EndOfTrack(0)})}),
       750},
      {"tempo map in the first track of a format 1 file, notes in the second",
       Smf(1, 96,
           {Track({Tempo(0, 1000000), EndOfTrack(0)}),
            Track({NoteOn(0, 60), NoteOff(192, 60), EndOfTrack(0)})}),
       2000},
      {"the longest track counts",
       Smf(1, 480,
           {Track({NoteOn(0, 60), NoteOff(240, 60), EndOfTrack(0)}),
            Track({NoteOn(0, 62), NoteOff(1920, 62), EndOfTrack(0)})}),
       2000},
      {"SMPTE time: 25 frames of 40 ticks, tempo ignored",
       Smf(0, 0xE728, {Track({Tempo(0, 250000), NoteOn(0, 60), NoteOff(1500, 60), EndOfTrack(0)})}),
       1500},
      {"running status, system exclusive and text events",
       Smf(0, 480,
           {Track({{0, {0xF0, 0x03, 0x7E, 0x09, 0xF7}},
                   {0, {0xFF, 0x01, 0x02, 'h', 'i'}},
                   NoteOn(0, 60),
                   {240, {62, 100}},  // running status: another note on
                   {240, {0xC0, 5}},
                   {0, {0xB0, 7, 100}},
                   {480, {0xE0, 0, 64}},
                   EndOfTrack(0)})}),
       1000},
      {"a track without its end event ends with the chunk",
       Smf(0, 480, {Track({NoteOn(0, 60), NoteOff(960, 60)})}), 1000},
      {"an empty song", Smf(0, 480, {Track({EndOfTrack(0)})}), 0},
      {"inside a RIFF file", Rmid(OneSecondSong()), 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiTiming t = MidiTiming::Parse(c.file);
    EXPECT_EQ(t.LengthMs(), c.length_ms);
  }
}

TEST(MidiTiming, TheStandardFileIsFoundInsideARiffFile) {
  const Bytes smf = OneSecondSong();
  const Bytes riff = Rmid(smf);
  MidiTiming t = MidiTiming::Parse(riff);
  ASSERT_EQ(t.SmfSize(), smf.size());
  EXPECT_TRUE(std::equal(smf.begin(), smf.end(), riff.begin() + static_cast<long>(t.SmfOffset())));
}

TEST(MidiTiming, MillisecondsAndTicksConvertBothWays) {
  // 480 ticks a quarter; 0.5 s a quarter until tick 480, then 0.25 s.
  MidiTiming t = MidiTiming::Parse(
      Smf(0, 480, {Track({NoteOn(0, 60), Tempo(480, 250000), NoteOff(480, 60), EndOfTrack(0)})}));
  EXPECT_DOUBLE_EQ(t.TickToMs(0), 0);
  EXPECT_DOUBLE_EQ(t.TickToMs(480), 500);
  // That is 480 ticks at 500 ms a quarter plus 240 ticks after the change at 250 ms a quarter, 125
  // ms more: 625.
  EXPECT_DOUBLE_EQ(t.TickToMs(720), 625);
  EXPECT_EQ(t.MsToTick(0), 0u);
  EXPECT_EQ(t.MsToTick(250), 240u);
  EXPECT_EQ(t.MsToTick(500), 480u);
  EXPECT_EQ(t.MsToTick(625), 720u);
  // 750 ms is 250 ms past the change, one whole quarter at the faster tempo: 480 + 480 ticks.
  EXPECT_EQ(t.MsToTick(750), 960u);
  // Values such as one tick, 1.0416… ms, are not exact in a double, so these round trips hold only
  // if MsToTick does not lose a tick to that error; 479 and 481 sit on either side of the tempo
  // change.
  for (std::uint64_t tick : {1u, 333u, 479u, 481u, 900u}) {
    EXPECT_EQ(t.MsToTick(t.TickToMs(tick)), tick) << tick;
  }
}

TEST(MidiTiming, DamagedFilesAreRefusedWithTheirReason) {
  Bytes truncated = OneSecondSong();
  // Dropping four bytes leaves the track's declared length reaching past the end of the data.
  truncated.resize(truncated.size() - 4);
  Bytes long_track = OneSecondSong();
  // After the 14-byte header and the 4-byte chunk tag, byte 21 is the low byte of the first
  // track's big-endian length.
  long_track[21] -= 1;  // the end-of-track event loses its last byte
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"empty", {}, "no MIDI file header"},
      {"not MIDI", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no MIDI file header"},
      {"RIFF without data",
       {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'},
       "the RIFF file holds no MIDI data"},
      {"cut off in the middle of a track", truncated, "a track is longer than the file"},
      {"an event runs past its track", long_track, "a track ends too early"},
      {"header length past the end",
       {'M', 'T', 'h', 'd', 0, 0, 1, 0, 0, 0, 0, 1, 1, 0xE0},
       "the file header is damaged"},
      {"unknown format", Smf(3, 480, {Track({EndOfTrack(0)})}), "unknown MIDI file format"},
      {"no tracks", Smf(0, 480, {}), "the file has no tracks"},
      {"zero division", Smf(0, 0, {Track({EndOfTrack(0)})}), "the time division is zero"},
      {"delta time of five bytes", FiveByteDelta(),
       "a length or delta time is longer than four bytes"},
      {"data byte without a status", Smf(0, 480, {Track({{0, {60, 100}}, EndOfTrack(0)})}),
       "a data byte comes without a status"},
      {"zero tempo", Smf(0, 480, {Track({Tempo(0, 0), EndOfTrack(0)})}), "a tempo is zero"},
      {"system common byte", Smf(0, 480, {Track({{0, {0xF2, 0, 0}}, EndOfTrack(0)})}),
       "a track holds a status byte that files cannot carry"},
  };
  // Each case must throw MidiFormatError with exactly this text; returning normally records a
  // failure, and any other exception type escapes the catch and fails the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      MidiTiming::Parse(c.file);
      ADD_FAILURE() << "accepted";
    } catch (const MidiFormatError& e) {
      EXPECT_STREQ(e.what(), c.reason);
    }
  }
}

}  // namespace
}  // namespace menu::media
