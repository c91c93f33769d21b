// The exported entry points of "mpegdll.dll". All state lives in this copy of the library, so
// two copies loaded from different files never share it.
#include "mpegdll.h"

#include "Decoder.h"

// The names are exported unmangled, so a lookup by name finds them.
#define MPEGDLL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// This function-local static is built on first use, and its destructor runs when the library is
// unloaded.
mpegdll::Decoder& TheDecoder() {
  static mpegdll::Decoder decoder;
  return decoder;
}

// No exception may cross the C interface.
template <typename Result, typename Call>
Result Guarded(Result on_failure, Call&& call) {
  // On any exception the error code becomes MPEG_ERR_INTERNAL, and the caller gets on_failure.
  try {
    return call(TheDecoder());
  } catch (...) {
    TheDecoder().SetInternalError();
    return on_failure;
  }
}

// The same as Guarded, for entry points that return nothing.
template <typename Call>
void GuardedVoid(Call&& call) {
  try {
    call(TheDecoder());
  } catch (...) {
    TheDecoder().SetInternalError();
  }
}

}  // namespace

MPEGDLL_EXPORT MpegBool init(void) {
  return Guarded<MpegBool>(0, [](auto& d) { return d.Init(); });
}

MPEGDLL_EXPORT void deinit(void) {
  GuardedVoid([](auto& d) { d.Deinit(); });
}

MPEGDLL_EXPORT void Open(const char* file_name, int32_t from_stream, MpegOpenCallback open,
                         MpegCloseCallback close, MpegRestartCallback restart,
                         MpegReadCallback read, MpegSeekCallback seek, MpegGetSizeCallback get_size,
                         void* user) {
  GuardedVoid([&](auto& d) {
    // The callbacks are gathered in the field order of StreamCallbacks: open, close, restart,
    // read, seek, get_size, user.
    d.Open(file_name, from_stream, {open, close, restart, read, seek, get_size, user});
  });
}

MPEGDLL_EXPORT void Pause(MpegBool resume) {
  GuardedVoid([&](auto& d) { d.Pause(resume); });
}

MPEGDLL_EXPORT void Restart(void) {
  GuardedVoid([](auto& d) { d.Restart(); });
}

MPEGDLL_EXPORT void Stop(void) {
  GuardedVoid([](auto& d) { d.Stop(); });
}

MPEGDLL_EXPORT void SetPriority(int32_t priority) {
  GuardedVoid([&](auto& d) { d.SetPriority(priority); });
}

MPEGDLL_EXPORT void SetOutputDevice(int32_t code, const char* file_name) {
  GuardedVoid([&](auto& d) { d.SetOutputDevice(code, file_name); });
}

MPEGDLL_EXPORT int32_t Play(int32_t start_ms, int32_t end_ms, MpegBool* ended) {
  // Play and Seek answer an error code, so an exception answers MPEG_ERR_INTERNAL, not 0.
  return Guarded<int32_t>(MPEG_ERR_INTERNAL,
                          [&](auto& d) { return d.Play(start_ms, end_ms, ended); });
}

MPEGDLL_EXPORT void Close(void) {
  GuardedVoid([](auto& d) { d.Close(); });
}

MPEGDLL_EXPORT int32_t GetCurrentPos(void) {
  // An exception gives position 0; LastError then tells it apart from a real 0.
  return Guarded<int32_t>(0, [](auto& d) { return d.GetCurrentPos(); });
}

MPEGDLL_EXPORT int32_t GetLength(void) {
  return Guarded<int32_t>(0, [](auto& d) { return d.GetLength(); });
}

MPEGDLL_EXPORT MpegBool ResetPlayerMode(void) {
  return Guarded<MpegBool>(0, [](auto& d) { return d.ResetPlayerMode(); });
}

// This is unguarded and only reads the code, so it leaves the last error in place.
MPEGDLL_EXPORT int32_t LastError(void) { return TheDecoder().LastError(); }

MPEGDLL_EXPORT int32_t GetFrequency(void) {
  return Guarded<int32_t>(0, [](auto& d) { return d.GetFrequency(); });
}

MPEGDLL_EXPORT int32_t GetBitrate(void) {
  return Guarded<int32_t>(0, [](auto& d) { return d.GetBitrate(); });
}

MPEGDLL_EXPORT int32_t GetLayer(void) {
  return Guarded<int32_t>(0, [](auto& d) { return d.GetLayer(); });
}

MPEGDLL_EXPORT int32_t GetPlayerMode(void) {
  return Guarded<int32_t>(0, [](auto& d) { return d.GetPlayerMode(); });
}

MPEGDLL_EXPORT int32_t Seek(int32_t position_ms) {
  return Guarded<int32_t>(MPEG_ERR_INTERNAL, [&](auto& d) { return d.Seek(position_ms); });
}
