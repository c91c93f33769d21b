#pragma once
// GIF pictures and animations through giflib. Every frame is read with its delay, disposal
// and transparent colour and composed onto the logical screen as a viewer shows it, so an
// animator only steps through whole pictures. Data that ends inside a frame keeps the frames
// before it; data without a complete first frame is an error.

#include <memory>
#include <optional>
#include <vector>

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

inline constexpr std::string_view kInvalidGif = "GIF image is not valid";

enum class GifDisposal { None = 0, Keep = 1, RestoreBackground = 2, RestorePrevious = 3 };

struct GifFrame {
  QImage image;     // the whole screen as it looks while this frame shows (ARGB32)
  QRect area;       // the part of the screen the frame itself covers
  int delayMs = 0;  // as stored (hundredths of a second times ten); 0 when none
  GifDisposal disposal = GifDisposal::None;
  bool transparent = false;
};

// The bytes of composed frames that all animations alive together may hold; what an
// animation holds counts until its last copy goes.
class GifFrameBytes {
 public:
  GifFrameBytes() = default;
  GifFrameBytes(const GifFrameBytes&) = delete;
  GifFrameBytes& operator=(const GifFrameBytes&) = delete;
  ~GifFrameBytes();
  // Adds `bytes` to this animation's share; false (nothing added) past the common budget.
  bool Take(std::int64_t bytes);
  // What all animations hold now.
  static std::int64_t Held();
  // The common budget (kMaxHeldGifBytes at start); returns the one before.
  static std::int64_t SetLimit(std::int64_t bytes);

 private:
  std::int64_t taken_ = 0;
};

struct GifAnimation {
  QSize size;
  std::vector<GifFrame> frames;
  int loopCount = -1;                    // NETSCAPE loop count: 0 = for ever, -1 = no loop record
  std::shared_ptr<GifFrameBytes> bytes;  // the frames' share of the common budget
};

// Composed frames are held whole; an animation whose frames would need more than this is
// refused rather than allocated, and so is one that would take all animations alive together
// past the common budget (a page of many animations no less than one large one).
inline constexpr std::int64_t kMaxGifAnimationBytes = 512ll * 1024 * 1024;
inline constexpr std::int64_t kMaxHeldGifBytes = 640ll * 1024 * 1024;

GifAnimation DecodeGifAnimation(ByteSpan data);

// The animations decoded last, by their bytes, so that a picture that comes back (a page shown
// again) is not decoded again: a few, of a few megabytes of frames together. Their frames count
// in the common budget while kept; a decode that finds the budget spent drops them first.
inline constexpr std::size_t kKeptGifAnimations = 8;
inline constexpr std::int64_t kKeptGifBytes = 32ll * 1024 * 1024;
// A copy of the animation kept for exactly these bytes, if any.
std::optional<GifAnimation> KeptGifAnimation(ByteSpan data);
// Keeps `animation`, decoded from `data`, unless its frames alone are past the bound; the
// least recently used ones go to make room.
void KeepGifAnimation(ByteSpan data, const GifAnimation& animation);
// Lets go of every kept animation; false when none was kept.
bool DropKeptGifAnimations();

class GifDecoder final : public GraphicDecoder {
 public:
  std::string_view Kind() const override { return "GIF"; }
  bool Recognizes(ByteSpan data) const override;
  // The first frame.
  QImage Decode(ByteSpan data) const override;
};

}  // namespace menu
