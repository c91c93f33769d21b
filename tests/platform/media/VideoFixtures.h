/*
 * Writes a short test video from a VideoSpec using FFmpeg. The container is chosen from the file
 * name, a video encoder is opened, and a mono 16-bit PCM encoder is opened if a tone is wanted.
 * The header is written, then all sound is encoded in 1024-sample blocks, then each solid-colour
 * picture, converted from RGB by swscale. Each encoder is drained after every frame and flushed at
 * the end, then the trailer is written. Every step breaks out of a single do/while(false) block,
 * so one cleanup path frees everything on success and failure alike.
 */
#pragma once
// Small videos made at test time with libavformat and libavcodec: solid-colour pictures, one
// colour per run of frames, with an optional sine tone as sound (PCM, in AVI files).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace menu::mediatest {

struct VideoSpec {
  AVCodecID codec = AV_CODEC_ID_MJPEG;
  int width = 64, height = 48, fps = 10;
  // The colours list together with frames_per_colour sets the clip length: four colours of five
  // frames are 20 frames, two seconds at 10 fps.
  std::vector<std::uint32_t> colours;  // 0xRRGGBB, one per run
  int frames_per_colour = 5;
  int tone_rate = 0;  // 0: no sound; otherwise a 440 Hz tone at this rate, as long as the video
};

