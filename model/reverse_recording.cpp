#include "model/reverse_recording.h"

#include "model/track_points.h"

#include <QtGlobal>
#include <algorithm>

namespace {

// Mirrors samples 0..last of one series. Every series keeps its own element
// type, so no value is narrowed on the way (symbols are 16-bit numbers).
template <typename T>
void Mirror(SampleArray<T>& series, int last) {
  std::reverse(series.begin(), series.begin() + last + 1);
}

}  // namespace

void ReverseRecording(TKVQType& Recording, int32_t LastSample, int MarkerCount, TrackPointList& Coordinates) {
  if (LastSample < 0) return;
  const int last = qMin<int>(LastSample, MaxSamples);
  const double total = Recording.Distance[last];

  const int markers = qBound(0, MarkerCount, MaxMarkers);
  for (int m = 1; m <= markers; ++m) Recording.MarkerDistance[m] = total - Recording.MarkerDistance[m];

  // Reversing first and subtracting afterwards reads every old value before
  // it is overwritten, as a scratch copy would.
  Mirror(Recording.Distance, last);
  for (int i = 0; i <= last; ++i) Recording.Distance[i] = total - Recording.Distance[i];
  Mirror(Recording.Altitude, last);
  Mirror(Recording.HeartRate, last);
  Mirror(Recording.Temperature, last);
  Mirror(Recording.Speed, last);
  Mirror(Recording.Symbol, last);
  Mirror(Recording.Surface, last);
  Mirror(Recording.Comment, last);
  Mirror(Recording.Cadence, last);
  Mirror(Recording.Snapshot, last);
  Mirror(Recording.Power, last);
  // Seconds and TimeText are left alone on purpose.

  if (Coordinates.Count() > 0) {
    QStringList lines = Coordinates.Lines();
    std::reverse(lines.begin(), lines.end());
    Coordinates.SetLines(lines);
  }
}
