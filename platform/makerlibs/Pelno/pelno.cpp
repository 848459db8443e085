// Resource library: version and the program's pictures by name. A picture is
// handed out as the bytes of a picture file, which stay valid until the
// library is freed: bitmaps (type 2) as PNG, so that the overlay keeps its
// transparency; raw data (type 10) as the JPEG pictures. Names are compared
// in upper case, as resource names are.

#include "artwork.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QString>
#include <map>
#include <mutex>

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kVersion = 150;
constexpr int kBitmapType = 2;
constexpr int kRawDataType = 10;

QByteArray Encode(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  if (image.isNull()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (!writer.write(image)) bytes.clear();
  return bytes;
}

std::mutex g_mutex;
std::map<std::pair<int, QString>, QByteArray>& Cache() {
  static std::map<std::pair<int, QString>, QByteArray> cache;
  return cache;
}

}  // namespace

MAKER_EXPORT int GetVers() { return kVersion; }

// Bytes of the picture name of the given type, their count in *size; null
// (and 0) when there is no such picture.
MAKER_EXPORT const unsigned char* GetResourceData(const char* name, int type, int* size) {
  if (size) *size = 0;
  if (!name || (type != kBitmapType && type != kRawDataType)) return nullptr;
  const QString key = QString::fromLatin1(name).toUpper();
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& cache = Cache();
  auto it = cache.find({type, key});
  if (it == cache.end()) {
    const QByteArray bytes =
        type == kBitmapType ? Encode(DrawBitmap(key), "png", -1) : Encode(DrawJpegPicture(key), "jpeg", 90);
    it = cache.emplace(std::make_pair(type, key), bytes).first;
  }
  if (it->second.isEmpty()) return nullptr;
  if (size) *size = int(it->second.size());
  return reinterpret_cast<const unsigned char*>(it->second.constData());
}
