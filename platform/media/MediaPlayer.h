#pragma once
// TMediaPlayer: the MCI-style media player control. It opens the file named by FileName with
// the device its type or extension chooses (WAV, MIDI, video), plays from the current
// position, pauses and resumes, stops, seeks and closes, and reports position and length in
// its TimeFormat: milliseconds for sounds, frames for videos (each device's own unit, as MCI
// devices have), changeable after opening. With AutoRewind a play request at the end of the
// medium starts again from the beginning. As a control it shows a bar of buttons (play, pause,
// stop, next, previous, step, back, record, eject); programs usually keep it hidden.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/MediaDevice.h"
#include "platform/vcl/Controls.h"

namespace menu {

enum TMPBtnType : int {
  btPlay,
  btPause,
  btStop,
  btNext,
  btPrev,
  btStep,
  btBack,
  btRecord,
  btEject
};
enum TMPTimeFormats : int {
  tfMilliseconds,
  tfHMS,
  tfMSF,
  tfFrames,
  tfSMPTE24,
  tfSMPTE25,
  tfSMPTE30,
  tfSMPTE30Drop,
  tfBytes,
  tfSamples,
  tfTMSF
};
using TButtonSet = std::uint32_t;  // bit n = the button with ordinal n
inline constexpr TButtonSet kAllButtons = 0x1FF;

extern const EnumType kMPBtnType;
extern const EnumType kMPDeviceType;

// OnClick of a button: (Sender, Button, DoDefault); clearing DoDefault skips the command.
using EMPNotify = TEvent<TPersistent*, TMPBtnType, bool&>;
// OnPostClick: after the button's command.
using EMPPostNotify = TEvent<TPersistent*, TMPBtnType>;

class TMediaPlayer : public TCustomControl {
 public:
  explicit TMediaPlayer(TComponent* owner);
  // Closes the device.
  ~TMediaPlayer() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Published properties.
  bool AutoEnable() const { return auto_enable_; }
  void SetAutoEnable(bool value);
  bool AutoOpen() const { return auto_open_; }
  void SetAutoOpen(bool value) { auto_open_ = value; }
  bool AutoRewind() const { return auto_rewind_; }
  void SetAutoRewind(bool value) { auto_rewind_ = value; }
  TButtonSet ColoredButtons() const { return colored_buttons_; }
  void SetColoredButtons(TButtonSet value);
  TButtonSet EnabledButtons() const { return enabled_buttons_; }
  void SetEnabledButtons(TButtonSet value);
  TButtonSet VisibleButtons() const { return visible_buttons_; }
  void SetVisibleButtons(TButtonSet value);
  TMPDeviceTypes DeviceType() const { return device_type_; }
  void SetDeviceType(TMPDeviceTypes value) { device_type_ = value; }
  // The window a video device draws into; sound devices have none.
  TWinControl* Display() const { return display_; }
  void SetDisplay(TWinControl* display);
  // The medium: Windows-1251 text as stored (backslashes allowed), resolved without regard
  // to case when opened. Setting it does not touch an open device.
  const std::string& FileName() const { return file_name_; }
  void SetFileName(const std::string& name) { file_name_ = name; }
  bool Shareable() const { return shareable_; }
  void SetShareable(bool value) { shareable_ = value; }

  // Public properties.
  // Carried: commands never wait for the medium to finish here.
  bool Wait = false;
  // Carried: no completion notice is sent.
  bool Notify = false;
  // Where a video device draws in Display (empty: the whole client area).
  TRect DisplayRect() const { return display_rect_; }
  void SetDisplayRect(const TRect& rect);
  // The unit of Position, Length and SetPosition. Opening takes the device's own: frames for
  // a device with a frame rate (video), else milliseconds. Only those two are kept; setting
  // frames for a device without a frame rate, or any other format, changes nothing.
  TMPTimeFormats TimeFormat() const { return time_format_; }
  void SetTimeFormat(TMPTimeFormats format);
  // In TimeFormat; 0 while no device is open.
  std::int32_t Position() const;
  // Moves there (a playing device stops, as MCI seeking does).
  void SetPosition(std::int32_t position);
  std::int32_t Length() const;
  std::int32_t Start() const { return 0; }
  // mpNotReady while no device is open; otherwise mpStopped, mpPlaying or mpPaused.
  TMPModes Mode() const;
  bool IsOpen() const { return device_ != nullptr; }

  // Commands. All but Open and Close raise EMCIDeviceError "No MCI device open" without a
  // device; Open raises the device's error when the file cannot be opened.
  void Open();
  void Close();
  void Play();
  // Pauses a playing device and resumes a paused one.
  void Pause();
  void Resume();
  void Stop();
  void Rewind();
  void Next();      // to the end
  void Previous();  // to the start

  EMPNotify OnButtonClick;  // stored as "OnClick"
  EMPPostNotify OnPostClick;
  TNotifyEvent OnNotify;

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void ObjectLoaded() override;

  // The button under a client point, or -1.
  int ButtonAt(int x, int y) const;
  // Whether a button takes clicks now (EnabledButtons, and with AutoEnable an open device).
  bool ButtonEnabled(TMPBtnType button) const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void RequireOpen() const;
  // Between the device's milliseconds and TimeFormat.
  std::int32_t ToUnits(std::int32_t ms) const;
  std::int32_t FromUnits(std::int32_t units) const;
  void ClickButton(TMPBtnType button);

  bool auto_enable_ = true;
  bool auto_open_ = false;
  bool auto_rewind_ = true;
  TButtonSet colored_buttons_ = kAllButtons;
  TButtonSet enabled_buttons_ = kAllButtons;
  TButtonSet visible_buttons_ = kAllButtons;
  TMPDeviceTypes device_type_ = dtAutoSelect;
  TWinControl* display_ = nullptr;
  TRect display_rect_{};
  std::string file_name_;
  bool shareable_ = false;
  std::unique_ptr<TMediaDevice> device_;
  TMPTimeFormats time_format_ = tfMilliseconds;
  int pressed_button_ = -1;
};

}  // namespace menu
