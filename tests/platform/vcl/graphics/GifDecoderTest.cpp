#include "platform/vcl/graphics/GifDecoder.h"

#include <gtest/gtest.h>

#include "tests/platform/vcl/graphics/Fixtures.h"

namespace menu {
namespace {

using fixtures::Bytes;
using fixtures::EncodeGif;
using fixtures::GifFrameSpec;

const QRgb R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255), W = qRgb(255, 255, 255);
const QRgb T = qRgba(0, 0, 0, 0);
const std::vector<QRgb> kPalette = {R, G, B, W};  // index 3 is the transparent one below

std::vector<std::uint8_t> Fill(int n, std::uint8_t index) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(n), index);
}

void ExpectScreen(const QImage& image, const std::vector<std::vector<QRgb>>& rows,
                  const char* what) {
  ASSERT_EQ(image.height(), static_cast<int>(rows.size())) << what;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      EXPECT_EQ(image.pixel(x, y), rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << what << " at " << x << "," << y;
    }
  }
}

TEST(GifDecoder, AnimationFramesAreComposedWithDisposalAndTransparency) {
  std::vector<GifFrameSpec> frames = {
      // 1: the whole 3 x 2 screen red, kept.
      {.width = 3, .height = 2, .indices = Fill(6, 0), .delayCs = 10, .disposal = 1},
      // 2: green at (1, 0), one pixel transparent; afterwards its area goes back to background.
      {.left = 1,
       .width = 2,
       .height = 1,
       .indices = {1, 3},
       .delayCs = 20,
       .disposal = 2,
       .transparentIndex = 3},
      // 3: blue at (0, 1); afterwards the screen returns to what it was before it.
      {.top = 1, .width = 1, .height = 1, .indices = {2}, .delayCs = 30, .disposal = 3},
      // 4: white at (2, 1), nothing else.
      {.left = 2, .top = 1, .width = 1, .height = 1, .indices = {3}},
  };
  GifAnimation anim = DecodeGifAnimation(EncodeGif(3, 2, kPalette, frames, 0));
  EXPECT_EQ(anim.size, QSize(3, 2));
  EXPECT_EQ(anim.loopCount, 0);
  ASSERT_EQ(anim.frames.size(), 4u);
  ExpectScreen(anim.frames[0].image, {{R, R, R}, {R, R, R}}, "frame 1");
  ExpectScreen(anim.frames[1].image, {{R, G, R}, {R, R, R}}, "frame 2");
  ExpectScreen(anim.frames[2].image, {{R, T, T}, {B, R, R}}, "frame 3");
  ExpectScreen(anim.frames[3].image, {{R, T, T}, {R, R, W}}, "frame 4");
  EXPECT_EQ(anim.frames[0].delayMs, 100);
  EXPECT_EQ(anim.frames[1].delayMs, 200);
  EXPECT_EQ(anim.frames[2].delayMs, 300);
  EXPECT_EQ(anim.frames[1].disposal, GifDisposal::RestoreBackground);
  EXPECT_EQ(anim.frames[2].disposal, GifDisposal::RestorePrevious);
  EXPECT_TRUE(anim.frames[1].transparent);
  EXPECT_FALSE(anim.frames[0].transparent);
  EXPECT_EQ(anim.frames[1].area, QRect(1, 0, 2, 1));
  // The picture of a GIF is its first frame.
  EXPECT_EQ(GifDecoder().Decode(EncodeGif(3, 2, kPalette, frames)), anim.frames[0].image);
  EXPECT_EQ(DecodeGifAnimation(EncodeGif(3, 2, kPalette, frames)).loopCount, -1);
}

TEST(GifDecoder, InterlacedRowsLandInTheirPlaces) {
  GifFrameSpec f{.width = 1, .height = 10, .interlace = true};
  for (int y = 0; y < 10; ++y) f.indices.push_back(static_cast<std::uint8_t>(y % 3));
  QImage image = GifDecoder().Decode(EncodeGif(1, 10, kPalette, {f}));
  for (int y = 0; y < 10; ++y)
    EXPECT_EQ(image.pixel(0, y), kPalette[static_cast<std::size_t>(y % 3)]) << y;
}

