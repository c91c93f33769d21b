/*
 * Plays an opened file or callback stream to the sound card through SDL audio, or into a PCM file,
 * decoding on a background thread. Each control call sets error_ and checks the mode. The caller
 * and the thread share stop_, paused_, seek_to_ and base_frame_ under mutex_, and wake_ wakes the
 * thread when they change. The thread reports back through thread_error_, finished_ and the
 * caller's ended flag. Init must come before Open and Play, and Deinit closes and releases SDL.
 * After a play stops, an output that can rest is kept as resting_ for the next sound play.
 */
#include "Decoder.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>
#include <utility>
#include <vector>

#include "ThreadPriority.h"

namespace mpegdll {
namespace {

// How far decoding runs ahead of what the sound card has played.
constexpr int kAheadMs = 250;
// Bytes decoded per step; about a third of a second of CD-quality stereo.
constexpr size_t kChunkBytes = 64 * 1024;
// Bounds how long the thread waits before checking the output backlog again, unless a stop or seek
// wakes it first.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// The flag is stored atomically because the host may read it while the decoding thread sets it. A
// null flag means the caller did not ask for one.
void SetFlag(MpegBool* flag, MpegBool value) {
  if (flag != nullptr) std::atomic_ref<MpegBool>(*flag).store(value);
}

}  // namespace

// The thread reads input_, so it is joined before the input is released.
Decoder::~Decoder() {
  JoinThread();
  input_.reset();
}

// Repeated calls only clear the error, and 1 is returned even when SDL audio did not start.
MpegBool Decoder::Init() {
  error_ = MPEG_ERR_NONE;
  if (!initialised_) {
    // The host program owns its signals; SDL would otherwise turn Ctrl+C into a quit event.
    if (SDL_WasInit(0) == 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a sound system playing to the sound card goes on silently.
    sdl_audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    initialised_ = true;
  }
  return 1;
}

// The audio subsystem is shut down only if Init started it.
void Decoder::Deinit() {
  Close();
  resting_.reset();
  if (sdl_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The library may be unloaded next: when nothing else in the process uses SDL, SDL frees
  // what it still holds (the hint set above), or it would be lost with the library.
  if (initialised_ && SDL_WasInit(0) == 0) SDL_Quit();
  sdl_audio_ = false;
  initialised_ = false;
  error_ = MPEG_ERR_NONE;
}

// Any earlier input is closed first. A non-zero from_stream uses the callbacks and ignores
// file_name. On failure input_ stays null and error_ carries the opener's code.
void Decoder::Open(const char* file_name, int32_t from_stream, const StreamCallbacks& callbacks) {
  Close();
  if (!initialised_) {
    error_ = MPEG_ERR_INTERNAL;
    return;
  }
  int error = MPEG_ERR_NONE;
  input_ =
      from_stream != 0 ? Input::OpenStream(callbacks, error) : Input::OpenFile(file_name, error);
  if (input_ == nullptr) {
    error_ = error;
    return;
  }
  mode_ = Mode::kOpened;
  last_frame_ = 0;
  error_ = MPEG_ERR_NONE;
}

void Decoder::Close() {
  JoinThread();
  input_.reset();
  mode_ = Mode::kClosed;
  played_ = false;
  last_frame_ = 0;
  thread_error_ = MPEG_ERR_NONE;
  error_ = MPEG_ERR_NONE;
}

// The priority is kept for threads started later and applied now to a running thread.
void Decoder::SetPriority(int32_t priority) {
  priority_ = priority;
  ApplyThreadPriority(thread_id_.load(), priority);
  error_ = MPEG_ERR_NONE;
}

// A rejected device leaves the previous device and file in place. PCM output needs a non-empty
// file name.
void Decoder::SetOutputDevice(int32_t code, const char* file_name) {
  error_ = MPEG_ERR_NONE;
  if (code == MPEG_DEVICE_SOUND) {
    device_code_ = code;
    out_file_.clear();
  } else if (code == MPEG_DEVICE_PCMFILE && file_name != nullptr && *file_name != '\0') {
    device_code_ = code;
    out_file_ = file_name;
  } else {
    error_ = MPEG_ERR_OUTPUT;
  }
}

// Allowed with an open input and no thread, or once the last play has ended, whose thread is
// joined here. Example at 44100 Hz: start_ms 1500 gives frame 66150. A negative start becomes 0,
// and an end_ms of 0 or less plays to the end.
int32_t Decoder::Play(int32_t start_ms, int32_t end_ms, MpegBool* ended) {
  error_ = MPEG_ERR_NONE;
  if (!initialised_) {
    error_ = MPEG_ERR_INTERNAL;
  } else if (input_ == nullptr || (ThreadActive() && !Ended())) {
    error_ = MPEG_ERR_MODE;
  } else {
    JoinThread();
    mode_ = Mode::kOpened;
    start_frame_ = MsToFrames(std::max(start_ms, 0));
    end_frame_ = end_ms > 0 ? MsToFrames(end_ms) : 0;
    ended_flag_ = ended;
    error_ = StartPlaying();
  }
  return error_;
}

// Replays with the start frame, end frame and ended flag of the last Play.
void Decoder::Restart() {
  error_ = MPEG_ERR_NONE;
  if (input_ == nullptr || !played_) {
    error_ = MPEG_ERR_MODE;
    return;
  }
  JoinThread();
  mode_ = Mode::kOpened;
  error_ = StartPlaying();
}

int Decoder::StartPlaying() {
  SetFlag(ended_flag_, 0);
  finished_ = false;
  thread_error_ = MPEG_ERR_NONE;
  const int64_t length = input_->length_frames();
  // A start past a known length is clamped to the end.
  const int64_t start = length > 0 ? std::min(start_frame_, length) : start_frame_;
  if (const int error = input_->MoveTo(start); error != MPEG_ERR_NONE) return error;
  last_frame_ = start;

  if (device_code_ == MPEG_DEVICE_PCMFILE) {
    output_ = OpenPcmFileOutput(out_file_, input_->channels());
    if (output_ == nullptr) return MPEG_ERR_OUTPUT;
  } else {
    // resting_ is moved into the new output, so it is empty afterwards.
    output_ = OpenSoundOutput(input_->rate(), input_->channels(), std::move(resting_));
  }
  {
    // The shared state is reset before the thread exists, so the thread reads only this play's
    // values.
    std::lock_guard lock(mutex_);
    stop_ = false;
    paused_ = false;
    seek_to_ = -1;
    base_frame_ = start;
  }
  try {
    thread_ = std::thread(&Decoder::Run, this);
  } catch (const std::system_error&) {
    output_.reset();
    return MPEG_ERR_INTERNAL;
  }
  mode_ = Mode::kPlaying;
  played_ = true;
  return MPEG_ERR_NONE;
}

// stop_ is set under the lock and all waiters are woken, so every wait in RunLoop returns.
// last_frame_ must be taken while output_ still exists, because PositionFrames falls back to
// last_frame_ once output_ is gone.
void Decoder::JoinThread() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    last_frame_ = PositionFrames();
  }
  // The next play, and a page switch with it, need not wait for the device to drain.
  if (output_ != nullptr && output_->Rest()) resting_ = std::move(output_);
  output_.reset();
}

void Decoder::Run() {
  // The published id lets SetPriority reach this thread while it runs.
  thread_id_ = CurrentThreadId();
  ApplyThreadPriority(thread_id_.load(), priority_.load());
  const int error = RunLoop();
  thread_id_ = 0;
  if (error < 0) return;  // stopped from outside: the play has not ended
  // thread_error_ is stored before finished_ and the ended flag are raised.
  thread_error_ = error;
  finished_ = true;
  SetFlag(ended_flag_, 1);
}

// Answers -1 when stopped, otherwise the error code with which playing ended (0 = none).
int Decoder::RunLoop() {
  const int64_t frame_bytes = input_->frame_bytes();
  // Frames to keep queued ahead: 44100 * 250 / 1000 = 11025.
  const int64_t ahead = int64_t{input_->rate()} * kAheadMs / 1000;
  std::vector<uint8_t> buffer(kChunkBytes);
  int64_t frame;
  {
    std::lock_guard lock(mutex_);
    frame = base_frame_;
  }
  // A start at or past the end frame decodes nothing and goes straight to draining.
  bool input_done = end_frame_ > 0 && frame >= end_frame_;
  for (;;) {
    int64_t seek = -1;
    bool paused;
    {
      std::unique_lock lock(mutex_);
      // Sleeps while paused, and wakes on stop, resume or a seek. A seek made while paused is
      // therefore carried out, and the thread stays paused afterwards.
      wake_.wait(lock, [&] { return stop_ || !paused_ || seek_to_ >= 0; });
      if (stop_) return -1;
      seek = std::exchange(seek_to_, -1);
      paused = paused_;
      // base_frame_ and the discarded output change together under the lock that PositionFrames
      // takes.
      if (seek >= 0) {
        base_frame_ = seek;
        output_->Discard();
      }
    }
    if (seek >= 0) {
      // A failed move ends the play with that error.
      if (const int error = input_->MoveTo(seek); error != MPEG_ERR_NONE) return error;
      frame = seek;
      input_done = end_frame_ > 0 && frame >= end_frame_;
      continue;
    }
    if (paused) continue;

    const int64_t backlog = output_->Backlog();
    // Waits while more than the look-ahead is queued, and after the input is done waits until the
    // output has drained before Finish.
    if (backlog > ahead || (input_done && backlog > 0)) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kPollInterval, [&] { return stop_ || seek_to_ >= 0; });
      continue;
    }
    if (input_done) break;

