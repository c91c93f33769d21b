#pragma once
// The window a video shows in: a child of the display's window, over the display rectangle,
// that lets the pointer through to the display. It shows the last picture it was given,
// stretched to its size, or black before the first.

#include <QImage>
#include <QWidget>

namespace menu::media {

class VideoSurface final : public QWidget {
 public:
  explicit VideoSurface(QWidget* parent);
  void SetFrame(QImage frame);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage frame_;
};

}  // namespace menu::media
