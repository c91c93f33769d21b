#include "platform/media/VideoDevice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/system/Paths.h"
#include "platform/vcl/Controls.h"

namespace menu::media {

namespace {

using Clock = std::chrono::steady_clock;

// Pictures larger than this on either side are refused; shown pictures are never larger.
constexpr int kMaxSide = 8192;
constexpr int kMaxShownSide = 4096;
// How far the worker decodes ahead: pictures, and sound in mixer frames. Queued pictures are
// never larger than the video's own size; together they stay within kPictureBudget bytes,
// though at least kMinFrames are always allowed.
constexpr std::size_t kWantFrames = 8;
constexpr std::size_t kMaxFrames = 16;
constexpr std::size_t kMinFrames = 2;
constexpr std::int64_t kPictureBudget = std::int64_t{64} << 20;
constexpr std::int64_t kWantAudio = kMixRate / 2;
constexpr std::int64_t kMaxAudio = kMixRate * 4;
// Sound further than this from the clock is dropped (late) or waited for (early).
constexpr std::int64_t kAudioSlack = kMixRate / 10;
// How often the user-interface thread looks for a picture due.
constexpr int kPresentIntervalMs = 10;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrCloser {
  void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using SwrPtr = std::unique_ptr<SwrContext, SwrCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

// The window a video shows in: a child of the display's window, over the display rectangle,
// that lets the pointer through to the display.
class VideoSurface final : public QWidget {
 public:
  explicit VideoSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetFrame(QImage frame) {
    frame_ = std::move(frame);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (frame_.isNull()) {
      painter.fillRect(rect(), Qt::black);
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect(), frame_);
    }
  }

 private:
  QImage frame_;
};

struct Picture {
  std::int64_t ms;
  QImage image;
};

class VideoDevice;

// The video's sound in the mixer; its state belongs to the device.
class VideoVoice final : public MixerVoice {
 public:
  explicit VideoVoice(VideoDevice& device) : device_(device) {}
  bool Active() const override;
  int Render(float* out, int frames) override;

 private:
  VideoDevice& device_;
};

class VideoDevice final : public TMediaDevice {
 public:
  VideoDevice(const MediaOpenRequest& request, AudioMixer& mixer);
  ~VideoDevice() override;

  void Play() override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  void Seek(std::int32_t ms) override;
  std::int32_t Position() const override;
  std::int32_t Length() const override { return length_ms_; }
  TMPModes Mode() const override;
  double FrameRate() const override { return frame_rate_; }
  QSize LastQueuedSize() const {
    std::lock_guard lock(m_);
    return last_queued_;
  }
  void SetDisplay(TWinControl* display) override;
  void SetDisplayRect(const TRect& rect) override;

  // For the voice, with the mixer locked.
  bool SoundActive();
  int RenderSound(float* out, int frames);

 private:
  enum class State { Stopped, Playing, Paused };

  void OpenFile(const std::string& path);
  void OpenAudio(const std::string& path);
  void Run();
  bool WantMoreLocked() const;
  std::size_t AllowedFramesLocked() const;
  void DecodeVideo(AVFrame* frame, std::uint64_t generation, std::optional<std::int64_t>& skip,
                   FramePtr& held);
  void DeliverPicture(const AVFrame* frame, std::uint64_t generation);
  void DecodeAudio(AVFrame* frame, std::uint64_t generation, std::int64_t skip_frame);
  void Drain(AVFrame* frame, std::uint64_t generation, std::optional<std::int64_t>& skip,
             FramePtr& held);
  std::int64_t TimestampMs(const AVFrame* frame, const AVStream* stream) const;

  // The clock, with m_ held.
  std::int64_t ClockLocked() const;
  void Present();
  void PlaceSurface();

  AudioMixer& mixer_;
  std::shared_ptr<VideoVoice> voice_;

  // Decoding: set up on open, then used by the worker only.
  FormatPtr format_;
  CodecPtr video_codec_, audio_codec_;
  SwrPtr resampler_;
  SwsContext* scaler_ = nullptr;
  int video_index_ = -1, audio_index_ = -1;
  std::int64_t start_ms_ = 0;
  std::int32_t length_ms_ = 0;
  double frame_rate_ = 0;
  int native_w_ = 0, native_h_ = 0;

