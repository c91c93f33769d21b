/*
 * Opens one MP3 from a path or from the caller's callbacks through libmpg123, fixes its output to
 * the first frame's rate and channel count as signed 16-bit samples, and measures its length.
 * OpenFile and OpenStream build an Input, get a handle from NewHandle, open it, and then call
 * Start for the format and length. Read decodes and counts frames in consumed_frames_. MoveTo
 * seeks directly on seekable inputs; otherwise it uses Rewind (a fresh handle, opened again) and
 * then decodes and drops frames. For callback streams, ReadThunk and SeekThunk turn libmpg123's
 * reader calls into callback calls, with the Input itself as the handle.
 */
#include "Input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace mpegdll {

Input::Input() = default;

// The handle goes first, then the close callback. The callback also runs when OpenStream fails
// after the open callback, because that failure destroys the Input.
Input::~Input() {
  if (mh_ != nullptr) {
    mpg123_close(mh_);
    mpg123_delete(mh_);
  }
  if (stream_opened_ && callbacks_.close != nullptr) callbacks_.close(callbacks_.user, context_);
}

mpg123_handle* Input::NewHandle(int& error) {
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (mh == nullptr) {
    error = MPEG_ERR_INTERNAL;
    return nullptr;
  }
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Any rate and channel count the stream has, always as signed 16-bit samples.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  return mh;
}

std::unique_ptr<Input> Input::OpenFile(const char* path, int& error) {
  error = MPEG_ERR_NONE;
  // A null or empty path fails before any handle exists.
  if (path == nullptr || *path == '\0') {
    error = MPEG_ERR_INPUT;
    return nullptr;
  }
  std::unique_ptr<Input> in(new Input());
  in->path_ = path;
  in->mh_ = NewHandle(error);
  // NewHandle has already set error.
  if (in->mh_ == nullptr) return nullptr;
  if (mpg123_open(in->mh_, path) != MPG123_OK) {
    error = MPEG_ERR_INPUT;
    return nullptr;
  }
  // On failure the unique_ptr destroys the Input, which frees the opened handle.
  error = in->Start();
  if (error != MPEG_ERR_NONE) return nullptr;
  return in;
}

std::unique_ptr<Input> Input::OpenStream(const StreamCallbacks& callbacks, int& error) {
  error = MPEG_ERR_NONE;
  std::unique_ptr<Input> in(new Input());
  in->from_stream_ = true;
  in->callbacks_ = callbacks;
  MpegBool nonseekable = 0;
  // The open callback is optional. Without it nonseekable stays 0 and context_ stays null.
  if (callbacks.open != nullptr) callbacks.open(callbacks.user, &nonseekable, &in->context_);
  // This is set before any check, so every later failure path reaches the close callback.
  in->stream_opened_ = true;
  // The stream seeks only when the callback allows it and a seek callback exists.
  in->seekable_ = nonseekable == 0 && callbacks.seek != nullptr;
  if (callbacks.get_size != nullptr) {
    int32_t size = -1;
    callbacks.get_size(callbacks.user, in->context_, &size);
    // If the callback leaves size at -1, it is ignored; only sizes above 0 are passed to
    // libmpg123.
    in->stream_size_ = size;
  }
  if (callbacks.read == nullptr) {
    error = MPEG_ERR_INPUT;
    return nullptr;
  }
  in->mh_ = NewHandle(error);
  if (in->mh_ == nullptr) return nullptr;
  // This keeps libmpg123 from peeking at the stream end, which a non-seekable stream cannot reach.
  if (!in->seekable_) mpg123_param(in->mh_, MPG123_ADD_FLAGS, MPG123_NO_PEEK_END, 0.0);
  // The Input is the reader handle, so it must outlive mh_. The destructor deletes mh_ first.
  if (mpg123_replace_reader_handle(in->mh_, &Input::ReadThunk, &Input::SeekThunk, nullptr) !=
          MPG123_OK ||
      mpg123_open_handle(in->mh_, in.get()) != MPG123_OK) {
    error = MPEG_ERR_INPUT;
    return nullptr;
  }
  error = in->Start();
  if (error != MPEG_ERR_NONE) return nullptr;
  return in;
}

