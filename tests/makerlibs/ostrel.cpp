// Test fixture only (not shipped with the program): an "Ostrel.dll" whose
// "GetVersion" answers OSTREL_VERSION (no such export with
// OSTREL_NO_VERSION). "ImportPolar" records its arguments in the connect
// folder; when that folder holds "polar-name.txt", it reports the file's
// content (at most 261 bytes) as the written raw file and answers 1. The
// rest of the buffer is spoiled after the name's end marker.

#include "record_call.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr int kNameSize = 261;
}

MAKER_EXPORT int GetVers() { return 100; }

#ifndef OSTREL_NO_VERSION
MAKER_EXPORT int GetVersion() { return OSTREL_VERSION; }
#endif

MAKER_EXPORT int ImportPolar(void* window, const char* connectFolder, char* outputName, const std::int32_t* bounds,
                             std::uint8_t mode) {
  std::string arguments = std::string(window ? "window" : "no window") + "\n" + testlib::Text(connectFolder) + "\n";
  for (int i = 0; i < 4; ++i) arguments += std::to_string(bounds ? bounds[i] : -1) + "\n";
  arguments += std::to_string(mode) + "\n";
  testlib::RecordCall(connectFolder, "ImportPolar", arguments);

  std::string name;
  if (!outputName || !testlib::ReadWhole(testlib::InFolder(connectFolder, "polar-name.txt"), name)) return 0;
  std::memset(outputName, 'Y', kNameSize);
  const size_t length = name.size() < kNameSize ? name.size() : kNameSize;
  std::memcpy(outputName, name.data(), length);
  if (length < kNameSize) outputName[length] = '\0';
  return 1;
}

MAKER_EXPORT int GetPolarList(int size, const char* rawFileName, char* buffer) {
  return testlib::CannedList(size, rawFileName, buffer);
}
