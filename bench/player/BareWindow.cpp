// The start-up benchmark's yardstick: the least a Qt program does to show a 640 x 480 window
// and save its picture, as the player does in a headless run with --shot.
// Usage: bench_bare_window FILE.png

#include <QApplication>
#include <QImage>
#include <QWidget>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.show();
  QApplication::processEvents();
  QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