  // Shared between the threads.
  mutable std::mutex m_;
  std::condition_variable wake_;
  bool quit_ = false;
  bool seek_pending_ = false;
  std::int64_t seek_ms_ = 0;
  std::uint64_t generation_ = 0;  // counts seeks; output of an older round is dropped
  bool eof_ = false;
  std::deque<Picture> pictures_;
  std::deque<float> sound_;       // stereo frames at the mixer's rate
  std::int64_t sound_front_ = 0;  // mixer frame (from the start of the medium) of sound_[0]
  bool show_next_ = true;         // show the next picture whatever the clock says (after a seek)
  int shown_w_ = 0, shown_h_ = 0;
  QSize last_queued_;  // the size of the last picture queued
  // The clock: stands at base_ms_ unless playing, then runs from started_.
  mutable State state_ = State::Stopped;
  mutable std::int64_t base_ms_ = 0;
  Clock::time_point started_{};

  // User-interface thread only.
  TWinControl* display_ = nullptr;
  TRect display_rect_{};
  QPointer<VideoSurface> surface_;
  QImage last_picture_;
  bool played_ = false;
  std::unique_ptr<QTimer> present_timer_;

  std::thread worker_;
};

bool VideoVoice::Active() const { return device_.SoundActive(); }
int VideoVoice::Render(float* out, int frames) { return device_.RenderSound(out, frames); }

VideoDevice::VideoDevice(const MediaOpenRequest& request, AudioMixer& mixer) : mixer_(mixer) {
  av_log_set_level(AV_LOG_FATAL);  // failures are reported by the device itself
  OpenFile(request.path);
  display_ = request.display;
  display_rect_ = request.display_rect;
  {
    std::lock_guard lock(m_);
    seek_pending_ = true;  // decode the first picture
  }
  PlaceSurface();
  present_timer_ = std::make_unique<QTimer>();
  present_timer_->setInterval(kPresentIntervalMs);
  QObject::connect(present_timer_.get(), &QTimer::timeout, [this] { Present(); });
  present_timer_->start();
  if (audio_codec_ != nullptr) {
    voice_ = std::make_shared<VideoVoice>(*this);
    mixer_.Attach(voice_);
  }
  worker_ = std::thread([this] { Run(); });
}

VideoDevice::~VideoDevice() {
  if (voice_ != nullptr) mixer_.Detach(voice_.get());
  {
    std::lock_guard lock(m_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  present_timer_.reset();
  delete surface_.data();
  if (scaler_ != nullptr) sws_freeContext(scaler_);
}

void VideoDevice::OpenFile(const std::string& path) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (rc < 0) FailMedium(mcimsg::kNotVideo, path, AvError(rc));
  format_.reset(raw);
  rc = avformat_find_stream_info(format_.get(), nullptr);
  if (rc < 0) FailMedium(mcimsg::kNotVideo, path, AvError(rc));

  video_index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video_index_ >= 0) {
    AVStream* stream = format_->streams[video_index_];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide) {
      FailMedium(mcimsg::kUnsupportedVideo, path, "picture size");
    }
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (codec == nullptr)
      FailMedium(mcimsg::kUnsupportedVideo, path, "no decoder for its pictures");
    video_codec_.reset(avcodec_alloc_context3(codec));
    if (video_codec_ == nullptr) FailMedium(mcimsg::kUnsupportedVideo, path, "out of memory");
    avcodec_parameters_to_context(video_codec_.get(), par);
    // Decoding runs on the worker alone; menu videos are small.
    video_codec_->thread_count = 1;
    rc = avcodec_open2(video_codec_.get(), codec, nullptr);
    if (rc < 0) FailMedium(mcimsg::kUnsupportedVideo, path, AvError(rc));
    native_w_ = par->width;
    native_h_ = par->height;
    // The stream's own rate when it is a plausible one (the average is skewed by a last
    // picture without duration), else the average, else 25.
    auto plausible = [](AVRational r) {
      return r.num > 0 && r.den > 0 && av_q2d(r) >= 1.0 && av_q2d(r) <= 120.0;
    };
    frame_rate_ = plausible(stream->r_frame_rate)     ? av_q2d(stream->r_frame_rate)
                  : plausible(stream->avg_frame_rate) ? av_q2d(stream->avg_frame_rate)
                                                      : 25.0;
  } else {
    video_index_ = -1;
  }
  OpenAudio(path);
  if (video_codec_ == nullptr && audio_codec_ == nullptr) {
    FailMedium(mcimsg::kNotVideo, path, "no pictures or sound");
  }

