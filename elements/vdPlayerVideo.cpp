/*
 * Builds the video element's inner controls, places them from the panel's size and drives
 * playback. The media player stays hidden and draws on the panel itself. OpenVideo loads a file
 * and sets the bar's range from the media length. TogglePlay starts or pauses playback and
 * switches the step timer with it. Each timer tick moves the bar to the media position and rewinds
 * near the end, and a press on the bar seeks through BarPositionAt. The played_ flag removes the
 * black cover once the first play has happened.
 */
#include "elements/vdPlayerVideo.h"

#include <cmath>
#include <limits>

#include "core/classbuilder.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Shape.h"
#include "platform/vcl/Timer.h"

namespace menu {

namespace {

constexpr int kMargin = 5;
constexpr int kButtonSize = 17;
constexpr int kBarLeft = 26;
constexpr int kTimerInterval = 60;
// Fills the glyph background wherever the shape is not drawn in black.
constexpr TColor kGlyphKey = clOlive;

}  // namespace

const ClassInfo& TvdPlayerVideo::StaticClassInfo() {
  // No properties of its own; a stored element carries its inner controls as child records,
  // whose classes are known here.
  static const ClassInfo info =
      ClassBuilder<TvdPlayerVideo>("TvdPlayerVideo", &TPanel::StaticClassInfo())
          .Field(TMediaPlayer::StaticClassInfo())
          .Field(TSpeedButton::StaticClassInfo())
          .Field(TProgressBar::StaticClassInfo())
          .Field(TTimer::StaticClassInfo())
          .Field(TShape::StaticClassInfo())
          .Build();
  return info;
}

std::int32_t BarPositionAt(int x, int width, std::int32_t max) {
  // A zero width would make the step zero, and a zero max would divide by zero, so both return 0
  // first.
  if (width <= 0 || max <= 0) return 0;
  // As the division reads, in extended precision.
  const long double step = static_cast<long double>(width) / static_cast<long double>(max);
  // Example: width 400 and max 100 give a step of 4, so x = 10 gives 2.5, truncated to 2.
  const long double at = std::trunc(static_cast<long double>(x) / step);
  // Only results outside the int32 range are clamped: to max above it and to 0 below it. A
  // negative x inside the range stays negative.
  if (at >= static_cast<long double>(std::numeric_limits<std::int32_t>::max())) return max;
  if (at <= static_cast<long double>(std::numeric_limits<std::int32_t>::min())) return 0;
  return static_cast<std::int32_t>(at);
}

std::unique_ptr<TBitmap> TvdPlayerVideo::Glyph(std::string_view name) {
  auto bitmap = std::make_unique<TBitmap>();
  if (name == "PL") {
    // A triangle pointing right.
    bitmap->SetSize(9, 10);
    TCanvas& c = bitmap->Canvas();
    c.SetBrushColor(kGlyphKey);
    c.FillRect(Rect(0, 0, 9, 10));
    c.SetBrushColor(clBlack);
    for (int y = 0; y < 10; ++y) {
      // Each row is as wide as its distance from the nearer edge plus one. Rows 0 and 9 are 1
      // pixel wide, and rows 4 and 5 are 5 pixels wide, starting at column 2.
      const int w = std::min(y, 9 - y) + 1;
      c.FillRect(Rect(2, y, 2 + w, y + 1));
    }
  } else if (name == "ST") {
    // A square.
    bitmap->SetSize(11, 11);
    TCanvas& c = bitmap->Canvas();
    c.SetBrushColor(kGlyphKey);
    c.FillRect(Rect(0, 0, 11, 11));
    c.SetBrushColor(clBlack);
    // A 7 x 7 block, inset 2 pixels on every side of the 11 x 11 bitmap.
    c.FillRect(Rect(2, 2, 9, 9));
  }
  bitmap->Changed();
  return bitmap;
}

TvdPlayerVideo::TvdPlayerVideo(TComponent* owner) : TPanel(owner) {
  MediaPlayer = new TMediaPlayer(this);
  MediaPlayer->SetVisible(false);
  MediaPlayer->SetParent(this);
  // The video is drawn on the panel, within the rectangle given by SetDisplayRect.
  MediaPlayer->SetDisplay(this);

  PlayButton = new TSpeedButton(this);
  PlayButton->accessibleName = "Play";
  // Only the left edge and the 17 x 17 size are set here; LayoutVideo sets the top.
  PlayButton->SetBounds(kMargin, PlayButton->Top(), kButtonSize, kButtonSize);
  PlayButton->SetParent(this);
  // Must follow the button's creation, because LoadGlyph sets the glyph on PlayButton.
  LoadGlyph("PL");
  PlayButton->OnClick = TNotifyEvent([this](TPersistent* s) { TogglePlay(s); }, "TogglePlay");

  ProgressBar = new TProgressBar(this);
  ProgressBar->SetLeft(kBarLeft);
  ProgressBar->SetCursor(crHandPoint);
  // Stays hidden until OpenVideo shows it.
  ProgressBar->SetVisible(false);
  ProgressBar->SetParent(this);
  ProgressBar->OnMouseDown =
      TMouseEvent([this](TPersistent* s, TMouseButton b, TShiftState sh, int x,
                         int y) { ProgressBarMouseDown(s, b, sh, x, y); },
                  "ProgressBarMouseDown");

  StepTimer = new TTimer(this);
  StepTimer->SetEnabled(false);
  StepTimer->SetInterval(kTimerInterval);
  StepTimer->OnTimer =
      TNotifyEvent([this](TPersistent* s) { StepTimerTimer(s); }, "StepTimerTimer");

  Cover = new TShape(this);
  Cover->SetBounds(kMargin, kMargin, Cover->Width(), Cover->Height());
  Cover->Brush()->SetColor(clBlack);
  Cover->SetParent(this);
  // The cover's pointer events are the element's own, in the element's coordinates.
  Cover->OnMouseDown =
      TMouseEvent([this](TPersistent*, TMouseButton b, TShiftState s, int x, int y) {
        // The cover sits at (5, 5), so a press at (0, 0) on the cover is reported as (5, 5).
        OnMouseDown(this, b, s, x + kMargin, y + kMargin);
      });
  Cover->OnMouseMove = TMouseMoveEvent([this](TPersistent*, TShiftState s, int x, int y) {
    OnMouseMove(this, s, x + kMargin, y + kMargin);
  });
  Cover->OnMouseUp = TMouseEvent([this](TPersistent*, TMouseButton b, TShiftState s, int x, int y) {
    OnMouseUp(this, b, s, x + kMargin, y + kMargin);
  });

  SetCaption("");
  // Must come last, because it places the cover, the button and the bar.
  LayoutVideo();
}

TvdPlayerVideo::~TvdPlayerVideo() {
  // The timer is stopped before anything is deleted, so no tick reaches StepTimerTimer while the
  // media player and the bar are being freed.
  StepTimer->SetEnabled(false);
  delete MediaPlayer;
  MediaPlayer = nullptr;
  delete PlayButton;
  PlayButton = nullptr;
  delete ProgressBar;
  ProgressBar = nullptr;
  delete StepTimer;
  StepTimer = nullptr;
  delete Cover;
  Cover = nullptr;
}

TRect TvdPlayerVideo::VideoArea() const {
  // Example: a 300 x 200 panel gives (5, 5, 290, 170). The lower 30 pixels leave room for the
  // button row.
  return Bounds(kMargin, kMargin, Width() - 2 * kMargin, Height() - 30);
}

// The bitmap from Glyph lives only until the end of this statement.
void TvdPlayerVideo::LoadGlyph(std::string_view name) { PlayButton->SetGlyph(Glyph(name).get()); }

void TvdPlayerVideo::LayoutVideo() {
  const TRect area = VideoArea();
  Cover->SetBounds(area.Left, area.Top, area.Width(), area.Height());
  Cover->SetVisible(!FRun || !played_);
  // Example: with a height of 200 the area is 170 high and ends at 175, so the row starts at 180.
  const int button_top = area.Height() + 10;
  PlayButton->SetBounds(PlayButton->Left(), button_top, PlayButton->Width(), PlayButton->Height());
  // The bar reaches from x = 26 to 5 pixels short of the right edge: 269 wide on a 300-wide panel.
  ProgressBar->SetBounds(ProgressBar->Left(), button_top, Width() - kBarLeft - kMargin,
                         ProgressBar->Height());
  SetCaption("");
}

void TvdPlayerVideo::OpenVideo(const std::string& path) {
  // ProgressBarMouseDown ignores presses until this path is set.
  video_file_ = path;
  LayoutVideo();
  MediaPlayer->SetFileName(FileSystemToStored(path));
  MediaPlayer->SetDisplayRect(VideoArea());
  MediaPlayer->Open();
  MediaPlayer->SetPosition(1);
  // Media length becomes the bar's range, so bar positions and media positions share units.
  ProgressBar->SetMax(MediaPlayer->Length());
  ProgressBar->Show();
  SetCaption("");
}

void TvdPlayerVideo::TogglePlay(TPersistent*) {
  // Without the run flag, or with no file loaded, a click does nothing.
  if (!FRun || MediaPlayer->FileName().empty()) return;
  if (playing_) {
    MediaPlayer->Pause();
    playing_ = false;
    LoadGlyph("PL");
    StepTimer->SetEnabled(false);
  } else {
    MediaPlayer->Play();
    playing_ = true;
    // played_ is never cleared, so every later LayoutVideo keeps the cover hidden.
    played_ = true;
    LayoutVideo();
    Cover->Hide();
    // The display rectangle is set again after the layout, matching the current panel size.
    MediaPlayer->SetDisplayRect(VideoArea());
    LoadGlyph("ST");
    StepTimer->SetEnabled(true);
  }
}

void TvdPlayerVideo::StepTimerTimer(TPersistent*) {
  // A tick that arrives after a pause leaves the bar where it is.
  if (!playing_) return;
  ProgressBar->SetPosition(MediaPlayer->Position());
  // Only an exact hit of the mark ends the round; a tick that jumps past it does not.
  if (ProgressBar->Position() == ProgressBar->Max() - 3) {
    // The video is playing here, so this pauses it, stops the timer and restores the play glyph.
    // Example: with max 1000 this happens only when the position reads exactly 997.
    TogglePlay(PlayButton);
    MediaPlayer->SetPosition(1);
  }
}

void TvdPlayerVideo::ProgressBarMouseDown(TPersistent*, TMouseButton, TShiftState, int x, int) {
  if (!FRun || video_file_.empty()) return;
  // The timer is off during the seek, so no tick can overwrite the new bar position.
  StepTimer->SetEnabled(false);
  ProgressBar->SetPosition(BarPositionAt(x, ProgressBar->Width(), ProgressBar->Max()));
  MediaPlayer->SetPosition(ProgressBar->Position());
  // A paused video stays paused after the seek.
  if (playing_) MediaPlayer->Play();
  // The timer is re-enabled even when paused; its ticks then return at once because playing_ is
  // false.
  StepTimer->SetEnabled(true);
}

}  // namespace menu
