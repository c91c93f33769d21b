// A loaded copy of the decoder library with its entry points, for driving it in tests.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "mpegdll.h"

namespace mp3test {

// Holds one dlopen handle and one function pointer per entry point, all bound in the constructor,
// and tests call the pointers directly. The object can be neither copied nor assigned, so only its
// own destructor closes the handle.
class MpegLibrary {
 public:
  explicit MpegLibrary(const std::string& path) {
    // RTLD_NOW resolves every symbol at load time, and RTLD_LOCAL keeps the symbols out of the
    // global namespace, which lets copies loaded from different files stay apart.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    Bind(init, "init");
    Bind(deinit, "deinit");
    Bind(Open, "Open");
    Bind(Pause, "Pause");
    Bind(Restart, "Restart");
    Bind(Stop, "Stop");
    Bind(SetPriority, "SetPriority");
    Bind(SetOutputDevice, "SetOutputDevice");
    Bind(Play, "Play");
    Bind(Close, "Close");
    Bind(GetCurrentPos, "GetCurrentPos");
    Bind(GetLength, "GetLength");
    Bind(ResetPlayerMode, "ResetPlayerMode");
    Bind(LastError, "LastError");
    Bind(GetFrequency, "GetFrequency");
    Bind(GetBitrate, "GetBitrate");
    Bind(GetLayer, "GetLayer");
    Bind(GetPlayerMode, "GetPlayerMode");
    Bind(Seek, "Seek");
  }
  ~MpegLibrary() { dlclose(handle_); }
  MpegLibrary(const MpegLibrary&) = delete;
  MpegLibrary& operator=(const MpegLibrary&) = delete;

  // Opens with the path alone; every other argument is zero or null.
  void OpenFile(const std::string& path) {
    Open(path.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void* handle() const { return handle_; }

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

 private:
  // Looks the name up in this handle and throws, naming the entry point, when it is absent, so a
  // constructed object has every pointer set.
  template <typename Fn>
  void Bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(handle_, name));
    if (fn == nullptr) throw std::runtime_error(std::string("missing entry point ") + name);
  }

  void* handle_;
};

}  // namespace mp3test
