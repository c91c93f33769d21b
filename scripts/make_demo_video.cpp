// Writes the demo menu's short video: colour waves with a ball that circles through them,
// MJPEG pictures in an AVI file, with a little tune as PCM sound (one note a half second).
//   make_demo_video OUT.avi
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// The sound gets kRate / kFps = 22050 / 12 = 1837 samples per picture, because integer division
// drops the half sample. The video has kFps * kSeconds = 48 pictures in all.
constexpr int kWidth = 192, kHeight = 144, kFps = 12, kSeconds = 4, kRate = 22050;
constexpr double kPi = std::numbers::pi;

// One picture of the video at time t (seconds), RGB24.
void DrawFrame(std::vector<std::uint8_t>& rgb, double t) {
  // The ball's centre moves on an ellipse around the picture centre, with a radius of 54 pixels
  // across and 40 up and down. It makes one lap every 2 seconds; at t = 0 it sits at (150, 72).
  const double bx = kWidth / 2.0 + 54 * std::cos(2 * kPi * t / 2.0);
  const double by = kHeight / 2.0 + 40 * std::sin(2 * kPi * t / 2.0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // v adds three moving sine waves, so it lies in [-3, 3]. Each channel below passes it
      // through the same sine with a different phase, which gives drifting colour bands.
      const double v = std::sin(x / 17.0 + 2.1 * t) + std::sin(y / 13.0 - 1.7 * t) +
                       std::sin((x + y) / 23.0 + 1.3 * t);
      // Each channel stays within its base ± 0.35, at most 0.95, so the conversion to a byte below
      // stays within 0 to 255, before and after the ball's blend.
      double r = 0.55 + 0.35 * std::sin(v * 1.2 + 0.0);
      double g = 0.5 + 0.35 * std::sin(v * 1.2 + 2.1);
      double b = 0.6 + 0.35 * std::sin(v * 1.2 + 4.2);
      const double d = std::hypot(x - bx, y - by);
      if (d < 18) {  // the ball: white with a soft edge
        // w is 1 up to 1.5 pixels inside the rim and falls linearly to 0 at radius 18. For
        // example, d = 17.25 gives 0.75 / 1.5 = 0.5, an even mix of wave and white.
        const double w = std::clamp(18 - d, 0.0, 1.5) / 1.5;
        r = r * (1 - w) + w;
        g = g * (1 - w) + w;
        // Blue blends toward 0.85 rather than 1, so the ball's white is slightly warm.
        b = b * (1 - w) + w * 0.85;
      }
      // Pixels are packed row by row, three bytes each, with no row padding. The stride passed to
      // sws_scale below assumes this layout.
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<std::uint8_t>(std::lround(r * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(g * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(b * 255));
    }
  }
}

// The tune's sample at index i: C, E, G, C, G, E, C, G with a short fade at each note's ends.
std::int16_t Sample(int i) {
  static const double notes[] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 261.63, 392.00};
  // Each note lasts kRate / 2 = 11025 samples. n would wrap to the first note after 8 notes, which
  // is 88200 samples.
  const int per_note = kRate / 2;
  const int n = (i / per_note) % 8;
  const int at = i % per_note;
  const double fade = 0.02 * kRate;
  // The gain rises linearly over a note's first 441 samples (20 ms) and falls over its last 441.
  // For example, at = 220 gives about 0.5, and the middle of the note stays at 1.
  const double gain = std::min({1.0, at / fade, (per_note - at) / fade});
  // A note plus its second harmonic at 0.3 stays below 1.3 in size, so 9000 times it fits in
  // int16.
  const double s =
      std::sin(2 * kPi * notes[n] * i / kRate) + 0.3 * std::sin(4 * kPi * notes[n] * i / kRate);
  return static_cast<std::int16_t>(std::lround(9000 * gain * s));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.avi\n", argv[0]);
    return 2;
  }
  const char* path = argv[1];
  AVFormatContext* oc = nullptr;
  // The "avi" muxer is chosen by name rather than from the file's extension.
  if (avformat_alloc_output_context2(&oc, nullptr, "avi", path) < 0) return 1;
  // ok becomes true only after the trailer is written. Every failing step breaks out of the
  // do/while(false) to the shared cleanup below.
  bool ok = false;
  AVCodecContext* vc = nullptr;
  AVCodecContext* ac = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  SwsContext* sws = nullptr;
  // Drains every packet the encoder has ready, rescales its timestamps from the codec's time base
  // to the stream's, and tags it with the stream. It returns false only when writing fails; "no
  // packet yet" or "end of stream" from avcodec_receive_packet just ends the loop.
  auto write_packets = [&](AVCodecContext* c, AVStream* s) {
    while (avcodec_receive_packet(c, pkt) >= 0) {
      av_packet_rescale_ts(pkt, c->time_base, s->time_base);
      pkt->stream_index = s->index;
      if (av_interleaved_write_frame(oc, pkt) < 0) return false;
    }
    return true;
  };
  do {
    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (vcodec == nullptr || acodec == nullptr) break;
    AVStream* vs = avformat_new_stream(oc, nullptr);
    vc = avcodec_alloc_context3(vcodec);
    vc->width = kWidth;
    vc->height = kHeight;
    vc->time_base = AVRational{1, kFps};
    vc->framerate = AVRational{kFps, 1};
    // The MJPEG encoder takes full-range YUVJ420P, so the RGB pictures are converted to it with
    // swscale below.
    vc->pix_fmt = AV_PIX_FMT_YUVJ420P;
    vc->bit_rate = 1500000;
    vc->qmin = 2;
    vc->qmax = 6;
    // The bit-exact flags on the encoder and muxer keep varying library details out of the output,
    // so repeated runs can match byte for byte.
    vc->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(vc, vcodec, nullptr) < 0) break;
    // Parameters are copied only after avcodec_open2, once the encoder has settled its final
    // settings.
    avcodec_parameters_from_context(vs->codecpar, vc);
    vs->time_base = vc->time_base;

    AVStream* as = avformat_new_stream(oc, nullptr);
    ac = avcodec_alloc_context3(acodec);
    ac->sample_rate = kRate;
    ac->sample_fmt = AV_SAMPLE_FMT_S16;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&ac->ch_layout, &mono);
    ac->time_base = AVRational{1, kRate};
    if (avcodec_open2(ac, acodec, nullptr) < 0) break;
    avcodec_parameters_from_context(as->codecpar, ac);
    as->time_base = ac->time_base;

    oc->flags |= AVFMT_FLAG_BITEXACT;
    // The file is opened only after both streams exist, and the header must be written before any
    // packet.
    if (avio_open(&oc->pb, path, AVIO_FLAG_WRITE) < 0) break;
    if (avformat_write_header(oc, nullptr) < 0) break;

    bool failed = false;
    // Sound and pictures interleaved a picture's time at a time.
    const int frames = kFps * kSeconds;
    const int per_frame = kRate / kFps;
    sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, vc->pix_fmt,
                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int i = 0; i < frames && !failed; ++i) {
      // One AVFrame serves both the sound and the pictures. Unref drops the previous buffer and
      // properties before the fields are set up for the other kind.
      av_frame_unref(frame);
      frame->format = AV_SAMPLE_FMT_S16;
      frame->sample_rate = kRate;
      av_channel_layout_copy(&frame->ch_layout, &ac->ch_layout);
      frame->nb_samples = per_frame;
      if (av_frame_get_buffer(frame, 0) < 0) break;
      auto* data = reinterpret_cast<std::int16_t*>(frame->data[0]);
      for (int s = 0; s < per_frame; ++s) data[s] = Sample(i * per_frame + s);
      // Audio pts counts samples in the 1/kRate time base, so picture i's sound starts at i *
      // 1837.
      frame->pts = static_cast<std::int64_t>(i) * per_frame;
      if (avcodec_send_frame(ac, frame) < 0 || !write_packets(ac, as)) failed = true;

      DrawFrame(rgb, static_cast<double>(i) / kFps);
      av_frame_unref(frame);
      frame->format = vc->pix_fmt;
      frame->width = kWidth;
      frame->height = kHeight;
      if (av_frame_get_buffer(frame, 0) < 0) break;
      const std::uint8_t* src[1] = {rgb.data()};
      const int stride[1] = {kWidth * 3};
      sws_scale(sws, src, stride, 0, kHeight, frame->data, frame->linesize);
      // Video pts counts pictures in the 1/kFps time base.
      frame->pts = i;
      if (avcodec_send_frame(vc, frame) < 0 || !write_packets(vc, vs)) failed = true;
    }
    // A null frame puts each encoder into drain mode, so the write_packets calls below collect
    // whatever they still hold.
    avcodec_send_frame(ac, nullptr);
    avcodec_send_frame(vc, nullptr);
    if (failed || !write_packets(ac, as) || !write_packets(vc, vs)) break;
    if (av_write_trailer(oc) < 0) break;
    ok = true;
  } while (false);
  // These free functions accept null pointers, so the same cleanup works whichever step failed.
  sws_freeContext(sws);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&vc);
  avcodec_free_context(&ac);
  // The file is closed before its context is freed. On failure the partly written file is then
  // removed.
  if (oc != nullptr) avio_closep(&oc->pb);
  avformat_free_context(oc);
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path);
    std::remove(path);
    return 1;
  }
  return 0;
}
