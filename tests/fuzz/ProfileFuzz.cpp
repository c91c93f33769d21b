// Fuzzes the profile reader with a project's data.pll. A profile that uses one kind of line
// break prints back as it was read; a key written reads back as written, in the document and in
// the text printed from it; and the player's main window takes from it what it reads at start:
// its title, its first page, and a scene no larger than the limit.

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/IniFile.h"
#include "platform/vcl/Application.h"
#include "player/Main.h"
#include "player/Trace.h"

using namespace menu;

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Every line break is "\r\n", or none is.
bool OneKindOfBreak(std::string_view text) {
  bool with_cr = false, without_cr = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    (i > 0 && text[i - 1] == '\r' ? with_cr : without_cr) = true;
  }
  return !(with_cr && without_cr);
}

// What a value written reads back as: up to its first line break, at most the longest value.
std::string ReadBack(std::string_view value) {
  value = value.substr(0, value.find_first_of("\r\n"));
  return std::string(value.substr(0, kIniMaxValueLength));
}

void CheckWrite(IniDocument doc, std::string_view section, std::string_view key,
                std::string_view value) {
  doc.WriteString(section, key, value);
  const std::string expected = ReadBack(value);
  if (doc.ReadString(section, key, "\x01") != expected) Fail("a written key reads back", key);
  if (IniDocument(doc.Text()).ReadString(section, key, "\x01") != expected) {
    Fail("a written key reads back from the printed profile", key);
  }
}

void CheckDocument(std::string_view text) {
  IniDocument doc(text);
  const std::string printed = doc.Text();
  if (OneKindOfBreak(text) && printed != text) Fail("the profile prints back changed", printed);

  // Each section's first key gets the value of the key after it (or of the profile's end).
  const std::vector<std::string> sections = doc.ReadSections();
  for (std::size_t i = 0; i < sections.size() && i < 8; ++i) {
    const std::vector<std::string> keys = doc.ReadSection(sections[i]);
    if (keys.empty() || keys.front().empty() || keys.front().front() == '[') continue;
    const std::string value = keys.size() > 1 ? doc.ReadString(sections[i], keys[1], "")
                                              : std::string(text.substr(text.size() / 2));
    CheckWrite(doc, sections[i], keys.front(), value);
  }
  CheckWrite(doc, "Fuzz", "Key", text.substr(0, 64));
  (void)doc.ReadInteger("Main", "Width", 400);
  (void)doc.ReadBool("Main", "Fullscreen", false);
}

// The player's window, made once, and its project folder.
struct Player {
  Player() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    app = std::make_unique<QApplication>(argc, argv);
    Application().SetHeadless(true);
    dir = fs::temp_directory_path() / ("profile_fuzz." + std::to_string(::getpid()));
    fs::create_directories(dir / "Pages");
    form = std::make_unique<TMainForm>(nullptr, dir.string(), &trace);
    form->SetClearPause(0);
  }
  ~Player() {
    form.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  int argc = 1;
  char name[16] = "profile_fuzz";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  fs::path dir;
  Trace trace;
  std::unique_ptr<TMainForm> form;
};

void CheckPlayer(std::string_view text) {
  static Player player;
  {
    std::ofstream out(player.dir / "Pages" / "data.pll", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  Application().ClearMessageLog();
  TMainForm& form = *player.form;
  form.FormActivate(&form);
  const IniDocument doc(text);
  if (form.Caption() != doc.ReadString("Main", "Title", "")) Fail("the window's title");
  if (form.FPageName != doc.ReadString("Pages", "Page0", "")) Fail("the first page's name");
  const int w = form.Scene->Width(), h = form.Scene->Height();
  if (w < 0 || h < 0 || w > kMaxSceneSide || h > kMaxSceneSide) Fail("the scene's size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckDocument(text);
  CheckPlayer(text);
  return 0;
}
