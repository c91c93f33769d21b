// One open MP3 stream: a file or the caller's stream callbacks, decoded by libmpg123 into
// signed 16-bit samples at the stream's own rate and channel count.
#pragma once

#include <mpg123.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mpegdll.h"

namespace mpegdll {

struct StreamCallbacks {
  MpegOpenCallback open = nullptr;
  MpegCloseCallback close = nullptr;
  MpegRestartCallback restart = nullptr;
  MpegReadCallback read = nullptr;
  MpegSeekCallback seek = nullptr;
  MpegGetSizeCallback get_size = nullptr;
  void* user = nullptr;
};

class Input {
 public:
  // Both answer null and set `error` (an MPEG_ERR_ code) when the data is not a readable MP3.
  static std::unique_ptr<Input> OpenFile(const char* path, int& error);
  static std::unique_ptr<Input> OpenStream(const StreamCallbacks& callbacks, int& error);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  enum class ReadResult { kData, kEnd, kError };
  // Decodes up to `size` bytes of interleaved samples into `buffer`.
  ReadResult Read(uint8_t* buffer, size_t size, size_t& done);

  // Moves to a sample frame. Answers an MPEG_ERR_ code (0 = done). Going back to the start
  // opens the stream again; a non-seekable stream does so through the restart callback and
  // moves forward by decoding.
  int MoveTo(int64_t frame);

  bool seekable() const { return seekable_; }
  int rate() const { return static_cast<int>(rate_); }
  int channels() const { return channels_; }
  int layer() const { return layer_; }
  // Of the last decoded frame, kbit/s; may be read while another thread decodes.
  int bitrate() const { return bitrate_.load(); }
  int64_t length_frames() const { return length_frames_; }  // 0 when unknown
  int64_t frame_bytes() const { return 2 * channels_; }

 private:
  Input();
  int Start();       // reads the first frame header and the stream length
  int ReadFormat();  // reads the first frame header
  int Rewind();
  void UpdateInfo();
  static mpg123_handle* NewHandle(int& error);

  static ssize_t ReadThunk(void* handle, void* buffer, size_t size);
  static off_t SeekThunk(void* handle, off_t offset, int whence);

  mpg123_handle* mh_ = nullptr;
  bool from_stream_ = false;
  std::string path_;
  StreamCallbacks callbacks_;
  void* context_ = nullptr;
  bool stream_opened_ = false;
  bool seekable_ = true;
  int64_t stream_size_ = -1;
  int64_t consumed_frames_ = 0;  // decoded frames since the stream start (non-seekable moves)
  bool at_start_ = true;         // nothing decoded since the stream was opened
  long rate_ = 0;
  int channels_ = 0;
  int layer_ = 0;
  std::atomic<int> bitrate_ = 0;
  int64_t length_frames_ = 0;
};

}  // namespace mpegdll
