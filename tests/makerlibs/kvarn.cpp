// Test fixture only (not shipped with the program): a "Kvarn.dll" whose
// "GetCMList" hands out the canned list beside the raw file.

#include "record_call.h"

MAKER_EXPORT int GetVers() { return 100; }

MAKER_EXPORT int GetCMList(int size, const char* rawFileName, char* buffer) {
  return testlib::CannedList(size, rawFileName, buffer);
}