int Input::Start() {
  if (const int error = ReadFormat(); error != MPEG_ERR_NONE) return error;
  // A known size lets libmpg123 estimate the length of a stream it cannot scan.
  if (!seekable_ && stream_size_ > 0) mpg123_set_filesize(mh_, stream_size_);
  if (seekable_) {
    long accurate = 0;
    mpg123_getstate(mh_, MPG123_ACCURATE, &accurate, nullptr);
    if (accurate == 0) {
      // When libmpg123 reports an inexact length, the scan reads the whole stream for an exact
      // length and seek index.
      if (mpg123_scan(mh_) != MPG123_OK) return MPEG_ERR_INPUT;
      at_start_ = false;  // scanning went through the stream and jumped back
    }
  }
  const off_t length = mpg123_length(mh_);
  // A negative length (unknown or an error) is stored as 0.
  length_frames_ = length > 0 ? length : 0;
  // A seekable input has been measured: no frames at all means it is no MP3.
  if (seekable_ && length_frames_ == 0) return MPEG_ERR_INPUT;
  return MPEG_ERR_NONE;
}

int Input::ReadFormat() {
  // Start and Rewind both call this after opening, so the position counters restart here.
  consumed_frames_ = 0;
  at_start_ = true;
  int encoding = 0;
  // Rates of 0 or less and channel counts other than 1 or 2 are refused.
  if (mpg123_getformat(mh_, &rate_, &channels_, &encoding) != MPG123_OK || rate_ <= 0 ||
      channels_ < 1 || channels_ > 2) {
    return MPEG_ERR_INPUT;
  }
  // Keep this format for the whole stream; libmpg123 converts frames that differ.
  mpg123_format_none(mh_);
  // Only one format stays allowed, for example 44100 Hz stereo.
  mpg123_format(mh_, rate_, channels_ == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
  UpdateInfo();
  return MPEG_ERR_NONE;
}

void Input::UpdateInfo() {
  mpg123_frameinfo info{};
  if (mpg123_info(mh_, &info) == MPG123_OK) {
    layer_ = info.layer;
    bitrate_ = info.bitrate;
  }
}

Input::ReadResult Input::Read(uint8_t* buffer, size_t size, size_t& done) {
  done = 0;
  // For example, in stereo frame_bytes() is 4, so done = 4096 adds 1024 frames.
  const int r = mpg123_read(mh_, buffer, size, &done);
  consumed_frames_ += static_cast<int64_t>(done) / frame_bytes();
  // This is cleared even after an error, so a later MoveTo(0) still rewinds.
  at_start_ = false;
  // MPG123_NEW_FORMAT counts as data, because ReadFormat has fixed the output format.
  if (r == MPG123_OK || r == MPG123_NEW_FORMAT) {
    UpdateInfo();
    return ReadResult::kData;
  }
  // The last bytes come with MPG123_DONE as data; the next call gives kEnd with done = 0.
  if (r == MPG123_DONE) return done > 0 ? ReadResult::kData : ReadResult::kEnd;
  return ReadResult::kError;
}

// Opens the stream afresh: a decode from the very start gives the same samples every time,
// where a jump back to frame 0 would decode the first frames without their history.
int Input::Rewind() {
  // A new handle, set up as the first one was: a handle that has read a damaged stream can
  // keep state from it that sends the next search for a frame header round for ever.
  int error = MPEG_ERR_NONE;
  // The new handle is made first, so running out of handles keeps the old one.
  mpg123_handle* fresh = NewHandle(error);
  if (fresh == nullptr) return error;
  mpg123_close(mh_);
  mpg123_delete(mh_);
  mh_ = fresh;
  if (from_stream_) {
    // The new handle needs the same flag and reader as in OpenStream.
    if (!seekable_) mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_NO_PEEK_END, 0.0);
    if (mpg123_replace_reader_handle(mh_, &Input::ReadThunk, &Input::SeekThunk, nullptr) !=
        MPG123_OK) {
      return MPEG_ERR_INPUT;
    }
  }
  if (!from_stream_) {
    if (mpg123_open(mh_, path_.c_str()) != MPG123_OK) return MPEG_ERR_INPUT;
  } else if (seekable_) {
    // The stream's own position goes back to byte 0 before libmpg123 reads again.
    if (SeekThunk(this, 0, SEEK_SET) != 0) return MPEG_ERR_INPUT;
    if (mpg123_open_handle(mh_, this) != MPG123_OK) return MPEG_ERR_INPUT;
  } else {
    if (callbacks_.restart == nullptr) return MPEG_ERR_NONSEEKABLE;
    MpegBool ok = 0;
    callbacks_.restart(callbacks_.user, context_, &ok);
    if (ok == 0) return MPEG_ERR_NONSEEKABLE;
    if (mpg123_open_handle(mh_, this) != MPG123_OK) return MPEG_ERR_INPUT;
  }
  // The format must match the first open, because frame counts depend on it.
  if (const int format = ReadFormat(); format != MPEG_ERR_NONE) return format;
  if (!seekable_ && stream_size_ > 0) mpg123_set_filesize(mh_, stream_size_);
  return MPEG_ERR_NONE;
}

