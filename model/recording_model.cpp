/*
 * Creates and destroys the records behind the global pointers. A null pointer is the only sign
 * that a record is absent, so allocation skips existing records and release resets each pointer,
 * which lets either be repeated.
 */
#include "model/recording_model.h"

#include "model/record_set_totals.h"
#include "model/recording.h"

namespace {
// "new T()" value-initializes: every array entry starts at zero or empty.
template <typename T>
void AllocateOnce(T*& pointer) {
  if (!pointer) pointer = new T();
}

template <typename T>
void Release(T*& pointer) {
  delete pointer;
  pointer = nullptr;
}
}  // namespace

void AllocateRecordingModel() {
  // Must be read before the allocations below, otherwise the pointer is never null and existing
  // comment lines could not be told from a fresh start.
  const bool infoIsNew = RecordingInfo == nullptr;
  AllocateOnce(ImportBuffer);
  AllocateOnce(Recording);
  AllocateOnce(RecordingInfo);
  AllocateOnce(RecordSetTotals);
  if (infoIsNew) {
    RecordingInfo->Category = 0;
    RecordingInfo->Level = 0;
    CommentLines.clear();
  }
}

void FreeRecordingModel() {
  Release(ImportBuffer);
  Release(Recording);
  Release(RecordingInfo);
  Release(RecordSetTotals);
  Release(CompareRecording);
  CommentLines.clear();
}

void EnsureCompareRecording() { AllocateOnce(CompareRecording); }

void ReleaseCompareRecording() { Release(CompareRecording); }