  start_ms_ = format_->start_time != AV_NOPTS_VALUE ? format_->start_time / 1000 : 0;
  std::int64_t duration_us = format_->duration;
  if (duration_us <= 0 && video_index_ >= 0) {
    const AVStream* s = format_->streams[video_index_];
    if (s->duration > 0) duration_us = av_rescale_q(s->duration, s->time_base, AV_TIME_BASE_Q);
  }
  std::int64_t length = duration_us > 0 ? duration_us / 1000 : 0;
  if (video_index_ >= 0 && format_->streams[video_index_]->nb_frames > 0) {
    // Containers that give the last picture no duration end a frame early; the count of
    // pictures knows better, within a frame or two.
    const auto frame_ms = static_cast<std::int64_t>(1000.0 / frame_rate_);
    const auto counted = static_cast<std::int64_t>(std::llround(
        static_cast<double>(format_->streams[video_index_]->nb_frames) * 1000.0 / frame_rate_));
    if (counted > length && counted <= length + 2 * frame_ms) length = counted;
  }
  length_ms_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 0, INT32_MAX));
}

void VideoDevice::OpenAudio(const std::string&) {
  audio_index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio_index_ < 0) {
    audio_index_ = -1;
    return;
  }
  // A sound track that cannot be decoded leaves the video silent.
  const AVCodecParameters* par = format_->streams[audio_index_]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  CodecPtr ctx(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
  if (ctx == nullptr || avcodec_parameters_to_context(ctx.get(), par) < 0 ||
      avcodec_open2(ctx.get(), codec, nullptr) < 0 || ctx->sample_rate <= 0 ||
      ctx->sample_rate > 384000 || ctx->ch_layout.nb_channels <= 0) {
    audio_index_ = -1;
    return;
  }
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* swr = nullptr;
  if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, &ctx->ch_layout,
                          ctx->sample_fmt, ctx->sample_rate, 0, nullptr) < 0 ||
      swr_init(swr) < 0) {
    swr_free(&swr);
    audio_index_ = -1;
    return;
  }
  resampler_.reset(swr);
  audio_codec_ = std::move(ctx);
}

// ---- the clock and the commands (user-interface thread)

std::int64_t VideoDevice::ClockLocked() const {
  if (state_ != State::Playing) return base_ms_;
  const auto run = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
  const std::int64_t at = base_ms_ + run.count();
  if (at >= length_ms_) {
    // The end: the medium stops there.
    base_ms_ = length_ms_;
    state_ = State::Stopped;
    return length_ms_;
  }
  return at;
}

void VideoDevice::Play() {
  {
    std::lock_guard lock(m_);
    if (ClockLocked() >= length_ms_ || state_ == State::Playing) return;
    state_ = State::Playing;
    started_ = Clock::now();
  }
  if (!played_) {
    played_ = true;
    PlaceSurface();
  }
  if (voice_ != nullptr) mixer_.Wake();
}

void VideoDevice::Pause() {
  std::lock_guard lock(m_);
  const std::int64_t at = ClockLocked();
  if (state_ != State::Playing) return;
  base_ms_ = at;
  state_ = State::Paused;
}

void VideoDevice::Resume() {
  {
    std::lock_guard lock(m_);
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    started_ = Clock::now();
  }
  if (voice_ != nullptr) mixer_.Wake();
}

void VideoDevice::Stop() {
  std::lock_guard lock(m_);
  base_ms_ = ClockLocked();
  state_ = State::Stopped;
}

void VideoDevice::Seek(std::int32_t ms) {
  {
    std::lock_guard lock(m_);
    ms = std::clamp(ms, 0, length_ms_);
    state_ = State::Stopped;
    base_ms_ = ms;
    ++generation_;
    pictures_.clear();
    sound_.clear();
    seek_pending_ = true;
    seek_ms_ = ms;
    eof_ = false;
    show_next_ = true;
  }
  wake_.notify_all();
}