    size_t done = 0;
    const Input::ReadResult r = input_->Read(buffer.data(), buffer.size(), done);
    if (r == Input::ReadResult::kError) return MPEG_ERR_INPUT;
    // Only whole frames are counted and written: with 4-byte frames, 10 bytes give 2 frames.
    int64_t frames = static_cast<int64_t>(done) / frame_bytes;
    // Example: at frame 1000 with 500 frames read and an end frame of 1200, 200 frames are
    // written.
    if (end_frame_ > 0 && frame + frames >= end_frame_) {
      frames = std::max<int64_t>(end_frame_ - frame, 0);
      input_done = true;
    }
    if (frames > 0 && !output_->Write(buffer.data(), static_cast<size_t>(frames * frame_bytes))) {
      return MPEG_ERR_OUTPUT;
    }
    frame += frames;
    // Data read together with kEnd is still written before the input counts as done.
    if (r == Input::ReadResult::kEnd) input_done = true;
  }
  return output_->Finish() ? MPEG_ERR_NONE : MPEG_ERR_OUTPUT;
}

// The error an ended play left behind is reported here.
void Decoder::Stop() {
  error_ = MPEG_ERR_NONE;
  if (!ThreadActive()) {
    error_ = MPEG_ERR_MODE;
    return;
  }
  JoinThread();
  mode_ = Mode::kOpened;
  ReportThreadError();
}

