#pragma once
// Forms: top-level windows. A form's Width and Height are its outer size; with a single
// border and a caption the client area is 8 pixels narrower and 27 pixels lower.

#include <functional>

#include "platform/vcl/Controls.h"

namespace menu {

enum TFormBorderStyle : int {
  bsNoneForm,
  bsSingleForm,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
enum TBorderIcon : int { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = std::uint32_t;
enum TPosition : int {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction : int { caNone, caHide, caFree, caMinimize };

using TCloseQueryEvent = TEvent<TPersistent*, bool&>;
using TCloseEvent = TEvent<TPersistent*, TCloseAction&>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle v);
  TBorderIcons BorderIcons() const { return border_icons_; }
  void SetBorderIcons(TBorderIcons v);
  TPosition position = poDesigned;

  int ClientWidth() const override;
  int ClientHeight() const override;
  // Frame sizes added to the client size by the border style.
  int FrameWidth() const;
  int FrameHeight() const;

  // Shows the window; the first time, OnActivate follows.
  void Show();
  // Asks OnCloseQuery, then OnClose, then hides the window; the main form ends the program.
  void Close();
  bool Active() const { return activated_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;
  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;

  // The form whose closing ends the program (the first one created by default).
  static TForm* MainForm();
  static void SetMainForm(TForm* form);

  // Called by the window when the window system asks it to close.
  bool CloseRequested();

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  void CaptionChanged() override;
  void VisibleChanged() override;
  virtual void Activate();
  void ApplyWindowFlags();

 private:
  TFormBorderStyle border_style_ = bsSizeable;
  TBorderIcons border_icons_ = (1u << biSystemMenu) | (1u << biMinimize) | (1u << biMaximize);
  bool activated_ = false;
  bool closing_ = false;
};

// The screen the windows are on.
struct TScreen {
  static int Width();
  static int Height();
};

}  // namespace menu
