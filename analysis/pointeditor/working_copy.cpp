/*
 * Keeps two separate snapshots for the point editor. TakeWorkingCopy and RestoreWorkingCopy carry
 * the per-sample series between Recording and a TCI; TakeCancelPoint and ReturnToCancelPoint do
 * the same for the import buffer, its last index and the maximum speed. All four work on the
 * program's global objects and check those pointers before use.
 */
#include "analysis/pointeditor/working_copy.h"

#include "model/recording.h"
#include "model/track_points.h"

#include <algorithm>

void TCI::Clear() { *this = TCI(); }

void TakeWorkingCopy(TCI& copy, int lastSample) {
  copy.Clear();
  if (!Recording || lastSample < 0) return;
  // lastSample is an index, so 9 copies 10 samples; ReadUnshownSeries below gets the index back as
  // count - 1.
  const int count = std::min(lastSample, MaxSamples) + 1;
  copy.Distance.assign(Recording->Distance.begin(), Recording->Distance.begin() + count);
  copy.Speed.assign(Recording->Speed.begin(), Recording->Speed.begin() + count);
  copy.Altitude.assign(Recording->Altitude.begin(), Recording->Altitude.begin() + count);
  copy.Surface.assign(Recording->Surface.begin(), Recording->Surface.begin() + count);
  copy.Symbol.assign(Recording->Symbol.begin(), Recording->Symbol.begin() + count);
  copy.Comment.assign(Recording->Comment.begin(), Recording->Comment.begin() + count);
  copy.HeartRate.assign(Recording->HeartRate.begin(), Recording->HeartRate.begin() + count);
  copy.Snapshot.assign(Recording->Snapshot.begin(), Recording->Snapshot.begin() + count);
  copy.TrackLines = GPSCoordList.Lines();
  copy.Unshown = ReadUnshownSeries(count - 1);
}

void RestoreWorkingCopy(const TCI& copy, int lastSample) {
  if (!Recording) return;
  // An empty copy gives -1 here, so nothing is written. GPSCoordList is left alone; TrackLines
  // stays in the copy for the caller.
  const int last = std::min(lastSample, copy.Count() - 1);
  TKVQType& r = *Recording;
  for (int i = 0; i <= last; ++i) {
    r.Distance[i] = copy.Distance[i];
    r.Speed[i] = copy.Speed[i];
    r.Altitude[i] = copy.Altitude[i];
    r.Symbol[i] = copy.Symbol[i];
    r.Surface[i] = copy.Surface[i];
    r.Comment[i] = copy.Comment[i];
    r.HeartRate[i] = copy.HeartRate[i];
    r.Snapshot[i] = copy.Snapshot[i];
    if (i < static_cast<int>(copy.Unshown.size())) WriteUnshownSample(i, copy.Unshown[i]);
  }
}

void TakeCancelPoint(CancelPoint& point) {
  // Copies the whole buffer, because later edits change ImportBuffer in place. A null Buffer marks
  // a point that was not taken.
  point.Buffer = ImportBuffer ? std::make_shared<const THRMType>(*ImportBuffer) : nullptr;
  point.ImportLastSample = ImportLastSample;
  point.MaxSpeed = RecordingInfo ? RecordingInfo->MaxSpeed : 0;
}

void ReturnToCancelPoint(const CancelPoint& point) {
  if (!point.Buffer) return;
  if (ImportBuffer) *ImportBuffer = *point.Buffer;
  ImportLastSample = point.ImportLastSample;
  if (RecordingInfo) RecordingInfo->MaxSpeed = point.MaxSpeed;
}
