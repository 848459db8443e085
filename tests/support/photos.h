#pragma once
// A photo as a camera leaves it: a picture of fine noise over soft
// gradients, which JPEG cannot pack below a few MB at its usual size.

#include <QImage>

inline QImage NoisyPhoto(int width, int height, quint32 seed) {
  QImage photo(width, height, QImage::Format_RGB32);
  quint32 noise = 2463534242u + seed;
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      line[x] = qRgb(int(x / 10 + (noise & 31)) % 256, int(y / 7 + (noise >> 8 & 31)) % 256, int(noise >> 16 & 255));
    }
  }
  return photo;
}
