/*
 * Plays a video file through FFmpeg: OpenFile picks the best picture stream and OpenAudio the best
 * sound stream, which is resampled to stereo float at kMixRate. A worker thread (Run) fills
 * pictures_ and sound_; the user-interface thread runs the commands and a timer-driven Present
 * that shows pictures on a VideoSurface over Display; the mixer thread pulls sound through
 * VideoVoice into RenderSound. All three share the clock and the queues under m_, and wake_ wakes
 * the worker after a seek, when a queue drains, or when the device is destroyed. The clock is
 * base_ms_ while not playing, and base_ms_ plus the time since started_ while playing.
 */
#include "platform/media/VideoDevice.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>

#include "platform/media/VideoDeviceImpl.h"
#include "platform/system/Paths.h"

namespace menu::media {

namespace video {

// VideoVoice only forwards to the device, so the mixer sees whatever the device's clock and sound
// queue say.
bool VideoVoice::Active() const { return device_.SoundActive(); }
int VideoVoice::Render(float* out, int frames) { return device_.RenderSound(out, frames); }

VideoDevice::VideoDevice(const MediaOpenRequest& request, AudioMixer& mixer) : mixer_(mixer) {
  // FFmpeg's own log is silenced so that only the device's errors report failures.
  av_log_set_level(AV_LOG_FATAL);  // failures are reported by the device itself
  // The file is opened before any other member is set up; the worker starts only at the end of the
  // constructor, after every field it reads is in place.
  OpenFile(request.path);
  display_ = request.display;
  display_rect_ = request.display_rect;
  {
    std::lock_guard lock(m_);
    // Setting seek_pending_ with seek_ms_ still at zero has the worker decode the first picture,
    // so there is something to show before Play.
    seek_pending_ = true;  // decode the first picture
  }
  PlaceSurface();
  present_timer_ = std::make_unique<QTimer>();
  present_timer_->setInterval(kPresentIntervalMs);
  // The timer calls Present on the user-interface thread at kPresentIntervalMs intervals for the
  // device's whole life.
  QObject::connect(present_timer_.get(), &QTimer::timeout, [this] { Present(); });
  present_timer_->start();
  if (audio_codec_ != nullptr) {
    // A voice exists only when OpenAudio kept a sound stream; silent videos never reach the mixer.
    voice_ = std::make_shared<VideoVoice>(*this);
    mixer_.Attach(voice_);
  }
  worker_ = std::thread([this] { Run(); });
}

VideoDevice::~VideoDevice() {
  // The voice is detached first, so the mixer stops calling RenderSound before the worker ends.
  if (voice_ != nullptr) mixer_.Detach(voice_.get());
  {
    std::lock_guard lock(m_);
    // quit_ is set under m_ and then the worker is woken, so it cannot miss the request while it
    // waits on wake_.
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  present_timer_.reset();
  delete surface_.data();
}

void VideoDevice::OpenFile(const std::string& path) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (rc < 0) FailMedium(mcimsg::kNotVideo, path, AvError(rc));
  format_.reset(raw);
  rc = avformat_find_stream_info(format_.get(), nullptr);
  if (rc < 0) FailMedium(mcimsg::kNotVideo, path, AvError(rc));

  // A file without pictures continues here with video_index_ at -1 and may still play as sound
  // only.
  video_index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video_index_ >= 0) {
    AVStream* stream = format_->streams[video_index_];
    const AVCodecParameters* par = stream->codecpar;
    // A zero, negative or very large picture size (beyond kMaxSide) refuses the file before a
    // decoder is made.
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
      // Example: an r_frame_rate of 30000/1001 is about 29.97 and is kept; 0/0 or 1000/1 fall
      // through to the average rate.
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

  // FFmpeg gives start_time and duration in microseconds, hence the divisions by 1000.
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
    // Example: at 25 fps frame_ms is 40, and 250 counted pictures give 10000 ms; a container
    // length of 9960 is raised to 10000, since 10000 lies within 9960 + 80.
    const auto counted = static_cast<std::int64_t>(std::llround(
        static_cast<double>(format_->streams[video_index_]->nb_frames) * 1000.0 / frame_rate_));
    if (counted > length && counted <= length + 2 * frame_ms) length = counted;
  }
  // A length outside the int32 range is clamped to it.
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
  // ctx owns the codec context, so every failure path below frees it; it moves into audio_codec_
  // only once the decoder and the resampler are both ready.
  CodecPtr ctx(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
  if (ctx == nullptr || avcodec_parameters_to_context(ctx.get(), par) < 0 ||
      avcodec_open2(ctx.get(), codec, nullptr) < 0 || ctx->sample_rate <= 0 ||
      ctx->sample_rate > 384000 || ctx->ch_layout.nb_channels <= 0) {
    audio_index_ = -1;
    return;
  }
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* swr = nullptr;
  // The resampler converts any channel layout, sample format and rate to interleaved stereo float
  // at kMixRate, which is what RenderSound copies out.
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
  // ClockLocked must be called with m_ held. It also moves a playing device that has reached the
  // end into Stopped at length_ms_.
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
    // Reading the clock first applies the end-of-medium stop, so Play at the end does nothing.
    if (ClockLocked() >= length_ms_ || state_ == State::Playing) return;
    state_ = State::Playing;
    started_ = Clock::now();
  }
  if (!played_) {
    played_ = true;
    // The surface is made on the first Play only; until then nothing covers the display.
    PlaceSurface();
  }
  if (voice_ != nullptr) mixer_.Wake();
}

void VideoDevice::Pause() {
  std::lock_guard lock(m_);
  // The clock is read before the state check, because it may have just stopped the device at the
  // end; in that case Pause leaves it stopped.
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
    // Restarting started_ keeps the paused time out of the clock.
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
    // Seeking always stops the device. generation_ is raised and both queues are cleared, so
    // nothing queued for the old position is shown or heard.
    ms = std::clamp(ms, 0, length_ms_);
    state_ = State::Stopped;
    base_ms_ = ms;
    ++generation_;
    pictures_.clear();
    sound_.clear();
    seek_pending_ = true;
    seek_ms_ = ms;
    eof_ = false;
    // show_next_ makes Present show the first picture decoded for the new position at once, even
    // while stopped.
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
  // The clock is read only for its side effect, so a device that has reached its end reports
  // mpStopped.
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
  // The surface belongs to the old display's widget; it is deleted and made again for the new one.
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
  // An empty DisplayRect means the display's whole client area; without a display the rectangle
  // stays as given.
  if (display_ != nullptr && (r.Width() <= 0 || r.Height() <= 0)) {
    r = Rect(0, 0, display_->ClientWidth(), display_->ClientHeight());
  }
  const int w = std::clamp(r.Width(), 0, kMaxShownSide);
  const int h = std::clamp(r.Height(), 0, kMaxShownSide);
  {
    std::lock_guard lock(m_);
    shown_w_ = w;
    // shown_w_ and shown_h_ are written under m_ because the worker thread shares them.
    shown_h_ = h;
  }
  if (!played_ || display_ == nullptr || display_->Widget() == nullptr) return;
  if (surface_ == nullptr) {
    surface_ = new VideoSurface(display_->Widget());
    // A surface made later starts with the last picture shown, not blank.
    if (!last_picture_.isNull()) surface_->SetFrame(last_picture_);
  }
  surface_->setGeometry(r.Left, r.Top, w, h);
  // lower() keeps the surface below the display's other child widgets.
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
    // Pictures due by the clock are taken in order, and only the latest of them is shown; older
    // ones are dropped.
    while (!pictures_.empty() && pictures_.front().ms <= now) {
      picture = std::move(pictures_.front().image);
      pictures_.pop_front();
      taken = true;
    }
  }
  // Taking pictures frees room in the queue, so the worker is woken to decode more.
  if (taken) wake_.notify_all();
  // When the display's window was made anew, the surface has lost its parent and is placed again.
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
  // The buffer is zeroed first, so every early return below leaves silence.
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kMixChannels, 0.0f);
  std::lock_guard lock(m_);
  // The clock is converted to mix-rate frames so it can be compared with sound_front_, the frame
  // number of the first queued sample.
  const std::int64_t clock = ClockLocked() * kMixRate / 1000;
  if (state_ != State::Playing) return 0;
  auto available = static_cast<std::int64_t>(sound_.size() / kMixChannels);
  // Late sound is dropped; early sound waits, with silence until it is due.
  const std::int64_t late = clock - sound_front_;
  // Sound more than kAudioSlack frames behind the clock is discarded, at most as much as is
  // queued.
  if (late > kAudioSlack) {
    const std::int64_t drop = std::min(late, available);
    sound_.erase(sound_.begin(), sound_.begin() + drop * kMixChannels);
    sound_front_ += drop;
    available -= drop;
  }
  // Sound due more than kAudioSlack frames ahead is held back, and frames of silence are returned.
  // An empty queue also gives silence and wakes the worker.
  if (sound_front_ - clock > kAudioSlack || available == 0) {
    if (available == 0) wake_.notify_all();
    return frames;
  }
  const std::int64_t n = std::min<std::int64_t>(frames, available);
  // When fewer than `frames` frames are queued, the rest of the buffer stays silent.
  std::copy_n(sound_.begin(), n * kMixChannels, out);
  sound_.erase(sound_.begin(), sound_.begin() + n * kMixChannels);
  sound_front_ += n;
  // The worker is woken once fewer than kWantAudio frames remain queued.
  if (static_cast<std::int64_t>(sound_.size() / kMixChannels) < kWantAudio) wake_.notify_all();
  return frames;
}

}  // namespace video

std::unique_ptr<TMediaDevice> OpenVideoDevice(const MediaOpenRequest& request, AudioMixer& mixer) {
  return std::make_unique<video::VideoDevice>(request, mixer);
}

QSize LastQueuedPictureSize(const TMediaDevice& device) {
  const auto* found = dynamic_cast<const video::VideoDevice*>(&device);
  // Devices other than video devices give an empty QSize.
  return found != nullptr ? found->LastQueuedSize() : QSize();
}

}  // namespace menu::media
