// TMPEGPlayer's published properties, their mapping rules and its error texts.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/vcl/Timer.h"

namespace menu::audiotest {
namespace {

// Expected lists the player's own properties in declaration order. nullopt marks a property with
// no declared default, and such entries are skipped when the constructed values are checked.
TEST(MPEGPlayPropertiesTest, PublishesItsPropertiesInOrderWithTheirDefaults) {
  struct Expected {
    const char* name;
    TypeKind kind;
    std::optional<std::int64_t> default_value;
  };
  const Expected expected[] = {
      {"Seekable", TypeKind::Enumeration, 0},
      {"FromStream", TypeKind::Enumeration, 0},
      {"PlayerPriority", TypeKind::Enumeration, static_cast<int>(TPlayPriority::Normal)},
      {"UseTimer", TypeKind::Enumeration, 0},
      {"TimerFreq", TypeKind::Integer, 0},
      {"AutoPlay", TypeKind::Enumeration, 0},
      {"StreamName", TypeKind::String, std::nullopt},
      {"OutputDevice", TypeKind::Enumeration, static_cast<int>(TOutputDevice::wavemapper)},
      {"OutFilename", TypeKind::String, std::nullopt},
      {"PathToDLL", TypeKind::String, std::nullopt},
      {"StartPos", TypeKind::Integer, 0},
      {"EndPos", TypeKind::Integer, 0},
      {"PlayedXTimes", TypeKind::Integer, std::nullopt},
      {"OnOpenStream", TypeKind::Method, std::nullopt},
      {"OnCloseStream", TypeKind::Method, std::nullopt},
      {"OnRestartStream", TypeKind::Method, std::nullopt},
      {"OnGetStreamSize", TypeKind::Method, std::nullopt},
      {"OnSeekStream", TypeKind::Method, std::nullopt},
      {"OnReadStream", TypeKind::Method, std::nullopt},
      {"OnPosUpdate", TypeKind::Method, std::nullopt},
      {"OnPlayEnd", TypeKind::Method, std::nullopt},
  };
  const ClassInfo& info = TMPEGPlayer::StaticClassInfo();
  const auto& props = info.Props();
  // Inherited properties come before the player's own, so the check starts at Seekable and
  // requires exactly the listed number of properties from there to the end.
  const auto first = std::find_if(props.begin(), props.end(),
                                  [](const PropInfo* p) { return p->Name() == "Seekable"; });
  ASSERT_NE(first, props.end());
  ASSERT_EQ(props.end() - first, static_cast<long>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const PropInfo& p = *first[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(p.Name(), expected[i].name);
    EXPECT_EQ(p.Kind(), expected[i].kind);
    EXPECT_EQ(p.defaultValue, expected[i].default_value);
  }
  // PlayedXTimes can only be read, because it has no setter.
  EXPECT_FALSE(info.FindProp("PlayedXTimes")->HasSetter());
  // Enum names are indexed by ordinal: TimeCritical is ordinal 6 of the priority type and pcmfile
  // is ordinal 1 of the output device type.
  EXPECT_EQ(info.FindProp("PlayerPriority")->enumType->Name(6), "TimeCritical");
  EXPECT_EQ(info.FindProp("OutputDevice")->enumType->Name(1), "pcmfile");

  // The constructed values are the declared defaults.
  TMPEGPlayer player(nullptr);
  for (const Expected& e : expected) {
    if (!e.default_value) continue;
    SCOPED_TRACE(e.name);
    // getOrd reads each property as an integer ordinal from a player that has no owner. For
    // example, PlayerPriority must read back as the ordinal of Normal, so the constructor has to
    // agree with the declared defaults.
    EXPECT_EQ(info.FindProp(e.name)->getOrd(player), *e.default_value);
  }
  EXPECT_EQ(player.PlayedXTimes(), 0);
  EXPECT_FALSE(player.IsDecoderLoaded());
  // A new player has no position timer; the load tests show that loading creates it.
  EXPECT_EQ(player.PositionTimer(), nullptr);
}

// The seven priorities map to the thread values -15, -2, -1, 0, 1, 2 and 15, and each pair is
// checked in both directions.
TEST(MPEGPlayPropertiesTest, PrioritiesMapToThreadPrioritiesAndBack) {
  const std::pair<TPlayPriority, int32_t> table[] = {
      {TPlayPriority::Idle, -15},       {TPlayPriority::Lowest, -2},
      {TPlayPriority::BelowNormal, -1}, {TPlayPriority::Normal, 0},
      {TPlayPriority::AboveNormal, 1},  {TPlayPriority::Highest, 2},
      {TPlayPriority::TimeCritical, 15}};
  for (const auto& [priority, value] : table) {
    EXPECT_EQ(PlayPriorityValue(priority), value);
    EXPECT_EQ(PlayPriorityFromValue(value), priority);
    TMPEGPlayer player(nullptr);
    player.SetPlayerPriority(priority);  // no library: only stored
    EXPECT_EQ(player.PlayerPriority(), priority);
  }
  // Values between or beyond the table fall back to Normal, not to the nearest priority: -3 and 14
  // give Normal just as 1000 does.
  for (int32_t other : {-16, -3, 3, 14, 16, 1000}) {
    EXPECT_EQ(PlayPriorityFromValue(other), TPlayPriority::Normal) << other;
  }
}

// Codes 0 to 5 index the six table texts. Codes of 6 and up, and negative codes, all get the
// general text.
TEST(MPEGPlayPropertiesTest, ErrorTextsFollowTheTableAndAGeneralTextBeyondIt) {
  const char* table[] = {
      "MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
      "Input stream error",      "Input stream is non-seekable", "Output device failure"};
  for (int code = 0; code < 6; ++code) EXPECT_EQ(MPEGErrorText(code), table[code]);
  for (int code : {6, 7, 100, 254, -1})
    EXPECT_EQ(MPEGErrorText(code), "Unknown MPEG library error");
  // TMPEGError keeps the text and the code apart: what() returns the text and Code() returns the
  // number.
  const TMPEGError error(MPEGErrorText(3), 3);
  EXPECT_STREQ(error.what(), "Input stream error");
  EXPECT_EQ(error.Code(), 3);
}

// A backslash is added only when the folder is not empty and does not end in a backslash or a
// colon. So "Pages\\" is not doubled, and "C:" gives "C:mpegdll.dll", a path relative to that
// drive.
TEST(MPEGPlayPropertiesTest, DecoderPathAddsABackslashUnlessTheFolderEndsWithOneOrAColon) {
  const std::pair<const char*, const char*> table[] = {
      {"", "mpegdll.dll"},
      {"Pages", "Pages\\mpegdll.dll"},
      {"Pages\\", "Pages\\mpegdll.dll"},
      {"C:", "C:mpegdll.dll"},
      {"D:\\Menu\\Pages\\System", "D:\\Menu\\Pages\\System\\mpegdll.dll"},
  };
  for (const auto& [folder, path] : table) {
    TMPEGPlayer player(nullptr);
    player.SetPathToDLL(folder);
    EXPECT_EQ(player.DecoderPath(), path) << folder;
  }
}

// TimerFreq 0 forces UseTimer off. A later non-zero frequency does not switch it back on, but once
// UseTimer is on again a non-zero frequency keeps it on.
TEST(MPEGPlayPropertiesTest, TimerFreqZeroSwitchesTheTimerOff) {
  TMPEGPlayer player(nullptr);
  player.SetTimerFreq(50);
  player.SetUseTimer(true);
  EXPECT_TRUE(player.UseTimer());
  player.SetTimerFreq(0);
  EXPECT_FALSE(player.UseTimer());
  EXPECT_EQ(player.TimerFreq(), 0);
  // Any other frequency leaves UseTimer as it is.
  player.SetTimerFreq(20);
  EXPECT_FALSE(player.UseTimer());
  player.SetUseTimer(true);
  player.SetTimerFreq(30);
  EXPECT_TRUE(player.UseTimer());
}

}  // namespace
}  // namespace menu::audiotest
