#pragma once
// Empties the loaded recording before every load (TFormTrailvex.MakeFree).

#include "model/recording.h"

// Zeroes every per-sample channel of Recording and ImportBuffer and the marker
// table, resets the counters, comment lines, track points, zone times and the
// recording's general data, and tells the main window to forget its view of
// the old recording. Afterwards LastSample is 0, i.e. one zeroed sample;
// only an import that delivers no sample leaves -1. While a read into a
// recording of its own is open (fresh_recording.h) the main window hears of
// it only when the read takes over.
void MakeFree();
// The main window's side of MakeFree: the percent-marker commands off and
// RecordingCleared.
void TellMainWindowRecordingCleared();

// How MakeFree empties the per-sample arrays: every entry zero, or a null
// text, once Finish has returned (Clear may leave the work to it). The
// default fills each array whole. A build that resets the recording many
// thousand times a second (the fuzzers) installs one that only clears the
// memory used since.
class SampleArrayClearer {
 public:
  virtual ~SampleArrayClearer() = default;
  virtual void Clear(SampleArray<double>& values) = 0;
  virtual void Clear(SampleArray<int32_t>& values) = 0;
  virtual void Clear(SampleArray<uint16_t>& values) = 0;
  virtual void Clear(SampleArray<uint8_t>& values) = 0;
  virtual void Clear(SampleArray<QString>& texts) = 0;
  // After the arrays of Recording and ImportBuffer.
  virtual void Finish() {}
};
// Installs Clearer (not owned; nullptr: the default) and returns the one
// before.
SampleArrayClearer* SetSampleArrayClearer(SampleArrayClearer* clearer);
