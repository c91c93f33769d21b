// The start-up benchmark's yardstick: the least a Qt program does to show a 640 x 480 window
// and save its picture, as the player does in a headless run with --shot.
// Usage: bench_bare_window FILE.png; prints "shot FILE.png" once the picture is written, as the
// player's trace does.

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  window.show();
  QApplication::processEvents();
  QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) return 1;
  std::printf("shot %s\n", argv[1]);
  std::fflush(stdout);
  return 0;
}
