#include "platform/media/SequencerDevice.h"

#include <fluidsynth.h>

#include <fstream>
#include <mutex>

#include "platform/media/MidiFile.h"
#include "platform/system/Paths.h"

namespace menu::media {

namespace {

// MIDI files are small; anything larger is refused before it is read.
constexpr std::streamoff kMaxMidiFileSize = 16 << 20;
// Synthesizers kept loaded for the next MIDI file, so that opening one is quick.
constexpr std::size_t kIdleSynths = 2;

// A RIFF file of a SoundFont ("sfbk") or a DLS collection; anything else is not handed to
// FluidSynth, whose loaders complain on the console about foreign files.
bool LooksLikeSoundFont(const std::string& path) {
  char head[12] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(head, sizeof head)) return false;
  const std::string_view riff(head, 4), form(head + 8, 4);
  return riff == "RIFF" && (form == "sfbk" || form == "DLS ");
}

// One FluidSynth synthesizer with the sound font loaded.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::string font;
  ~Synth() {
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
};

// Each open MIDI device has a synthesizer of its own; closed devices give theirs back here.
class SynthPool {
 public:
  std::shared_ptr<Synth> Acquire() {
    const std::string font = FindFont();
    std::unique_ptr<Synth> synth;
    {
      std::lock_guard lock(mutex_);
      for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if ((*it)->font == font) {
          synth = std::move(*it);
          idle_.erase(it);
          break;
        }
      }
    }
    if (synth == nullptr) synth = Create(font);
    return std::shared_ptr<Synth>(synth.release(), [this](Synth* s) { Release(s); });
  }

 private:
  static std::string FindFont() {
    std::string tried;
    for (const std::string& path : SoundFontPaths()) {
      if (FileExists(path)) return path;
      tried += (tried.empty() ? "" : ", ") + path;
    }
    throw EMCIDeviceError(Format(mcimsg::kNoSoundFont, {FileSystemToStored(tried)}));
  }

  static std::unique_ptr<Synth> Create(const std::string& font) {
    static std::once_flag quiet;
    std::call_once(quiet, [] {
      // Failures are reported through our own errors; FluidSynth's log stays quiet.
      for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, nullptr, nullptr);
      }
    });
    auto synth = std::make_unique<Synth>();
    synth->font = font;
    synth->settings = new_fluid_settings();
    if (synth->settings == nullptr) {
      throw EMCIDeviceError(Format(mcimsg::kSynthFailed, {"no memory for the synthesizer"}));
    }
    fluid_settings_setnum(synth->settings, "synth.sample-rate", kMixRate);
    fluid_settings_setnum(synth->settings, "synth.gain", 0.4);
    fluid_settings_setint(synth->settings, "synth.lock-memory", 0);
    // The player follows the frames the synthesizer renders, not the wall clock.
    fluid_settings_setstr(synth->settings, "player.timing-source", "sample");
    synth->synth = new_fluid_synth(synth->settings);
    if (synth->synth == nullptr) {
      throw EMCIDeviceError(Format(mcimsg::kSynthFailed, {"the synthesizer cannot be made"}));
    }
    if (!LooksLikeSoundFont(font) ||
        fluid_synth_sfload(synth->synth, font.c_str(), 1) == FLUID_FAILED) {
      throw EMCIDeviceError(Format(mcimsg::kBadSoundFont, {FileSystemToStored(font)}));
    }
    return synth;
  }

  void Release(Synth* raw) {
    std::unique_ptr<Synth> synth(raw);
    fluid_synth_system_reset(synth->synth);
    std::lock_guard lock(mutex_);
    if (idle_.size() < kIdleSynths) idle_.push_back(std::move(synth));
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<Synth>> idle_;
};

SynthPool& Pool() {
  // Never destroyed: devices that outlive the program's statics still give their synth back.
  static SynthPool* pool = new SynthPool;
  return *pool;
}

class MidiSource final : public PcmSource {
 public:
  MidiSource(std::shared_ptr<Synth> synth, std::vector<std::uint8_t> file, MidiTiming timing)
      : synth_(std::move(synth)), file_(std::move(file)), timing_(std::move(timing)) {
    Start(0);
  }
  ~MidiSource() override { DropPlayer(); }

  int Read(float* out, int frames) override {
    if (fluid_synth_write_float(synth_->synth, frames, out, 0, kMixChannels, out, 1,
                                kMixChannels) != FLUID_OK) {
      return 0;
    }
    return frames;
  }
  void Seek(std::int32_t ms) override { Start(ms); }
  void Silence() override { fluid_synth_all_sounds_off(synth_->synth, -1); }

 private:
  // A fresh sequencer positioned at `ms`; the synthesizer starts from its reset state, and
  // the sequencer applies the program and controller changes before that point.
  void Start(std::int32_t ms) {
    DropPlayer();
    fluid_synth_system_reset(synth_->synth);
    player_ = new_fluid_player(synth_->synth);
    if (player_ == nullptr) return;
    fluid_player_add_mem(player_, file_.data() + timing_.SmfOffset(), timing_.SmfSize());
    const std::uint64_t tick = timing_.MsToTick(ms);
    if (tick > 0)
      fluid_player_seek(player_, static_cast<int>(std::min<std::uint64_t>(tick, INT32_MAX)));
    fluid_player_play(player_);
  }
  void DropPlayer() {
    if (player_ == nullptr) return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
  }

  std::shared_ptr<Synth> synth_;
  std::vector<std::uint8_t> file_;
  MidiTiming timing_;
  fluid_player_t* player_ = nullptr;
};

std::vector<std::uint8_t> ReadMidiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    throw EMCIDeviceError(
        Format(mcimsg::kCannotRead, {FileSystemToStored(path), "it cannot be opened"}));
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxMidiFileSize) {
    throw EMCIDeviceError(
        Format(mcimsg::kNotMidi, {FileSystemToStored(path), "the file is too large"}));
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    throw EMCIDeviceError(
        Format(mcimsg::kCannotRead, {FileSystemToStored(path), "reading failed"}));
  }
  return bytes;
}

}  // namespace

std::unique_ptr<TMediaDevice> OpenSequencerDevice(const std::string& path, AudioMixer& mixer) {
  std::vector<std::uint8_t> bytes = ReadMidiFile(path);
  MidiTiming timing;
  try {
    timing = MidiTiming::Parse(bytes);
  } catch (const MidiFormatError& e) {
    throw EMCIDeviceError(Format(mcimsg::kNotMidi, {FileSystemToStored(path), e.what()}));
  }
  const std::int32_t length = timing.LengthMs();
  auto source = std::make_unique<MidiSource>(Pool().Acquire(), std::move(bytes), std::move(timing));
  return MakeAudioDevice(std::move(source), length, mixer);
}

}  // namespace menu::media
