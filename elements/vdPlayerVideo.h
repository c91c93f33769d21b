#pragma once
// The video element: a panel that plays one video file in its own rectangle, with a play and
// pause button and a progress bar on which a press seeks. Until the first play a black cover
// lies over the video area. The file's name comes from Sound1; the player sets the run flag
// and opens the file (without the run flag the button and the bar do nothing).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/ExtCtrls.h"

namespace menu {

class TBitmap;
class TMediaPlayer;
class TProgressBar;
class TShape;
class TSpeedButton;
class TTimer;

class TvdPlayerVideo : public TPanel {
 public:
  explicit TvdPlayerVideo(TComponent* owner);
  // Frees the media player, the button, the bar, the timer and the cover, in this order.
  ~TvdPlayerVideo() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Inner controls, owned by the element.
  TMediaPlayer* MediaPlayer = nullptr;
  TSpeedButton* PlayButton = nullptr;
  TProgressBar* ProgressBar = nullptr;
  TTimer* StepTimer = nullptr;  // 60 ms, runs while playing
  TShape* Cover = nullptr;

  // Set by the player: without it the button and the bar do nothing and the cover stays.
  bool FRun = false;
  bool Playing() const { return playing_; }
  const std::string& VideoFile() const { return video_file_; }
  // (5, 5, width - 10, height - 30) as left, top, width, height.
  TRect VideoArea() const;

  // Places the inner controls. The cover stays over the video area until the first play
  // (always without the run flag).
  void LayoutVideo();
  // Opens the file at `path` (a file-system path); the media layer's failure goes to the
  // caller.
  void OpenVideo(const std::string& path);
  // The play button's click: pauses a playing video, plays a paused or new one.
  void TogglePlay(TPersistent* sender);
  // The step timer: the bar follows the media; at the bar's maximum - 3 the video pauses
  // and goes back to position 1.
  void StepTimerTimer(TPersistent* sender);
  // A press on the bar at `x` seeks there.
  void ProgressBarMouseDown(TPersistent* sender, TMouseButton button, TShiftState shift, int x,
                            int y);

  // The button glyphs: "PL" (play, 9 x 10) and "ST" (stop, 11 x 11); black on olive, the
  // olive left out when drawn. Any other name gives an empty bitmap.
  static std::unique_ptr<TBitmap> Glyph(std::string_view name);

 private:
  void LoadGlyph(std::string_view name);

  std::string video_file_;
  bool playing_ = false;
  bool played_ = false;  // played at least once: the cover has gone for good
};

// The bar position that a press at `x` on a bar `width` pixels wide with maximum `max`
// stands for: x / (width / max), truncated; 0 when the bar has no width or no range.
std::int32_t BarPositionAt(int x, int width, std::int32_t max);

}  // namespace menu
