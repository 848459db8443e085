/*
 * Walks the samples once, finds each run of missed speeds and fills it in place from the samples
 * on either side.
 */
#include "model/missed_sensor_speeds.h"

namespace {

bool Missed(const double* kmh, const uint16_t* cadence, int i) { return kmh[i] <= 0 && cadence[i] > 0; }

}  // namespace

void FillSpeedsTheSensorMissed(double* kmh, const uint16_t* cadence, int count) {
  for (int first = 0; first < count;) {
    if (!Missed(kmh, cadence, first)) {
      ++first;
      continue;
    }
    int last = first;
    while (last + 1 < count && Missed(kmh, cadence, last + 1)) ++last;
    const double before = first > 0 ? kmh[first - 1] : 0;
    const double after = last + 1 < count ? kmh[last + 1] : 0;
    for (int i = first; i <= last; ++i) {
      if (before > 0 && after > 0) {
        // Evenly spaced between the neighbours: with 20 before, 28 after and three missed samples,
        // the results are 22, 24 and 26.
        kmh[i] = before + (after - before) * (i - first + 1) / (last - first + 2);
      } else {
        kmh[i] = before > 0 ? before : after;
      }
    }
    first = last + 1;
  }
}
