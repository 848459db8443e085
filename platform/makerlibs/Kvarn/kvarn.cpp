// Raw-data library of the CM 8.x bike computers: the tour list of a raw
// ".daz" file and the extraction of one tour into a CM file. The raw layout
// is not known to us: the list is empty (length 0) and an extraction fails
// (any answer but 32), which the program reports as a corrupt tour.
// Texts arrive as zero-terminated strings in the file system's encoding.

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr int kVersion = 100;
// "GetCMFileFromRawData" answers 32 on success.
constexpr int kExtractionFailed = 0;
}  // namespace

MAKER_EXPORT int GetVers() { return kVersion; }

// Two calls: with size 0 the length of the list text; with a buffer of
// size + 1 bytes a positive answer when the buffer holds the list.
MAKER_EXPORT int GetCMList(int size, const char* /*rawFileName*/, char* buffer) {
  if (size > 0 && buffer) buffer[0] = '\0';
  return 0;
}

// buffer (261 bytes) holds the tour key on entry and the written CM file's
// path on success; on failure it keeps the key.
MAKER_EXPORT int GetCMFileFromRawData(const char* /*rawFileName*/, char* /*buffer*/) { return kExtractionFailed; }
