// Fuzzes the decoder library's stream input: the first byte says how the stream behaves (seekable
// or not, whether it tells its size, whether it can restart, whether it is also played), the
// rest is the MP3 stream. It is opened through the stream callbacks of the C interface, decoded
// to its end, moved about and decoded again; with the play bit it is also opened and played
// through the library's entry points into a PCM file (SDL's dummy driver; no sound card needed).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Decoder.h"
#include "Input.h"

using namespace mpegdll;

namespace {

enum : std::uint8_t {
  kNonSeekable = 1,
  kNoSize = 2,
  kNoRestart = 4,
  kPlay = 8,
  kShortReads = 16,
};

struct Stream {
  const std::uint8_t* data = nullptr;
  std::int64_t size = 0;
  std::int64_t pos = 0;
  std::uint8_t flags = 0;
};

void OnOpen(void* user, MpegBool* nonseekable, void** context) {
  auto* s = static_cast<Stream*>(user);
  *nonseekable = (s->flags & kNonSeekable) != 0;
  *context = s;
}
void OnClose(void*, void*) {}
void OnRestart(void* user, void*, MpegBool* res) {
  auto* s = static_cast<Stream*>(user);
  *res = (s->flags & kNoRestart) == 0;
  if (*res != 0) s->pos = 0;
}
void OnRead(void* user, void*, void* buffer, int32_t wanted, int32_t* read, MpegBool* res) {
  auto* s = static_cast<Stream*>(user);
  std::int64_t n = std::min<std::int64_t>(wanted, s->size - s->pos);
  if ((s->flags & kShortReads) != 0) n = std::min<std::int64_t>(n, 7);
  n = std::max<std::int64_t>(n, 0);
  if (n > 0) std::memcpy(buffer, s->data + s->pos, static_cast<std::size_t>(n));
  s->pos += n;
  *read = static_cast<int32_t>(n);
  *res = 1;
}
void OnSeek(void* user, void*, int32_t offset, int32_t method, int32_t* res) {
  auto* s = static_cast<Stream*>(user);
  std::int64_t base = method == MPEG_SEEK_BEGIN     ? 0
                      : method == MPEG_SEEK_CURRENT ? s->pos
                                                    : s->size;
  std::int64_t to = base + offset;
  if (to < 0 || to > s->size) {
    *res = -1;
    return;
  }
  s->pos = to;
  *res = static_cast<int32_t>(to);
}
void OnGetSize(void* user, void*, int32_t* res) {
  auto* s = static_cast<Stream*>(user);
  *res = static_cast<int32_t>(s->size);
}

StreamCallbacks Callbacks(Stream& s) {
  StreamCallbacks c;
  c.open = OnOpen;
  c.close = OnClose;
  c.restart = OnRestart;
  c.read = OnRead;
  c.seek = OnSeek;
  c.get_size = (s.flags & kNoSize) != 0 ? nullptr : OnGetSize;
  c.user = &s;
  return c;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Decodes at most `limit` bytes of samples; the count decoded.
std::int64_t Decode(Input& in, std::int64_t limit) {
  std::vector<std::uint8_t> buffer(8192);
  std::int64_t total = 0;
  while (total < limit) {
    std::size_t done = 0;
    const Input::ReadResult r = in.Read(buffer.data(), buffer.size(), done);
    if (done > buffer.size()) Fail("a read says it gave more than it was asked for");
    total += static_cast<std::int64_t>(done);
    if (r != Input::ReadResult::kData) break;
  }
  return total;
}

void ReadStream(Stream& s) {
  s.pos = 0;
  int error = MPEG_ERR_NONE;
  std::unique_ptr<Input> in = Input::OpenStream(Callbacks(s), error);
  if (in == nullptr) {
    if (error == MPEG_ERR_NONE) Fail("an input that did not open has no error");
    return;
  }
  if (in->rate() <= 0 || in->channels() < 1 || in->channels() > 2) Fail("an open input's format");
  // Samples of a few seconds at most: the input is only a few kilobytes.
  constexpr std::int64_t kLimit = 32ll << 20;
  const std::int64_t first = Decode(*in, kLimit);
  const std::int64_t frames = in->length_frames();
  (void)in->MoveTo(frames / 2);
  Decode(*in, kLimit);
  if (in->MoveTo(0) == MPEG_ERR_NONE) Decode(*in, first + 1);
  (void)in->MoveTo(frames + 1000);
  Decode(*in, 1 << 16);
}

// The entry points' own way: open, ask, play into a PCM file to the end, close.
void PlayStream(Stream& s) {
  static Decoder decoder;
  // The PCM file of this process, removed when it ends.
  static const struct PcmFile {
    std::string path = "/tmp/decoder_stream_fuzz." + std::to_string(::getpid()) + ".pcm";
    ~PcmFile() { std::remove(path.c_str()); }
  } pcm_file;
  const std::string& pcm = pcm_file.path;
  static const bool started = [&] {
    decoder.Init();
    decoder.SetOutputDevice(MPEG_DEVICE_PCMFILE, pcm.c_str());
    return true;
  }();
  (void)started;
  s.pos = 0;
  decoder.Open(nullptr, 1, Callbacks(s));
  if (decoder.LastError() != MPEG_ERR_NONE) return;
  decoder.GetLength();
  decoder.GetFrequency();
  decoder.GetBitrate();
  decoder.GetLayer();
  MpegBool ended = 0;
  if (decoder.Play(0, 0, &ended) == MPEG_ERR_NONE) {
    // Into a file it plays as fast as it decodes; Close ends what is left.
    for (int i = 0; i < 5000 && decoder.GetPlayerMode() == MPEG_MODE_PLAYING; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  decoder.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Stream s;
  s.flags = data[0];
  s.data = data + 1;
  s.size = static_cast<std::int64_t>(size - 1);
  ReadStream(s);
  if ((s.flags & kPlay) != 0) PlayStream(s);
  return 0;
}
