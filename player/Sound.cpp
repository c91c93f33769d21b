// Click sounds and page music. Each of the two channels has an MP3 player with its own copy of
// the decoder library and a media player for WAV and MIDI files; the file name's extension
// picks the player. A new click sound cuts the previous one; page music goes on across pages
// that name the same music or none, and starts again when it ends (the music watch, Timer2).

#include "audio/MPEGPlay.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"

#include <tuple>

namespace menu {

namespace {

enum class SoundKind { kNone, kMp3, kMci };

// By the extension, compared after ASCII upper-casing: ".MP3" for the MP3 player, ".WAV" and
// ".MID" for the media player; nothing else is played.
SoundKind KindOf(std::string_view name) {
  std::string ext = ExtractFileExt(name);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (ext == ".MP3") return SoundKind::kMp3;
  if (ext == ".WAV" || ext == ".MID") return SoundKind::kMci;
  return SoundKind::kNone;
}

TMediaPlayer* MakeMediaPlayer(TComponent* owner, const char* name) {
  auto* player = new TMediaPlayer(owner);
  player->SetName(name);
  player->SetVisible(false);
  return player;
}

TMPEGPlayer* MakeMpegPlayer(TComponent* owner, const char* name) {
  auto* player = new TMPEGPlayer(owner);
  player->SetName(name);
  return player;
}

// Stops and closes what an MP3 player has open and forgets its name. A stream that has
// played to its end is only closed: stopping it would fail with "Incorrect mode".
void ReleaseStream(TMPEGPlayer& player) {
  if (player.IsDecoderLoaded()) {
    if (player.Playing() && !player.Ended()) player.StopStream();
    if (player.Opened()) player.CloseStream();
  }
  player.SetStreamName("");
}

void ReleaseMedia(TMediaPlayer& player) {
  if (player.IsOpen()) {
    player.Stop();
    player.Close();
  }
  player.SetFileName("");
}

}  // namespace

void TMainForm::AudioStartup() {
  if (MediaPlayer == nullptr) MediaPlayer = MakeMediaPlayer(this, "MediaPlayer");
  if (MediaPlayer2 == nullptr) MediaPlayer2 = MakeMediaPlayer(this, "MediaPlayer2");
  if (MPlayer == nullptr) MPlayer = MakeMpegPlayer(this, "MPlayer");
  if (MPlayer2 == nullptr) MPlayer2 = MakeMpegPlayer(this, "MPlayer2");
}

void TMainForm::LoadDecoders() {
  // Once, in the first page's pause, when the program waits anyway (loading a copy can start
  // the sound system), or at the first sound if no page came before it.
  if (decoders_tried_) return;
  decoders_tried_ = true;

  // Each MP3 player loads its own copy of the decoder library: the one in "Pages\" serves click
  // and hover sounds, the one in "Pages\System" page music. Projects made elsewhere may carry
  // a copy built for another system, a damaged one or none: then the channel takes the player's
  // own copy for that channel (installed beside the program, one file per channel so that each
  // channel still has a library instance of its own). Only when that fails too is the project's
  // failure reported, and the channel goes on without MP3; the same failure twice is reported
  // once.
  const std::string folder = FileSystemToStored(FAppDir);
  const std::string own =
      FileSystemToStored(ProgramFilesFolder("decoder", "../lib/menu/") + "decoder/");
  // Loads the copy in `path`: the failure's text, or empty when it loaded.
  auto load = [](TMPEGPlayer& player, const std::string& path) {
    player.SetPathToDLL(path);
    try {
      player.LoadDecoder();
      return std::string();
    } catch (const TMPEGError& e) {
      return std::string(e.what());
    }
  };
  std::string reported;
  const std::tuple<TMPEGPlayer*, const char*, const char*> copies[] = {
      {MPlayer, "Pages\\", "click"}, {MPlayer2, "Pages\\System", "music"}};
  for (const auto& [player, library, channel] : copies) {
    const std::string failure = load(*player, folder + library);
    if (failure.empty()) continue;
    if (load(*player, own + channel).empty()) {
      Tracer().Line("decoder", std::string(channel) + " " + own + channel +
                                   "/mpegdll.dll, the project's copy cannot be loaded");
      continue;
    }
    player->SetPathToDLL(folder + library);
    if (reported != failure) Application().ShowMessage(failure);
    reported = failure;
  }
}

void TMainForm::PlayClickSound(const std::string& name) {
  if (name.empty()) return;
  const std::string path = MediaPath(name);
  if (!FileExists(path)) return;  // the sound playing now goes on
  StopClickSound();
  const std::string stored = FileSystemToStored(path);
  switch (KindOf(name)) {
    case SoundKind::kMp3:
      LoadDecoders();
      if (!MPlayer->IsDecoderLoaded()) return;  // reported when loaded
      MPlayer->SetStreamName(stored);
      MPlayer->OpenStream();
      MPlayer->PlayStream();
      break;
    case SoundKind::kMci:
      MediaPlayer->SetFileName(stored);
      MediaPlayer->Open();
      MediaPlayer->Play();
      break;
    case SoundKind::kNone:
      return;
  }
  Tracer().Line("sound", stored);
}

void TMainForm::StopClickSound() {
  bool stopped = false;
  if (!MPlayer->StreamName().empty()) {
    ReleaseStream(*MPlayer);
    stopped = true;
  }
  if (!MediaPlayer->FileName().empty()) {
    ReleaseMedia(*MediaPlayer);
    stopped = true;
  }
  if (stopped) Tracer().Line("stop-sound");
}

void TMainForm::PlayMusic(const std::string& name) {
  // A page without music, with missing music or with the music that plays keeps it going.
  if (name.empty() || name == FMusicName) return;
  const std::string path = MediaPath(name);
  if (!FileExists(path)) return;
  StopMusic();
  FMusicName = name;
  Timer2->SetEnabled(false);
  const std::string stored = FileSystemToStored(path);
  switch (KindOf(name)) {
    case SoundKind::kMp3:
      LoadDecoders();
      if (!MPlayer2->IsDecoderLoaded()) return;  // reported when loaded
      MPlayer2->SetStreamName(stored);
      MPlayer2->OpenStream();
      MPlayer2->PlayStream();
      break;
    case SoundKind::kMci:
      MediaPlayer2->SetFileName(stored);
      MediaPlayer2->Open();
      MediaPlayer2->Play();
      break;
    case SoundKind::kNone:
      return;
  }
  Tracer().Line("music", stored);
  Timer2->SetEnabled(true);  // the music watch starts it again at its end
}

void TMainForm::StopMusic() {
  bool stopped = false;
  if (!MPlayer2->StreamName().empty()) {
    ReleaseStream(*MPlayer2);
    Timer2->SetEnabled(false);
    stopped = true;
  }
  if (!MediaPlayer2->FileName().empty()) {
    ReleaseMedia(*MediaPlayer2);
    Timer2->SetEnabled(false);
    stopped = true;
  }
  // FMusicName stays: the same music named again does not start.
  if (stopped) Tracer().Line("stop-music");
}

// The music watch: page music that has ended starts again from the beginning.
void TMainForm::Timer2Timer(TPersistent*) {
  try {
    if (!MPlayer2->StreamName().empty() && MPlayer2->IsDecoderLoaded() && MPlayer2->Opened() &&
        MPlayer2->ResetAtEnd()) {
      MPlayer2->RestartStream();
      Tracer().Line("music", MPlayer2->StreamName());
    }
    // A medium of no length would be "at its end" on every tick.
    if (!MediaPlayer2->FileName().empty() && MediaPlayer2->IsOpen() && MediaPlayer2->Length() > 0 &&
        MediaPlayer2->Position() == MediaPlayer2->Length()) {
      MediaPlayer2->Stop();
      MediaPlayer2->Play();  // rewinds
      Tracer().Line("music", MediaPlayer2->FileName());
    }
  } catch (...) {
    // One message, not one every 50 ms.
    Timer2->SetEnabled(false);
    throw;
  }
}

}  // namespace menu
