#pragma once

#include <string>

class QImage;

namespace menu {

// Writes a picture as a PNG file quickly: 8-bit RGB, no row filters and the fastest deflate
// level. Shots are written on every headless run and compared pixel by pixel, so writing speed
// matters more than the last bytes of the file (on page pictures the files come out about the
// size of Qt's own). The picture's colours are written; any alpha is dropped.
// False, with the reason in `error`, when the picture is empty or the file cannot be written;
// a partly written file is removed.
bool WritePngFile(const QImage& image, const std::string& path, std::string* error = nullptr);

}  // namespace menu
