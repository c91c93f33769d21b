// Draws the demo menu's pictures into a folder: a landscape, the three faces of a hot picture
// (a collage of the photo album's pictures), the faces of the picture buttons and an
// animation (GIF). The demo's page templates embed them (resources/demo/EmbedMedia.cmake).
//   make_demo_pictures ALBUM_DIR OUT_DIR
#include <gif_lib.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Reports the failure and returns false instead of stopping, so the caller can still try the other
// pictures; a quality of -1 leaves the writer's default.
bool Save(const QImage& image, const std::string& path, const char* format, int quality = -1) {
  if (image.save(QString::fromStdString(path), format, quality)) return true;
  std::fprintf(stderr, "make_demo_pictures: cannot write %s\n", path.c_str());
  return false;
}

// An evening over mountains and a lake.
QImage Landscape() {
  // The horizon lies at row 96: the sky and mountains fill rows 0 to 95, the lake the 54 rows
  // below.
  QImage image(240, 150, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 96);
  sky.setColorAt(0, QColor(28, 36, 110));
  sky.setColorAt(0.6, QColor(190, 90, 120));
  sky.setColorAt(1, QColor(255, 190, 110));
  p.fillRect(0, 0, 240, 96, sky);
  // Centred on the sun at (150, 50), fading to full transparency at radius 44, so the glow blends
  // into the sky already painted.
  QRadialGradient glow(150, 50, 44);
  glow.setColorAt(0, QColor(255, 240, 170, 220));
  glow.setColorAt(1, QColor(255, 200, 120, 0));
  p.fillRect(0, 0, 240, 96, glow);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 150));
  p.drawEllipse(QPointF(150, 50), 13, 13);
  // Each ridge runs from the horizon's left end through its points to the right end and closes
  // along the horizon, so only the part above row 96 is filled; the lighter, far ridge is drawn
  // first and the darker, near one covers its foot.
  auto ridge = [&](const std::vector<QPointF>& points, const QColor& colour) {
    QPainterPath path(QPointF(0, 96));
    for (const QPointF& pt : points) path.lineTo(pt);
    path.lineTo(240, 96);
    path.closeSubpath();
    p.setBrush(colour);
    p.drawPath(path);
  };
  ridge({{0, 70}, {30, 50}, {55, 62}, {90, 34}, {125, 66}, {160, 58}, {200, 40}, {240, 64}},
        QColor(84, 56, 110));
  ridge({{0, 84}, {40, 70}, {80, 82}, {120, 72}, {170, 86}, {210, 74}, {240, 84}},
        QColor(52, 36, 80));
  QLinearGradient lake(0, 96, 0, 150);
  lake.setColorAt(0, QColor(230, 150, 110));
  lake.setColorAt(1, QColor(30, 40, 100));
  p.fillRect(0, 96, 240, 54, lake);
  // The sun's reflection: short bright strokes that widen towards the shore.
  p.setBrush(QColor(255, 236, 170, 200));
  // Stroke i is 10 + 5i wide at row 100 + 7i, centred on the sun's x of 150: i = 0 gives 10 pixels
  // at row 100, i = 5 gives 35 pixels at row 135.
  for (int i = 0; i < 7; ++i) {
    const double w = 10 + 5 * i;
    p.drawRoundedRect(QRectF(150 - w / 2, 100 + 7 * i, w, 2.5), 1, 1);
  }
  // The dark shore is drawn last, over the bottom 10 rows of the lake.
  p.setBrush(QColor(20, 26, 50));
  p.drawRect(0, 140, 240, 10);
  return image;
}

