#include "platform/media/AudioMixer.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <type_traits>

namespace menu::media {

namespace {

// SDL2 is loaded when the mixer first plays, not with the program: the program starts without
// the sound system's libraries, and a menu that plays no sound never loads them. Other users of
// SDL in the process (the MP3 decoder) share the same loaded library.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

struct SdlAudio {
  decltype(&SDL_WasInit) WasInit = nullptr;
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
};

// SDL's audio functions, loaded once; null when SDL cannot be loaded, and sound then goes on
// silently as it does without a sound system.
const SdlAudio* Sdl() {
  static const SdlAudio* const loaded = []() -> const SdlAudio* {
    void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static SdlAudio sdl;
    bool complete = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
      complete = complete && fn != nullptr;
    };
    bind(sdl.WasInit, "SDL_WasInit");
    bind(sdl.SetHint, "SDL_SetHint");
    bind(sdl.InitSubSystem, "SDL_InitSubSystem");
    bind(sdl.QuitSubSystem, "SDL_QuitSubSystem");
    bind(sdl.OpenAudioDevice, "SDL_OpenAudioDevice");
    bind(sdl.PauseAudioDevice, "SDL_PauseAudioDevice");
    bind(sdl.CloseAudioDevice, "SDL_CloseAudioDevice");
    return complete ? &sdl : nullptr;
  }();
  return loaded;
}

constexpr auto kBufferPeriod = std::chrono::microseconds(1000000LL * kMixBufferFrames / kMixRate);
constexpr auto kRetryInterval = std::chrono::seconds(1);
// The silent pacer does not make up for more than this when it falls behind (a suspended
// process), so sources never race ahead in a burst.
constexpr auto kMaxCatchUp = std::chrono::milliseconds(100);

}  // namespace

AudioMixer::AudioMixer(bool try_device)
    : try_device_(try_device),
      scratch_(static_cast<std::size_t>(kMixBufferFrames) * kMixChannels) {}

AudioMixer::~AudioMixer() {
  std::lock_guard output(output_mutex_);
  StopPacerLocked();
  // Both are set only when SDL was loaded.
  if (device_ != 0) Sdl()->CloseAudioDevice(device_);
  device_ = 0;
  if (sdl_audio_) Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
  sdl_audio_ = false;
}

AudioMixer& AudioMixer::Instance() {
  static AudioMixer mixer;
  return mixer;
}

void AudioMixer::Attach(std::shared_ptr<MixerVoice> voice) {
  {
    std::lock_guard lock(mutex_);
    voices_.push_back(std::move(voice));
  }
  std::lock_guard output(output_mutex_);
  if (!started_) StartOutputLocked();
}

void AudioMixer::Detach(const MixerVoice* voice) {
  std::shared_ptr<MixerVoice> gone;  // let go of outside the lock
  std::lock_guard lock(mutex_);
  auto it = std::find_if(voices_.begin(), voices_.end(),
                         [voice](const auto& v) { return v.get() == voice; });
  if (it == voices_.end()) return;
  gone = std::move(*it);
  voices_.erase(it);
}

void AudioMixer::Wake() {
  std::lock_guard output(output_mutex_);
  if (!started_) {
    StartOutputLocked();
    return;
  }
  if (device_ != 0 || !try_device_ || !sdl_audio_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_attempt_ < kRetryInterval) return;
  {
    std::lock_guard lock(mutex_);
    const auto active =
        std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->Active(); });
    if (active > 1) return;  // others are sounding at the silent pace; leave them be
  }
  StopPacerLocked();
  if (!OpenDeviceLocked()) StartPacerLocked();
}

void AudioMixer::SetMonitor(Monitor monitor) {
  std::lock_guard lock(mutex_);
  monitor_ = std::move(monitor);
}

AudioMixer::Output AudioMixer::CurrentOutput() const {
  std::lock_guard output(output_mutex_);
  return device_ != 0 ? Output::Device : Output::Silent;
}

std::uint64_t AudioMixer::Passes() const {
  std::lock_guard lock(mutex_);
  return passes_;
}

void AudioMixer::StartOutputLocked() {
  started_ = true;
  if (const SdlAudio* sdl = try_device_ ? Sdl() : nullptr) {
    // The host program owns its signals; SDL would otherwise turn Ctrl+C into a quit event.
    if (sdl->WasInit(0) == 0) sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_audio_ = sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (sdl_audio_ && OpenDeviceLocked()) return;
  }
  StartPacerLocked();
}

bool AudioMixer::OpenDeviceLocked() {
  last_attempt_ = std::chrono::steady_clock::now();
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixChannels;
  want.samples = kMixBufferFrames;
  want.callback = &AudioMixer::DeviceCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the sound card takes.
  device_ = Sdl()->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  Sdl()->PauseAudioDevice(device_, 0);
  return true;
}

void AudioMixer::StartPacerLocked() {
  {
    std::lock_guard lock(pacer_mutex_);
    pacer_stop_ = false;
  }
  pacer_ = std::thread([this] { PacerLoop(); });
}

void AudioMixer::StopPacerLocked() {
  if (!pacer_.joinable()) return;
  {
    std::lock_guard lock(pacer_mutex_);
    pacer_stop_ = true;
  }
  pacer_wake_.notify_all();
  pacer_.join();
}

void AudioMixer::PacerLoop() {
  std::vector<float> buffer(static_cast<std::size_t>(kMixBufferFrames) * kMixChannels);
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::unique_lock lock(pacer_mutex_);
      if (pacer_wake_.wait_until(lock, next, [this] { return pacer_stop_; })) return;
    }
    Mix(buffer.data(), kMixBufferFrames);
    next += kBufferPeriod;
    const auto now = std::chrono::steady_clock::now();
    if (now - next > kMaxCatchUp) next = now;
  }
}

void AudioMixer::DeviceCallback(void* user, std::uint8_t* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  auto* out = reinterpret_cast<float*>(stream);
  int frames = bytes / static_cast<int>(sizeof(float) * kMixChannels);
  while (frames > 0) {
    const int n = std::min(frames, kMixBufferFrames);
    mixer->Mix(out, n);
    out += n * kMixChannels;
    frames -= n;
  }
}

void AudioMixer::Mix(float* out, int frames) {
  const int samples = frames * kMixChannels;
  std::fill(out, out + samples, 0.0f);
  std::lock_guard lock(mutex_);
  ++passes_;
  for (const auto& voice : voices_) {
    if (!voice->Active()) continue;
    const int n = std::clamp(voice->Render(scratch_.data(), frames), 0, frames);
    for (int i = 0; i < n * kMixChannels; ++i) out[i] += scratch_[i];
  }
  for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  if (monitor_) monitor_(out, frames);
}

}  // namespace menu::media
