/*
 * Tells samples with a height of their own from those without and rewrites the latter in the
 * import buffer. Note marks the samples first; FillMissing then takes the marked heights as fixed
 * anchors and changes only the others. FillUnearthlyAltitudes runs both steps itself, with the
 * earth range as the mark.
 */
#include "model/given_altitudes.h"

#include <algorithm>
#include <cmath>

bool KeepImportAltitudes = false;

bool IsEarthAltitude(double metres) { return metres >= kLowestEarthAltitude && metres <= kHighestEarthAltitude; }

int32_t EarthAltitudeOrNone(double metres) {
  // The range test comes first, so NaN or a huge value never reaches the rounding and the cast.
  return IsEarthAltitude(metres) ? static_cast<int32_t>(std::lround(metres)) : kNoAltitude;
}

void GivenAltitudes::Note(int index, bool given) {
  if (index < 0 || index >= SampleArraySize) return;
  if (index >= static_cast<int>(given_.size())) {
    // An index past the end already counts as not given, so only a given height makes the list
    // grow.
    if (!given) return;
    given_.resize(static_cast<size_t>(index) + 1, false);
  }
  given_[static_cast<size_t>(index)] = given;
}

void GivenAltitudes::FillMissing(int last, THRMType& buffer, const std::function<void(int, int32_t)>& also) const {
  last = std::min(last, SampleArraySize - 1);
  int first = -1;
  bool missing = false;
  for (int k = 0; k <= last; ++k) {
    if (Given(k)) {
      if (first < 0) first = k;
    } else {
      missing = true;
    }
  }
  // A negative last ends here too, as the loop found no anchor.
  if (first < 0 || !missing) return;

  const auto set = [&](int k, double altitude) {
    const auto value = static_cast<int32_t>(std::lround(altitude));
    buffer.Altitude[k] = value;
    if (also) also(k, value);
  };
  // Samples between two given ones (From and To) lie on the straight line
  // between their heights.
  const auto between = [&](int from, int to) {
    const double a = buffer.Altitude[from];
    const double b = buffer.Altitude[to];
    const double start = buffer.Distance[from];
    const double span = buffer.Distance[to] - start;
    for (int k = from + 1; k < to; ++k) {
      double part = static_cast<double>(k - from) / (to - from);
      // From 100 m at 2 km to 200 m at 4 km, a sample at 2.5 km gets part 0.25, so 125 m.
      if (span > 0 && std::isfinite(span)) {
        const double byDistance = (buffer.Distance[k] - start) / span;
        if (std::isfinite(byDistance)) part = std::clamp(byDistance, 0.0, 1.0);
      }
      set(k, a + (b - a) * part);
    }
  };

  for (int k = 0; k < first; ++k) set(k, buffer.Altitude[first]);
  int previous = first;
  for (int k = first + 1; k <= last; ++k) {
    if (!Given(k)) continue;
    if (k > previous + 1) between(previous, k);
    previous = k;
  }
  for (int k = previous + 1; k <= last; ++k) set(k, buffer.Altitude[previous]);
}

void FillUnearthlyAltitudes(int last, THRMType& buffer) {
  last = std::min(last, SampleArraySize - 1);
  GivenAltitudes given;
  bool any = false;
  for (int k = 0; k <= last; ++k) {
    const bool earth = IsEarthAltitude(buffer.Altitude[k]);
    given.Note(k, earth);
    any = any || earth;
  }
  if (any) {
    given.FillMissing(last, buffer);
    return;
  }
  // FillMissing would return without an anchor and leave the marks standing as heights.
  for (int k = 0; k <= last; ++k) buffer.Altitude[k] = 0;
}
