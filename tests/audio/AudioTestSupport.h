// What the MP3 player tests share: an event loop, the stand-in libraries and their journal.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "CoreEnvironment.h"
#include "Mp3TestSupport.h"
#include "Wait.h"
#include "audio/MPEGPlay.h"

namespace menu::audiotest {

// The position timer is a Qt timer: the tests need an application object and its loop
// (CoreEnvironment.h), and wait with PumpUntil (Wait.h).
using test::HoldsFor;
using test::PumpUntil;

// Folders holding a file mpegdll.dll: the real library, and the test stand-ins.
inline std::string RealLibraryDir() { return DECODER_DIR; }
inline std::string JournalLibraryDir() { return std::string(AUDIO_TEST_LIBS) + "/journal"; }
inline std::string NoSeekLibraryDir() { return std::string(AUDIO_TEST_LIBS) + "/noseek"; }

// True while the library file is loaded in this process.
inline bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// The journal of the stand-in library while a player has it loaded.
class Journal {
 public:
  Journal() {
    handle_ = dlopen((JournalLibraryDir() + "/mpegdll.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    text_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "JournalText"));
    clear_ = reinterpret_cast<void (*)()>(dlsym(handle_, "JournalClear"));
    inject_ =
        reinterpret_cast<void (*)(const char*, int32_t)>(dlsym(handle_, "JournalInjectError"));
    fail_init_ = reinterpret_cast<void (*)(int32_t)>(dlsym(handle_, "JournalFailInit"));
    Reset();
  }
  ~Journal() {
    Reset();
    dlclose(handle_);
  }
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  std::string Text() const { return text_(); }
  void Clear() { clear_(); }
  // After the next calls of `entry`, "LastError" answers `code`.
  void InjectError(const std::string& entry, int32_t code) { inject_(entry.c_str(), code); }
  void FailInit(int32_t code) { fail_init_(code); }
  void Reset() {
    clear_();
    inject_("", 0);
    fail_init_(0);
  }

 private:
  void* handle_;
  const char* (*text_)();
  void (*clear_)();
  void (*inject_)(const char*, int32_t);
  void (*fail_init_)(int32_t);
};

// A player whose library is loaded from `dir`, unloaded again at the end of the test.
class PlayerTest : public ::testing::Test {
 protected:
  void Load(const std::string& dir) {
    player_.SetPathToDLL(dir);
    player_.LoadDecoder();
  }
  void TearDown() override {
    if (player_.IsDecoderLoaded()) player_.UnloadDecoder();
  }
  // Plays the stream into a PCM file in the scratch folder.
  void PlayToPcm() {
    player_.SetOutFilename(dir_.File("out.pcm"));
    player_.SetOutputDevice(TOutputDevice::pcmfile);
    player_.PlayStream();
  }
  bool WaitForEnd() {
    return PumpUntil([&] { return player_.Ended(); });
  }

  mp3test::TempDir dir_;
  TMPEGPlayer player_{nullptr};
};

}  // namespace menu::audiotest
