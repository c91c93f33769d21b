#pragma once
// The devices behind TMediaPlayer: one opened medium each (a WAV sound, a MIDI sequence, a
// video), chosen by the device type or, automatically, by the file's extension. Positions
// and lengths are milliseconds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
#include "platform/vcl/Geometry.h"

namespace menu {

class TWinControl;

enum TMPDeviceTypes : int {
  dtAutoSelect,
  dtAVIVideo,
  dtCDAudio,
  dtDAT,
  dtDigitalVideo,
  dtMMMovie,
  dtOther,
  dtOverlay,
  dtScanner,
  dtSequencer,
  dtVCR,
  dtVideodisc,
  dtWaveAudio
};

enum TMPModes : int { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// A media device failure; the text says what went wrong and with which file.
class EMCIDeviceError : public Exception {
  using Exception::Exception;
};

namespace mcimsg {
inline constexpr std::string_view kNotOpen = "No MCI device open";
inline constexpr std::string_view kNoFileName = "No file name given for the media device";
inline constexpr std::string_view kFileNotFound = "The media file \"%s\" cannot be found";
inline constexpr std::string_view kNoDeviceForFile =
    "No media device plays files of the type of \"%s\"";
inline constexpr std::string_view kDeviceNotAvailable = "The media device type is not available";
inline constexpr std::string_view kModuleMissing =
    "The media device type is not available: its module %s cannot be loaded (%s)";
inline constexpr std::string_view kCannotRead = "The media file \"%s\" cannot be read: %s";
inline constexpr std::string_view kNotWave = "\"%s\" is not a sound file that can be played: %s";
inline constexpr std::string_view kUnsupportedWave =
    "\"%s\" has a sound format that cannot be played: %s";
inline constexpr std::string_view kNotMidi = "\"%s\" is not a MIDI file that can be played: %s";
inline constexpr std::string_view kNoSoundFont =
    "MIDI files cannot be played: no General MIDI sound font found (%s)";
inline constexpr std::string_view kBadSoundFont =
    "MIDI files cannot be played: the sound font \"%s\" cannot be loaded";
inline constexpr std::string_view kSynthFailed = "MIDI files cannot be played: %s";
inline constexpr std::string_view kNotVideo = "\"%s\" is not a video file that can be played: %s";
inline constexpr std::string_view kUnsupportedVideo =
    "\"%s\" has a video format that cannot be played: %s";
}  // namespace mcimsg

// Throws EMCIDeviceError with `pattern` filled in with the file (as stored) and `why`.
[[noreturn]] void FailMedium(std::string_view pattern, const std::string& path,
                             std::string_view why);

// One opened medium. Every call comes from the user-interface thread. Positions are
// milliseconds; the media player turns them into frames for devices with a frame rate.
class TMediaDevice {
 public:
  virtual ~TMediaDevice() = default;
  // Plays from the current position; at the end of the medium it does nothing (rewinding is
  // the media player's business).
  virtual void Play() = 0;
  // Pauses a playing device; Resume goes on from there.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Stops and keeps the position.
  virtual void Stop() = 0;
  // Stops and moves to `ms`, kept within 0..Length().
  virtual void Seek(std::int32_t ms) = 0;
  virtual std::int32_t Position() const = 0;
  virtual std::int32_t Length() const = 0;
  // mpStopped (also at the end), mpPlaying or mpPaused.
  virtual TMPModes Mode() const = 0;
  // Pictures a second for devices that count frames (video); 0 for the others.
  virtual double FrameRate() const { return 0; }
  // Video devices draw into a window, in a rectangle of its client area; others ignore both.
  virtual void SetDisplay(TWinControl* /*display*/) {}
  virtual void SetDisplayRect(const TRect& /*rect*/) {}
};

// What opening a device needs.
struct MediaOpenRequest {
  std::string path;  // file-system path (UTF-8)
  bool shareable = false;
  TWinControl* display = nullptr;
  TRect display_rect{};
};

using MediaDeviceFactory =
    std::function<std::unique_ptr<TMediaDevice>(const MediaOpenRequest& request)>;

// Makes a device type known, with the extensions (".WAV", compared without regard to case)
// that automatic selection gives it. The WAV, MIDI and video devices are known from the start.
// Registering a type again replaces it.
void RegisterMediaDevice(TMPDeviceTypes type, std::vector<std::string> extensions,
                         MediaDeviceFactory factory);
// The type automatic selection picks for a file, or dtAutoSelect when none fits.
TMPDeviceTypes DeviceTypeForFile(std::string_view path);
// Opens `request.path` with the device of `type` (dtAutoSelect: by the extension). Raises
// EMCIDeviceError when the file is missing, no device fits or the device cannot open it.
std::unique_ptr<TMediaDevice> OpenMediaDevice(TMPDeviceTypes type, const MediaOpenRequest& request);

}  // namespace menu
