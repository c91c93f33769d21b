// The state behind the library's entry points: one open stream, its playing thread and the
// error code of the last call. Every entry point runs on the caller's thread; only the
// playing thread touches the open stream while it runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Input.h"
#include "Output.h"
#include "mpegdll.h"

namespace mpegdll {

class Decoder {
 public:
  Decoder() = default;
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  MpegBool Init();
  void Deinit();
  void Open(const char* file_name, int32_t from_stream, const StreamCallbacks& callbacks);
  void Pause(MpegBool resume);
  void Restart();
  void Stop();
  void SetPriority(int32_t priority);
  void SetOutputDevice(int32_t code, const char* file_name);
  int32_t Play(int32_t start_ms, int32_t end_ms, MpegBool* ended);
  void Close();
  int32_t GetCurrentPos();
  int32_t GetLength();
  MpegBool ResetPlayerMode();
  int32_t LastError() const { return error_; }
  int32_t GetFrequency();
  int32_t GetBitrate();
  int32_t GetLayer();
  int32_t GetPlayerMode();
  int32_t Seek(int32_t position_ms);

  // Marks a call that failed inside; the entry points use it for unexpected exceptions.
  void SetInternalError() { error_ = MPEG_ERR_INTERNAL; }

 private:
  enum class Mode { kClosed, kOpened, kPlaying, kPaused };

  bool ThreadActive() const { return mode_ == Mode::kPlaying || mode_ == Mode::kPaused; }
  bool Ended() const { return ThreadActive() && finished_.load(); }
  int StartPlaying();
  void JoinThread();
  void Run();
  int RunLoop();
  void ReportThreadError();
  int64_t PositionFrames();
  int64_t MsToFrames(int32_t ms) const;
  int32_t FramesToMs(int64_t frames) const;

  bool initialised_ = false;
  bool sdl_audio_ = false;
  int error_ = MPEG_ERR_NONE;
  Mode mode_ = Mode::kClosed;
  std::unique_ptr<Input> input_;
  bool played_ = false;  // "Play" succeeded since the stream was opened

  // Settings of the next play.
  std::atomic<int32_t> priority_ = 0;
  int device_code_ = MPEG_DEVICE_SOUND;
  std::string out_file_;
  int64_t start_frame_ = 0;
  int64_t end_frame_ = 0;  // 0 = to the end of the stream
  MpegBool* ended_flag_ = nullptr;

  // The playing thread and what it shares with the caller.
  std::unique_ptr<Output> output_;
  std::unique_ptr<Output> resting_;  // the sound card output of the last play, silenced
  std::thread thread_;
  std::atomic<long> thread_id_ = 0;  // kernel id of the playing thread, for its priority
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;       // guarded by mutex_
  bool paused_ = false;     // guarded by mutex_
  int64_t seek_to_ = -1;    // guarded by mutex_
  int64_t base_frame_ = 0;  // guarded by mutex_: stream frame where output_->Heard() starts
  std::atomic<bool> finished_ = false;
  std::atomic<int> thread_error_ = MPEG_ERR_NONE;  // failure while playing, reported once
  int64_t last_frame_ = 0;                         // position while no thread runs
};

}  // namespace mpegdll
