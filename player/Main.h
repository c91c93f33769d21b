#pragma once
// The player's main window: one fixed-size window with the scene on which pages are shown,
// the holders that receive a page's header records, the timers and the exit menu, and the
// state the page loader, pointer feedback, actions and sounds share.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/IniFile.h"
#include "platform/system/SharedMemory.h"
#include "platform/vcl/Accessible.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/widgets/RzBackground.h"
#include "player/Trace.h"

namespace menu {

class TMediaPlayer;
class TMPEGPlayer;

// The keys the player answers to, whichever control has the keyboard (Keyboard.cpp).
enum class PlayerKey { kNext, kPrevious, kPress, kLeave };

// The largest scene width and height a project may ask for (an 8K screen has 7680 x 4320).
inline constexpr int kMaxSceneSide = 8192;

// How long a page load lets events run once the old page is gone, in milliseconds.
inline constexpr int kClearPauseMs = 50;

inline constexpr const char* kApplicationTitle = "Application, created with Velmora Tessellon";

class TMainForm : public TForm {
 public:
  // `app_dir`: the folder that holds "Pages/" (UTF-8, with or without a trailing '/').
  TMainForm(TComponent* owner, std::string app_dir, Trace* trace);
  ~TMainForm() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Parts.
  TPanel* Scene = nullptr;
  TRzBackground* Background = nullptr;
  std::array<TPanel*, 4> PCol{};
  TImage* PIm = nullptr;
  TMemo* BlankMemo = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TTimer* Timer3 = nullptr;
  TPopupMenu* PopupMenu = nullptr;
  TMenuItem* ExitItem = nullptr;

  // Shared state.
  std::string FAppDir;  // UTF-8 folder with a trailing '/'
  std::string FPageName, FPageMusic, FMusicName;
  std::string FPendingGo, FPendingShow, FPendingExecute, FPendingDir;
  bool FReleased = true;
  bool FExiting = false;
  std::vector<TControl*> FElements;
  int FHtmlSlotCount = 0;
  std::unique_ptr<SharedMemory> FEndMarker;

  // Sounds and music (Sound.cpp): WAV and MIDI through the media players, MP3 through the
  // two decoder library instances.
  TMediaPlayer* MediaPlayer = nullptr;
  TMediaPlayer* MediaPlayer2 = nullptr;
  TMPEGPlayer* MPlayer = nullptr;
  TMPEGPlayer* MPlayer2 = nullptr;
  void AudioStartup();
  void LoadDecoders();
  void MakeHiddenWidgets();
  void PlayClickSound(const std::string& name);
  void StopClickSound();
  void PlayMusic(const std::string& name);
  void StopMusic();
  void Timer2Timer(TPersistent* sender);

  void FormCreate(TPersistent* sender);
  void FormActivate(TPersistent* sender);
  void ShowPage(const std::string& name);
  void LoadPage(const std::string& path);
  void ClearScene();
  void FreeOther();
  // True while a page is being loaded; a page switch never starts then.
  bool Loading() const { return loading_; }
  // How long a page load lets events run once the old page is gone (50 ms); programs that
  // load many pages in a row without a person watching take 0.
  void SetClearPause(int ms) { clear_pause_ms_ = ms; }
  // Kiosk mode: the window covers the whole screen without a frame, black around the page,
  // which sits in the middle; Escape leaves as the exit command does. Set before the form is
  // shown.
  void SetFullScreen(bool on) { full_screen_ = on; }
  bool FullScreen() const { return full_screen_; }

  // Actions and shutdown (Actions.cpp).
  void Timer1Timer(TPersistent* sender);
  void ExitItemClick(TPersistent* sender);
  void Timer4Timer(TPersistent* sender);
  void FormCloseQuery(TPersistent* sender, bool& can_close);
  void ExitSequence();
  // The action rule: a value with a drive colon stays as it is; any other is taken relative
  // to the player's folder after its first two characters (".\").
  std::string ActionPath(const std::string& stored) const;

  // Pointer handlers bound to every element of a page (Pointer.cpp).
  void ComponentMouseDown(TPersistent* sender, TMouseButton button, TShiftState shift, int x,
                          int y);
  void ComponentMouseMove(TPersistent* sender, TShiftState shift, int x, int y);
  void ComponentMouseUp(TPersistent* sender, TMouseButton button, TShiftState shift, int x, int y);
  void ComponentMouseLeave(TPersistent* sender);

  // Keys (Keyboard.cpp): Tab and Shift+Tab move a focus mark over the page's hot elements and
  // the buttons inside its elements, in page order; Return and Space press the focused one as
  // the pointer does; Escape asks whether to leave (in kiosk mode it leaves at once). Nothing
  // changes on the page before the first key.
  void KeyboardStartup();
  // A key went down (`down`) or up; `repeat` for the window system's repeats. False when the
  // key was not used, so that the control with the keyboard gets it.
  bool PlayerKeyEvent(PlayerKey key, bool down, bool repeat);
  // The pointer moved over the window: the focus mark goes, the pointer's hover takes over.
  void PointerMoved();
  // A key press that holds a control down is let go (the window lost the keyboard).
  void ReleaseHeldKey();
  // The control that keys have focused; null when none.
  TControl* FocusedControl() const;