// A collage of the album's pictures on a card; `state` 0 at rest, 1 under the pointer (lit,
// golden frame), 2 pressed (darker, pushed in).
QImage AlbumCard(const std::string& album, int state) {
  QImage image(160, 120, QImage::Format_RGB32);
  // The fill shows in the gaps between the four cells and so becomes the card's frame colour.
  image.fill(state == 1 ? QColor(255, 204, 64) : QColor(236, 236, 228));
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const char* files[] = {"dunes.jpg", "lake.jpg", "meadow.jpg", "night/city.jpg"};
  // At rest the inset of 6 gives cells of (160 - 18) / 2 = 71 by (120 - 18) / 2 = 51; pressed, 8
  // gives 68 by 48, so the pictures shrink and the frame widens.
  const int inset = state == 2 ? 8 : 6;
  const int w = (160 - 3 * inset) / 2, h = (120 - 3 * inset) / 2;
  for (int i = 0; i < 4; ++i) {
    QImage photo(QString::fromStdString(album + "/" + files[i]));
    // i % 2 picks the column and i / 2 the row: with inset 6, i = 3 lands at (83, 63).
    const QRect cell(inset + (i % 2) * (w + inset), inset + (i / 2) * (h + inset), w, h);
    // A photo that cannot be read leaves its cell in the background colour, without an error.
    if (!photo.isNull()) {
      // The middle of the picture, as much as fills the cell.
      QImage scaled =
          photo.scaled(cell.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      // Expanding keeps the aspect ratio while covering the whole cell, so the scaled photo is at
      // least w by h; the source rectangle cuts its centre.
      p.drawImage(cell, scaled, QRect((scaled.width() - w) / 2, (scaled.height() - h) / 2, w, h));
    }
  }
  // The tints come after the photos so that they cover photos and frame alike.
  if (state == 2) p.fillRect(image.rect(), QColor(0, 0, 40, 70));
  if (state == 1) p.fillRect(image.rect(), QColor(255, 255, 255, 36));
  p.setPen(QColor(40, 40, 60));
  // Shrunk by one pixel because a one-pixel outline reaches one pixel past a rectangle's right and
  // bottom edge; this keeps the outline inside the image.
  p.drawRect(image.rect().adjusted(0, 0, -1, -1));
  return image;
}

// A button face: a rounded bar with a gradient; the corners are fuchsia, the colour the
// buttons leave transparent. Drawn without antialiasing so that no pixel mixes with it.
QImage ButtonFace(const QColor& top, const QColor& bottom) {
  QImage image(170, 44, QImage::Format_RGB32);
  // Everything outside the rounded bar stays this exact fuchsia; with no antialiasing hint set,
  // each edge pixel is either bar or fuchsia.
  image.fill(QColor(255, 0, 255));
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, 44);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QColor(20, 30, 60));
  p.setBrush(g);
  // Like the card's outline, 169 by 43 plus the pen covers exactly the 170 by 44 image.
  p.drawRoundedRect(QRect(0, 0, 169, 43), 20, 20);
  p.setPen(QColor(255, 255, 255, 90));
  // At row 3 the bar's edge begins at about x = 10, so this highlight lies inside the bar and
  // never touches the fuchsia.
  p.drawLine(16, 3, 153, 3);
  return image;
}

