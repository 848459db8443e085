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
  return TRAILVEX_FUZZ_TARGET(data, size);
}