  // The media rule: FAppDir + "Pages/" + a stored name, found without regard to case.
  std::string MediaPath(std::string_view stored) const;
  const Trace& Tracer() const { return *trace_; }

 private:
  // What hovering, pressing, releasing and leaving change on one hot kind; the sounds, the
  // recorded actions and the release waits are the same for every kind (Pointer.cpp).
  struct HotFeedback {
    std::function<void(TControl&)> hover = nullptr;  // after the hover sound
    std::function<void(TControl&)> press = nullptr;  // after the actions are recorded
    // True when the release must undo press feedback (70 ms after the release).
    std::function<bool(TControl&)> shows_press = nullptr;
    std::function<void(TControl&)> release = nullptr;
    std::function<void(TControl&)> leave = nullptr;  // before the hover sound is re-armed
  };

  // A control that Tab can focus and Return press: a hot element, or a button inside one.
  struct FocusStop {
    TControl* control = nullptr;
    std::string name;
  };
  // The page's focus stops in page order, only those shown and enabled.
  std::vector<FocusStop> FocusStops() const;
  void MoveFocus(bool forward);
  // Puts the mark on `stop` (none: takes it away) and gives the stop the pointer's hover.
  void SetFocusStop(const FocusStop* stop);
  // Places the mark around the focused control, above everything on the scene.
  void PlaceFocusMark();
  // After a page switch nothing is focused; the mark is gone without any leave feedback.
  void ForgetFocus();
  void AskToLeave();

  // Everything the player knows of one element class, registered once (RegisterKind).
  // Classes without a kind are skipped with their record.
  struct ElementKind {
    // Creation: the element's owner, and the steps before and after its record is read.
    enum class Owner { Form, Scene };
    Owner owner = Owner::Form;
    std::function<void(TControl&)> before = nullptr;
    std::function<void(TControl&)> after = nullptr;
    // Replaces the usual create-and-read for kinds that read their record their own way;
    // gets the marker that announced the element and returns the element for the scene.
    std::function<TControl*(TFileStream& file, const TLabel& marker)> make = nullptr;
    // Pointer feedback; kinds without it only hold page switches back until released.
    std::optional<HotFeedback> hot = std::nullopt;
    // Elements of earlier pages that are still owned by the window go when a page is shown
    // (FreeOther).
    bool freed_with_page = false;
    // Freed when the window closes; the others go with their owner.
    bool freed_on_close = false;
    // The buttons inside the element that keys reach, each with a short name for the trace
    // (the element's name, a dot and this name); hot kinds are reached as a whole.
    std::function<std::vector<FocusStop>(TControl&)> inner_stops = nullptr;
    // What screen readers hear of it, where its class does not say it already; a hot kind is
    // a button that can be pressed unless this says otherwise.
    std::optional<AccessibleKind> accessible = std::nullopt;
  };
  void RegisterKind(const std::string& class_name, ElementKind kind);
  // The kind of an element's class; null for classes without one.
  const ElementKind* FindKind(const TPersistent& element) const;
  const HotFeedback* HotKind(const TPersistent* sender) const;
  // Takes an element off the scene and frees it.
  void Retire(TControl* element);

  // The resting state of a hot element after its record is read: `keep_normal` saves the
  // look on show as the normal one; then neither hovered nor pressed, the hover sound armed,
  // and the pointer's leaving bound. `freeze` also arms the one-time hover picture.
  std::function<void(TControl&)> RestingState(std::function<void(TControl&)> keep_normal,
                                              bool freeze);
  // Where a colour-feedback kind shows its colour (a hot text: its font; a drawn button: its
  // face).
  struct ShownColour {
    TColor (*get)(const TControl&);
    void (*set)(TControl&, TColor);
  };
  // Feedback that changes one colour: Col2 under the pointer, Col1 while pressed, the normal
  // one (kept in TextCol2) back on release and leave; clNone switches a change off.
  static HotFeedback ColourFeedback(ShownColour shown);

  // Registers the element classes and their kinds (ElementKinds.cpp), one group of kinds per
  // unit: texts, pictures, buttons, the gallery, shapes, the photo album and the video.
  void RegisterElementClasses();
  void RegisterTextKinds();
  void RegisterImageKinds();
  void RegisterButtonKinds();
  void RegisterGalleryKind();
  void RegisterShapeKind();
  void RegisterPhotoKind();
  void RegisterVideoKind();
  static std::vector<FocusStop> GalleryStops(TControl& gallery);
  // Reads the element that a marker announces; false when its class has no kind.
  bool ReadElement(TFileStream& file, const TLabel& marker);

  Trace* trace_;
  bool loading_ = false;
  int clear_pause_ms_ = kClearPauseMs;
  bool decoders_tried_ = false;
  bool hidden_widgets_made_ = false;
  bool full_screen_ = false;
  // Keys: the filter that sees every key of the window, the focused control (and the last one)
  // and its place in the page order, the control a held Return or Space keeps down, and the mark.
  std::unique_ptr<QObject> key_filter_;
  TControl* focused_ = nullptr;
  TControl* last_focused_ = nullptr;  // kept when the pointer takes the mark away
  int focus_index_ = -1;
  TControl* key_held_ = nullptr;
  QPointer<QWidget> focus_mark_;
  // Places the window and the scene: centred as a window, or over the whole screen.
  void PlaceWindow();
  std::map<std::string, ElementKind> kinds_;
};

}  // namespace menu
