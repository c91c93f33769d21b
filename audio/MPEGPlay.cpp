/*
 * Wraps a dynamically loaded MP3 decoder library as a component: LoadDecoder binds the library's
 * entry points into lib_, and every later operation first checks through RequireLibrary that they
 * are bound. OpenStream, PlayStream, PauseStream, StopStream, RestartStream and CloseStream move
 * the flags opened_, playing_ and paused_, while the library's playing thread reports the end by
 * writing ended_, which is read and cleared atomically. After each library call CheckError turns a
 * positive LastError into a thrown TMPEGError. When the timer is on, PositionUpdate polls the
 * position, raises OnPosUpdate and OnPlayEnd, and stops itself at the end. In stream mode the
 * static Call* functions forward the library's requests to the stream events and never let an
 * exception escape.
 */
#include "audio/MPEGPlay.h"

#include <dlfcn.h>

#include <atomic>
#include <utility>

#include "core/classbuilder.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Timer.h"

namespace menu {

namespace {

// Pairs each priority with the number the library takes; the pairs are searched linearly in both
// directions.
struct PriorityValue {
  TPlayPriority priority;
  std::int32_t value;
};
constexpr PriorityValue kPriorityValues[] = {
    {TPlayPriority::Idle, -15},       {TPlayPriority::Lowest, -2},
    {TPlayPriority::BelowNormal, -1}, {TPlayPriority::Normal, 0},
    {TPlayPriority::AboveNormal, 1},  {TPlayPriority::Highest, 2},
    {TPlayPriority::TimeCritical, 15}};

// The library opens files by their file-system names.
std::string LocalPath(const std::string& stored) { return ResolvePath(StoredToFileSystem(stored)); }

}  // namespace

// An enumerator that is not in the table maps to 0, the same number as Normal.
std::int32_t PlayPriorityValue(TPlayPriority priority) {
  for (const PriorityValue& p : kPriorityValues) {
    if (p.priority == priority) return p.value;
  }
  return 0;
}

// PlayerPriority reads back through this function because only the number is stored in priority_;
// for example, 5 gives Normal.
TPlayPriority PlayPriorityFromValue(std::int32_t value) {
  for (const PriorityValue& p : kPriorityValues) {
    if (p.value == value) return p.priority;
  }
  return TPlayPriority::Normal;
}

std::string_view MPEGErrorText(int code) {
  // A negative code or a code of 6 or more gets the general text; for example,
  // kMPEGNonSpecifiedStream (254) would, which is why OpenStream throws that failure with its own
  // text.
  if (code >= 0 && code < static_cast<int>(std::size(mpegmsg::kErrorTexts))) {
    return mpegmsg::kErrorTexts[code];
  }
  return mpegmsg::kUnknownError;
}

const ClassInfo& TMPEGPlayer::StaticClassInfo() {
  // PlayedXTimes is registered with a getter alone, and StreamName, OutFilename and PathToDLL are
  // registered without a Default.
  static const ClassInfo info =
      ClassBuilder<TMPEGPlayer>("TMPEGPlayer", &TComponent::StaticClassInfo())
          .Bool("Seekable", &TMPEGPlayer::Seekable, &TMPEGPlayer::SetSeekable)
          .Default(0)
          .Bool("FromStream", &TMPEGPlayer::FromStream, &TMPEGPlayer::SetFromStream)
          .Default(0)
          .Enum("PlayerPriority", kPlayPriorityType, &TMPEGPlayer::PlayerPriority,
                &TMPEGPlayer::SetPlayerPriority)
          .Default(static_cast<int>(TPlayPriority::Normal))
          .Bool("UseTimer", &TMPEGPlayer::UseTimer, &TMPEGPlayer::SetUseTimer)
          .Default(0)
          .Int("TimerFreq", &TMPEGPlayer::TimerFreq, &TMPEGPlayer::SetTimerFreq)
          .Default(0)
          .Bool("AutoPlay", &TMPEGPlayer::AutoPlay, &TMPEGPlayer::SetAutoPlay)
          .Default(0)
          .Str("StreamName", &TMPEGPlayer::StreamName, &TMPEGPlayer::SetStreamName)
          .Enum("OutputDevice", kOutputDeviceType, &TMPEGPlayer::OutputDevice,
                &TMPEGPlayer::SetOutputDevice)
          .Default(static_cast<int>(TOutputDevice::wavemapper))
          .Str("OutFilename", &TMPEGPlayer::OutFilename, &TMPEGPlayer::SetOutFilename)
          .Str("PathToDLL", &TMPEGPlayer::PathToDLL, &TMPEGPlayer::SetPathToDLL)
          .Int("StartPos", &TMPEGPlayer::StartPos, &TMPEGPlayer::SetStartPos)
          .Default(0)
          .Int("EndPos", &TMPEGPlayer::EndPos, &TMPEGPlayer::SetEndPos)
          .Default(0)
          .Int("PlayedXTimes", &TMPEGPlayer::PlayedXTimes)
          .Event("OnOpenStream", &TMPEGPlayer::OnOpenStream)
          .Event("OnCloseStream", &TMPEGPlayer::OnCloseStream)
          .Event("OnRestartStream", &TMPEGPlayer::OnRestartStream)
          .Event("OnGetStreamSize", &TMPEGPlayer::OnGetStreamSize)
          .Event("OnSeekStream", &TMPEGPlayer::OnSeekStream)
          .Event("OnReadStream", &TMPEGPlayer::OnReadStream)
          .Event("OnPosUpdate", &TMPEGPlayer::OnPosUpdate)
          .Event("OnPlayEnd", &TMPEGPlayer::OnPlayEnd)
          .Build();
  return info;
}

TMPEGPlayer::TMPEGPlayer(TComponent* owner) : TComponent(owner) {}

TMPEGPlayer::~TMPEGPlayer() {
  // Calls the library's Close directly rather than CloseStream, so the destructor never runs
  // CheckError and never throws.
  if (library_ != nullptr && opened_) lib_.Close();
}

// ---- errors ----

void TMPEGPlayer::Fail(int code) { throw TMPEGError(MPEGErrorText(code), code); }

void TMPEGPlayer::CheckError() {
  // Only a positive code counts as a failure; 0 or less is taken as success.
  const std::int32_t code = lib_.LastError();
  if (code > 0) {
    last_error_ = code;
    Fail(code);
  }
}

void TMPEGPlayer::RequireLibrary() const {
  // The library-not-loaded failure uses code 0, the first entry of the error table.
  if (library_ == nullptr) throw TMPEGError(MPEGErrorText(kMPEGNotLoaded), kMPEGNotLoaded);
}

// The library's thread writes ended_ through the pointer given to Play, so reads and writes go
// through atomic_ref.
bool TMPEGPlayer::Ended() const { return std::atomic_ref<const MpegBool>(ended_).load() != 0; }

void TMPEGPlayer::SetEnded(bool value) { std::atomic_ref<MpegBool>(ended_).store(value ? 1 : 0); }

// ---- properties ----

void TMPEGPlayer::SetPlayerPriority(TPlayPriority priority) {
  // The number is kept even without a library, and PlayStream passes it again before each play.
  priority_ = PlayPriorityValue(priority);
  if (library_ != nullptr) {
    lib_.SetPriority(priority_);
    CheckError();
  }
}

void TMPEGPlayer::SetUseTimer(bool value) {
  use_timer_ = value;
  UpdateTimerInterval();
}

void TMPEGPlayer::SetTimerFreq(std::int32_t value) {
  timer_freq_ = value;
  // A frequency of 0 leaves the timer with interval 0, and StartTimer never enables a timer whose
  // interval is 0.
  if (value == 0) use_timer_ = false;
  UpdateTimerInterval();
}

void TMPEGPlayer::SetStreamName(const std::string& name) {
  // If closing throws, the old name stays in place.
  if (opened_) CloseStream();
  stream_name_ = name;
}

void TMPEGPlayer::SetOutputDevice(TOutputDevice device) {
  output_device_ = device;
  // The code is fixed from the output file name as it is now, so OutFilename has to be set before
  // OutputDevice; for example, pcmfile with an empty name gives MPEG_DEVICE_SOUND.
  device_code_ = device == TOutputDevice::pcmfile && !out_filename_.empty() ? MPEG_DEVICE_PCMFILE
                                                                            : MPEG_DEVICE_SOUND;
}

// ---- the library ----

std::string TMPEGPlayer::DecoderPath() const {
  std::string path = path_to_dll_;
  // For example, "C:\dec" becomes "C:\dec\mpegdll.dll", while "C:" gives "C:mpegdll.dll".
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  return path + "mpegdll.dll";
}

void TMPEGPlayer::LoadDecoder() {
  // Loading again first lets the copy loaded before go, instead of losing its handle.
  if (library_ != nullptr) UnloadDecoder();

  // Without a folder the system's library search finds the file.
  const std::string file =
      path_to_dll_.empty() ? std::string("mpegdll.dll") : LocalPath(DecoderPath());
  // RTLD_NOW resolves the library's own symbols at load time, and RTLD_LOCAL keeps its symbols out
  // of the global namespace.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw TMPEGError(mpegmsg::kCantLoad, kMPEGNotLoaded);

  EntryPoints entries;
  bool complete = true;
  // Casts each dlsym result to the exact function-pointer type of the member it fills. Every name
  // is still looked up after a miss; the flag only records that at least one was missing.
  auto bind = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    if (fn == nullptr) complete = false;
  };
  bind(entries.init, "init");
  bind(entries.deinit, "deinit");
  bind(entries.Open, "Open");
  bind(entries.Pause, "Pause");
  bind(entries.Restart, "Restart");
  bind(entries.Stop, "Stop");
  bind(entries.SetPriority, "SetPriority");
  bind(entries.SetOutputDevice, "SetOutputDevice");
  bind(entries.Play, "Play");
  bind(entries.Close, "Close");
  bind(entries.GetCurrentPos, "GetCurrentPos");
  bind(entries.GetLength, "GetLength");
  bind(entries.ResetPlayerMode, "ResetPlayerMode");
  bind(entries.LastError, "LastError");
  bind(entries.GetFrequency, "GetFrequency");
  bind(entries.GetBitrate, "GetBitrate");
  bind(entries.GetLayer, "GetLayer");
  bind(entries.GetPlayerMode, "GetPlayerMode");
  bind(entries.Seek, "Seek");
  // A missing entry point unloads the library and reports code 0.
  if (!complete) {
    dlclose(handle);
    Fail(kMPEGNotLoaded);
  }

