// libFuzzer entry of one target; TRAILVEX_FUZZ_TARGET names the function of
// fuzz_targets.h that this executable drives.

#include "fuzz_support.h"
#include "fuzz_targets.h"

#ifndef TRAILVEX_FUZZ_TARGET
#error "define TRAILVEX_FUZZ_TARGET as one of the functions of fuzz_targets.h"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int result = TRAILVEX_FUZZ_TARGET(data, size);
  // The recording lives in globals: emptied after an input that filled it,
  // the input frees what it allocated, so libFuzzer's leak check does not run
  // it a second time. Targets that never touch it skip the clearing, and the
  // next input's first emptying has nothing left to do.
  FuzzRecordingStaysEmpty(false);
  if (FuzzRecordingTouched()) {
    FuzzResetRecording();
    FuzzRecordingStaysEmpty(true);
  }
  return result;
}
