/*
 * Decodes GIF data held in memory through giflib and composes each frame onto a screen-sized
 * canvas, storing a full copy of the canvas per frame. Frame memory is charged to a process-wide
 * budget: each animation's GifFrameBytes adds to one atomic counter and gives its share back when
 * destroyed. A mutex-guarded list keeps recent animations keyed by their exact input bytes, most
 * recent first. When the budget refuses a frame, DecodeGifAnimation drops that list and retries
 * once.
 */
#include "platform/vcl/graphics/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

namespace menu {
namespace {

// These function-local statics are initialised on first use and shared by every GifFrameBytes.
std::atomic<std::int64_t>& HeldGifBytes() {
  static std::atomic<std::int64_t> held{0};
  return held;
}

std::atomic<std::int64_t>& HeldGifLimit() {
  static std::atomic<std::int64_t> limit{kMaxHeldGifBytes};
  return limit;
}

struct Source {
  ByteSpan data;
  std::size_t pos = 0;
};

// Giflib's read callback. It copies at most what remains and returns that count, so reads near the
// end come back short. Example: with 10 bytes left, a request for 256 copies 10, and a negative
// request copies nothing.
int ReadFromSource(GifFileType* gif, GifByteType* buffer, int size) {
  auto* src = static_cast<Source*>(gif->UserData);
  std::size_t n =
      std::min(static_cast<std::size_t>(std::max(size, 0)), src->data.size() - src->pos);
  std::memcpy(buffer, src->data.data() + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    // The close status is discarded.
    DGifCloseFile(gif, &error);
  }
};

[[noreturn]] void Fail() { throw EInvalidGraphic(std::string(kInvalidGif)); }

// The graphic control record that applies to the next frame.
struct Control {
  int delayMs = 0;
  GifDisposal disposal = GifDisposal::None;
  int transparentIndex = -1;
};

// Without any palette the index becomes a grey of that level, and an index outside the palette
// gives black.
QRgb PaletteColour(const ColorMapObject* map, int index) {
  if (map == nullptr) return qRgb(index, index, index);  // no palette at all: grey levels
  if (index < 0 || index >= map->ColorCount) return qRgb(0, 0, 0);
  const GifColorType& c = map->Colors[index];
  return qRgb(c.Red, c.Green, c.Blue);
}

struct KeptAnimation {
  std::vector<std::uint8_t> data;
  GifAnimation animation;
  std::int64_t bytes = 0;  // of its frames
};

// Most recently used first.
struct KeptAnimations {
  std::mutex mutex;
  std::list<KeptAnimation> list;
  // The sum of `bytes` over the list, kept in step by every insert and removal under the mutex.
  std::int64_t bytes = 0;
};

KeptAnimations& Kept() {
  static KeptAnimations kept;
  return kept;
}

std::int64_t FrameBytes(const GifAnimation& animation) {
  std::int64_t bytes = 0;
  for (const GifFrame& frame : animation.frames) bytes += frame.image.sizeInBytes();
  return bytes;
}

}  // namespace

// Compares the whole input against each kept entry. A hit is moved to the front without copying,
// and a copy of the animation is returned. That copy shares its GifFrameBytes through the shared
// pointer, so the budget share stays counted.
std::optional<GifAnimation> KeptGifAnimation(ByteSpan data) {
  KeptAnimations& kept = Kept();
  std::lock_guard lock(kept.mutex);
  for (auto it = kept.list.begin(); it != kept.list.end(); ++it) {
    if (std::ranges::equal(it->data, data)) {
      kept.list.splice(kept.list.begin(), kept.list, it);
      return kept.list.front().animation;
    }
  }
  return std::nullopt;
}

void KeepGifAnimation(ByteSpan data, const GifAnimation& animation) {
  const std::int64_t bytes = FrameBytes(animation);
  // Empty animations, and ones larger than the whole cache bound, are never kept.
  if (animation.frames.empty() || bytes > kKeptGifBytes) return;
  KeptAnimations& kept = Kept();
  std::lock_guard lock(kept.mutex);
  // An entry for the same bytes is replaced, with its bytes subtracted first.
  std::erase_if(kept.list, [&](const KeptAnimation& k) {
    const bool same = std::ranges::equal(k.data, data);
    if (same) kept.bytes -= k.bytes;
    return same;
  });
  // Evicts from the least recently used end until one more entry fits both bounds. With 8 entries,
  // one goes even when the byte total would allow it.
  while (!kept.list.empty() &&
         (kept.list.size() >= kKeptGifAnimations || kept.bytes + bytes > kKeptGifBytes)) {
    kept.bytes -= kept.list.back().bytes;
    kept.list.pop_back();
  }
  kept.list.push_front({{data.begin(), data.end()}, animation, bytes});
  kept.bytes += bytes;
}

bool DropKeptGifAnimations() {
  KeptAnimations& kept = Kept();
  std::list<KeptAnimation> gone;
  {
    std::lock_guard lock(kept.mutex);
    // Swapped out under the lock, so the kept animations are destroyed only when `gone` leaves
    // scope after the lock is released. Their budget shares go back only if no other copy is
    // alive.
    gone.swap(kept.list);
    kept.bytes = 0;
  }
  return !gone.empty();
}

bool GifDecoder::Recognizes(ByteSpan data) const {
  return data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0 &&
         (data[4] == '7' || data[4] == '9') && data[5] == 'a';
}

GifFrameBytes::~GifFrameBytes() { HeldGifBytes() -= taken_; }

// Retries until the counter moves from the value last seen. A failed compare_exchange_weak reloads
// `held`, so the limit is checked again on every attempt. Example: with 600 MiB held and a limit
// of 640 MiB, taking 50 MiB returns false and changes nothing.
bool GifFrameBytes::Take(std::int64_t bytes) {
  std::int64_t held = HeldGifBytes().load();
  do {
    if (held + bytes > HeldGifLimit().load()) return false;
  } while (!HeldGifBytes().compare_exchange_weak(held, held + bytes));
  taken_ += bytes;
  return true;
}

std::int64_t GifFrameBytes::Held() { return HeldGifBytes().load(); }

std::int64_t GifFrameBytes::SetLimit(std::int64_t bytes) { return HeldGifLimit().exchange(bytes); }

GifAnimation DecodeGifAnimation(ByteSpan data) {
  if (!GifDecoder().Recognizes(data)) Fail();
  Source source{data};
  int error = 0;
  // The Source lives on this stack frame, and the handle's deleter runs before the function
  // returns.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadFromSource, &error));
  if (!gif) Fail();

  GifAnimation anim;
  anim.bytes = std::make_shared<GifFrameBytes>();
  int screenW = gif->SWidth;
  int screenH = gif->SHeight;
  QImage canvas;
  Control control;
  std::vector<GifByteType> line;
  bool done = false;
  while (!done) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) break;  // cut off: keep what we have
    switch (type) {
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) {
          done = true;
          break;
        }
        bool netscape = false;
        // Graphic control block: disposal sits in bits 2 to 4 of the packed byte, and bit 0 says
        // whether byte 4 is the transparent index. The delay, in hundredths of a second, is
        // little-endian in bytes 2 and 3, so 5 becomes 50 ms.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4) {
          int disposal = (ext[1] >> 2) & 7;
          // Codes 4 to 7 are undefined; viewers treat them as "none".
          control.disposal = disposal <= 3 ? static_cast<GifDisposal>(disposal) : GifDisposal::None;
          control.delayMs = (ext[2] | (ext[3] << 8)) * 10;
          control.transparentIndex = (ext[1] & 1) != 0 ? ext[4] : -1;
        } else if (code == APPLICATION_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 11 &&
                   std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0) {
          netscape = true;
        }
        // Every sub-block is read until giflib returns none. In a NETSCAPE2.0 extension, a
        // sub-block whose first byte is 1 carries the loop count in the next two bytes, low byte
        // first.
        while (ext != nullptr) {
          if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
            done = true;
            break;
          }
          if (netscape && ext != nullptr && ext[0] >= 3 && ext[1] == 1) {
            anim.loopCount = ext[2] | (ext[3] << 8);
          }
        }
        break;
      }
      case IMAGE_DESC_RECORD_TYPE: {
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
          done = true;
          break;
        }
        const GifImageDesc& desc = gif->Image;
        // A bad or oversized frame fails the whole decode only when it is the first. A later one
        // ends the animation with the frames decoded so far.
        if (desc.Width <= 0 || desc.Height <= 0 ||
            static_cast<std::int64_t>(desc.Width) * desc.Height > kMaxGraphicPixels) {
          if (anim.frames.empty()) Fail();
          done = true;
          break;
        }
        if (canvas.isNull()) {
          // A screen smaller than the first frame (or none at all) grows to hold it.
          screenW = std::max(screenW, desc.Left + desc.Width);
          screenH = std::max(screenH, desc.Top + desc.Height);
          CheckGraphicSize(screenW, screenH, kInvalidGif);
          canvas = NewGraphicImage(screenW, screenH);
          canvas.fill(Qt::transparent);
          anim.size = QSize(screenW, screenH);
        }
        // Every composed frame is a full ARGB copy of the screen at 4 bytes per pixel. At 1000 by
        // 1000 a frame costs 4,000,000 bytes, so the 512 MiB per-animation bound allows 134 frames
        // and refuses the 135th. The common budget is tried once, and tried again only if kept
        // animations were actually dropped.
        const std::int64_t frameBytes = static_cast<std::int64_t>(screenW) * screenH * 4;
        // Kept animations give their share back before a new one is refused.
        if (frameBytes * static_cast<std::int64_t>(anim.frames.size() + 1) >
                kMaxGifAnimationBytes ||
            (!anim.bytes->Take(frameBytes) &&
             !(DropKeptGifAnimations() && anim.bytes->Take(frameBytes)))) {
          throw EInvalidGraphic("GIF animation is too large");
        }
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        line.resize(static_cast<std::size_t>(desc.Width));
        // The canvas is saved before drawing only when this frame will be undone afterwards.
        QImage before = control.disposal == GifDisposal::RestorePrevious ? canvas.copy() : QImage();
        // Rows come in four passes when interlaced.
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        bool complete = true;
        for (int pass = 0; pass < passes && complete; ++pass) {
          // Interlaced rows arrive in this order: 0, 8, 16, and so on; then 4, 12; then 2, 6; then
          // 1, 3, 5.
          int start = desc.Interlace ? kStart[pass] : 0;
          int step = desc.Interlace ? kStep[pass] : 1;
          for (int row = start; row < desc.Height; row += step) {
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) {
              complete = false;
              break;
            }
            int y = desc.Top + row;
            // Pixels outside the screen are decoded but not drawn. A pixel with the transparent
            // index leaves the canvas pixel from earlier frames.
            if (y < 0 || y >= screenH) continue;
            auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int col = 0; col < desc.Width; ++col) {
              int x = desc.Left + col;
              if (x < 0 || x >= screenW) continue;
              int index = line[static_cast<std::size_t>(col)];
              if (index == control.transparentIndex) continue;
              out[x] = PaletteColour(map, index);
            }
          }
        }
        // A frame cut off part way is left out of the frames, and with no frame before it the
        // decode fails.
        if (!complete) {
          if (anim.frames.empty()) Fail();
          done = true;
          break;
        }
        GifFrame frame;
        // The frame keeps the canvas before its disposal is applied. Disposal only shapes what the
        // next frame is drawn onto.
        frame.image = canvas.copy();
        frame.area = QRect(desc.Left, desc.Top, desc.Width, desc.Height);
        frame.delayMs = control.delayMs;
        frame.disposal = control.disposal;
        frame.transparent = control.transparentIndex >= 0;
        anim.frames.push_back(std::move(frame));
        if (control.disposal == GifDisposal::RestoreBackground) {
          QRect area = QRect(desc.Left, desc.Top, desc.Width, desc.Height)
                           .intersected(QRect(0, 0, screenW, screenH));
          for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            std::fill(row + area.left(), row + area.left() + area.width(), qRgba(0, 0, 0, 0));
          }
        } else if (control.disposal == GifDisposal::RestorePrevious) {
          canvas = before;
        }
        // A control block applies to one frame only, so later frames without one get no delay, no
        // disposal and no transparency.
        control = Control();
        break;
      }
      case TERMINATE_RECORD_TYPE:
      default:
        done = true;
        break;
    }
  }
  if (anim.frames.empty()) Fail();
  return anim;
}

QImage GifDecoder::Decode(ByteSpan data) const {
  // DecodeGifAnimation never returns without a frame, so front() always has one.
  return DecodeGifAnimation(data).frames.front().image;
}

}  // namespace menu
