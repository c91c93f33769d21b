#pragma once
// The settings pages: one page of general settings and one per element kind, each control
// editing one setting of the open style package (a key of its settings file, or a member file
// in the working folder), marking the document modified by the editor's rules, with a preview
// and a help button on every page. What the pages ask of the window around them (dialogs,
// messages, the viewers) goes through a PagesHost, so every control can also be driven by
// name from a script.

#include <QTabWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palettier/StyleSettings.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace menu {
class TMediaPlayer;
}

namespace menu::palettier {

class ColorList;
class ColorPanel;
class FontFaceList;
class StyleToggle;

// Texts of the pages, in Windows-1251.
namespace pagemsg {
extern const std::string kInvalidValue;  // "Введенное значение неверно!"
extern const std::string kNoPicture;     // "Файл картинки не установлен"
extern const std::string kNoSound;       // "Звуковой файл не установлен"
extern const std::string kNoAnimation;  // "Анимированный файл не установлен"
}  // namespace pagemsg

// The kinds of member file a media slot takes, with the filter of its open dialog.
enum class MediaKind { kPicture, kSound, kAnimation };
const char* MediaFilter(MediaKind kind);

// What a preview window shows behind its element: the pages' background picture when the
// package has one, else a gradient between the two page colours.
struct PreviewBackground {
  std::string picture;  // full path, or empty
  TColor from = clNone, to = clNone;
};

class PagesHost {
 public:
  virtual ~PagesHost() = default;
  virtual void MarkModified() = 0;
  virtual void ShowMessage(const std::string& cp1251) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // The colour dialog, which opens with the colour last chosen in it; none when cancelled.
  virtual std::optional<TColor> AskColor() = 0;
  // A file to take into a media slot (a path of this file system), none when cancelled.
  virtual std::optional<std::string> AskMediaFile(MediaKind kind) = 0;
  // The picture viewer and the animation window, modal.
  virtual void ShowPicture(const std::string& path) = 0;
  virtual void ShowAnimation(const std::string& path, const PreviewBackground& background) = 0;
  // The preview of the page with this caption.
  virtual void Preview(const std::string& page, const PreviewBackground& background) = 0;
  // A topic of the help.
  virtual void ShowHelp(const std::string& topic) = 0;
  virtual void Trace(const std::string& what, const std::string& cp1251_detail = "") const = 0;
};

class SettingsPages : public QTabWidget {
 public:
  SettingsPages(std::string work_folder, PagesHost& host, QWidget* parent);
  ~SettingsPages() override;

  // Every control from the settings (loading marks nothing); the other way for a save.
  void Load(const StyleSettings& settings);
  void Store(StyleSettings& settings) const;
  // The sound player lets its file go; or plays a sound (returning while it plays).
  void CloseSound();
  void PlaySound(const std::string& path);
  PreviewBackground Background() const;

  // Driving the controls by name, as a person would: false with `error` set when the
  // control does not exist or does not take that.
  bool Set(const std::string& name, const std::string& utf8_value, std::string& error);
  bool Click(const std::string& name, std::string& error);
  // One line "NAME VALUE" per control, then "member FILE BYTES" per member file present.
  std::vector<std::string> Values() const;

 private:
  struct FontGroup;
  struct Panel;
  struct Slot;
  struct NumberField;

  QVBoxLayout* Column(int page, int column);
  void BuildPage(int page);
  void BuildFontGroup(FontGroup& group);
  void BuildPanel(Panel& panel);
  void BuildSlot(Slot& slot);
  void BuildNumberField(NumberField& field);
  QAbstractButton* Button(QWidget* parent, const char* name, const char* caption);
  void Changed();
  std::string SlotFile(const Slot& slot) const;
  std::string MemberPath(const std::string& file) const;
  void OpenSlot(const Slot& slot);
  void RemoveSlot(const Slot& slot);
  void ShowSlot(const Slot& slot);
  void ShowAnimation();
  void EditChanged(NumberField& field);
  void Step(NumberField& field, int delta);
  void PreviewPage(int page);

  std::string work_;
  PagesHost& host_;
  std::vector<FontGroup> fonts_;
  std::vector<Panel> panels_;
  std::vector<Slot> slots_;
  std::vector<NumberField> numbers_;
  std::vector<std::vector<QVBoxLayout*>> columns_;
  // Every named control in the order of the pages.
  std::vector<QWidget*> controls_;
  QLineEdit* style_name_ = nullptr;
  QLineEdit* author_name_ = nullptr;
  QLineEdit* author_mail_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QComboBox* pressed_shape_ = nullptr;
  QComboBox* hover_shape_ = nullptr;
  std::unique_ptr<TMediaPlayer> sound_;
  bool loading_ = false;
};

}  // namespace menu::palettier