// Pausing blocks the thread before the output pauses. Resuming restarts the output before the
// thread is woken. A request that matches the current mode changes nothing and sets no error.
void Decoder::Pause(MpegBool resume) {
  error_ = MPEG_ERR_NONE;
  if (!ThreadActive() || Ended()) {
    error_ = MPEG_ERR_MODE;
  } else if (resume == 0 && mode_ == Mode::kPlaying) {
    {
      std::lock_guard lock(mutex_);
      paused_ = true;
    }
    output_->SetPaused(true);
    mode_ = Mode::kPaused;
  } else if (resume != 0 && mode_ == Mode::kPaused) {
    output_->SetPaused(false);
    {
      std::lock_guard lock(mutex_);
      paused_ = false;
    }
    wake_.notify_all();
    mode_ = Mode::kPlaying;
  }
  ReportThreadError();
}

// Answers 1 only when an ended play was joined and the decoder went back to opened.
MpegBool Decoder::ResetPlayerMode() {
  error_ = MPEG_ERR_NONE;
  MpegBool reset = 0;
  if (Ended()) {
    JoinThread();
    mode_ = Mode::kOpened;
    reset = 1;
  }
  ReportThreadError();
  return reset;
}

// Only records the request; the thread performs the move, and a move failure shows up later
// through ReportThreadError.
int32_t Decoder::Seek(int32_t position_ms) {
  error_ = MPEG_ERR_NONE;
  if (!ThreadActive() || Ended()) {
    error_ = MPEG_ERR_MODE;
  } else if (!input_->seekable()) {
    error_ = MPEG_ERR_NONSEEKABLE;
  } else {
    int64_t frame = MsToFrames(std::max(position_ms, 0));
    if (input_->length_frames() > 0) frame = std::min(frame, input_->length_frames());
    {
      std::lock_guard lock(mutex_);
      seek_to_ = frame;
    }
    wake_.notify_all();
  }
  return error_;
}

