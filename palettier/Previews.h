#pragma once
// The preview windows: each shows one element kind with the settings of the open style, over
// the pages' background, and its elements answer the pointer as the player's would. Also the
// picture viewer of the settings pages and the About window. All are made once and keep what
// was last handed to them.

#include <memory>
#include <string>
#include <vector>

#include "palettier/SettingsPages.h"
#include "palettier/StyleSettings.h"
#include "platform/vcl/Forms.h"

class QWidget;

namespace menu {
class TRzBackground;
class TImage;
}  // namespace menu

namespace menu::palettier {

// What the windows ask of the program around them.
class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  // Through the sound player of the settings pages; returns while the sound plays.
  virtual void PlaySound(const std::string& path) = 0;
  virtual void ShowMessage(const std::string& cp1251) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // Asks the desktop to open an address (a web page, a mail, a file).
  virtual void OpenAddress(const std::string& address) = 0;
  virtual void Trace(const std::string& what, const std::string& cp1251_detail = "") const = 0;
};

// A fixed dialog whose client area is a background: a gradient from colour 16744576 to aqua
// under a tiled picture, until a preview hands over the pages' background.
class PreviewForm : public TForm {
 public:
  // `caption` in UTF-8.
  PreviewForm(const std::string& name, const char* caption, int client_width, int client_height,
              PreviewHost& host);
  void SetPageBackground(const PreviewBackground& background);
  TRzBackground* Background() const { return background_; }
  // Runs until the window is closed; in headless runs it only shows the window, and the
  // script closes it.
  void ShowModal(QWidget* over, bool headless);

 protected:
  PreviewHost& host_;
  TRzBackground* background_;
};

class Previews {
 public:
  Previews(const std::string& program_folder, PreviewHost& host);
  ~Previews();

  // Fills the preview of a settings page (by its caption) and shows it.
  void Show(const std::string& page, const StyleSettings& settings, const std::string& work,
            const PreviewBackground& background);
  void ShowAnimation(const std::string& path, const PreviewBackground& background);
  void ShowPicture(const std::string& path);
  void ShowAbout();

  // The window shown last while it is open, else none.
  PreviewForm* Open() const;
  // Every element of the open window: "element NAME CLASS LEFT TOP WIDTH HEIGHT ..." lines.
  std::vector<std::string> Describe() const;

  void SetOwnerWindow(QWidget* window, bool headless) {
    owner_ = window;
    headless_ = headless;
  }

 private:
  struct Windows;
  void Present(PreviewForm& form);
  std::string program_;
  PreviewHost& host_;
  std::unique_ptr<Windows> windows_;
  PreviewForm* shown_ = nullptr;
  QWidget* owner_ = nullptr;
  bool headless_ = false;
};

}  // namespace menu::palettier
