#pragma once
// TMPEGPlayer: a non-visual component that plays MP3 files, or MP3 data supplied through its
// stream events, through the decoder library "mpegdll.dll". It loads the library from a
// folder of its own (one copy per component), binds its entry points by name, drives it
// through the states opened, playing, paused and ended, turns every library error into a
// TMPEGError with a fixed text, and can poll the playing position with a timer.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/component.h"
#include "core/event.h"
#include "core/exceptions.h"
#include "mpegdll.h"

namespace menu {

class TTimer;

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class TOutputDevice { wavemapper, pcmfile };

inline constexpr std::string_view kPlayPriorityNames[] = {
    "Idle", "Lowest", "BelowNormal", "Normal", "AboveNormal", "Highest", "TimeCritical"};
inline constexpr EnumType kPlayPriorityType("TPlayPriority", kPlayPriorityNames);
inline constexpr std::string_view kOutputDeviceNames[] = {"wavemapper", "pcmfile"};
inline constexpr EnumType kOutputDeviceType("TOutputDevice", kOutputDeviceNames);

// The thread priority passed to the library for each TPlayPriority.
std::int32_t PlayPriorityValue(TPlayPriority priority);
// The way back; any other number reads as Normal.
TPlayPriority PlayPriorityFromValue(std::int32_t value);

// The fixed texts of the MP3 player's failures.
namespace mpegmsg {
// Indexed by the library's error code 0..5.
inline constexpr std::string_view kErrorTexts[6] = {
    "MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
    "Input stream error",      "Input stream is non-seekable", "Output device failure"};
// Codes the table has no text for.
inline constexpr std::string_view kUnknownError = "Unknown MPEG library error";
inline constexpr std::string_view kCantLoad = "Can't load MPEG library";
inline constexpr std::string_view kNonSpecifiedStream = "Can't play non-specified stream";
// Names that do not fit the library's name buffers are refused before any call.
inline constexpr std::string_view kStreamNameTooLong = "Stream name too long";
inline constexpr std::string_view kOutFilenameTooLong = "Output file name too long";
}  // namespace mpegmsg

// Error codes of the player's own failures.
inline constexpr int kMPEGNotLoaded = 0;
inline constexpr int kMPEGIncorrectMode = 2;
inline constexpr int kMPEGInputError = 3;
inline constexpr int kMPEGOutputError = 5;
inline constexpr int kMPEGNonSpecifiedStream = 254;

// The library's name buffers: a stream name must be shorter than 512 bytes, an output file
// name shorter than 260 bytes (room for the terminating zero).
inline constexpr std::size_t kStreamNameBuffer = 512;
inline constexpr std::size_t kOutFilenameBuffer = 260;

class TMPEGError : public Exception {
 public:
  TMPEGError(std::string_view message, int code) : Exception(std::string(message)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The text for a library error code: the table's for 0..5, a general one otherwise.
std::string_view MPEGErrorText(int code);

class TMPEGPlayer : public TComponent {
 public:
  explicit TMPEGPlayer(TComponent* owner);
  // Frees the timer. A loaded library stays loaded; an open stream is closed first, because
  // the library would otherwise write the ended flag and call the stream events of a
  // component that is gone.
  ~TMPEGPlayer() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Published properties.
  bool Seekable() const { return seekable_; }
  void SetSeekable(bool value) { seekable_ = value; }
  bool FromStream() const { return from_stream_; }
  void SetFromStream(bool value) { from_stream_ = value; }
  TPlayPriority PlayerPriority() const { return PlayPriorityFromValue(priority_); }
  void SetPlayerPriority(TPlayPriority priority);
  bool UseTimer() const { return use_timer_; }
  void SetUseTimer(bool value);
  std::int32_t TimerFreq() const { return timer_freq_; }
  // 0 also switches UseTimer off.
  void SetTimerFreq(std::int32_t value);
  bool AutoPlay() const { return auto_play_; }
  void SetAutoPlay(bool value) { auto_play_ = value; }
  const std::string& StreamName() const { return stream_name_; }
  // Closes an open stream.
  void SetStreamName(const std::string& name);
  TOutputDevice OutputDevice() const { return output_device_; }
  // Fixes the device code: 2 for pcmfile with an output file name, otherwise 0.
  void SetOutputDevice(TOutputDevice device);
  const std::string& OutFilename() const { return out_filename_; }
  void SetOutFilename(const std::string& name) { out_filename_ = name; }
  const std::string& PathToDLL() const { return path_to_dll_; }
  void SetPathToDLL(const std::string& path) { path_to_dll_ = path; }
  std::int32_t StartPos() const { return start_pos_; }
  void SetStartPos(std::int32_t pos) { start_pos_ = pos; }
  std::int32_t EndPos() const { return end_pos_; }
  void SetEndPos(std::int32_t pos) { end_pos_ = pos; }
  std::int32_t PlayedXTimes() const { return played_x_times_; }

  // Events. The stream events run on the library's playing thread while it plays.
  TEvent<bool&, void*&> OnOpenStream;            // (Nonseekable, Context)
  TEvent<void*> OnCloseStream;                   // (Context)
  TEvent<void*, bool&> OnRestartStream;          // (Context, res)
  TEvent<void*, std::int32_t&> OnGetStreamSize;  // (Context, res)
  TEvent<void*, std::int32_t, std::int32_t, std::int32_t&>
      OnSeekStream;  // (Context,
                     // numbytes, MoveMethod, res)
  TEvent<void*, void*, std::int32_t, std::int32_t&, bool&>
      OnReadStream;                                // (Context,
                                                   // read_buffer, nNumberOfBytesToRead,
                                                   // nNumberOfBytesRead, res)
  TEvent<std::int32_t, std::int32_t> OnPosUpdate;  // (Pos, Len)
  TNotifyEvent OnPlayEnd;                          // (Sender)

  // Operations.
  void LoadDecoder();
  void UnloadDecoder();
  bool IsDecoderLoaded() const { return library_ != nullptr; }
  void OpenStream();
  void PlayStream();
  void PauseStream(bool state);
  void StopStream();
  void RestartStream();
  void CloseStream();
  std::int32_t CurrentPosition();
  std::int32_t StreamLength();
  bool ResetAtEnd();

  // State, for the program and tests.
  bool Opened() const { return opened_; }
  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }
  bool Ended() const;
  // The last error code the library reported.
  int LastErrorCode() const { return last_error_; }
  // The position timer; null until LoadDecoder.
  TTimer* PositionTimer() const { return timer_; }
  // The file LoadDecoder loads: PathToDLL with a backslash added where needed, then
  // "mpegdll.dll" (stored form: Windows-1251 with backslashes).
  std::string DecoderPath() const;

 private:
  struct EntryPoints {
    MpegInitFn init = nullptr;
    MpegDeinitFn deinit = nullptr;
    MpegOpenFn Open = nullptr;
    MpegPauseFn Pause = nullptr;
    MpegRestartFn Restart = nullptr;
    MpegStopFn Stop = nullptr;
    MpegSetPriorityFn SetPriority = nullptr;
    MpegSetOutputDeviceFn SetOutputDevice = nullptr;
    MpegPlayFn Play = nullptr;
    MpegCloseFn Close = nullptr;
    MpegGetCurrentPosFn GetCurrentPos = nullptr;
    MpegGetLengthFn GetLength = nullptr;
    MpegResetPlayerModeFn ResetPlayerMode = nullptr;
    MpegLastErrorFn LastError = nullptr;
    MpegGetFrequencyFn GetFrequency = nullptr;
    MpegGetBitrateFn GetBitrate = nullptr;
    MpegGetLayerFn GetLayer = nullptr;
    MpegGetPlayerModeFn GetPlayerMode = nullptr;
    MpegSeekFn Seek = nullptr;
  };

  [[noreturn]] void Fail(int code);
  void CheckError();
  void RequireLibrary() const;
  void SetEnded(bool value);
  void UpdateTimerInterval();
  void StartTimer();
  void PositionUpdate();

  // Library callbacks; `user` is the component.
  static void CallOpen(void* user, MpegBool* nonseekable, void** context);
  static void CallClose(void* user, void* context);
  static void CallRestart(void* user, void* context, MpegBool* res);
  static void CallRead(void* user, void* context, void* buffer, int32_t wanted, int32_t* read,
                       MpegBool* res);
  static void CallSeek(void* user, void* context, int32_t offset, int32_t method, int32_t* res);
  static void CallGetSize(void* user, void* context, int32_t* res);

  bool seekable_ = false;
  bool from_stream_ = false;
  std::int32_t priority_ = 0;  // the number passed to the library
  bool use_timer_ = false;
  std::int32_t timer_freq_ = 0;
  bool auto_play_ = false;
  std::string stream_name_;
  TOutputDevice output_device_ = TOutputDevice::wavemapper;
  std::int32_t device_code_ = MPEG_DEVICE_SOUND;
  std::string out_filename_;
  std::string path_to_dll_;
  std::int32_t start_pos_ = 0;
  std::int32_t end_pos_ = 0;
  std::int32_t played_x_times_ = 0;

  void* library_ = nullptr;
  EntryPoints lib_;
  bool opened_ = false;
  bool playing_ = false;
  bool paused_ = false;
  MpegBool ended_ = 0;  // written by the library's playing thread
  std::int32_t cached_length_ = 0;
  int last_error_ = 0;
  TTimer* timer_ = nullptr;  // owned as a component
};

}  // namespace menu
