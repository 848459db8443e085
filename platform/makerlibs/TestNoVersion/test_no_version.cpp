// Test fixture only (not shipped with the program): a maker library without
// the "GetVers" export. It offers a similarly named export so that tests show
// the lookup is by exact name.

#define MAKER_EXPORT extern "C" __attribute__((visibility("default")))

MAKER_EXPORT int GetVersion() { return 150; }