std::int32_t VideoDevice::Position() const {
  std::lock_guard lock(m_);
  return static_cast<std::int32_t>(ClockLocked());
}

TMPModes VideoDevice::Mode() const {
  std::lock_guard lock(m_);
  ClockLocked();
  switch (state_) {
    case State::Playing:
      return mpPlaying;
    case State::Paused:
      return mpPaused;
    case State::Stopped:
      break;
  }
  return mpStopped;
}

void VideoDevice::SetDisplay(TWinControl* display) {
  if (display == display_) return;
  display_ = display;
  delete surface_.data();
  PlaceSurface();
}

void VideoDevice::SetDisplayRect(const TRect& rect) {
  display_rect_ = rect;
  PlaceSurface();
}

// Puts the video's window over the display rectangle once the video has played, making it
// again if the display's window was made anew.
void VideoDevice::PlaceSurface() {
  TRect r = display_rect_;
  if (display_ != nullptr && (r.Width() <= 0 || r.Height() <= 0)) {
    r = Rect(0, 0, display_->ClientWidth(), display_->ClientHeight());
  }
  const int w = std::clamp(r.Width(), 0, kMaxShownSide);
  const int h = std::clamp(r.Height(), 0, kMaxShownSide);
  {
    std::lock_guard lock(m_);
    shown_w_ = w;
    shown_h_ = h;
  }
  if (!played_ || display_ == nullptr || display_->Widget() == nullptr) return;
  if (surface_ == nullptr) {
    surface_ = new VideoSurface(display_->Widget());
    if (!last_picture_.isNull()) surface_->SetFrame(last_picture_);
  }
  surface_->setGeometry(r.Left, r.Top, w, h);
  surface_->lower();
  surface_->show();
}

void VideoDevice::Present() {
  QImage picture;
  bool taken = false;
  {
    std::lock_guard lock(m_);
    const std::int64_t now = ClockLocked();
    if (show_next_ && !pictures_.empty()) {
      picture = std::move(pictures_.front().image);
      pictures_.pop_front();
      show_next_ = false;
      taken = true;
    }
    while (!pictures_.empty() && pictures_.front().ms <= now) {
      picture = std::move(pictures_.front().image);
      pictures_.pop_front();
      taken = true;
    }
  }
  if (taken) wake_.notify_all();
  if (played_ && (surface_ == nullptr || surface_->parentWidget() == nullptr)) PlaceSurface();
  if (picture.isNull()) return;
  last_picture_ = picture;
  if (surface_ != nullptr) surface_->SetFrame(std::move(picture));
}

// ---- sound (mixer thread, mixer locked)

bool VideoDevice::SoundActive() {
  std::lock_guard lock(m_);
  ClockLocked();
  return state_ == State::Playing;
}

int VideoDevice::RenderSound(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kMixChannels, 0.0f);
  std::lock_guard lock(m_);
  const std::int64_t clock = ClockLocked() * kMixRate / 1000;
  if (state_ != State::Playing) return 0;
  auto available = static_cast<std::int64_t>(sound_.size() / kMixChannels);
  // Late sound is dropped; early sound waits, with silence until it is due.
  const std::int64_t late = clock - sound_front_;
  if (late > kAudioSlack) {
    const std::int64_t drop = std::min(late, available);
    sound_.erase(sound_.begin(), sound_.begin() + drop * kMixChannels);
    sound_front_ += drop;
    available -= drop;
  }
  if (sound_front_ - clock > kAudioSlack || available == 0) {
    if (available == 0) wake_.notify_all();
    return frames;
  }
  const std::int64_t n = std::min<std::int64_t>(frames, available);
  std::copy_n(sound_.begin(), n * kMixChannels, out);
  sound_.erase(sound_.begin(), sound_.begin() + n * kMixChannels);
  sound_front_ += n;
  if (static_cast<std::int64_t>(sound_.size() / kMixChannels) < kWantAudio) wake_.notify_all();
  return frames;
}

// ---- decoding (worker thread)

bool VideoDevice::WantMoreLocked() const {
  const auto sound = static_cast<std::int64_t>(sound_.size() / kMixChannels);
  const bool has_video = video_codec_ != nullptr;
  const bool has_audio = audio_codec_ != nullptr;
  if (has_audio && sound >= kMaxAudio) return false;
  const std::size_t allowed = AllowedFramesLocked();
  if (has_video && pictures_.size() >= allowed) return false;
  if (has_video && pictures_.size() < std::min(kWantFrames, allowed)) return true;
  return has_audio && sound < kWantAudio;
}