// An animation: a planet and its moon going round a sun, 24 frames, on a night sky.
bool WriteOrbitGif(const std::string& path) {
  // Each frame waits 8 hundredths of a second, so a full turn lasts 24 × 0.08 = 1.92 seconds.
  constexpr int kSize = 96, kFrames = 24;
  const std::vector<QColor> palette = {
      QColor(12, 18, 52),   QColor(255, 210, 60),  QColor(255, 150, 30), QColor(70, 150, 255),
      QColor(40, 200, 120), QColor(220, 220, 230), QColor(90, 100, 150), QColor(255, 255, 255)};
  // An eight-entry colour map, one entry for each palette colour, whose index is the pixel value
  // written below.
  ColorMapObject* map = GifMakeMapObject(8, nullptr);
  if (map == nullptr) return false;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    map->Colors[i] = {static_cast<GifByteType>(palette[i].red()),
                      static_cast<GifByteType>(palette[i].green()),
                      static_cast<GifByteType>(palette[i].blue())};
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) {
    GifFreeMapObject(map);
    return false;
  }
  // Each step joins ok with &&, so after the first failure the remaining GIF calls are skipped but
  // the file is still closed at the end.
  bool ok = EGifPutScreenDesc(gif, kSize, kSize, 8, 0, map) == GIF_OK;
  // Loops for ever (NETSCAPE2.0, count 0).
  const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // The first byte selects the loop sub-block; the next two hold the repeat count, low byte first.
  const GifByteType loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
  // Stars that stay where they are.
  const QPoint stars[] = {{8, 12}, {26, 84}, {84, 8}, {88, 76}, {50, 5}, {12, 54}, {72, 90}};
  for (int f = 0; f < kFrames && ok; ++f) {
    QImage frame(kSize, kSize, QImage::Format_RGB32);
    frame.fill(palette[0]);
    for (const QPoint& s : stars) frame.setPixel(s, palette[5].rgb());
    QPainter p(&frame);
    p.setBrush(Qt::NoBrush);
    p.setPen(palette[6]);
    // The ring's radius equals the planet's distance from the centre, so the planet rides on it.
    p.drawEllipse(QPoint(48, 48), 33, 33);
    p.setPen(Qt::NoPen);
    p.setBrush(palette[2]);
    // The orange disc of radius 13 under the yellow one of radius 10 leaves a three-pixel rim.
    p.drawEllipse(QPoint(48, 48), 13, 13);
    p.setBrush(palette[1]);
    p.drawEllipse(QPoint(48, 48), 10, 10);
    // Frame f turns the planet by f/24 of a circle; at f = 6 the angle is π/2 and the planet
    // stands at (48, 81), below the sun since y grows downward.
    const double a = 2 * std::numbers::pi * f / kFrames;
    const QPoint planet(48 + static_cast<int>(std::lround(33 * std::cos(a))),
                        48 + static_cast<int>(std::lround(33 * std::sin(a))));
    p.setBrush(palette[3]);
    p.drawEllipse(planet, 7, 7);
    p.setBrush(palette[4]);
    p.drawEllipse(planet + QPoint(-3, -2), 3, 3);
    // The moon turns three times per orbit, 13 pixels from the planet: at f = 6 its angle is 3π/2,
    // putting it at (48, 68).
    const double m = 3 * a;
    const QPoint moon = planet + QPoint(static_cast<int>(std::lround(13 * std::cos(m))),
                                        static_cast<int>(std::lround(13 * std::sin(m))));
    p.setBrush(palette[7]);
    p.drawEllipse(moon, 3, 3);
    // The painter is ended before the pixels are read back, so all its drawing is in the frame.
    p.end();
    std::vector<GifPixelType> indices(static_cast<std::size_t>(kSize) * kSize, 0);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Only exact matches are mapped; any other colour keeps index 0, the night sky. Forcing
        // the alpha byte to full makes the comparison with the opaque palette values exact.
        const QRgb c = frame.pixel(x, y);
        for (std::size_t i = 0; i < palette.size(); ++i) {
          if (palette[i].rgb() == (c | 0xFF000000u))
            indices[y * kSize + x] = static_cast<GifPixelType>(i);
        }
      }
    }
    GraphicsControlBlock gcb{};
    gcb.DelayTime = 8;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const std::size_t len = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, kSize, kSize, false, nullptr) == GIF_OK;
    for (int y = 0; y < kSize && ok; ++y) {
      ok = EGifPutLine(gif, &indices[static_cast<std::size_t>(y) * kSize], kSize) == GIF_OK;
    }
  }
  // Closing comes first so it runs even after a failure.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  if (!ok) std::fprintf(stderr, "make_demo_pictures: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ALBUM_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);  // for the JPEG writer's plug-in
  // The slash lets each picture's name be appended directly.
  const std::string album = argv[1], out = std::string(argv[2]) + "/";
  // Each Save comes before && ok so that every picture is still attempted after an earlier one
  // failed.
  bool ok = Save(Landscape(), out + "landscape.jpg", "JPEG", 90);
  for (int state = 0; state < 3; ++state) {
    const char* names[] = {"album-card.jpg", "album-card-hover.jpg", "album-card-down.jpg"};
    const QImage card =
        AlbumCard(album, state).scaled(120, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ok = Save(card, out + names[state], "JPEG", 90) && ok;
  }
  // BMP rather than JPEG: lossy compression would shift the fuchsia corners off the exact colour.
  ok = Save(ButtonFace(QColor(96, 150, 240), QColor(24, 60, 150)), out + "button.bmp", "BMP") && ok;
  ok = Save(ButtonFace(QColor(140, 220, 255), QColor(40, 120, 210)), out + "button-hover.bmp",
            "BMP") &&
       ok;
  ok =
      Save(ButtonFace(QColor(20, 50, 130), QColor(60, 110, 210)), out + "button-down.bmp", "BMP") &&
      ok;
  ok = WriteOrbitGif(out + "orbit.gif") && ok;
  // 1 when any picture could not be written.
  return ok ? 0 : 1;
}
