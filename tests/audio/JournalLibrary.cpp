// A stand-in "mpegdll.dll" for the player tests: it forwards every entry point to its own copy
// of the real decoder library and writes down each call with its arguments. Tests read the
// journal through "JournalText", and can make one entry point report an error code afterwards
// ("JournalInjectError") or make "init" answer false.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mpegdll.h"

// C linkage and default visibility make each entry point visible under its plain name, which is
// how the player and Journal look them up.
#define JOURNAL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Pointers into the real decoder library, one for each entry point this file forwards.
struct Real {
  void* handle = nullptr;
  MpegInitFn init;
  MpegDeinitFn deinit;
  MpegOpenFn Open;
  MpegPauseFn Pause;
  MpegRestartFn Restart;
  MpegStopFn Stop;
  MpegSetPriorityFn SetPriority;
  MpegSetOutputDeviceFn SetOutputDevice;
  MpegPlayFn Play;
  MpegCloseFn Close;
  MpegGetCurrentPosFn GetCurrentPos;
  MpegGetLengthFn GetLength;
  MpegResetPlayerModeFn ResetPlayerMode;
  MpegLastErrorFn LastError;
  MpegGetFrequencyFn GetFrequency;
  MpegGetBitrateFn GetBitrate;
  MpegGetLayerFn GetLayer;
  MpegGetPlayerModeFn GetPlayerMode;
  MpegSeekFn Seek;
};

// Aborts the process when the real library lacks a name, so a mismatched library fails at its
// first use rather than through a null call later.
template <typename Fn>
void Bind(void* handle, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  if (fn == nullptr) {
    std::fprintf(stderr, "journal library: the real library lacks %s\n", name);
    std::abort();
  }
}

// The real library is loaded on the first forwarded call. The function-local static makes that
// happen once, and later calls reuse the same handle and pointers.
Real& R() {
  static Real real = [] {
    Real r;
    r.handle = dlopen(JOURNAL_REAL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (r.handle == nullptr) {
      std::fprintf(stderr, "journal library: %s\n", dlerror());
      std::abort();
    }
    Bind(r.handle, r.init, "init");
    Bind(r.handle, r.deinit, "deinit");
    Bind(r.handle, r.Open, "Open");
    Bind(r.handle, r.Pause, "Pause");
    Bind(r.handle, r.Restart, "Restart");
    Bind(r.handle, r.Stop, "Stop");
    Bind(r.handle, r.SetPriority, "SetPriority");
    Bind(r.handle, r.SetOutputDevice, "SetOutputDevice");
    Bind(r.handle, r.Play, "Play");
    Bind(r.handle, r.Close, "Close");
    Bind(r.handle, r.GetCurrentPos, "GetCurrentPos");
    Bind(r.handle, r.GetLength, "GetLength");
    Bind(r.handle, r.ResetPlayerMode, "ResetPlayerMode");
    Bind(r.handle, r.LastError, "LastError");
    Bind(r.handle, r.GetFrequency, "GetFrequency");
    Bind(r.handle, r.GetBitrate, "GetBitrate");
    Bind(r.handle, r.GetLayer, "GetLayer");
    Bind(r.handle, r.GetPlayerMode, "GetPlayerMode");
    Bind(r.handle, r.Seek, "Seek");
    return r;
  }();
  return real;
}

// Entries read name(args); in call order, for example "Play(100,900);". They accumulate until
// JournalClear.
std::string journal;
std::string inject_entry;
int inject_code = 0;
int override_code = -1;  // what "LastError" answers after the injected entry point
bool fail_init = false;

// Besides recording the call, this sets override_code to the injected code when this is the
// injected entry point, and to -1 otherwise. An injected error therefore answers only until the
// next recorded call.
void Note(const char* name, const std::string& args = "") {
  journal += std::string(name) + "(" + args + ");";
  override_code = inject_entry == name ? inject_code : -1;
}

std::string Num(long v) { return std::to_string(v); }

}  // namespace

