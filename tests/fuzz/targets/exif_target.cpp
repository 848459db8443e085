// The EXIF reader with the whole input as the picture file, read from
// memory. It must end (no exception, the replay's alarm catches hangs), give
// only "Name=Value" lines, and the text it collects stays bounded by its
// read budget however the offsets and counts are laid.

#include <QBuffer>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "ui/pictures/exif_reader.h"

namespace {
constexpr const char* kTarget = "exif";
}  // namespace

int FuzzExif(const uint8_t* data, size_t size) {
  FuzzInit();
  QBuffer buffer;
  buffer.setData(FuzzBytes(data, size));
  if (!buffer.open(QIODevice::ReadOnly)) return 0;
  QStringList lines;
  const bool complete = ReadJpegExifTags(buffer, lines);
  qint64 characters = 0;
  for (const QString& line : lines) {
    FUZZ_CHECK(kTarget, line.contains(QLatin1Char('=')),
               QStringLiteral("the line \"%1\" has no \"=\"").arg(line.left(80)));
    characters += line.size();
  }
  FUZZ_CHECK(kTarget, characters < 8 * 1024 * 1024, QStringLiteral("%1 characters collected").arg(characters));
  FUZZ_CHECK(kTarget, !complete || size >= 20,
             QStringLiteral("a %1-byte input read as a complete EXIF block").arg(size));
  return 0;
}