TEST(GifDecoder, FramesOutsideTheScreenAreClippedAndAMissingScreenGrows) {
  GifFrameSpec outside{.left = 2, .top = 1, .width = 3, .height = 3, .indices = Fill(9, 1)};
  QImage clipped =
      DecodeGifAnimation(
          EncodeGif(3, 2, kPalette, {{.width = 3, .height = 2, .indices = Fill(6, 0)}, outside}))
          .frames[1]
          .image;
  ExpectScreen(clipped, {{R, R, R}, {R, R, G}}, "clipped");
  GifAnimation grown = DecodeGifAnimation(EncodeGif(0, 0, kPalette, {outside}));
  EXPECT_EQ(grown.size, QSize(5, 4));
}

TEST(GifDecoder, CutOffAnimationKeepsItsCompleteFrames) {
  std::vector<GifFrameSpec> frames;
  for (int i = 0; i < 3; ++i) {
    frames.push_back({.width = 8, .height = 8, .indices = Fill(64, static_cast<std::uint8_t>(i))});
  }
  Bytes full = EncodeGif(8, 8, kPalette, frames);
  Bytes cut(full.begin(), full.end() - 12);  // inside the last frame
  GifAnimation anim = DecodeGifAnimation(cut);
  EXPECT_EQ(anim.frames.size(), 2u);
  Bytes noTrailer(full.begin(), full.end() - 1);
  EXPECT_EQ(DecodeGifAnimation(noTrailer).frames.size(), 3u);
}

TEST(GifDecoder, InvalidAndOversizedDataIsRefused) {
  struct Case {
    const char* what;
    Bytes data;
    std::string message;
  } cases[] = {
      {"empty", {}, "GIF image is not valid"},
      {"signature only", {'G', 'I', 'F', '8', '9', 'a'}, "GIF image is not valid"},
      {"no frame",
       {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B},
       "GIF image is not valid"},
      {"huge screen",
       EncodeGif(65535, 65535, kPalette, {{.width = 1, .height = 1, .indices = {0}}}),
       "Picture is too large (65535 x 65535)"},
  };
  for (const auto& c : cases) {
    try {
      DecodeGifAnimation(c.data);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.what(), c.message) << c.what;
    }
  }
}

// All animations alive together share one budget for their composed frames: a page of many
// animations is bounded like one large animation, and what an animation held comes back when
// its last copy goes.
TEST(GifDecoder, AnimationsAliveTogetherShareOneBudget) {
  const std::int64_t frame = 1024 * 1024 * 4;  // a 1024 x 1024 screen
  const std::int64_t before = GifFrameBytes::SetLimit(3 * frame);
  const std::int64_t held = GifFrameBytes::Held();
  GifFrameSpec tiny{.width = 1, .height = 1, .indices = {1}};
  const Bytes two_frames = EncodeGif(1024, 1024, {qRgb(0, 0, 0), qRgb(255, 0, 0)}, {tiny, tiny});
  const ByteSpan data(two_frames.data(), two_frames.size());
  {
    GifAnimation first = DecodeGifAnimation(data);
    EXPECT_EQ(first.frames.size(), 2u);
    EXPECT_EQ(GifFrameBytes::Held(), held + 2 * frame);
    GifAnimation copy = first;  // a copy shares the frames and their share
    EXPECT_EQ(GifFrameBytes::Held(), held + 2 * frame);
    try {
      DecodeGifAnimation(data);
      ADD_FAILURE() << "the second animation fit";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "GIF animation is too large");
    }
    EXPECT_EQ(GifFrameBytes::Held(), held + 2 * frame);  // the refused one gave back its share
  }
  EXPECT_EQ(GifFrameBytes::Held(), held);
  EXPECT_EQ(DecodeGifAnimation(data).frames.size(), 2u);  // room again
  GifFrameBytes::SetLimit(before);
}