// The returned pointer is valid only until the journal next changes.
JOURNAL_EXPORT const char* JournalText(void) { return journal.c_str(); }
JOURNAL_EXPORT void JournalClear(void) { journal.clear(); }
// An empty entry matches no entry point, so ("", 0) turns injection off. A pending override is
// dropped at once.
JOURNAL_EXPORT void JournalInjectError(const char* entry, int32_t code) {
  inject_entry = entry == nullptr ? "" : entry;
  inject_code = code;
  override_code = -1;
}
// This shares inject_code with JournalInjectError, so a later injection replaces the code a
// failing init reports.
JOURNAL_EXPORT void JournalFailInit(int32_t code) {
  fail_init = code != 0;
  inject_code = code;
}

JOURNAL_EXPORT MpegBool init(void) {
  Note("init");
  // A failing init is still recorded, but the real init is not called. Its code is set after Note,
  // which would otherwise reset the override.
  if (fail_init) {
    override_code = inject_code;
    return 0;
  }
  return R().init();
}
JOURNAL_EXPORT void deinit(void) {
  Note("deinit");
  R().deinit();
}
JOURNAL_EXPORT void Open(const char* file_name, int32_t from_stream, MpegOpenCallback open,
                         MpegCloseCallback close, MpegRestartCallback restart,
                         MpegReadCallback read, MpegSeekCallback seek, MpegGetSizeCallback get_size,
                         void* user) {
  // A null file name is written as "null". The callbacks and user pointer are passed on but not
  // recorded.
  Note("Open", std::string(file_name == nullptr ? "null" : file_name) + "," + Num(from_stream));
  R().Open(file_name, from_stream, open, close, restart, read, seek, get_size, user);
}
JOURNAL_EXPORT void Pause(MpegBool resume) {
  Note("Pause", Num(resume));
  R().Pause(resume);
}
JOURNAL_EXPORT void Restart(void) {
  Note("Restart");
  R().Restart();
}
JOURNAL_EXPORT void Stop(void) {
  Note("Stop");
  R().Stop();
}
JOURNAL_EXPORT void SetPriority(int32_t priority) {
  Note("SetPriority", Num(priority));
  R().SetPriority(priority);
}
JOURNAL_EXPORT void SetOutputDevice(int32_t code, const char* file_name) {
  Note("SetOutputDevice", Num(code) + "," + (file_name == nullptr ? "null" : file_name));
  R().SetOutputDevice(code, file_name);
}
JOURNAL_EXPORT int32_t Play(int32_t start_ms, int32_t end_ms, MpegBool* ended) {
  Note("Play", Num(start_ms) + "," + Num(end_ms));
  return R().Play(start_ms, end_ms, ended);
}
JOURNAL_EXPORT void Close(void) {
  Note("Close");
  R().Close();
}
JOURNAL_EXPORT int32_t GetCurrentPos(void) {
  Note("GetCurrentPos");
  return R().GetCurrentPos();
}
JOURNAL_EXPORT int32_t GetLength(void) {
  Note("GetLength");
  return R().GetLength();
}
JOURNAL_EXPORT MpegBool ResetPlayerMode(void) {
  Note("ResetPlayerMode");
  return R().ResetPlayerMode();
}
// LastError does not call Note, so reading it neither appears in the journal nor clears an
// injected code.
JOURNAL_EXPORT int32_t LastError(void) {
  return override_code >= 0 ? override_code : R().LastError();
}
JOURNAL_EXPORT int32_t GetFrequency(void) {
  Note("GetFrequency");
  return R().GetFrequency();
}
JOURNAL_EXPORT int32_t GetBitrate(void) {
  Note("GetBitrate");
  return R().GetBitrate();
}
JOURNAL_EXPORT int32_t GetLayer(void) {
  Note("GetLayer");
  return R().GetLayer();
}
JOURNAL_EXPORT int32_t GetPlayerMode(void) {
  Note("GetPlayerMode");
  return R().GetPlayerMode();
}
JOURNAL_EXPORT int32_t Seek(int32_t position_ms) {
  Note("Seek", Num(position_ms));
  return R().Seek(position_ms);
}
