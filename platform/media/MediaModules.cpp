#include "platform/media/MediaModules.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/media/SequencerDevice.h"
#include "platform/system/Paths.h"

namespace menu::media {

namespace {

std::mutex& ModuleMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& ModuleFolders() {
  // An installed program finds its own modules before those of the tree it was built in.
  static std::vector<std::string> folders = {ProgramFolder(), ProgramFolder() + "../lib/menu/",
                                             IncludeTrailingSlash(MENU_MEDIA_MODULE_DIR)};
  return folders;
}

// Loaded modules stay loaded: devices and their threads may outlive any one player.
std::map<std::string, ModuleOpenFn>& LoadedModules() {
  static std::map<std::string, ModuleOpenFn> loaded;
  return loaded;
}

ModuleOpenFn LoadModule(const std::string& file) {
  std::lock_guard lock(ModuleMutex());
  if (auto it = LoadedModules().find(file); it != LoadedModules().end()) return it->second;
  std::string why = "it is in none of the module folders";
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + file;
    if (!FileExists(path)) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      why = error != nullptr ? error : "it cannot be loaded";
      continue;
    }
    auto open = reinterpret_cast<ModuleOpenFn>(dlsym(handle, kModuleEntry));
    if (open == nullptr) {
      why = "it has no entry point";
      dlclose(handle);
      continue;
    }
    LoadedModules()[file] = open;
    return open;
  }
  throw EMCIDeviceError(Format(mcimsg::kModuleMissing, {file, why}));
}

std::vector<std::string>& FontPaths() {
  static std::vector<std::string> paths = {"/usr/share/sounds/sf2/default-GM.sf2",
                                           "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
  return paths;
}

}  // namespace

std::vector<std::string> MediaModuleFolders() {
  std::lock_guard lock(ModuleMutex());
  return ModuleFolders();
}

void SetMediaModuleFolders(std::vector<std::string> folders) {
  for (std::string& f : folders) f = IncludeTrailingSlash(f);
  std::lock_guard lock(ModuleMutex());
  ModuleFolders() = std::move(folders);
}

std::unique_ptr<TMediaDevice> OpenWithModule(const std::string& file,
                                             const MediaOpenRequest& request) {
  return std::unique_ptr<TMediaDevice>(LoadModule(file)(request));
}

// The sound font list belongs to the program, not the MIDI module: it is set before the module
// is loaded, and the module reads it from here.
std::vector<std::string> SoundFontPaths() {
  std::lock_guard lock(ModuleMutex());
  return FontPaths();
}

void SetSoundFontPaths(std::vector<std::string> paths) {
  std::lock_guard lock(ModuleMutex());
  FontPaths() = std::move(paths);
}

}  // namespace menu::media