// How many pictures of the size last queued fit the budget.
std::size_t VideoDevice::AllowedFramesLocked() const {
  const std::int64_t bytes = std::int64_t{last_queued_.width()} * last_queued_.height() * 4;
  if (bytes <= 0) return kMaxFrames;
  return std::clamp<std::size_t>(static_cast<std::size_t>(kPictureBudget / bytes), kMinFrames,
                                 kMaxFrames);
}

std::int64_t VideoDevice::TimestampMs(const AVFrame* frame, const AVStream* stream) const {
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
      wake_.wait(lock, [&] { return quit_ || seek_pending_ || (!eof_ && WantMoreLocked()); });
      if (quit_) return;
      generation = generation_;
      if (seek_pending_) {
        seek = true;
        seek_pending_ = false;
        target = seek_ms_;
      }
    }
    if (seek) {
      const std::int64_t ts = (target + start_ms_) * 1000;
      av_seek_frame(format_.get(), -1, ts, AVSEEK_FLAG_BACKWARD);
      if (video_codec_ != nullptr) avcodec_flush_buffers(video_codec_.get());
      if (audio_codec_ != nullptr) {
        avcodec_flush_buffers(audio_codec_.get());
        swr_init(resampler_.get());
      }
      held.reset();
      skip = target;
      sound_skip = target * kMixRate / 1000;
      continue;
    }
    const int rc = av_read_frame(format_.get(), packet.get());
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
    av_packet_unref(packet.get());
  }
}

void VideoDevice::Drain(AVFrame* frame, std::uint64_t generation, std::optional<std::int64_t>& skip,
                        FramePtr& held) {
  if (video_codec_ != nullptr && avcodec_send_packet(video_codec_.get(), nullptr) >= 0) {
    while (avcodec_receive_frame(video_codec_.get(), frame) >= 0) {
      DecodeVideo(frame, generation, skip, held);
      av_frame_unref(frame);
    }
    avcodec_flush_buffers(video_codec_.get());
  }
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
  scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height,
                                 static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGB32,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) return;
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return;
  std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
  const std::int64_t ms =
      std::max<std::int64_t>(TimestampMs(frame, format_->streams[video_index_]), 0);
  std::lock_guard lock(m_);
  if (generation != generation_) return;
  last_queued_ = image.size();
  pictures_.push_back({ms, std::move(image)});
}

void VideoDevice::DecodeAudio(AVFrame* frame, std::uint64_t generation, std::int64_t skip_frame) {
  const int room = swr_get_out_samples(resampler_.get(), frame->nb_samples);
  if (room <= 0) return;
  std::vector<float> converted(static_cast<std::size_t>(room) * kMixChannels);
  auto* out = reinterpret_cast<std::uint8_t*>(converted.data());
  const int got =
      swr_convert(resampler_.get(), &out, room,
                  const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got <= 0) return;
  const std::int64_t ms = TimestampMs(frame, format_->streams[audio_index_]);
  std::lock_guard lock(m_);
  if (generation != generation_) return;
  std::int64_t first = 0;
  if (sound_.empty()) {
    sound_front_ = std::max<std::int64_t>(ms, 0) * kMixRate / 1000;
    if (sound_front_ < skip_frame) {
      first = std::min<std::int64_t>(skip_frame - sound_front_, got);
      sound_front_ += first;
    }
  }
  sound_.insert(sound_.end(), converted.begin() + first * kMixChannels,
                converted.begin() + static_cast<std::ptrdiff_t>(got) * kMixChannels);
}

}  // namespace

std::unique_ptr<TMediaDevice> OpenVideoDevice(const MediaOpenRequest& request, AudioMixer& mixer) {
  return std::make_unique<VideoDevice>(request, mixer);
}

QSize LastQueuedPictureSize(const TMediaDevice& device) {
  const auto* video = dynamic_cast<const VideoDevice*>(&device);
  return video != nullptr ? video->LastQueuedSize() : QSize();
}

}  // namespace menu::media
