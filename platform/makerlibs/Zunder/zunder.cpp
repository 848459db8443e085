// Account test of the online track portal. The portal is gone, so the test
// makes no connection and answers "no statement" (neither 0 = valid nor
// 32 = invalid); the program then shows no message.
// Texts arrive as zero-terminated strings in the file system's encoding.

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr int kVersion = 100;
constexpr int kNoStatement = 1;
}  // namespace

MAKER_EXPORT int GetVers() { return kVersion; }

MAKER_EXPORT int ProveAccount(const char* /*userName*/, const char* /*password*/, const char* /*proxyHost*/,
                              int /*proxyPort*/) {
  return kNoStatement;
}
