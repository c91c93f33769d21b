/*
 * Paints the last picture it was given, stretched over the whole widget with smooth scaling, or
 * black before the first; pointer events pass through, and because it is marked opaque, Qt skips
 * erasing the background.
 */
#include "platform/media/VideoSurface.h"

#include <QPainter>
#include <utility>

namespace menu::media {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoSurface::SetFrame(QImage frame) {
  frame_ = std::move(frame);
  update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (frame_.isNull()) {
    painter.fillRect(rect(), Qt::black);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_);
  }
}

}  // namespace menu::media