// Writes `spec` to `path` (the container follows the extension); false on any failure.
inline bool WriteVideo(const std::string& path, const VideoSpec& spec) {
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, nullptr, path.c_str()) < 0) return false;
  bool ok = false;
  AVCodecContext* vc = nullptr;
  AVCodecContext* ac = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  SwsContext* sws = nullptr;
  // For example, 4 colours × 5 frames = 20 frames.
  const int total = static_cast<int>(spec.colours.size()) * spec.frames_per_colour;
  // Drains every packet the encoder has ready and rescales its timestamps from the codec's time
  // base to the stream's. The stream time base can differ from the codec's once the muxer has
  // written the header.
  auto write_packets = [&](AVCodecContext* c, AVStream* s) {
    while (avcodec_receive_packet(c, pkt) >= 0) {
      av_packet_rescale_ts(pkt, c->time_base, s->time_base);
      pkt->stream_index = s->index;
      if (av_interleaved_write_frame(oc, pkt) < 0) return false;
    }
    return true;
  };
  // Any failure breaks out to the shared cleanup below with ok still false.
  do {
    const AVCodec* vcodec = avcodec_find_encoder(spec.codec);
    if (vcodec == nullptr) break;
    AVStream* vs = avformat_new_stream(oc, nullptr);
    vc = avcodec_alloc_context3(vcodec);
    vc->width = spec.width;
    vc->height = spec.height;
    vc->time_base = AVRational{1, spec.fps};
    vc->framerate = AVRational{spec.fps, 1};
    // The MJPEG encoder takes full-range YUVJ420P; the other codecs get plain YUV420P.
    vc->pix_fmt = spec.codec == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    vc->gop_size = 4;
    vc->bit_rate = 2000000;
    vc->qmin = 1;
    // A quantizer held between 1 and 4 keeps the lossy pictures close to their solid colours, so
    // the pixel checks can use a small margin.
    vc->qmax = 4;
    // Containers that want codec headers stored globally need the encoder told so before it is
    // opened.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(vc, vcodec, nullptr) < 0) break;
    avcodec_parameters_from_context(vs->codecpar, vc);
    vs->time_base = vc->time_base;

    AVStream* as = nullptr;
    if (spec.tone_rate > 0) {
      const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
      as = avformat_new_stream(oc, nullptr);
      ac = avcodec_alloc_context3(acodec);
      ac->sample_rate = spec.tone_rate;
      ac->sample_fmt = AV_SAMPLE_FMT_S16;
      AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
      av_channel_layout_copy(&ac->ch_layout, &mono);
      ac->time_base = AVRational{1, spec.tone_rate};
      if (avcodec_open2(ac, acodec, nullptr) < 0) break;
      avcodec_parameters_from_context(as->codecpar, ac);
      as->time_base = ac->time_base;
    }
    // Formats flagged AVFMT_NOFILE do their own I/O; only the others need a file opened here.
    if (!(oc->oformat->flags & AVFMT_NOFILE) &&
        avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
      break;
    if (avformat_write_header(oc, nullptr) < 0) break;

    // Source and destination sizes match, so only the pixel format changes, and point sampling
    // does no blending.
    sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height,
                         vc->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(spec.width) * spec.height * 3);
    bool failed = false;
    // Sound first in small blocks, then the pictures, each in time order.
    if (ac != nullptr) {
      // Sound lasts as long as the pictures: at 22050 Hz, 20 frames at 10 fps give 22050 × 20 / 10
      // = 44100 samples.
      const int samples = spec.tone_rate * total / spec.fps;
      const int block = 1024;
      for (int at = 0; at < samples && !failed; at += block) {
        // 44100 samples make 43 full blocks of 1024 and a final block of 68.
        const int n = std::min(block, samples - at);
        av_frame_unref(frame);
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = spec.tone_rate;
        av_channel_layout_copy(&frame->ch_layout, &ac->ch_layout);
        frame->nb_samples = n;
        if (av_frame_get_buffer(frame, 0) < 0) {
          failed = true;
          break;
        }
        auto* data = reinterpret_cast<std::int16_t*>(frame->data[0]);
        for (int i = 0; i < n; ++i) {
          // The phase comes from the absolute sample index, so the sine runs on unbroken across
          // blocks; 16000 is about half of full 16-bit scale.
          data[i] = static_cast<std::int16_t>(
              16000 * std::sin(2 * M_PI * 440.0 * (at + i) / spec.tone_rate));
        }
        // The time base is one over the sample rate, so the timestamp is the index of the block's
        // first sample.
        frame->pts = at;
        if (avcodec_send_frame(ac, frame) < 0 || !write_packets(ac, as)) failed = true;
      }
      // A null frame flushes the encoder; the packets it releases are written just below.
      avcodec_send_frame(ac, nullptr);
      if (!write_packets(ac, as)) failed = true;
    }
    for (int i = 0; i < total && !failed; ++i) {
      // Integer division picks the run: with five frames a colour, frame 7 shows the second
      // colour.
      const std::uint32_t c = spec.colours[static_cast<std::size_t>(i / spec.frames_per_colour)];
      for (std::size_t p = 0; p < rgb.size(); p += 3) {
        // 0xRRGGBB is split into its red, green and blue bytes for each RGB24 pixel.
        rgb[p] = static_cast<std::uint8_t>(c >> 16);
        rgb[p + 1] = static_cast<std::uint8_t>(c >> 8);
        rgb[p + 2] = static_cast<std::uint8_t>(c);
      }
      av_frame_unref(frame);
      frame->format = vc->pix_fmt;
      frame->width = spec.width;
      frame->height = spec.height;
      if (av_frame_get_buffer(frame, 0) < 0) {
        failed = true;
        break;
      }
      const std::uint8_t* src[1] = {rgb.data()};
      const int stride[1] = {spec.width * 3};
      sws_scale(sws, src, stride, 0, spec.height, frame->data, frame->linesize);
      // The video time base is one over fps, so the frame index is its timestamp.
      frame->pts = i;
      if (avcodec_send_frame(vc, frame) < 0 || !write_packets(vc, vs)) failed = true;
    }
    // The encoder is flushed even after a failure, but then nothing more is written.
    avcodec_send_frame(vc, nullptr);
    if (failed || !write_packets(vc, vs)) break;
    if (av_write_trailer(oc) < 0) break;
    ok = true;
  } while (false);
  // Everything is freed whether or not ok was set; the FFmpeg free functions used here take null
  // pointers.
  sws_freeContext(sws);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&vc);
  avcodec_free_context(&ac);
  if (oc != nullptr && !(oc->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc->pb);
  avformat_free_context(oc);
  return ok;
}

}  // namespace menu::mediatest