int Input::MoveTo(int64_t frame) {
  // Negative targets mean the start.
  frame = std::max<int64_t>(frame, 0);
  // A non-seekable stream at frame 1000 asked for frame 500 rewinds, then decodes 500 frames
  // forward. When nothing has been decoded since opening, the rewind is skipped.
  if (frame == 0 || (!seekable_ && frame < consumed_frames_)) {
    if (!at_start_) {
      if (const int error = Rewind(); error != MPEG_ERR_NONE) return error;
    }
  }
  if (frame == 0) return MPEG_ERR_NONE;
  if (seekable_) {
    // A seekable input jumps to any sample frame, backwards too, without reopening.
    if (mpg123_seek(mh_, static_cast<off_t>(frame), SEEK_SET) < 0) return MPEG_ERR_INPUT;
    consumed_frames_ = frame;
    at_start_ = false;
    return MPEG_ERR_NONE;
  }
  // Forward on a stream that cannot seek: decode and drop.
  std::vector<uint8_t> scratch(16384);
  while (consumed_frames_ < frame) {
    // The request never exceeds the remaining frames. For example, 100 stereo frames left asks for
    // 400 bytes.
    const int64_t wanted = (frame - consumed_frames_) * frame_bytes();
    size_t done = 0;
    const ReadResult r =
        Read(scratch.data(), static_cast<size_t>(std::min<int64_t>(wanted, scratch.size())), done);
    // If the stream ends early, the call still succeeds and consumed_frames_ keeps the position
    // reached.
    if (r == ReadResult::kEnd) break;
    if (r == ReadResult::kError) return MPEG_ERR_INPUT;
  }
  return MPEG_ERR_NONE;
}

ssize_t Input::ReadThunk(void* handle, void* buffer, size_t size) {
  auto* in = static_cast<Input*>(handle);
  // The callback takes an int32 count, so larger requests are capped.
  const int32_t wanted = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
  int32_t got = 0;
  MpegBool ok = 0;
  in->callbacks_.read(in->callbacks_.user, in->context_, buffer, wanted, &got, &ok);
  // A failed read or an impossible count becomes a read error (-1 with EIO) for libmpg123.
  if (ok == 0 || got < 0 || got > wanted) {
    errno = EIO;
    return -1;
  }
  return got;
}

off_t Input::SeekThunk(void* handle, off_t offset, int whence) {
  auto* in = static_cast<Input*>(handle);
  // The callback takes an int32 offset, so offsets outside that range are refused, as is any seek
  // on a non-seekable stream.
  if (!in->seekable_ || offset < INT32_MIN || offset > INT32_MAX) {
    errno = ESPIPE;
    return -1;
  }
  int method = MPEG_SEEK_BEGIN;
  if (whence == SEEK_CUR) method = MPEG_SEEK_CURRENT;
  if (whence == SEEK_END) method = MPEG_SEEK_END;
  int32_t res = -1;
  in->callbacks_.seek(in->callbacks_.user, in->context_, static_cast<int32_t>(offset), method,
                      &res);
  // res is the new position; a negative value means the callback failed.
  if (res < 0) {
    errno = ESPIPE;
    return -1;
  }
  return res;
}

}  // namespace mpegdll