int64_t Decoder::PositionFrames() {
  // With no output the position is the one saved at the last join, or set by Open or StartPlaying.
  if (output_ == nullptr) return last_frame_;  // no playing thread
  std::lock_guard lock(mutex_);
  return base_frame_ + output_->Heard();
}

int32_t Decoder::GetCurrentPos() {
  error_ = MPEG_ERR_NONE;
  if (input_ == nullptr) {
    error_ = MPEG_ERR_MODE;
    return 0;
  }
  int64_t frame = PositionFrames();
  // The position never goes past a known length.
  if (input_->length_frames() > 0) frame = std::min(frame, input_->length_frames());
  ReportThreadError();
  return FramesToMs(frame);
}

int32_t Decoder::GetLength() {
  error_ = MPEG_ERR_NONE;
  if (input_ == nullptr) {
    error_ = MPEG_ERR_MODE;
    return 0;
  }
  ReportThreadError();
  return FramesToMs(input_->length_frames());
}

int32_t Decoder::GetFrequency() {
  error_ = input_ == nullptr ? MPEG_ERR_MODE : MPEG_ERR_NONE;
  return input_ == nullptr ? 0 : input_->rate();
}

int32_t Decoder::GetBitrate() {
  error_ = input_ == nullptr ? MPEG_ERR_MODE : MPEG_ERR_NONE;
  return input_ == nullptr ? 0 : input_->bitrate();
}

int32_t Decoder::GetLayer() {
  error_ = input_ == nullptr ? MPEG_ERR_MODE : MPEG_ERR_NONE;
  return input_ == nullptr ? 0 : input_->layer();
}

int32_t Decoder::GetPlayerMode() {
  error_ = MPEG_ERR_NONE;
  if (Ended()) return MPEG_MODE_ENDED;
  switch (mode_) {
    case Mode::kClosed:
      return MPEG_MODE_CLOSED;
    case Mode::kOpened:
      return MPEG_MODE_OPENED;
    case Mode::kPlaying:
      return MPEG_MODE_PLAYING;
    case Mode::kPaused:
      return MPEG_MODE_PAUSED;
  }
  return MPEG_MODE_CLOSED;
}

void Decoder::ReportThreadError() {
  // Reported once, because exchange clears it, and only when the call has no error of its own.
  if (error_ == MPEG_ERR_NONE) error_ = thread_error_.exchange(MPEG_ERR_NONE);
}

int64_t Decoder::MsToFrames(int32_t ms) const {
  // Example: 1500 ms at 44100 Hz gives 66150 frames.
  return input_ == nullptr ? 0 : int64_t{ms} * input_->rate() / 1000;
}

// 66150 frames at 44100 Hz gives 1500 ms. The result is capped at INT32_MAX, and 0 is returned
// when no rate is known.
int32_t Decoder::FramesToMs(int64_t frames) const {
  if (input_ == nullptr || input_->rate() <= 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(frames * 1000 / input_->rate(), INT32_MAX));
}

}  // namespace mpegdll
