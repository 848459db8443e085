// Device library of the Polar heart-rate monitors: the read-out and the tour
// list of a raw ".hrz" file. This build talks to no device: "ImportPolar"
// writes nothing. "GetPolarList" lists the HRM files inside the ".hrz" zip
// archive (polar_tour_list.h).
// Texts arrive as zero-terminated strings in the file system's encoding.

#include "polar_tour_list.h"

#include <QFile>

#include <cstdint>
#include <cstring>

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Version × 100; below 100 the program calls the library too old.
constexpr int kVersion = 100;
constexpr int kNothingRead = 0;
}  // namespace

MAKER_EXPORT int GetVers() { return kVersion; }
MAKER_EXPORT int GetVersion() { return kVersion; }

// outputName is a buffer of 261 bytes that receives the written raw file's
// full name when the answer is 1; bounds are left, top, right, bottom.
MAKER_EXPORT int ImportPolar(void* /*applicationWindow*/, const char* /*connectFolder*/, char* outputName,
                             const std::int32_t* /*bounds*/, std::uint8_t /*mode*/) {
  if (outputName) outputName[0] = '\0';
  return kNothingRead;
}

// Two calls: with size 0 the length of the list text; with a buffer of
// size + 1 bytes a positive answer when the buffer holds the list (ended by a
// zero byte). The archive is read again on each call; a list that no longer
// fits the buffer is refused.
MAKER_EXPORT int GetPolarList(int size, const char* rawFileName, char* buffer) {
  if (size > 0 && buffer) buffer[0] = '\0';
  if (!rawFileName || size < 0) return 0;
  const QByteArray list = PolarTourListText(QFile::decodeName(rawFileName));
  if (size == 0) return static_cast<int>(list.size());
  if (!buffer || list.isEmpty() || list.size() > size) return 0;
  std::memcpy(buffer, list.constData(), static_cast<size_t>(list.size()));
  buffer[list.size()] = '\0';
  return 1;
}