// Animations decoded last are kept by their bytes for pictures that come back; kept ones
// hold their share of the budget only until a new animation needs it.
TEST(GifDecoder, KeptAnimationsComeBackForTheirBytesAndGiveWayToNewOnes) {
  DropKeptGifAnimations();
  const std::int64_t frame = 1024 * 1024 * 4;  // a 1024 x 1024 screen
  const std::int64_t before = GifFrameBytes::SetLimit(3 * frame);
  const std::int64_t held = GifFrameBytes::Held();
  GifFrameSpec tiny{.width = 1, .height = 1, .indices = {1}};
  const Bytes red = EncodeGif(1024, 1024, {qRgb(0, 0, 0), qRgb(255, 0, 0)}, {tiny, tiny});
  const Bytes blue = EncodeGif(1024, 1024, {qRgb(0, 0, 0), qRgb(0, 0, 255)}, {tiny, tiny});
  {
    const GifAnimation decoded = DecodeGifAnimation(red);
    KeepGifAnimation(red, decoded);
    std::optional<GifAnimation> kept = KeptGifAnimation(red);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->frames.size(), 2u);
    EXPECT_EQ(kept->frames[1].image.constBits(), decoded.frames[1].image.constBits());
    EXPECT_FALSE(KeptGifAnimation(blue).has_value());  // other bytes of the same length
  }
  EXPECT_EQ(GifFrameBytes::Held(), held + 2 * frame);  // the kept one still holds its share
  // Room for the new animation is made from the kept one instead of refusing it.
  const GifAnimation other = DecodeGifAnimation(blue);
  EXPECT_EQ(other.frames.size(), 2u);
  EXPECT_FALSE(KeptGifAnimation(red).has_value());
  EXPECT_EQ(GifFrameBytes::Held(), held + 2 * frame);
  GifFrameBytes::SetLimit(before);
}

TEST(GifDecoder, KeptAnimationsAreFewAndSmall) {
  DropKeptGifAnimations();
  std::vector<Bytes> files;
  for (int i = 0; i <= static_cast<int>(kKeptGifAnimations); ++i) {
    files.push_back(EncodeGif(1, 1, {qRgb(i, 0, 0), qRgb(0, i, 0)},
                              {{.width = 1, .height = 1, .indices = {1}}}));
    KeepGifAnimation(files.back(), DecodeGifAnimation(files.back()));
  }
  EXPECT_FALSE(KeptGifAnimation(files.front()).has_value());  // the least recently used went
  EXPECT_TRUE(KeptGifAnimation(files.back()).has_value());
  EXPECT_TRUE(KeptGifAnimation(files[1]).has_value());
  // One whose frames alone are past the bound is not kept.
  const int side = 3000;
  ASSERT_GT(std::int64_t{side} * side * 4, kKeptGifBytes);
  const Bytes large = EncodeGif(side, side, kPalette, {{.width = 1, .height = 1, .indices = {1}}});
  KeepGifAnimation(large, DecodeGifAnimation(large));
  EXPECT_FALSE(KeptGifAnimation(large).has_value());
  EXPECT_TRUE(KeptGifAnimation(files.back()).has_value());
  DropKeptGifAnimations();
}

TEST(GifDecoder, DamagedFilesFailCleanly) {
  std::vector<GifFrameSpec> frames = {
      {.width = 6,
       .height = 5,
       .indices = Fill(30, 1),
       .delayCs = 5,
       .disposal = 2,
       .transparentIndex = 3},
      {.left = 1,
       .top = 1,
       .width = 4,
       .height = 3,
       .indices = Fill(12, 2),
       .disposal = 3,
       .interlace = true},
  };
  Bytes good = EncodeGif(6, 5, kPalette, frames, 2);
  int decoded = fixtures::ExpectDamageFailsCleanly(good, [](ByteSpan d) { DecodeGifAnimation(d); });
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace menu
