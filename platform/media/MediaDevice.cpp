/*
 * Chooses and opens the device for a medium. A registry built on first use maps each device type
 * to its upper-case extensions and a factory. The WAV, MIDI and video types are there from the
 * start, and their modules load only when one of those factories runs. Register, TypeFor and
 * FactoryFor each hold the registry's mutex, and OpenMediaDevice calls the factory it got back
 * after that lock is released. OpenMediaDevice checks the path, resolves dtAutoSelect by extension
 * and reports each failure as an EMCIDeviceError.
 */
#include "platform/media/MediaDevice.h"

#include <map>
#include <mutex>

#include "platform/media/MediaModules.h"
#include "platform/system/Paths.h"

namespace menu {

namespace {

struct DeviceKind {
  std::vector<std::string> extensions;  // upper case, with the dot
  MediaDeviceFactory factory;
};

// Only 'a' to 'z' change; every other byte, including those of non-ASCII characters, is copied as
// it is.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

class Registry {
 public:
  Registry() {
    // Wave sound, MIDI and video come from modules loaded on first use.
    kinds_[dtWaveAudio] = {{".WAV"}, [](const MediaOpenRequest& r) {
                             return media::OpenWithModule(media::kWaveModule, r);
                           }};
    kinds_[dtSequencer] = {{".MID", ".RMI"}, [](const MediaOpenRequest& r) {
                             return media::OpenWithModule(media::kMidiModule, r);
                           }};
    auto video = [](const MediaOpenRequest& r) {
      return media::OpenWithModule(media::kVideoModule, r);
    };
    kinds_[dtAVIVideo] = {{".AVI"}, video};
    kinds_[dtDigitalVideo] = {
        {".MPG", ".MPEG", ".MP4", ".M4V", ".MOV", ".WMV", ".ASF", ".MKV", ".WEBM", ".FLV", ".OGV"},
        video};
  }
  // Extensions are upper-cased here so that TypeFor can compare them with the upper-cased file
  // extension; a type registered again loses its old extensions and factory.
  void Register(TMPDeviceTypes type, std::vector<std::string> extensions,
                MediaDeviceFactory factory) {
    for (std::string& e : extensions) e = UpperAscii(e);
    std::lock_guard lock(mutex_);
    kinds_[type] = {std::move(extensions), std::move(factory)};
  }
  // The map is walked in enum order, so when two types list the same extension the lower value
  // wins. For example, "clip.mp4" gives ".MP4", which is found under dtDigitalVideo.
  TMPDeviceTypes TypeFor(std::string_view path) {
    const std::string ext = UpperAscii(ExtractFileExt(path));
    // A file without an extension matches no type, so automatic selection fails for it.
    if (ext.empty()) return dtAutoSelect;
    std::lock_guard lock(mutex_);
    for (const auto& [type, kind] : kinds_) {
      for (const std::string& e : kind.extensions) {
        if (e == ext) return type;
      }
    }
    return dtAutoSelect;
  }
  // The factory is returned as a copy, so the caller can run it after the lock is released; an
  // unknown type gives an empty function.
  MediaDeviceFactory FactoryFor(TMPDeviceTypes type) {
    std::lock_guard lock(mutex_);
    auto it = kinds_.find(type);
    return it == kinds_.end() ? MediaDeviceFactory() : it->second.factory;
  }

 private:
  std::mutex mutex_;
  std::map<TMPDeviceTypes, DeviceKind> kinds_;
};

Registry& Devices() {
  static Registry registry;
  return registry;
}

}  // namespace

// The file appears in the message in its stored form, not as a file-system path.
void FailMedium(std::string_view pattern, const std::string& path, std::string_view why) {
  throw EMCIDeviceError(Format(pattern, {FileSystemToStored(path), why}));
}

void RegisterMediaDevice(TMPDeviceTypes type, std::vector<std::string> extensions,
                         MediaDeviceFactory factory) {
  Devices().Register(type, std::move(extensions), std::move(factory));
}

TMPDeviceTypes DeviceTypeForFile(std::string_view path) { return Devices().TypeFor(path); }

// The checks run in a fixed order: an empty path, then a missing file, then an unknown extension,
// then a type without a factory; errors thrown by the factory itself propagate unchanged.
std::unique_ptr<TMediaDevice> OpenMediaDevice(TMPDeviceTypes type,
                                              const MediaOpenRequest& request) {
  const std::string shown = FileSystemToStored(request.path);
  if (request.path.empty()) throw EMCIDeviceError(std::string(mcimsg::kNoFileName));
  if (!FileExists(request.path)) throw EMCIDeviceError(Format(mcimsg::kFileNotFound, {shown}));
  if (type == dtAutoSelect) {
    type = DeviceTypeForFile(request.path);
    if (type == dtAutoSelect) throw EMCIDeviceError(Format(mcimsg::kNoDeviceForFile, {shown}));
  }
  MediaDeviceFactory factory = Devices().FactoryFor(type);
  // A type in the enum that was never registered, such as dtCDAudio, ends here.
  if (!factory) throw EMCIDeviceError(std::string(mcimsg::kDeviceNotAvailable));
  return factory(request);
}

}  // namespace menu