  // An init result of 0 means failure.
  if (entries.init() == 0) {
    // The library stays loaded; only its handle is forgotten.
    const std::int32_t code = entries.LastError();
    last_error_ = code;
    Fail(code);
  }
  // The handle and the table are stored only after init succeeds, so RequireLibrary keeps failing
  // if loading fails at any step.
  library_ = handle;
  lib_ = entries;

  if (timer_ == nullptr) {
    // The timer is created once, owned by the component, and kept across reloads.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->OnTimer = TNotifyEvent([this](TPersistent*) { PositionUpdate(); });
  }
  // Disabling it again on a reload stops any polling of the previous stream, and
  // UpdateTimerInterval then applies the current UseTimer and TimerFreq.
  timer_->SetEnabled(false);
  UpdateTimerInterval();
  cached_length_ = 0;
}

void TMPEGPlayer::UnloadDecoder() {
  RequireLibrary();
  // Order matters: the stream is closed before deinit and dlclose, and lib_ is cleared afterwards,
  // so no stale function pointer can be called.
  if (opened_) CloseStream();
  lib_.deinit();
  dlclose(library_);
  library_ = nullptr;
  lib_ = EntryPoints{};
}

// ---- the stream ----

void TMPEGPlayer::OpenStream() {
  RequireLibrary();
  if (opened_) CloseStream();
  // Stays false if Open throws, so a failed open leaves the component closed.
  opened_ = false;
  if (from_stream_) {
    // In stream mode the library receives the callbacks and this as their user pointer instead of
    // a path.
    lib_.Open(nullptr, 1, &CallOpen, &CallClose, &CallRestart, &CallRead, &CallSeek, &CallGetSize,
              this);
    CheckError();
  } else {
    if (stream_name_.empty()) {
      throw TMPEGError(mpegmsg::kNonSpecifiedStream, kMPEGNonSpecifiedStream);
    }
    if (stream_name_.size() >= kStreamNameBuffer) {
      throw TMPEGError(mpegmsg::kStreamNameTooLong, kMPEGInputError);
    }
    const std::string path = LocalPath(stream_name_);
    lib_.Open(path.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    CheckError();
  }
  opened_ = true;
  // Set to 1 so that the first PlayStream calls Play; later plays count up from here.
  played_x_times_ = 1;
  // The length is cached for PositionUpdate's clamping.
  cached_length_ = lib_.GetLength();
  CheckError();
  if (auto_play_) PlayStream();
}

void TMPEGPlayer::PlayStream() {
  RequireLibrary();
  // Resumes a paused stream; if it has meanwhile ended, PauseStream only clears paused_ and
  // nothing plays.
  if (paused_) {
    PauseStream(false);
    return;
  }
  if (playing_) return;
  if (!opened_) {
    OpenStream();
    if (!opened_) return;
    // AutoPlay has started it already; restarting it at once would only stutter.
    if (playing_) return;
  }
  // For example, OpenStream sets 1, the first play raises it to 2, and once it is stopped or has
  // ended the next call restarts the stream instead of calling Play again.
  if (played_x_times_ > 1) {
    RestartStream();
    return;
  }
  if (out_filename_.size() >= kOutFilenameBuffer) {
    throw TMPEGError(mpegmsg::kOutFilenameTooLong, kMPEGOutputError);
  }
  lib_.SetPriority(priority_);
  CheckError();
  const std::string out =
      device_code_ == MPEG_DEVICE_PCMFILE ? LocalPath(out_filename_) : out_filename_;
  lib_.SetOutputDevice(device_code_, out.c_str());
  CheckError();
  const std::int32_t result = lib_.Play(start_pos_, end_pos_, &ended_);
  const std::int32_t code = lib_.LastError();
  // Play fails on either a positive LastError or a nonzero result, and LastError takes precedence;
  // for example, result 3 with LastError 0 records 3.
  if (code > 0 || result != 0) {
    last_error_ = code > 0 ? code : result;
    Fail(last_error_);
  }
  playing_ = true;
  ++played_x_times_;
  StartTimer();
}

void TMPEGPlayer::PauseStream(bool state) {
  RequireLibrary();
  // Once the stream has ended, or when it is not playing, pausing throws, while resuming just
  // returns.
  if (!playing_ || Ended()) {
    paused_ = false;
    if (state) Fail(kMPEGIncorrectMode);
    return;
  }
  // The library takes the opposite flag: 0 pauses and 1 resumes.
  lib_.Pause(state ? 0 : 1);
  CheckError();
  paused_ = state;
}

void TMPEGPlayer::StopStream() {
  // The mode is checked before the library, so a stop with no library and nothing playing throws
  // incorrect mode.
  if (!playing_ || Ended()) Fail(kMPEGIncorrectMode);
  RequireLibrary();
  lib_.Stop();
  CheckError();
  // played_x_times_ is left as it is, so the next PlayStream restarts the stream.
  playing_ = false;
  paused_ = false;
}

void TMPEGPlayer::RestartStream() {
  RequireLibrary();
  if (!opened_) Fail(kMPEGIncorrectMode);
  // The flag is cleared before the library starts again, so an end reported by the restarted play
  // cannot be wiped out afterwards.
  SetEnded(false);
  lib_.Restart();
  CheckError();
  playing_ = true;
  ++played_x_times_;
  StartTimer();
}

void TMPEGPlayer::CloseStream() {
  RequireLibrary();
  // The flags are reset before the library call, so the component counts as closed even when
  // CheckError throws.
  opened_ = false;
  paused_ = false;
  playing_ = false;
  played_x_times_ = 0;
  lib_.Close();
  CheckError();
}

std::int32_t TMPEGPlayer::CurrentPosition() {
  RequireLibrary();
  // Asks the library each time; only PositionUpdate uses the length cached at open.
  const std::int32_t pos = lib_.GetCurrentPos();
  CheckError();
  return pos;
}

std::int32_t TMPEGPlayer::StreamLength() {
  RequireLibrary();
  const std::int32_t length = lib_.GetLength();
  CheckError();
  return length;
}

bool TMPEGPlayer::ResetAtEnd() {
  RequireLibrary();
  // Does nothing until the library has reported the end; ended_ itself is not cleared here.
  if (!Ended()) return false;
  const MpegBool reset = lib_.ResetPlayerMode();
  CheckError();
  playing_ = false;
  return reset != 0;
}

// ---- the position timer ----

void TMPEGPlayer::UpdateTimerInterval() {
  if (timer_ != nullptr) timer_->SetInterval(use_timer_ ? timer_freq_ : 0);
}

void TMPEGPlayer::StartTimer() {
  // Reports the position once at once instead of waiting for the first tick.
  if (use_timer_ && timer_ != nullptr && timer_->Interval() != 0) {
    timer_->SetEnabled(true);
    PositionUpdate();
  }
}

void TMPEGPlayer::PositionUpdate() {
  if (!opened_ || !playing_) {
    timer_->SetEnabled(false);
    return;
  }
  const std::int32_t pos = CurrentPosition();
  // A position beyond the cached length is reported as 0; for example, 120 against a length of 100
  // gives 0.
  if (OnPosUpdate) OnPosUpdate(pos > cached_length_ ? 0 : pos, cached_length_);
  if (Ended()) {
    timer_->SetEnabled(false);
    playing_ = false;
    // The ended flag is cleared only when a handler exists, before it runs; without one, Ended()
    // keeps reporting the end.
    if (OnPlayEnd) {
      SetEnded(false);
      OnPlayEnd(this);
    }
  }
}

// ---- stream callbacks: the library's thread must never see an exception ----

void TMPEGPlayer::CallOpen(void* user, MpegBool* nonseekable, void** context) {
  auto* self = static_cast<TMPEGPlayer*>(user);
  // The library's flag and context are copied into locals that the event can take by reference,
  // then written back.
  bool flag = *nonseekable != 0;
  void* ctx = *context;
  try {
    if (self->OnOpenStream) {
      self->OnOpenStream(flag, ctx);
    } else {
      // Without a handler, or when the handler throws, the context returned is null.
      ctx = nullptr;
    }
  } catch (...) {
    ctx = nullptr;
  }
  *nonseekable = flag ? 1 : 0;
  *context = ctx;
}

void TMPEGPlayer::CallClose(void* user, void* context) {
  auto* self = static_cast<TMPEGPlayer*>(user);
  try {
    self->OnCloseStream(context);
  } catch (...) {
  }
}

void TMPEGPlayer::CallRestart(void* user, void* context, MpegBool* res) {
  auto* self = static_cast<TMPEGPlayer*>(user);
  // A missing handler or an exception reports failure.
  bool ok = false;
  try {
    if (self->OnRestartStream) self->OnRestartStream(context, ok);
  } catch (...) {
    ok = false;
  }
  *res = ok ? 1 : 0;
}

void TMPEGPlayer::CallRead(void* user, void* context, void* buffer, int32_t wanted, int32_t* read,
                           MpegBool* res) {
  auto* self = static_cast<TMPEGPlayer*>(user);
  std::int32_t got = 0;
  bool ok = false;
  try {
    if (self->OnReadStream) self->OnReadStream(context, buffer, wanted, got, ok);
  } catch (...) {
    ok = false;
  }
  *read = got;
  *res = ok ? 1 : 0;
}

void TMPEGPlayer::CallSeek(void* user, void* context, int32_t offset, int32_t method,
                           int32_t* res) {
  auto* self = static_cast<TMPEGPlayer*>(user);
  // -1 is reported when there is no handler or the handler throws.
  std::int32_t result = -1;
  try {
    if (self->OnSeekStream) self->OnSeekStream(context, offset, method, result);
  } catch (...) {
    result = -1;
  }
  *res = result;
}

void TMPEGPlayer::CallGetSize(void* user, void* context, int32_t* res) {
  auto* self = static_cast<TMPEGPlayer*>(user);
  // -1 is reported when there is no handler or the handler throws.
  std::int32_t size = -1;
  try {
    if (self->OnGetStreamSize) self->OnGetStreamSize(context, size);
  } catch (...) {
    size = -1;
  }
  *res = size;
}

}  // namespace menu
