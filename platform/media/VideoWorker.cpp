/*
 * Runs the decoding thread. Run waits on m_ until a seek is pending or more output is wanted, then
 * reads packets and feeds them to the video or audio decoder. Pictures are scaled to the shown
 * size and queued with their times in milliseconds; sound is resampled and appended to sound_.
 * Every delivery compares the generation taken at the wait with generation_, and drops its output
 * when a seek has begun since then. After a seek, only the last picture before the target is
 * queued, followed by the ones after it, and sound before the target is trimmed.
 */
#include <algorithm>
#include <vector>

#include "platform/media/VideoDeviceImpl.h"

namespace menu::media::video {

// ---- decoding (worker thread)

bool VideoDevice::WantMoreLocked() const {
  // sound_ holds interleaved samples, so dividing by kMixChannels gives whole frames.
  const auto sound = static_cast<std::int64_t>(sound_.size() / kMixChannels);
  const bool has_video = video_codec_ != nullptr;
  const bool has_audio = audio_codec_ != nullptr;
  // The checks run in order: a full sound queue stops reading even when pictures are short, then
  // the picture budget caps pictures. Below that, pictures are wanted up to kWantFrames, and
  // otherwise sound up to kWantAudio; for example, 3 queued pictures with 16 allowed returns true.
  if (has_audio && sound >= kMaxAudio) return false;
  const std::size_t allowed = AllowedFramesLocked();
  if (has_video && pictures_.size() >= allowed) return false;
  if (has_video && pictures_.size() < std::min(kWantFrames, allowed)) return true;
  return has_audio && sound < kWantAudio;
}

// How many pictures of the size last queued fit the budget.
std::size_t VideoDevice::AllowedFramesLocked() const {
  // Queued pictures are RGB32, 4 bytes a pixel. Take 1920x1080: that is 8294400 bytes, and 64 MiB
  // divided by it gives 8. A 4096x4096 picture gives 1, which is raised to kMinFrames. Before the
  // first picture the size is empty, so kMaxFrames is allowed.
  const std::int64_t bytes = std::int64_t{last_queued_.width()} * last_queued_.height() * 4;
  if (bytes <= 0) return kMaxFrames;
  return std::clamp<std::size_t>(static_cast<std::size_t>(kPictureBudget / bytes), kMinFrames,
                                 kMaxFrames);
}

std::int64_t VideoDevice::TimestampMs(const AVFrame* frame, const AVStream* stream) const {
  // It prefers the best-effort timestamp, falls back to pts, and returns -1 with neither.
  // Subtracting start_ms_ makes times count from the medium's start.
  std::int64_t ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE) ts = frame->pts;
  if (ts == AV_NOPTS_VALUE) return -1;
  return av_rescale_q(ts, stream->time_base, AVRational{1, 1000}) - start_ms_;
}

void VideoDevice::Run() {
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  FramePtr held;                     // after a seek: the last picture before the target
  std::optional<std::int64_t> skip;  // after a seek: pictures up to here are not shown
  std::int64_t sound_skip = 0;       // mixer frame before which sound is dropped
  std::uint64_t generation = 0;
  if (packet == nullptr || frame == nullptr) return;
  for (;;) {
    bool seek = false;
    std::int64_t target = 0;
    {
      std::unique_lock lock(m_);
      // Once eof_ is set, only a seek or quit wakes the worker.
      wake_.wait(lock, [&] { return quit_ || seek_pending_ || (!eof_ && WantMoreLocked()); });
      if (quit_) return;
      // Taken on every wake, so all output decoded from here on carries the round that is current
      // now.
      generation = generation_;
      if (seek_pending_) {
        seek = true;
        seek_pending_ = false;
        target = seek_ms_;
      }
    }
    if (seek) {
      // With stream index -1, av_seek_frame takes AV_TIME_BASE units (microseconds), so start_ms_
      // is added back and the sum multiplied by 1000. The backward flag lands at or before the
      // target, so the picture showing at the target can still be decoded.
      const std::int64_t ts = (target + start_ms_) * 1000;
      av_seek_frame(format_.get(), -1, ts, AVSEEK_FLAG_BACKWARD);
      // Flushing drops frames decoded from the old position; re-initialising the resampler keeps
      // its buffered samples out of the new round.
      if (video_codec_ != nullptr) avcodec_flush_buffers(video_codec_.get());
      if (audio_codec_ != nullptr) {
        avcodec_flush_buffers(audio_codec_.get());
        swr_init(resampler_.get());
      }
      held.reset();
      skip = target;
      // For example, a target of 5000 ms sets sound_skip to 5 * kMixRate frames.
      sound_skip = target * kMixRate / 1000;
      continue;
    }
    const int rc = av_read_frame(format_.get(), packet.get());
    // A read error is treated like the end: the decoders are drained. eof_ is set only if no seek
    // has started meanwhile, so a new round is never marked as ended.
    if (rc < 0) {
      // The end of the file (or a damaged rest): what the decoders hold comes out.
      Drain(frame.get(), generation, skip, held);
      std::lock_guard lock(m_);
      if (generation == generation_) eof_ = true;
      continue;
    }
    if (packet->stream_index == video_index_ && video_codec_ != nullptr) {
      if (avcodec_send_packet(video_codec_.get(), packet.get()) >= 0) {
        while (avcodec_receive_frame(video_codec_.get(), frame.get()) >= 0) {
          DecodeVideo(frame.get(), generation, skip, held);
          av_frame_unref(frame.get());
        }
      }
    } else if (packet->stream_index == audio_index_ && audio_codec_ != nullptr) {
      if (avcodec_send_packet(audio_codec_.get(), packet.get()) >= 0) {
        while (avcodec_receive_frame(audio_codec_.get(), frame.get()) >= 0) {
          DecodeAudio(frame.get(), generation, sound_skip);
          av_frame_unref(frame.get());
        }
      }
    }
    // Packets of other streams are only released here, which lets the next read reuse the packet.
    av_packet_unref(packet.get());
  }
}

