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
  // Single, dialog and tool-window borders cannot be resized.
  bool FixedBorder() const;
  // poDesigned places the window at Left and Top when it is shown; poDefault and
  // poDefaultPosOnly leave the place to the window system until the program moves it.
  TPosition position = poDesigned;

  int ClientWidth() const override;
  int ClientHeight() const override;
  // Frame sizes added to the client size by the border style.
  int FrameWidth() const;
  int FrameHeight() const;
  void SetBounds(int left, int top, int width, int height) override;

  // Shows the window. The first time, OnActivate runs just before the window appears, so that
  // the window system maps it at the size and place activation gives it.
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
  void UpdateWidgetGeometry() override;
  void CaptionChanged() override;
  void VisibleChanged() override;
  virtual void Activate();
  void ApplyWindowFlags();

 private:
  TFormBorderStyle border_style_ = bsSizeable;
  TBorderIcons border_icons_ = (1u << biSystemMenu) | (1u << biMinimize) | (1u << biMaximize);
  bool activated_ = false;
  bool closing_ = false;
  bool placed_ = false;  // the program chose the window's place
};

// The screen the windows are on.
struct TScreen {
  static int Width();
  static int Height();
};

}  // namespace menu