void VideoDevice::Drain(AVFrame* frame, std::uint64_t generation, std::optional<std::int64_t>& skip,
                        FramePtr& held) {
  // A null packet puts the decoder into draining. The flush afterwards lets it accept packets
  // again after a later seek.
  if (video_codec_ != nullptr && avcodec_send_packet(video_codec_.get(), nullptr) >= 0) {
    while (avcodec_receive_frame(video_codec_.get(), frame) >= 0) {
      DecodeVideo(frame, generation, skip, held);
      av_frame_unref(frame);
    }
    avcodec_flush_buffers(video_codec_.get());
  }
  // If the file ends before any picture past the target appears, the held picture is still shown.
  // Sound drained here is not trimmed.
  if (held != nullptr) DeliverPicture(held.get(), generation);
  held.reset();
  skip.reset();
  if (audio_codec_ != nullptr && avcodec_send_packet(audio_codec_.get(), nullptr) >= 0) {
    while (avcodec_receive_frame(audio_codec_.get(), frame) >= 0) {
      DecodeAudio(frame, generation, 0);
      av_frame_unref(frame);
    }
    avcodec_flush_buffers(audio_codec_.get());
  }
}

void VideoDevice::DecodeVideo(AVFrame* frame, std::uint64_t generation,
                              std::optional<std::int64_t>& skip, FramePtr& held) {
  // Example with a target of 5000 and pictures at 4960, 5000 and 5040: 4960 is held, 5000 replaces
  // it, and 5040 delivers 5000 and then itself.
  if (skip.has_value()) {
    // After a seek, the picture showing at the target is the last one that starts by then.
    const std::int64_t ms = TimestampMs(frame, format_->streams[video_index_]);
    if (ms <= *skip) {
      held.reset(av_frame_clone(frame));
      return;
    }
    if (held != nullptr) DeliverPicture(held.get(), generation);
    held.reset();
    skip.reset();
  }
  DeliverPicture(frame, generation);
}

void VideoDevice::DeliverPicture(const AVFrame* frame, std::uint64_t generation) {
  int w = 0, h = 0;
  {
    std::lock_guard lock(m_);
    // The lock is released while scaling, so the user-interface thread is not kept waiting. The
    // generation is checked again before queuing because a seek may begin in between.
    if (generation != generation_) return;
    w = shown_w_;
    h = shown_h_;
  }
  if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxSide ||
      frame->height > kMaxSide) {
    return;
  }
  // Never larger than the video's own size: the surface stretches the picture when painting.
  w = std::min({w > 0 ? w : frame->width, frame->width, kMaxShownSide});
  h = std::min({h > 0 ? h : frame->height, frame->height, kMaxShownSide});
  // The cached context is kept, or freed and made anew for other sizes.
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), w, h,
                                     AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (scaler_ == nullptr) return;
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return;
  // RGB32 has a single plane, so only the first pointer and stride are used.
  std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
  // Missing or negative times become 0, so such pictures are due at once.
  const std::int64_t ms =
      std::max<std::int64_t>(TimestampMs(frame, format_->streams[video_index_]), 0);
  std::lock_guard lock(m_);
  if (generation != generation_) return;
  // This size drives AllowedFramesLocked, so the budget follows the latest picture.
  last_queued_ = image.size();
  pictures_.push_back({ms, std::move(image)});
}

void VideoDevice::DecodeAudio(AVFrame* frame, std::uint64_t generation, std::int64_t skip_frame) {
  // This is the most output the resampler can give for this input, counting its buffered samples.
  const int room = swr_get_out_samples(resampler_.get(), frame->nb_samples);
  if (room <= 0) return;
  std::vector<float> converted(static_cast<std::size_t>(room) * kMixChannels);
  // The output is interleaved float in one plane, so a single pointer serves.
  auto* out = reinterpret_cast<std::uint8_t*>(converted.data());
  const int got =
      swr_convert(resampler_.get(), &out, room,
                  const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got <= 0) return;
  // The time only places sound_front_ when the queue is empty; later frames are appended right
  // after the queued sound.
  const std::int64_t ms = TimestampMs(frame, format_->streams[audio_index_]);
  std::lock_guard lock(m_);
  if (generation != generation_) return;
  std::int64_t first = 0;
  if (sound_.empty()) {
    sound_front_ = std::max<std::int64_t>(ms, 0) * kMixRate / 1000;
    // With R = kMixRate, after a seek to 5000 ms a first frame at 4900 ms gives sound_front_ =
    // 4.9R. Then 0.1R frames (at most got) are dropped, and the front becomes 5R.
    if (sound_front_ < skip_frame) {
      first = std::min<std::int64_t>(skip_frame - sound_front_, got);
      sound_front_ += first;
    }
  }
  sound_.insert(sound_.end(), converted.begin() + first * kMixChannels,
                converted.begin() + static_cast<std::ptrdiff_t>(got) * kMixChannels);
}

}  // namespace menu::media::video
